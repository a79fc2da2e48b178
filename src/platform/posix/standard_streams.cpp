#include "platform/standard_streams.h"

namespace stickpuff::platform {

// POSIX streams carry bytes unchanged already.
void UseBinaryStandardStreams() {}

}  // namespace stickpuff::platform
