/*
 * Joins the program and its arguments into one quoted command line, opens the stream files as
 * inheritable handles, runs the program and waits for its exit code. CreateProcessW takes a single
 * string, so AppendQuoted has to write each word so that the child splits it back unchanged. The
 * status stays -1 unless every step succeeds.
 */
#include "support/run_program.h"

#include <windows.h>

namespace stickpuff::test {
namespace {

// One argument as the C runtime's command-line parser reads it back: in
// quotes, with a backslash doubled where it precedes a quote.
void AppendQuoted(std::wstring& line, const std::wstring& word) {
  line += L'"';
  size_t backslashes = 0;
  for (const wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // One backslash before a quote becomes three, two for itself and one to escape the quote;
    // before any other character the count stays as it was.
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  // Doubled because the closing quote follows: a word ending in one backslash would otherwise
  // escape it.
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

HANDLE OpenInherited(const std::filesystem::path& path, bool write) {
  // TRUE makes the handle inheritable; the child receives it only because CreateProcessW is also
  // told to inherit.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ, &inherit,
                     write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

int RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& in, const std::filesystem::path& out,
               const std::filesystem::path& err) {
  std::wstring line;
  AppendQuoted(line, program.wstring());
  for (const std::string& arg : args) {
    line += L' ';
    AppendQuoted(line, std::filesystem::path(arg).wstring());
  }
  const HANDLE handles[3] = {OpenInherited(in, false), OpenInherited(out, true),
                             OpenInherited(err, true)};
  int status = -1;
  if (handles[0] != INVALID_HANDLE_VALUE && handles[1] != INVALID_HANDLE_VALUE &&
      handles[2] != INVALID_HANDLE_VALUE) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = handles[0];
    startup.hStdOutput = handles[1];
    startup.hStdError = handles[2];
    PROCESS_INFORMATION process{};
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                       &process)) {
      DWORD code = 0;
      if (WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
          GetExitCodeProcess(process.hProcess, &code)) {
        status = static_cast<int>(code);
      }
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }
  // Reached on failure too, so files that did open are closed when another did not.
  for (const HANDLE handle : handles) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  return status;
}

unsigned long ProcessId() {
  return GetCurrentProcessId();
}

}  // namespace stickpuff::test
