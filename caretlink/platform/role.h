// What an accessibility element is, in the program's own terms. Each backend maps its
// platform's role names onto these in one place; the logic compares only these.
#pragma once

namespace caretlink {

enum class Role {
  kUnknown,      // anything the program has no use for
  kApplication,  // the root element of an application
  kWindow,       // a frame, window or dialog
  kTextField,    // a one-line text input
  kTextArea,     // a multi-line text input (text views, paragraphs, document text)
  kButton,
  kGroup,  // a panel or section
  kStaticText,
  kCheckBox,
  kComboBox,
  kWebArea,  // the document of a web page
};

// Refinements of a role that change what the program may do with the element.
enum class Subrole {
  kNone,
  kSecureTextField,  // a password input: never read, never pasted into
};

// Native text inputs: their value is their text.
constexpr bool isTextInput(Role role) {
  return role == Role::kTextField || role == Role::kTextArea;
}

// Web editors draw their caret inside an element of one of these roles; its class list then
// says whether it is a text input.
constexpr bool mayHostWebTextInput(Role role) {
  return role == Role::kButton || role == Role::kGroup;
}

}  // namespace caretlink
