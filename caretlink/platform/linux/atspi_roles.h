// How AT-SPI roles read as the program's roles: text inputs, buttons and groups are the ones
// the logic decides on; a few more are named so that diagnostics read well.
#pragma once

#include <atspi/atspi-constants.h>

#include "caretlink/platform/role.h"

namespace caretlink {

struct RoleAndSubrole {
  Role role = Role::kUnknown;
  Subrole subrole = Subrole::kNone;
};

// multiLine: the element carries the multi-line state (a plain "text" role is used both for
// one-line entries and for text views).
RoleAndSubrole roleOfAtspi(AtspiRole role, bool multiLine);

}  // namespace caretlink
