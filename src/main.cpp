#include "platform/application.h"

int main() {
  return stickpuff::platform::RunApplication();
}
