#include "caretlink/platform/ax_names.h"

namespace caretlink {

std::string_view axName(Attribute attribute) {
  switch (attribute) {
    case Attribute::kRole:
      return "AXRole";
    case Attribute::kSubrole:
      return "AXSubrole";
    case Attribute::kFocusedElement:
      return "AXFocusedUIElement";
    case Attribute::kEnabled:
      return "AXEnabled";
    case Attribute::kEditable:
      return "AXEditable";
    case Attribute::kReadOnly:
      return "AXReadOnly";
    case Attribute::kProtectedContent:
      return "AXProtectedContent";
    case Attribute::kValue:
      return "AXValue";
    case Attribute::kNumberOfCharacters:
      return "AXNumberOfCharacters";
    case Attribute::kSelectedTextRange:
      return "AXSelectedTextRange";
    case Attribute::kSelectedText:
      return "AXSelectedText";
    case Attribute::kSelectedTextMarkerRange:
      return "AXSelectedTextMarkerRange";
    case Attribute::kDomClassList:
      return "AXDOMClassList";
  }
  return {};
}

std::string_view axName(ParameterizedAttribute attribute) {
  switch (attribute) {
    case ParameterizedAttribute::kStringForRange:
      return "AXStringForRange";
  }
  return {};
}

std::string_view axName(Notification notification) {
  switch (notification) {
    case Notification::kFocusedElementChanged:
      return "AXFocusedUIElementChanged";
    case Notification::kSelectedTextChanged:
      return "AXSelectedTextChanged";
  }
  return {};
}

std::string_view axName(Role role) {
  switch (role) {
    case Role::kUnknown:
      return "AXUnknown";
    case Role::kApplication:
      return "AXApplication";
    case Role::kWindow:
      return "AXWindow";
    case Role::kTextField:
      return "AXTextField";
    case Role::kTextArea:
      return "AXTextArea";
    case Role::kButton:
      return "AXButton";
    case Role::kGroup:
      return "AXGroup";
    case Role::kStaticText:
      return "AXStaticText";
    case Role::kCheckBox:
      return "AXCheckBox";
    case Role::kComboBox:
      return "AXComboBox";
    case Role::kWebArea:
      return "AXWebArea";
  }
  return {};
}

std::string_view axName(Subrole subrole) {
  switch (subrole) {
    case Subrole::kNone:
      return {};
    case Subrole::kSecureTextField:
      return "AXSecureTextField";
  }
  return {};
}

}  // namespace caretlink
