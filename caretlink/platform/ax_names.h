// The names the attributes, notifications, roles and subroles have in the macOS accessibility
// API ("AXRole", "AXTextArea", …), in which the program's behaviour was first described. The
// one place these names are spelled: a backend on that API passes them through, and tests and
// diagnostics print them.
#pragma once

#include <string_view>

#include "caretlink/platform/attribute.h"

namespace caretlink {

std::string_view axName(Attribute attribute);
std::string_view axName(ParameterizedAttribute attribute);
std::string_view axName(Notification notification);
std::string_view axName(Role role);
std::string_view axName(Subrole subrole);  // empty for Subrole::kNone

}  // namespace caretlink
