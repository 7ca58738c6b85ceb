#include "caretlink/platform/pasteboard.h"

#include <algorithm>

namespace caretlink {

void NewPasteboardItem::setData(const Bytes& bytes, const std::string& type) {
  if (std::find(order_.begin(), order_.end(), type) == order_.end())
    order_.push_back(type);
  data_[type] = bytes;
}

std::optional<Bytes> NewPasteboardItem::dataForType(const std::string& type) const {
  const auto found = data_.find(type);
  if (found == data_.end())
    return std::nullopt;
  return found->second;
}

}  // namespace caretlink
