// The pasteboard port on the X11 CLIPBOARD selection.
//
// Content: while we own CLIPBOARD, the items are exactly those we wrote, and our hidden window
// serves them (X11SelectionOwner). While another client owns it, the clipboard is one item that
// lists the owner's TARGETS without the meta-targets; its bytes are converted on demand with a
// deadline (X11SelectionRequestor). Without an owner the clipboard has no items.
//
// Change count: a counter of owner changes. Clearing (we take ownership) moves it and returns
// the new value; writing our items into that ownership does not move it. Every owner change by
// another client, seen through XFixes (a new owner, the owner's window destroyed, the owner's
// connection closed), moves it. Our own ownership changes come back through XFixes too and are
// not counted twice. Every read processes the events already received, so a foreign write is
// seen at the next read.
//
// clearContents never clears content the caller has not seen: when the count moved since the
// caller last read it, or the server does not confirm our ownership, nothing is taken and the
// returned value differs from every later read of the count (the caller then leaves the other
// program's content alone, as it does for a writer that got in right after a clear).
//
// Threading: main thread.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "caretlink/platform/linux/x11_connection.h"
#include "caretlink/platform/linux/x11_selection_owner.h"
#include "caretlink/platform/linux/x11_selection_requestor.h"
#include "caretlink/platform/pasteboard.h"

namespace caretlink {

class X11Pasteboard final : public Pasteboard {
 public:
  // Conversions stop once one item holds more than this (the clipboard snapshot limit).
  static constexpr std::size_t kMaxItemBytes = 67'108'864;

  explicit X11Pasteboard(X11Connection& connection);

  std::int64_t changeCount() override;
  std::optional<PasteboardItems> pasteboardItems() override;
  std::int64_t clearContents() override;
  bool writeObjects(const NewPasteboardItems& items) override;
  const PasteboardTypes& types() const override;

  // Before exit: when we own the clipboard, ask the clipboard manager (if one runs) to take
  // our content (ICCCM SAVE_TARGETS), serving its requests until it answers or the deadline
  // passes. Returns true when the manager confirmed.
  bool handOffToClipboardManager(double seconds);

  // How a target's value looked on the wire the last time another owner sent it, so that a
  // restored value goes back with the same type and format.
  struct WireForm {
    Atom type = None;
    int format = 8;
  };

 private:
  bool onEvent(XEvent& event);
  void refresh();
  void serveItems();

  X11Connection& connection_;
  Atom clipboard_;
  int xfixesEventBase_ = -1;
  X11SelectionOwner owner_;
  X11SelectionRequestor requestor_;
  std::int64_t count_ = 0;
  std::int64_t lastRead_ = 0;
  // What we wrote into our current ownership, item by item.
  std::vector<std::shared_ptr<const PasteboardItem>> items_;
  std::map<std::string, WireForm> wireForms_;
};

}  // namespace caretlink
