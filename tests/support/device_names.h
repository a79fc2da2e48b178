#pragma once
// Whether the system the tests run on keeps device names among its file names
// (Windows: CON, NUL, COM1, ... wherever they stand), for the tests of what
// the game makes of a map naming one. Each platform answers in its own folder.

namespace stickpuff::test {

bool FileNamesHoldDevices();

}  // namespace stickpuff::test
