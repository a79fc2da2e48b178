#pragma once
// The board's HTTP side, on GNU libmicrohttpd: one thread per connection, so
// a request that waits for its run's check or for the database holds up no
// other; a cap on connections in all and from one address, so slow or
// greedy clients cannot take every thread; an inactivity timeout, so an
// idle or trickling connection is closed; a cap on the request line and
// headers (the library's per-connection memory) and on the body, checked
// against Content-Length before a byte of it is read; and a deadline for
// the whole body, so a client sending a byte a second cannot hold a
// connection for long however it paces itself.

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>

#include "board/http_exchange.h"

struct MHD_Daemon;

namespace stickpuff::board {

struct THttpServerOptions {
  std::string Listen = "127.0.0.1:8080";  // ADDRESS:PORT, [IPv6]:PORT; port 0 picks one
  unsigned IdleSeconds = 10;
  unsigned Connections = 256;
  unsigned PerAddress = 16;
  size_t MaxBody = 1024 * 1024;
  std::chrono::seconds BodyDeadline{30};
};

using THandler = std::function<TResponse(const TRequest&)>;

// One line per finished request; called from the connection's thread.
using TRequestLog = std::function<void(const TRequest&, const TResponse&, double milliseconds)>;

class THttpServer {
 public:
  // Listens and serves until destroyed. Throws std::runtime_error when the
  // address is bad or taken. `handler` and `log` are called from many
  // threads at once.
  THttpServer(THttpServerOptions options, THandler handler, TRequestLog log);
  ~THttpServer();
  THttpServer(const THttpServer&) = delete;
  THttpServer& operator=(const THttpServer&) = delete;

  // The port listened on (the one picked, for port 0).
  uint16_t Port() const { return port_; }

  struct TExchange;  // one request under way

  THttpServerOptions Options;
  THandler Handler;
  TRequestLog Log;

 private:
  MHD_Daemon* daemon_ = nullptr;
  uint16_t port_ = 0;
};

// The JSON body of an error answer: {"error": what} and, when given, "detail".
std::string ErrorBody(const std::string& what, const std::string& detail = "");

}  // namespace stickpuff::board
