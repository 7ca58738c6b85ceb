// An item this process wrote to the clipboard, kept as written (types in order, bytes shared
// with the transfers that serve them), so that reading our own clipboard gives it back exactly.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "caretlink/platform/pasteboard.h"

namespace caretlink {

class StoredPasteboardItem final : public PasteboardItem {
 public:
  explicit StoredPasteboardItem(const PasteboardItem& source) : order_(source.types()) {
    for (const auto& type : order_) {
      if (auto bytes = source.dataForType(type))
        data_[type] = std::make_shared<const Bytes>(std::move(*bytes));
    }
  }
  std::vector<std::string> types() const override { return order_; }
  std::optional<Bytes> dataForType(const std::string& type) const override {
    const auto found = data_.find(type);
    if (found == data_.end())
      return std::nullopt;
    return *found->second;
  }
  // The bytes of a type without a copy; null when the item has none.
  std::shared_ptr<const Bytes> shared(const std::string& type) const {
    const auto found = data_.find(type);
    return found == data_.end() ? nullptr : found->second;
  }

 private:
  std::vector<std::string> order_;
  std::map<std::string, std::shared_ptr<const Bytes>> data_;
};

}  // namespace caretlink
