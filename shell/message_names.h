#pragma once

#include <string_view>

namespace growdeck {

// The name of a command or an event of the message bridge. A name is written once, in
// shell/messages.h; a string does not turn into one by itself.
struct CommandName {
  std::string_view text;
};

struct EventName {
  std::string_view text;
};

}  // namespace growdeck
