#include "caretlink/platform/linux/x11_pasteboard.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

#include "caretlink/platform/linux/clipboard_types.h"
#include "caretlink/platform/linux/x11_clipboard_manager_handoff.h"
#include "common/utf8.h"

#include "caretlink/platform/linux/stored_pasteboard_item.h"

namespace caretlink {
namespace {

// Targets that describe or operate on a selection rather than hold its content.
const std::set<std::string>& metaTargets() {
  static const std::set<std::string> names = {
      "TARGETS", "TIMESTAMP",        "MULTIPLE",        "SAVE_TARGETS", "DELETE",
      "INCR",    "INSERT_SELECTION", "INSERT_PROPERTY", "LENGTH",       "CLIENT_WINDOW",
  };
  return names;
}

// The clipboard of another client as one item. Listing its types converts every target the
// owner named (the snapshot reads them all anyway): targets the owner refuses are not offered,
// targets it does not deliver in time are offered without data. After one unanswered request
// the owner is taken to be hung and not asked again by this item.
class ForeignItem final : public PasteboardItem {
 public:
  using WireForms = std::map<std::string, X11Pasteboard::WireForm>;

  // `ownerGone` tells whether the owner that listed the targets has been replaced since.
  ForeignItem(X11Connection& connection, X11SelectionRequestor& requestor, WireForms& forms,
              Atom selection, std::vector<std::string> listed, std::function<bool()> ownerGone)
      : connection_(connection),
        requestor_(requestor),
        forms_(forms),
        selection_(selection),
        listed_(std::move(listed)),
        ownerGone_(std::move(ownerGone)) {}

  std::vector<std::string> types() const override {
    std::vector<std::string> offered;
    for (const auto& type : listed_) {
      fetch(type);
      if (!refused_.count(type))
        offered.push_back(type);
    }
    return offered;
  }

  std::optional<Bytes> dataForType(const std::string& type) const override {
    if (std::find(listed_.begin(), listed_.end(), type) == listed_.end())
      return std::nullopt;
    fetch(type);
    const auto found = data_.find(type);
    if (found == data_.end())
      return std::nullopt;
    return found->second;
  }

 private:
  void fetch(const std::string& type) const {
    if (data_.count(type) || refused_.count(type) || failed_.count(type))
      return;
    if (hung_ || type == "TARGETS" || total_ > X11Pasteboard::kMaxItemBytes) {
      failed_.insert(type);
      return;
    }
    Conversion conversion = requestor_.convert(selection_, connection_.atom(type),
                                               X11Pasteboard::kMaxItemBytes - total_, ownerGone_);
    switch (conversion.outcome) {
      case Conversion::Outcome::kData:
        total_ += conversion.bytes.size();
        forms_[type] = X11Pasteboard::WireForm{conversion.type, conversion.format};
        data_[type] = std::move(conversion.bytes);
        break;
      case Conversion::Outcome::kRefused:
        refused_.insert(type);
        break;
      case Conversion::Outcome::kNoAnswer:
        hung_ = true;
        failed_.insert(type);
        break;
      case Conversion::Outcome::kTooLarge:
        total_ = X11Pasteboard::kMaxItemBytes + 1;
        failed_.insert(type);
        break;
    }
  }

  X11Connection& connection_;
  X11SelectionRequestor& requestor_;
  WireForms& forms_;
  Atom selection_;
  std::vector<std::string> listed_;
  std::function<bool()> ownerGone_;
  mutable std::map<std::string, Bytes> data_;
  mutable std::set<std::string> refused_;
  mutable std::set<std::string> failed_;
  mutable std::size_t total_ = 0;
  mutable bool hung_ = false;
};

// UTF-8 to ISO Latin-1 for the STRING target; characters outside Latin-1, and malformed
// bytes, become '?'.
Bytes latin1(const Bytes& utf8) {
  Bytes out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto sequence = common::decodeUtf8(utf8, i);
    out.push_back(sequence && sequence->codePoint <= 0xFF ? static_cast<char>(sequence->codePoint)
                                                          : '?');
    i += sequence ? sequence->length : 1;
  }
  return out;
}

}  // namespace

X11Pasteboard::X11Pasteboard(X11Connection& connection)
    : connection_(connection),
      clipboard_(connection.atom("CLIPBOARD")),
      owner_(connection, clipboard_),
      requestor_(connection) {
  int errorBase = 0;
  if (XFixesQueryExtension(connection_.display(), &xfixesEventBase_, &errorBase)) {
    int major = 0, minor = 0;
    XFixesQueryVersion(connection_.display(), &major, &minor);
    XFixesSelectSelectionInput(connection_.display(), connection_.window(), clipboard_,
                               XFixesSetSelectionOwnerNotifyMask |
                                   XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
  } else {
    xfixesEventBase_ = -1;
  }
  connection_.addListener([this](XEvent& event) { return onEvent(event); });
  XFlush(connection_.display());
}

bool X11Pasteboard::onEvent(XEvent& event) {
  if (xfixesEventBase_ >= 0 && event.type == xfixesEventBase_ + XFixesSelectionNotify) {
    const auto& change = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
    if (change.selection != clipboard_)
      return false;
    // Our own takes were counted when they happened.
    const bool ours =
        change.subtype == XFixesSetSelectionOwnerNotify && change.owner == connection_.window();
    if (!ours)
      ++count_;
    return true;
  }
  return owner_.handleEvent(event);
}

void X11Pasteboard::refresh() {
  connection_.processPending();
}

std::int64_t X11Pasteboard::changeCount() {
  refresh();
  lastRead_ = count_;
  return count_;
}

std::optional<PasteboardItems> X11Pasteboard::pasteboardItems() {
  refresh();
  const Window current = XGetSelectionOwner(connection_.display(), clipboard_);
  refresh();
  if (current == connection_.window() && owner_.owns())
    return PasteboardItems(items_.begin(), items_.end());
  if (current == None)
    return PasteboardItems{};

  // An owner that goes away (or is replaced) in the middle is not waited for.
  const std::int64_t listedAt = count_;
  auto ownerGone = [this, listedAt] { return count_ != listedAt; };
  std::vector<std::string> listed;
  const Conversion targets =
      requestor_.convert(clipboard_, connection_.atom("TARGETS"), 1 << 20, ownerGone);
  if (targets.outcome == Conversion::Outcome::kData && targets.format == 32) {
    std::set<std::string> seen;
    for (std::size_t i = 0; i + 4 <= targets.bytes.size(); i += 4) {
      std::uint32_t value;
      std::memcpy(&value, targets.bytes.data() + i, 4);
      std::string name = connection_.atomName(static_cast<Atom>(value));
      if (name.empty() || metaTargets().count(name) || !seen.insert(name).second)
        continue;
      listed.push_back(std::move(name));
    }
  } else {
    // An owner that will not list its targets: offer the list itself, which it cannot provide,
    // so that a snapshot fails instead of taking the clipboard for empty.
    listed.push_back("TARGETS");
  }
  return PasteboardItems{std::make_shared<ForeignItem>(
      connection_, requestor_, wireForms_, clipboard_, std::move(listed), std::move(ownerGone))};
}

std::int64_t X11Pasteboard::clearContents() {
  // Look at the latest events before taking anything.
  XSync(connection_.display(), False);
  refresh();
  const auto refuse = [this] {
    count_ += 2;
    return count_ - 1;
  };
  if (count_ != lastRead_)
    return refuse();
  const Time time = connection_.serverTime();
  refresh();
  if (count_ != lastRead_ || !owner_.take(time))
    return refuse();
  items_.clear();
  serveItems();
  ++count_;
  lastRead_ = count_;
  XFlush(connection_.display());
  return count_;
}

bool X11Pasteboard::writeObjects(const NewPasteboardItems& items) {
  refresh();
  if (!owner_.owns())
    return false;
  items_.clear();
  for (const auto& item : items)
    items_.push_back(std::make_shared<StoredPasteboardItem>(*item));
  serveItems();
  return true;
}

void X11Pasteboard::serveItems() {
  std::map<Atom, ServedTarget> served;
  std::vector<Atom> order;
  const auto add = [&](const std::string& type, std::shared_ptr<const Bytes> bytes, Atom as,
                       int format) {
    const Atom target = connection_.atom(type);
    if (!bytes || served.count(target))
      return;
    served[target] = ServedTarget{std::move(bytes), as, format};
    order.push_back(target);
  };

  bool marked = false;
  std::vector<std::string> uris;
  for (const auto& item : items_) {
    const auto& stored = static_cast<const StoredPasteboardItem&>(*item);
    for (const auto& type : stored.types()) {
      if (type == kOperationMarkerType)
        marked = true;
      if (type == x11PasteboardTypes().fileURL)
        uris.push_back(*stored.shared(type));
    }
  }
  // X11 has one set of targets for the whole clipboard: the first item that offers a type
  // gives its value, except file URLs, which all items give together as one list.
  for (const auto& item : items_) {
    const auto& stored = static_cast<const StoredPasteboardItem&>(*item);
    for (const auto& type : stored.types()) {
      auto bytes = stored.shared(type);
      if (type == x11PasteboardTypes().fileURL && uris.size() > 1) {
        Bytes joined;
        for (std::size_t i = 0; i < uris.size(); ++i)
          joined += (i ? "\r\n" : "") + uris[i];
        bytes = std::make_shared<const Bytes>(std::move(joined));
      }
      WireForm form{connection_.atom(type), 8};
      // A restored value goes back as its owner sent it; our own values use their own type.
      const auto learned = wireForms_.find(type);
      if (!marked && learned != wireForms_.end())
        form = learned->second;
      add(type, std::move(bytes), form.type, form.format);
    }
  }
  if (marked) {
    // Receiving toolkits ask for text under several names; a delivery offers them all.
    const auto text = served.find(connection_.atom(x11PasteboardTypes().plainText));
    if (text != served.end()) {
      const auto bytes = text->second.bytes;
      // GTK reads this name as MIME text and turns every carriage return into a line feed; the
      // pasted text would then differ from the delivered one. The X11 names arrive unchanged.
      if (bytes->find('\r') == Bytes::npos)
        add("text/plain;charset=utf-8", bytes, connection_.atom("text/plain;charset=utf-8"), 8);
      add("TEXT", bytes, connection_.atom("UTF8_STRING"), 8);
      add("STRING", std::make_shared<const Bytes>(latin1(*bytes)), XA_STRING, 8);
    }
    // File managers take files from GNOME's list form.
    if (!uris.empty()) {
      Bytes copied = "copy";
      for (const auto& uri : uris)
        copied += "\n" + uri;
      add("x-special/gnome-copied-files", std::make_shared<const Bytes>(std::move(copied)),
          connection_.atom("x-special/gnome-copied-files"), 8);
    }
  }
  owner_.serve(std::move(served), std::move(order));
}

const PasteboardTypes& X11Pasteboard::types() const {
  return x11PasteboardTypes();
}

bool X11Pasteboard::handOffToClipboardManager(double seconds) {
  return caretlink::handOffToClipboardManager(connection_, owner_, seconds);
}

}  // namespace caretlink
