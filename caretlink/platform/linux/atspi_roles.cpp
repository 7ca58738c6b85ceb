#include "caretlink/platform/linux/atspi_roles.h"

namespace caretlink {

RoleAndSubrole roleOfAtspi(AtspiRole role, bool multiLine) {
  switch (role) {
    case ATSPI_ROLE_ENTRY:
      return {Role::kTextField};
    case ATSPI_ROLE_TEXT:
      return {multiLine ? Role::kTextArea : Role::kTextField};
    case ATSPI_ROLE_PARAGRAPH:
    case ATSPI_ROLE_DOCUMENT_TEXT:
      return {Role::kTextArea};
    case ATSPI_ROLE_PASSWORD_TEXT:
      return {Role::kTextField, Subrole::kSecureTextField};
    case ATSPI_ROLE_PUSH_BUTTON:
      return {Role::kButton};
    case ATSPI_ROLE_PANEL:
    case ATSPI_ROLE_SECTION:
      return {Role::kGroup};
    case ATSPI_ROLE_APPLICATION:
      return {Role::kApplication};
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_WINDOW:
    case ATSPI_ROLE_DIALOG:
      return {Role::kWindow};
    case ATSPI_ROLE_LABEL:
      return {Role::kStaticText};
    case ATSPI_ROLE_CHECK_BOX:
      return {Role::kCheckBox};
    case ATSPI_ROLE_COMBO_BOX:
      return {Role::kComboBox};
    case ATSPI_ROLE_DOCUMENT_WEB:
      return {Role::kWebArea};
    default:
      return {Role::kUnknown};
  }
}

}  // namespace caretlink
