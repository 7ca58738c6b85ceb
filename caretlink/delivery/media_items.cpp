// Turning a media description ("image" with base64 "data", "files" with "urls") into
// clipboard items, with every limit checked before the costly step it protects.
#include <filesystem>
#include <memory>

#include "caretlink/delivery/file_url.h"
#include "caretlink/delivery/paste_media.h"
#include "caretlink/delivery/strict_base64.h"

namespace caretlink {

using common::Json;

namespace {

constexpr std::size_t kMaxImageBase64Bytes = 12'582'912;
constexpr std::size_t kMaxImageBytes = 8'388'608;
constexpr double kMaxImageArea = 16'777'216.0;
constexpr std::size_t kMaxFileCount = 20;
constexpr std::size_t kMaxUrlBytes = 65'536;

std::optional<NewPasteboardItems> imageItems(Context& context, const Json& request) {
  const auto data = request.find("data");
  if (data == request.end() || !data->is_string())
    return std::nullopt;
  const auto& text = data->get_ref<const std::string&>();
  if (text.size() > kMaxImageBase64Bytes)
    return std::nullopt;
  auto bytes = decodeStrictBase64(text);
  if (!bytes || bytes->size() > kMaxImageBytes)
    return std::nullopt;
  const auto size = context.platform.imageDecoder.decode(*bytes);
  if (!size || size->width * size->height > kMaxImageArea)
    return std::nullopt;
  // The bytes go onto the clipboard as received, whatever format they are in.
  auto item = std::make_shared<NewPasteboardItem>();
  item->setData(*bytes, context.platform.pasteboard.types().png);
  return NewPasteboardItems{item};
}

bool existsAt(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(path), error);
}

std::optional<NewPasteboardItems> fileItems(Context& context, const Json& request) {
  const auto urls = request.find("urls");
  if (urls == request.end() || !urls->is_array())
    return std::nullopt;
  if (urls->empty() || urls->size() > kMaxFileCount)
    return std::nullopt;
  std::size_t totalBytes = 0;
  for (const auto& url : *urls) {
    if (!url.is_string())
      return std::nullopt;
    totalBytes += url.get_ref<const std::string&>().size();
  }
  if (totalBytes > kMaxUrlBytes)
    return std::nullopt;

  NewPasteboardItems items;
  for (const auto& url : *urls) {
    const auto file = parseFileUrl(url.get_ref<const std::string&>());
    if (!file || !existsAt(file->path))
      return std::nullopt;
    auto item = std::make_shared<NewPasteboardItem>();
    item->setString(file->absoluteString, context.platform.pasteboard.types().fileURL);
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace

std::optional<NewPasteboardItems> mediaItems(Context& context, const Json& request) {
  if (!request.is_object())
    return std::nullopt;
  const auto kind = request.find("kind");
  if (kind == request.end() || !kind->is_string())
    return std::nullopt;
  if (*kind == "image")
    return imageItems(context, request);
  if (*kind == "files")
    return fileItems(context, request);
  return std::nullopt;
}

}  // namespace caretlink
