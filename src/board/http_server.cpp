/*
 * Carries requests between libmicrohttpd and the board's handler. StartExchange makes a TExchange
 * as soon as the request line is known, the library passes it to each Access call, and Completed
 * logs and deletes it. Access runs several times per request: first with the headers, then for
 * each piece of the body, and last with no data, when the handler is called and its answer sent.
 * Requests refused on their headers are answered in the first call, without reaching the handler.
 * Connection threads share the server object but not their exchanges.
 */
#include "board/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

#include "board/request_parsing.h"
#include "replay/run_verdict.h"

namespace stickpuff::board {

// State of one request between Access calls, used by its connection's thread alone. Started is set
// when the object is made, so both the body deadline and the logged time count from the request
// line.
struct THttpServer::TExchange {
  std::chrono::steady_clock::time_point Started = std::chrono::steady_clock::now();
  std::string RawUri;  // as sent, before %-decoding
  bool Seen = false;   // the handler has been called for it
  TRequest Request;
  TResponse Response;
  bool BodyTooLong = false;
  bool Answered = false;
};

namespace {

struct TListenAddress {
  sockaddr_storage Address{};
  bool Ipv6 = false;
};

TListenAddress ParseListen(const std::string& listen) {
  // The last colon splits off the port, since an IPv6 address has colons of its own: "[::1]:8080"
  // gives host "[::1]" and port 8080. Without the brackets "::1" would go to the IPv4 branch and
  // be refused.
  const size_t colon = listen.rfind(':');
  if (colon == std::string::npos) throw std::runtime_error("--listen needs ADDRESS:PORT");
  std::string host = listen.substr(0, colon);
  const auto port = ParseBoundedNumber(std::string_view(listen).substr(colon + 1), 0, 65535);
  if (!port) throw std::runtime_error("--listen: '" + listen + "' has no port from 0 to 65535");
  TListenAddress parsed;
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&parsed.Address);
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(*port));
    if (inet_pton(AF_INET6, host.substr(1, host.size() - 2).c_str(), &v6->sin6_addr) != 1) {
      throw std::runtime_error("--listen: '" + host + "' is not an IPv6 address");
    }
    parsed.Ipv6 = true;
  } else {
    auto* v4 = reinterpret_cast<sockaddr_in*>(&parsed.Address);
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<uint16_t>(*port));
    if (host == "localhost") host = "127.0.0.1";
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) != 1) {
      throw std::runtime_error("--listen: '" + host + "' is not an IPv4 address");
    }
  }
  return parsed;
}

// Gives "?" for a missing address or another family. The buffer size is that of the longest IPv6
// text, so IPv4 fits as well.
std::string AddressText(const sockaddr* address) {
  char text[INET6_ADDRSTRLEN] = "?";
  if (address == nullptr) return text;
  if (address->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  } else if (address->sa_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
              sizeof text);
  }
  return text;
}

// Query arguments with their lengths, so that a %00 inside one is kept and
// refused rather than cutting the value short; the first of a repeated one counts.
MHD_Result CollectValue(void* into, MHD_ValueKind /*kind*/, const char* key, size_t key_size,
                        const char* value, size_t value_size) {
  auto& values = *static_cast<std::map<std::string, std::string>*>(into);
  values.emplace(key != nullptr ? std::string(key, key_size) : std::string(),
                 value != nullptr ? std::string(value, value_size) : std::string());
  return MHD_YES;
}

struct THeaders {
  std::map<std::string, std::string>* Values;
  bool Ambiguous = false;  // a length given twice, or with chunks: how long is the body?
};

MHD_Result CollectHeader(void* into, MHD_ValueKind /*kind*/, const char* key, const char* value) {
  auto& headers = *static_cast<THeaders*>(into);
  std::string name = key != nullptr ? key : "";
  // HTTP header names ignore case, and TRequest::Header looks them up in lower case. The cast to
  // unsigned char is needed because tolower is undefined for negative values.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // emplace keeps the first value of a repeated header and reports the repeat, which matters here
  // for the two headers that decide the body's length.
  const bool added = headers.Values->emplace(name, value != nullptr ? value : "").second;
  if (!added && (name == "content-length" || name == "transfer-encoding")) headers.Ambiguous = true;
  return MHD_YES;
}

// The library stores the returned pointer as the request's state, which Access and Completed then
// receive. Completed owns its deletion.
void* StartExchange(void* /*server*/, const char* uri, MHD_Connection* /*connection*/) {
  auto* exchange = new THttpServer::TExchange;
  exchange->RawUri = uri != nullptr ? uri : "";
  return exchange;
}

// Looks at the raw URI, since the decoded one would already end at the NUL. "%2500" passes: it
// decodes once, to the plain text "%00". At the end of the string compare sees fewer than three
// characters and simply does not match.
bool HasEscapedNul(const std::string& uri) {
  for (size_t at = uri.find('%'); at != std::string::npos; at = uri.find('%', at + 1)) {
    if (uri.compare(at, 3, "%00") == 0) return true;
  }
  return false;
}

// Takes the answer by reference because a file that cannot be opened turns it into a 500, and
// Completed then logs the status really sent.
MHD_Result Send(MHD_Connection* connection, TResponse& answer) {
  MHD_Response* response = nullptr;
  if (answer.FilePath) {
    // O_NOFOLLOW makes open fail when the last part of the path is a symbolic link.
    const int fd = open(answer.FilePath->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) response = MHD_create_response_from_fd(answer.FileSize, fd);
    if (response == nullptr) {
      // Once a response is made from the descriptor, the response owns and closes it; it is closed
      // here only when none was made.
      if (fd >= 0) close(fd);
      answer = TResponse{500, "application/json", ErrorBody("the file cannot be read"), {}, {}, 0};
    }
  }
  if (response == nullptr) {
    response = MHD_create_response_from_buffer(answer.Body.size(), answer.Body.data(),
                                               MHD_RESPMEM_MUST_COPY);
  }
  // MHD_NO makes the library close the connection without an answer.
  if (response == nullptr) return MHD_NO;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.ContentType.c_str());
  MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
  for (const auto& [name, value] : answer.Headers) {
    MHD_add_response_header(response, name.c_str(), value.c_str());
  }
  const MHD_Result queued =
      MHD_queue_response(connection, static_cast<unsigned>(answer.Status), response);
  // Drops this function's reference; a queued response is kept alive by the library until it has
  // been sent.
  MHD_destroy_response(response);
  return queued;
}

MHD_Result Access(void* server_pointer, MHD_Connection* connection, const char* url,
                  const char* method, const char* /*version*/, const char* upload_data,
                  size_t* upload_data_size, void** state) {
  auto& server = *static_cast<THttpServer*>(server_pointer);
  auto* exchange = static_cast<THttpServer::TExchange*>(*state);
  if (exchange == nullptr) {  // the URI callback always makes one; to be safe
    exchange = new THttpServer::TExchange;
    *state = exchange;
  }
  // The first call comes before any of the body, so an answer queued here spares reading it.
  // Returning MHD_YES without an answer asks for the body, or for the final call if there is none.
  if (!exchange->Seen) {
    exchange->Seen = true;
    TRequest& request = exchange->Request;
    request.Method = method != nullptr ? method : "";
    request.Path = url != nullptr ? url : "";
    MHD_get_connection_values_n(connection, MHD_GET_ARGUMENT_KIND, CollectValue, &request.Query);
    THeaders headers{&request.Headers};
    MHD_get_connection_values(connection, MHD_HEADER_KIND, CollectHeader, &headers);
    // CollectHeader notices a header given twice; this catches one of each, which also leaves two
    // statements of the body's length.
    if (request.Header("content-length") != nullptr &&
        request.Header("transfer-encoding") != nullptr) {
      headers.Ambiguous = true;
    }
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    request.Address = AddressText(info != nullptr ? info->client_addr : nullptr);
    // The decoded path and arguments are C strings to the library: a NUL in
    // them would cut a name or a file short, so a request holding one is refused.
    if (headers.Ambiguous || HasEscapedNul(exchange->RawUri)) {
      exchange->Response = {400,
                            "application/json",
                            ErrorBody(headers.Ambiguous ? "the body's length is ambiguous"
                                                        : "a NUL byte in the address"),
                            {{"Connection", "close"}},
                            {},
                            0};
      exchange->Answered = true;
      return Send(connection, exchange->Response);
    }
    // A body declared too long is refused before any of it is read.
    if (const std::string* length = request.Header("content-length")) {
      // A length that does not parse sets nothing here; the count kept while the body arrives
      // still applies.
      const auto bytes = ParseBoundedNumber(*length, 0, UINT64_MAX);
      if (bytes && *bytes > server.Options.MaxBody) exchange->BodyTooLong = true;
    }
    if (exchange->BodyTooLong) {
      exchange->Response = {
          413,
          "application/json",
          ErrorBody(std::string(replay::RunFaultText(replay::TRunFault::TooLong)),
                    "a run file is at most " + std::to_string(server.Options.MaxBody) + " bytes"),
          {{"Connection", "close"}},
          {},
          0};
      exchange->Answered = true;
      return Send(connection, exchange->Response);
    }
    return MHD_YES;
  }
  if (*upload_data_size > 0) {
    // Checked when a piece arrives. A client that sends nothing at all is left to the library's
    // idle timeout.
    if (std::chrono::steady_clock::now() - exchange->Started > server.Options.BodyDeadline) {
      return MHD_NO;  // a body trickling in past its deadline: the connection closes
    }
    // Covers bodies sent in chunks, which declare no length. Once over the limit, later pieces are
    // dropped even if they would fit: with 1048000 bytes held and a limit of 1048576, a piece of
    // 1000 sets the flag, and a following piece of 500 must not be appended. Setting the size to 0
    // tells the library the piece was consumed; otherwise it would offer it again.
    if (exchange->Request.Body.size() + *upload_data_size > server.Options.MaxBody) {
      exchange->BodyTooLong = true;
    } else if (!exchange->BodyTooLong) {
      exchange->Request.Body.append(upload_data, *upload_data_size);
    }
    *upload_data_size = 0;
    return MHD_YES;
  }
  if (exchange->Answered) return MHD_YES;
  exchange->Answered = true;
  if (exchange->BodyTooLong) {
    exchange->Response = {
        413,
        "application/json",
        ErrorBody(std::string(replay::RunFaultText(replay::TRunFault::TooLong)),
                  "a run file is at most " + std::to_string(server.Options.MaxBody) + " bytes"),
        {{"Connection", "close"}},
        {},
        0};
  } else {
    // The caller is a C library, so an exception must not leave this function; a std::exception
    // becomes a 500 instead.
    try {
      exchange->Response = server.Handler(exchange->Request);
    } catch (const std::exception& error) {
      exchange->Response = {
          500, "application/json", ErrorBody("internal error", error.what()), {}, {}, 0};
    }
  }
  return Send(connection, exchange->Response);
}

void Completed(void* server_pointer, MHD_Connection* /*connection*/, void** state,
               MHD_RequestTerminationCode /*code*/) {
  auto& server = *static_cast<THttpServer*>(server_pointer);
  auto* exchange = static_cast<THttpServer::TExchange*>(*state);
  if (exchange == nullptr) return;
  *state = nullptr;
  // Method and path were never filled in, so the log line gets "-" and the URI as sent.
  if (!exchange->Seen) {  // refused by the library itself (bad headers): no answer of ours
    exchange->Request.Method = "-";
    exchange->Request.Path = exchange->RawUri;
  }
  if (server.Log) {
    // A copy, so that status 0 can mark a request that ended unanswered, for instance at the body
    // deadline.
    TResponse logged = exchange->Response;
    if (!exchange->Answered) logged.Status = 0;  // closed before an answer
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - exchange->Started;
    server.Log(exchange->Request, logged, took.count());
  }
  delete exchange;
}

}  // namespace

// Invalid UTF-8 in the texts is replaced by U+FFFD; by default dump would throw on it, in the
// midst of reporting an error.
std::string ErrorBody(const std::string& what, const std::string& detail) {
  nlohmann::json body{{"error", what}};
  if (!detail.empty()) body["detail"] = detail;
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Options, Handler and Log are set before the daemon starts, because a request may arrive before
// the constructor returns.
THttpServer::THttpServer(THttpServerOptions options, THandler handler, TRequestLog log)
    : Options(std::move(options)), Handler(std::move(handler)), Log(std::move(log)) {
  const TListenAddress listen = ParseListen(Options.Listen);
  // poll has no limit on descriptor numbers, which select has and which many connections would
  // exceed.
  unsigned flags = MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_POLL;
  if (listen.Ipv6) flags |= MHD_USE_IPv6;
  // The arguments are variadic, so their types must match what each option expects; the stack size
  // is cast because the library reads a size_t. At 256 connections the stacks come to 256 * 512
  // KiB = 128 MiB of address space.
  daemon_ = MHD_start_daemon(
      flags, 0, nullptr, nullptr, &Access, this, MHD_OPTION_SOCK_ADDR, &listen.Address,
      MHD_OPTION_CONNECTION_TIMEOUT, Options.IdleSeconds, MHD_OPTION_CONNECTION_LIMIT,
      Options.Connections, MHD_OPTION_PER_IP_CONNECTION_LIMIT, Options.PerAddress,
      MHD_OPTION_NOTIFY_COMPLETED, &Completed, this, MHD_OPTION_URI_LOG_CALLBACK, &StartExchange,
      this, MHD_OPTION_STRICT_FOR_CLIENT, 1, MHD_OPTION_THREAD_STACK_SIZE,
      static_cast<size_t>(512 * 1024), MHD_OPTION_END);
  if (daemon_ == nullptr) {
    throw std::runtime_error("cannot listen on " + Options.Listen +
                             " (taken, or not an address of this machine)");
  }
  // Asks for the port really bound, which differs from the one given when that was 0.
  const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
  port_ = info != nullptr ? info->port : 0;
}

// Stopping waits for the connection threads, so the handler and log they use are destroyed only
// afterwards.
THttpServer::~THttpServer() {
  MHD_stop_daemon(daemon_);
}

}  // namespace stickpuff::board
