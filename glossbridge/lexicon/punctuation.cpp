#include "glossbridge/lexicon/punctuation.h"

#include <array>
#include <utility>

namespace glossbridge::lexicon {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kFullWidth = {{
    {",", "，"},
    {".", "。"},
    {"?", "？"},
    {"!", "！"},
    {":", "："},
    {";", "；"},
    {"(", "（"},
    {")", "）"},
    {"...", "……"},
    {"…", "……"},
    {"--", "——"},
    {"—", "——"},
    {"-", "——"},  // a hyphen on its own, between spaces, is a dash
    {"–", "——"},
    {"“", "“"},
    {"”", "”"},
    {"‘", "‘"},
    {"’", "’"},
}};

}  // namespace

std::optional<std::string_view> fullWidthPunctuation(std::string_view mark, QuoteState& quotes) {
  if (mark == "\"") {
    quotes.doubleOpen = !quotes.doubleOpen;
    return quotes.doubleOpen ? "“" : "”";
  }
  if (mark == "'") {
    quotes.singleOpen = !quotes.singleOpen;
    return quotes.singleOpen ? "‘" : "’";
  }
  for (const auto& [english, chinese] : kFullWidth)
    if (english == mark)
      return chinese;
  return std::nullopt;
}

bool endsSentence(std::string_view mark) {
  return mark == "." || mark == "?" || mark == "!" || mark == "..." || mark == "…";
}

}  // namespace glossbridge::lexicon
