#include "caretlink/tests/soak_requests.h"

#include <utility>

#include "caretlink/tests/media_fixtures.h"

namespace caretlink::testing {

namespace {

using common::Json;

constexpr std::int64_t kHostPid = 1;
constexpr std::int64_t kEditorPid = 4242;
constexpr std::int64_t kNotesPid = 5151;
constexpr std::size_t kOrdinaryLineLimit = 100'000;
constexpr std::size_t kLineLimit = 16'777'216;

}  // namespace

SoakRequests::SoakRequests(std::uint64_t seed, std::string existingFile)
    : random_(seed), fileUrl_("file://" + std::move(existingFile)) {}

SoakLine SoakRequests::answered(Json request) {
  const std::int64_t id = nextId_++;
  request["id"] = id;
  const auto command = request.find("command");
  std::string name =
      command != request.end() && command->is_string() ? command->get<std::string>() : "(none)";
  return {request.dump(), id, std::move(name)};
}

SoakLine SoakRequests::dropped(std::string text) {
  return {std::move(text), std::nullopt, ""};
}

// The request with an id, padded with spaces after the object to exactly `bytes` bytes.
SoakLine SoakRequests::padded(Json request, std::size_t bytes) {
  SoakLine line = answered(std::move(request));
  line.text.resize(std::max(bytes, line.text.size()), ' ');
  return line;
}

std::string SoakRequests::randomText() {
  static const std::vector<std::string> kPieces{
      "hello", " ", "world", "\n", "\r\n", "é", "中文", "😀", "\t", "a\u0301", "\"quoted\"", "\\"};
  std::string text;
  const int pieces = std::uniform_int_distribution<int>(1, 12)(random_);
  for (int i = 0; i < pieces; ++i)
    text += kPieces[std::uniform_int_distribution<std::size_t>(0, kPieces.size() - 1)(random_)];
  return text;
}

Json SoakRequests::configure() {
  const int kind = percent();
  if (kind < 70) {
    Json request{{"command", "configure"}, {"hostPid", kHostPid}};
    if (chance(0.1))
      request["allowClipboardFallback"] = false;
    if (chance(0.1))
      request["allowedPids"] = Json::array({kEditorPid, 0, -5, 3000000000LL});
    return request;
  }
  if (kind < 80)
    return {{"command", "configure"}, {"hostPid", 0}};
  if (kind < 90)
    return {{"command", "configure"}, {"hostPid", "1"}};
  // Leaves the process unconfigured until the next good configure.
  return {{"command", "configure"}, {"hostPid", kHostPid}, {"allowedPids", "4242"}};
}

Json SoakRequests::paste() {
  const int kind = percent();
  Json request{{"command", "paste"}, {"text", randomText()}};
  if (kind < 70)
    return request;
  if (kind < 75)
    request["token"] = "00000000-0000-4000-8000-000000000000";
  else if (kind < 80)
    request["text"] = 42;
  else if (kind < 84)
    request["text"] = "";
  else if (kind < 88)
    request["text"] = std::string(6001, 'x');
  else if (kind < 92)
    request["focusedInputId"] = "no such input";
  else if (kind < 95)
    request["focusedInputId"] = std::string(201, 'i');
  else
    request.erase("text");
  return request;
}

Json SoakRequests::imageData(bool valid) {
  if (!valid) {
    switch (percent() % 3) {
      case 0:
        return "not base64!";
      case 1:
        return base64(png(100'000, 100'000));  // more pixels than allowed
      default:
        return base64("GIF87a is not quite this");
    }
  }
  const auto width = std::uniform_int_distribution<std::uint32_t>(1, 64)(random_);
  return base64(png(width, width, std::uniform_int_distribution<std::size_t>(33, 2000)(random_)));
}

Json SoakRequests::pasteMedia() {
  const int kind = percent();
  if (kind < 55)
    return {{"command", "paste-media"}, {"kind", "image"}, {"data", imageData(true)}};
  if (kind < 75)
    return {{"command", "paste-media"}, {"kind", "files"}, {"urls", Json::array({fileUrl_})}};
  if (kind < 85)
    return {{"command", "paste-media"}, {"kind", "image"}, {"data", imageData(false)}};
  if (kind < 90)
    return {
        {"command", "paste-media"}, {"kind", "files"}, {"urls", Json::array({"file:///no/such"})}};
  if (kind < 95)
    return {{"command", "paste-media"}, {"kind", "sound"}};
  return {{"command", "paste-media"},
          {"kind", "image"},
          {"data", imageData(true)},
          {"focusedInputId", 7}};
}

Json SoakRequests::pasteManual() {
  const int kind = percent();
  const std::int64_t expected = chance(0.85) ? kEditorPid : kNotesPid;
  if (kind < 60)
    return {{"command", "paste-manual"},
            {"kind", "text"},
            {"text", randomText()},
            {"expectedPid", expected}};
  if (kind < 75)
    return {{"command", "paste-manual"},
            {"kind", "image"},
            {"data", imageData(true)},
            {"expectedPid", expected}};
  if (kind < 85)
    return {{"command", "paste-manual"},
            {"kind", "files"},
            {"urls", Json::array({fileUrl_})},
            {"expectedPid", expected}};
  if (kind < 90)
    return {{"command", "paste-manual"},
            {"kind", "text"},
            {"text", randomText()},
            {"expectedPid", kHostPid}};
  if (kind < 95)
    return {{"command", "paste-manual"},
            {"kind", "text"},
            {"text", randomText()},
            {"expectedPid", expected},
            {"compatibleInputId", "stale"}};
  return {{"command", "paste-manual"}, {"kind", "text"}, {"expectedPid", expected}};
}

SoakLine SoakRequests::malformed() {
  const std::string id = std::to_string(nextId_);
  switch (percent() % 12) {
    case 0:
      return dropped("");
    case 1:
      return dropped("[]");
    case 2:
      return dropped("{}");
    case 3:
      return dropped(R"({"command":"status"})");
    case 4:
      return dropped(R"({"id":")" + id + R"(","command":"status"})");
    case 5:
      return dropped(R"({"id":7.5,"command":"status"})");
    case 6:
      return dropped(R"({"id":9223372036854775808,"command":"status"})");
    case 7:
      return dropped(R"({"id":)" + id + R"(,"command":"status")");
    case 8:
      return dropped("\x01\x02 binary \x7f garbage");
    case 9:
      return dropped("   ");
    case 10: {
      // Answered although it looks odd: a whole number written as a decimal, and CR LF.
      SoakLine line{R"({"id":)" + id + R"(.0,"command":"status"})" + "\r", nextId_, "status"};
      ++nextId_;
      return line;
    }
    default:
      return dropped(R"({"id":1e400,"command":"status"})");
  }
}

SoakLine SoakRequests::oversized() {
  switch (percent() % 5) {
    case 0:
      return padded({{"command", "status"}}, kOrdinaryLineLimit);
    case 1: {
      SoakLine line = padded({{"command", "status"}}, kOrdinaryLineLimit + 1);
      --nextId_;
      return dropped(std::move(line.text));
    }
    case 2:
      return padded({{"command", "paste-media"}, {"kind", "image"}, {"data", imageData(true)}},
                    kOrdinaryLineLimit + 1 + static_cast<std::size_t>(percent()) * 1000);
    case 3:
      return padded({{"command", "paste-manual"},
                     {"kind", "text"},
                     {"text", randomText()},
                     {"expectedPid", kEditorPid}},
                    kOrdinaryLineLimit + 50'000);
    default: {
      SoakLine line = padded({{"command", "observe"}}, kOrdinaryLineLimit + 10);
      --nextId_;
      return dropped(std::move(line.text));
    }
  }
}

SoakLine SoakRequests::beyondEveryLimit() {
  SoakLine line = padded({{"command", "paste-media"}, {"kind", "image"}, {"data", imageData(true)}},
                         kLineLimit + 1);
  --nextId_;
  return dropped(std::move(line.text));
}

std::vector<SoakLine> SoakRequests::next() {
  const int kind = std::uniform_int_distribution<int>(0, 999)(random_);
  // Most deliveries come right after an observe, so that many reach the keystroke.
  if (kind < 200)
    return {answered({{"command", "observe"}}), answered(paste())};
  if (kind < 300)
    return {answered({{"command", "observe"}}), answered(pasteMedia())};
  if (kind < 360)
    return {answered(pasteManual())};
  if (kind < 400)
    return {answered(paste())};
  if (kind < 420)
    return {answered(pasteMedia())};
  if (kind < 480)
    return {answered(configure())};
  if (kind < 580)
    return {answered({{"command", "status"}})};
  if (kind < 620)
    return {answered({{"command", "permission"}})};
  if (kind < 660)
    return {answered({{"command", "clear"}})};
  if (kind < 760)
    return {answered({{"command", "observe"}})};
  if (kind < 790)
    return {answered({{"command", chance(0.5) ? "Status" : "no-such-command"}})};
  if (kind < 800)
    return {answered(Json::object())};
  if (kind < 990)
    return {malformed()};
  return {oversized()};
}

}  // namespace caretlink::testing
