// Test output names roles, subroles, attributes and notifications by their accessibility names
// ("AXTextArea") instead of enum numbers.
#pragma once

#include <ostream>

#include "caretlink/platform/ax_names.h"

namespace caretlink {

inline void PrintTo(Role role, std::ostream* out) {
  *out << axName(role);
}
inline void PrintTo(Subrole subrole, std::ostream* out) {
  *out << (subrole == Subrole::kNone ? "no subrole" : axName(subrole));
}
inline void PrintTo(Attribute attribute, std::ostream* out) {
  *out << axName(attribute);
}
inline void PrintTo(Notification notification, std::ostream* out) {
  *out << axName(notification);
}

}  // namespace caretlink
