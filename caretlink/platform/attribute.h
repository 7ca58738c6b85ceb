// The attributes, states and notifications of accessibility elements that the program reads
// and listens to, and the values they yield. Neutral names: each backend answers them from its
// platform's own interfaces (see ax_names.h for the names they have on the desktop whose
// accessibility service the program was first written for).
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "caretlink/platform/role.h"
#include "caretlink/platform/types.h"

namespace caretlink {

enum class Attribute {
  // What the element is.
  kRole,     // Role
  kSubrole,  // Subrole
  // Of an application element: the element with the keyboard focus.
  kFocusedElement,  // Element
  // States, each a bool; unreadable is not the same as false.
  kEnabled,
  kEditable,
  kReadOnly,
  kProtectedContent,
  // Text, counted in UTF-16 code units.
  kValue,               // std::string, the whole text
  kNumberOfCharacters,  // std::int64_t (or double, from platforms that report it so)
  kSelectedTextRange,   // TextRange, the first selection or the caret
  kSelectedText,        // std::string
  // Web content: present when the element's selection is kept as a text marker range (only
  // its presence matters), and the element's DOM class list (an array of strings).
  kSelectedTextMarkerRange,
  kDomClassList,
};

enum class ParameterizedAttribute {
  kStringForRange,  // parameter: TextRange; value: std::string
};

enum class Notification {
  kFocusedElementChanged,  // registered on the application element
  kSelectedTextChanged,    // registered on the element; the caret moving counts
};

// Any value whose type the program does not interpret (a text marker range, a value of
// another kind, a dictionary). Only its presence matters.
struct OpaqueValue {
  std::string kind;
  bool operator==(const OpaqueValue&) const = default;
};

struct AttributeValue;
using AttributeArray = std::vector<AttributeValue>;

// What an attribute read yields. Numbers keep integer and floating kinds apart so that a
// count reported as 3.5 is not mistaken for an integer.
struct AttributeValue {
  std::variant<bool, std::int64_t, double, std::string, Element, TextRange, Role, Subrole,
               AttributeArray, OpaqueValue>
      value;

  template <typename T>
  const T* as() const {
    return std::get_if<T>(&value);
  }
};

}  // namespace caretlink
