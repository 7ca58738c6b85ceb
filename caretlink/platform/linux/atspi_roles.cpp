#include "caretlink/platform/linux/atspi_roles.h"

namespace caretlink {

AXRoleNames axRoleNames(AtspiRole role, bool multiLine) {
  switch (role) {
    case ATSPI_ROLE_ENTRY:
      return {"AXTextField", std::nullopt};
    case ATSPI_ROLE_TEXT:
      return {multiLine ? "AXTextArea" : "AXTextField", std::nullopt};
    case ATSPI_ROLE_PARAGRAPH:
    case ATSPI_ROLE_DOCUMENT_TEXT:
      return {"AXTextArea", std::nullopt};
    case ATSPI_ROLE_PASSWORD_TEXT:
      return {"AXTextField", "AXSecureTextField"};
    case ATSPI_ROLE_PUSH_BUTTON:
      return {"AXButton", std::nullopt};
    case ATSPI_ROLE_PANEL:
    case ATSPI_ROLE_SECTION:
      return {"AXGroup", std::nullopt};
    case ATSPI_ROLE_APPLICATION:
      return {"AXApplication", std::nullopt};
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_WINDOW:
    case ATSPI_ROLE_DIALOG:
      return {"AXWindow", std::nullopt};
    case ATSPI_ROLE_LABEL:
      return {"AXStaticText", std::nullopt};
    case ATSPI_ROLE_CHECK_BOX:
      return {"AXCheckBox", std::nullopt};
    case ATSPI_ROLE_COMBO_BOX:
      return {"AXComboBox", std::nullopt};
    case ATSPI_ROLE_DOCUMENT_WEB:
      return {"AXWebArea", std::nullopt};
    default:
      return {"AXUnknown", std::nullopt};
  }
}

}  // namespace caretlink
