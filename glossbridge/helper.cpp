#include "glossbridge/helper.h"

#include "common/json.h"
#include "glossbridge/pdf_context.h"
#include "glossbridge/translation.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace glossbridge {
namespace {

using common::Json;

constexpr std::size_t kReadChunkBytes = 65536;

// Reads standard input to its end. Only the first kMaxRequestBytes + 1 bytes are kept: that is
// enough to tell an oversized request, and the rest is still drained so the host's write
// never fails. Nothing when a read fails.
std::optional<std::string> readRequest(StandardStreams& streams) {
  std::string request;
  std::array<char, kReadChunkBytes> chunk;
  while (true) {
    const std::optional<std::size_t> got = streams.readInput(chunk);
    if (!got)
      return std::nullopt;
    if (*got == 0)
      return request;
    const std::size_t room = kMaxRequestBytes + 1 - request.size();
    request.append(chunk.data(), std::min(room, *got));
  }
}

// The early invalid-input reply: the defaults plus the code.
Output invalidInput() { return Output::failure(true, false, kInvalidInput); }

void write(StandardStreams& streams, const Json& document) {
  if (const std::optional<std::string> bytes = common::toCompactJson(document))
    streams.writeOutput(*bytes);
}

// The request decoded from its JSON bytes, or nothing when they do not form an `Input`: an
// object whose "command" is a string and whose "text", when present and not null, is one.
std::optional<Input> decodeInput(std::string_view bytes) {
  const std::optional<Json> document = common::parseJson(bytes);
  if (!document || !document->is_object())
    return std::nullopt;
  const auto command = document->find("command");
  if (command == document->end() || !command->is_string())
    return std::nullopt;
  Input input{command->get<std::string>(), std::nullopt};
  if (const auto text = document->find("text"); text != document->end() && !text->is_null()) {
    if (!text->is_string())
      return std::nullopt;
    input.text = text->get<std::string>();
  }
  return input;
}

}  // namespace

void Helper::emit(StandardStreams& streams, const Output& document) {
  Json json = {{"supported", document.supported}, {"available", document.available}};
  if (document.code)
    json["code"] = *document.code;
  if (document.text)
    json["text"] = *document.text;
  write(streams, json);
}

void Helper::emit(StandardStreams& streams, const PDFContextOutput& document) {
  Json json = {{"truncated", document.truncated}};
  if (document.code)
    json["code"] = *document.code;
  if (document.text)
    json["text"] = *document.text;
  write(streams, json);
}

void Helper::main(Platform& platform, std::span<const std::string> arguments) {
  StandardStreams& streams = *platform.streams;
  if (arguments.size() == 1 && arguments[0] == "pdf-text") {
    emit(streams, PDFContext::read(streams, *platform.pdf));
    return;
  }
  if (!platform.translation->present()) {
    emit(streams, Output::failure(false, false, kUnsupportedOs));
    return;
  }
  // A failed read has no reply of its own; it is answered like a request that cannot be read.
  const std::optional<std::string> request = readRequest(streams);
  if (!request || request->size() > kMaxRequestBytes) {
    emit(streams, invalidInput());
    return;
  }
  const std::optional<Input> input = decodeInput(*request);
  if (!input || (input->command != "status" && input->command != "translate")) {
    emit(streams, invalidInput());
    return;
  }
  emit(streams, translationFlow(*input, *platform.translation));
}

}  // namespace glossbridge
