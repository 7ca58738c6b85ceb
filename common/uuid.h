// Random identifiers: version 4 UUIDs in canonical upper-case text form, for tokens, input
// identifiers and operation ids.
#pragma once

#include <string>

namespace common {

// 36 characters, groups 8-4-4-4-12 of upper-case hexadecimal digits, 122 random bits drawn
// from the kernel's random source.
std::string makeUuid();

}  // namespace common
