#include "glossbridge/lexicon/core_lexicon.h"

#include <algorithm>
#include <optional>

namespace glossbridge::lexicon {

namespace {

std::optional<Tag> tagOf(std::string_view code) {
  static constexpr std::pair<std::string_view, Tag> kCodes[] = {
      {"n", Tag::noun},      {"v", Tag::verb},        {"a", Tag::adjective},
      {"d", Tag::adverb},    {"p", Tag::preposition}, {"c", Tag::conjunction},
      {"r", Tag::pronoun},   {"s", Tag::possessive},  {"e", Tag::determiner},
      {"m", Tag::numeral},   {"t", Tag::time},        {"q", Tag::question},
      {"x", Tag::auxiliary}, {"f", Tag::fixed},
  };
  for (const auto& [letter, tag] : kCodes)
    if (letter == code)
      return tag;
  return std::nullopt;
}

EntryTraits traitsOf(std::string_view letters) {
  EntryTraits traits;
  for (const char letter : letters) {
    traits.person |= letter == 'p';
    traits.kin |= letter == 'k';
    traits.stative |= letter == 's';
    traits.place |= letter == 'l';
    traits.surface |= letter == 'o';
    traits.inside |= letter == 'i';
    traits.impersonal |= letter == 'w';
    traits.technical |= letter == 'T';
    traits.container |= letter == 'c';
    traits.motion |= letter == 'g';
    traits.ditransitive |= letter == 'b';
  }
  return traits;
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  while (true) {
    const std::size_t tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos)
      return fields;
    line.remove_prefix(tab + 1);
  }
}

}  // namespace

CoreLexicon::CoreLexicon(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty() || line.front() == '#')
      continue;
    // english, part of speech, chinese[, measure word[, traits]]
    const std::vector<std::string_view> fields = fieldsOf(line);
    if (fields.size() < 3 || fields[0].empty() || fields[2].empty())
      continue;
    // "-" renders as nothing: articles, the auxiliary "do".
    const std::string_view chinese = fields[2] == "-" ? std::string_view() : fields[2];
    const std::optional<Tag> tag = tagOf(fields[1]);
    if (!tag)
      continue;
    const std::string_view measure = fields.size() > 3 && fields[3] != "-" ? fields[3] : "";
    const EntryTraits traits = fields.size() > 4 ? traitsOf(fields[4]) : EntryTraits{};
    entries_.push_back({fields[0], *tag, chinese, measure, traits});
  }
  std::stable_sort(
      entries_.begin(), entries_.end(),
      [](const LexiconEntry& a, const LexiconEntry& b) { return a.english < b.english; });
}

std::vector<const LexiconEntry*> CoreLexicon::find(std::string_view english) const {
  std::vector<const LexiconEntry*> found;
  auto it = std::lower_bound(
      entries_.begin(), entries_.end(), english,
      [](const LexiconEntry& entry, std::string_view key) { return entry.english < key; });
  for (; it != entries_.end() && it->english == english; ++it)
    found.push_back(&*it);
  return found;
}

bool CoreLexicon::hasPhraseStartingWith(std::string_view prefix) const {
  const auto it = std::lower_bound(
      entries_.begin(), entries_.end(), prefix,
      [](const LexiconEntry& entry, std::string_view key) { return entry.english < key; });
  return it != entries_.end() && it->english.starts_with(prefix);
}

}  // namespace glossbridge::lexicon
