#include "platform/web/web_application.h"

// The web build's entry: it starts the game and returns to the browser, which
// then calls the game once per display frame.
int main() {
  return stickpuff::platform::web::StartWebApplication();
}
