#include "platform/file_gate.h"

#include <windows.h>

#include <cwctype>
#include <string>
#include <string_view>
#include <vector>

namespace stickpuff::platform {
namespace {

// Windows' own path rules name the old DOS devices (CON, PRN, AUX, NUL,
// COM1-9, LPT1-9), with an extension or a folder before them as the running
// Windows decides: their full path is \\.\<device>, as is that of anything
// else in the device namespace (\\.\pipe\..., \\.\PhysicalDrive0) but a
// drive's own files (\\.\C:\...). Asking costs no I/O and opens nothing, so
// a serial port is never touched.
std::optional<std::wstring> DeviceByName(const std::wstring& name) {
  DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::nullopt;
  std::vector<wchar_t> full(size + 1);
  size = GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (size == 0 || size >= full.size()) return std::nullopt;
  const std::wstring path(full.data(), size);
  const std::wstring_view device_namespace = L"\\\\.\\";
  if (path.compare(0, device_namespace.size(), device_namespace) != 0) return std::nullopt;
  const bool on_a_drive = path.size() >= device_namespace.size() + 2 &&
                          iswalpha(path[device_namespace.size()]) &&
                          path[device_namespace.size() + 1] == L':';
  if (on_a_drive) return std::nullopt;
  return path;
}

// What the name opens, for the devices the path rules leave out (the
// console's CONIN$ and CONOUT$): anything but a file on a disk. Opened to
// read, as the reader would, and closed at once; a name that does not open is
// left to the reader, which says why.
bool OpensSomethingElse(const std::wstring& name) {
  const HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const DWORD type = GetFileType(handle);
  CloseHandle(handle);
  return type != FILE_TYPE_DISK;
}

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
  }
  return out;
}

}  // namespace

std::optional<std::string> TSystemFileGate::Refusal(const std::filesystem::path& path) const {
  const std::wstring name = path.wstring();
  if (const std::optional<std::wstring> device = DeviceByName(name)) {
    return "it names the device " + Utf8(*device) + ", not a file";
  }
  if (OpensSomethingElse(name)) return "it names a device, not a file";
  return std::nullopt;
}

const world::IFileGate& SystemFileGate() {
  static const TSystemFileGate gate;
  return gate;
}

}  // namespace stickpuff::platform
