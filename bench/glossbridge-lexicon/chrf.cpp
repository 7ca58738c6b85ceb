#include "chrf.h"

#include <algorithm>
#include <map>
#include <string>

#include "common/utf16.h"

namespace glossbridge::bench {

namespace {

constexpr double kBeta = 2.0;

// Code points without white space; chrF works on characters, not bytes.
std::u32string charactersOf(std::string_view text) {
  std::u32string out;
  const std::u16string units = common::toUtf16(text);
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size()) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    if (c != U' ' && c != U'\t' && c != U'\n' && c != U'\r' && c != U'\u3000')
      out += c;
  }
  return out;
}

std::map<std::u32string, int> ngrams(const std::u32string& text, std::size_t order) {
  std::map<std::u32string, int> counts;
  for (std::size_t i = 0; i + order <= text.size(); ++i)
    ++counts[text.substr(i, order)];
  return counts;
}

}  // namespace

void ChrfScorer::add(std::string_view hypothesis, std::string_view reference) {
  const std::u32string hyp = charactersOf(hypothesis);
  const std::u32string ref = charactersOf(reference);
  for (int order = 1; order <= kMaxOrder; ++order) {
    const auto hypCounts = ngrams(hyp, static_cast<std::size_t>(order));
    const auto refCounts = ngrams(ref, static_cast<std::size_t>(order));
    for (const auto& [gram, count] : hypCounts) {
      hypothesisTotal_[order - 1] += count;
      const auto found = refCounts.find(gram);
      if (found != refCounts.end())
        matched_[order - 1] += std::min(count, found->second);
    }
    for (const auto& [gram, count] : refCounts)
      referenceTotal_[order - 1] += count;
  }
}

double ChrfScorer::score() const {
  double precision = 0;
  double recall = 0;
  int orders = 0;
  for (int i = 0; i < kMaxOrder; ++i) {
    if (hypothesisTotal_[i] == 0 || referenceTotal_[i] == 0)
      continue;
    precision += matched_[i] / hypothesisTotal_[i];
    recall += matched_[i] / referenceTotal_[i];
    ++orders;
  }
  if (orders == 0)
    return 0;
  precision /= orders;
  recall /= orders;
  if (precision + recall == 0)
    return 0;
  const double beta2 = kBeta * kBeta;
  return 100.0 * (1 + beta2) * precision * recall / (beta2 * precision + recall);
}

}  // namespace glossbridge::bench
