// chrF: the character n-gram F-score used to rate machine translation against references.
#pragma once

#include <string_view>

namespace glossbridge::bench {

// chrF of one hypothesis against one reference over character 1- to 6-grams, with recall
// weighted twice as much as precision (beta 2), white space ignored, as 0..100. The n-gram
// statistics of all segments are summed before the score is taken (corpus level).
class ChrfScorer {
 public:
  void add(std::string_view hypothesis, std::string_view reference);
  double score() const;

 private:
  static constexpr int kMaxOrder = 6;
  double matched_[kMaxOrder] = {};
  double hypothesisTotal_[kMaxOrder] = {};
  double referenceTotal_[kMaxOrder] = {};
};

}  // namespace glossbridge::bench
