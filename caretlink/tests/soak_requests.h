// The request mix of the soak run: every command, valid and broken, malformed lines that the
// reader must drop, and lines at and beyond both size limits, drawn from a seeded generator.
// Each generated line says whether the bridge must answer it and with which id.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "common/json.h"

namespace caretlink::testing {

struct SoakLine {
  std::string text;                   // without the line feed
  std::optional<std::int64_t> reply;  // the id of the reply it must get; absent: dropped
  std::string command;                // for the figures; "" for a dropped line
};

class SoakRequests {
 public:
  // `existingFile` is a path that exists for the whole run, for file deliveries.
  SoakRequests(std::uint64_t seed, std::string existingFile);

  // The next few lines: one request, or an observe followed by a delivery into its target.
  std::vector<SoakLine> next();
  // A line longer than the reader accepts for any command.
  SoakLine beyondEveryLimit();

 private:
  SoakLine answered(common::Json request);
  SoakLine dropped(std::string text);
  SoakLine padded(common::Json request, std::size_t bytes);
  bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
  int percent() { return std::uniform_int_distribution<int>(0, 99)(random_); }

  std::string randomText();
  common::Json configure();
  common::Json paste();
  common::Json pasteMedia();
  common::Json pasteManual();
  common::Json imageData(bool valid);
  SoakLine malformed();
  SoakLine oversized();

  std::mt19937_64 random_;
  std::string fileUrl_;
  std::int64_t nextId_ = 1;
};

}  // namespace caretlink::testing
