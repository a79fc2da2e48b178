#pragma once
// Standard input and output as byte streams, for the tools whose output is
// compared byte for byte across platforms (the replay tool's trace).

namespace stickpuff::platform {

// Makes standard input and output pass bytes through unchanged. Windows' C
// library otherwise writes each "\n" as "\r\n" and ends input at a Ctrl-Z;
// elsewhere they are byte streams already. Call once at the start of main,
// before anything is read or written.
void UseBinaryStandardStreams();

}  // namespace stickpuff::platform
