// The pasteboard port: the system-wide clipboard shared with every other process. Main
// thread only. The change count changes on every clear and write by anyone, this process
// included; callers read it afresh at every step and only ever compare it for equality.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "caretlink/platform/types.h"

namespace caretlink {

// One item as the clipboard lists it, or one item built by this process for writing.
class PasteboardItem {
 public:
  virtual ~PasteboardItem() = default;
  // The type identifiers the item offers, in the item's own order.
  virtual std::vector<std::string> types() const = 0;
  // The bytes for a type, or absent when the item cannot provide them.
  virtual std::optional<Bytes> dataForType(const std::string& type) const = 0;
};

// An item this process builds before writing it. Setting a type again replaces its bytes
// and keeps its position.
class NewPasteboardItem final : public PasteboardItem {
 public:
  void setData(const Bytes& bytes, const std::string& type);
  void setString(const std::string& text, const std::string& type) { setData(text, type); }

  std::vector<std::string> types() const override { return order_; }
  std::optional<Bytes> dataForType(const std::string& type) const override;

 private:
  std::vector<std::string> order_;
  std::map<std::string, Bytes> data_;
};

using PasteboardItems = std::vector<std::shared_ptr<const PasteboardItem>>;
using NewPasteboardItems = std::vector<std::shared_ptr<NewPasteboardItem>>;

// Stored with a fresh operation id on every item a paste writes, so that its content is told
// apart from anything else, even identical text written by another program. Backends treat
// items that carry it as this program's own deliveries.
inline constexpr std::string_view kOperationMarkerType = "com.tavlo.caretlink.operation";

// The platform's identifiers for the three kinds of content the program writes.
struct PasteboardTypes {
  std::string plainText;
  std::string png;
  std::string fileURL;
};

class Pasteboard {
 public:
  virtual ~Pasteboard() = default;

  virtual std::int64_t changeCount() = 0;
  // The clipboard's items in order; absent counts as none.
  virtual std::optional<PasteboardItems> pasteboardItems() = 0;
  // Empties the clipboard and returns the change count that resulted.
  virtual std::int64_t clearContents() = 0;
  // Makes the items the clipboard's content, in order. False on failure.
  virtual bool writeObjects(const NewPasteboardItems& items) = 0;

  virtual const PasteboardTypes& types() const = 0;
};

}  // namespace caretlink
