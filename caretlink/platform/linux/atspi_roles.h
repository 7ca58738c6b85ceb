// How AT-SPI roles read under the role names the logic compares: text inputs, buttons and
// groups are the ones it decides on; a few more are named so that diagnostics read well.
#pragma once

#include <atspi/atspi-constants.h>

#include <optional>
#include <string>

namespace caretlink {

struct AXRoleNames {
  std::string role;
  std::optional<std::string> subrole;
};

// multiLine: the element carries the multi-line state (a plain "text" role is used both for
// one-line entries and for text views).
AXRoleNames axRoleNames(AtspiRole role, bool multiLine);

}  // namespace caretlink
