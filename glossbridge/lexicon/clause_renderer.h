// One clause of an English sentence in Chinese order: subject, time, adverbials and the verb
// group, then the objects, with the grammar Chinese marks (了, 吗, 把, 被, measure words).
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

#include "glossbridge/lexicon/sentence_unit.h"

namespace glossbridge::lexicon {

// One clause: subject, time, adverbials and verb group in Chinese order, then the objects.
class ClauseRenderer {
 public:
  ClauseRenderer(const Units& units, bool question) : units_(units), question_(question) {}

  Units render();
  std::size_t consumed() const { return pos_; }

 private:
  // What the parse of one clause found, filled in step by step and read by assemble().
  struct Clause {
    Units front;  // conjunctions, "please", "let's"
    bool letUs = false;
    bool polite = false;
    Units wh;        // question words of manner, place, time and reason: before the verb
    Units whObject;  // what, who: where the object or predicate goes
    bool whSubject = false;
    bool questionWord = false;
    std::optional<Unit> inverted;
    bool existential = false;
    Units subject;
    bool personSubject = false;
    Units times;
    Units adverbs;     // adverbs written before the verb: 通常, 已经
    Units beforeVerb;  // places and prepositional phrases
    std::vector<Unit> auxiliaries;
    bool copula = false;
    bool past = false;
    bool perfect = false;
    bool progressive = false;
    bool passive = false;
    Units modal;
    Units verb;
    bool stative = false;
    bool motion = false;
    Units baPlace;  // "to the trash" after an object: 把 object verb 到 place
    Units sendTo;
    Units frequency;  // "twice": after the verb and its 了, before the object
    Units manner;     // 得很好
    Units byAgent;
    Units comparison;
    Units predicate;
    Units afterVerb;
    Units placeComplement;
    bool locativePredicate = false;
    bool degreeGiven = false;
    bool tooMuch = false;
    bool almost = false;
    Units whAtEnd;
  };

  void parseOpening(Clause& c);
  void parseSubject(Clause& c);
  void parseVerbGroup(Clause& c);
  void parseComplements(Clause& c);
  void settle(Clause& c);
  Units assemble(Clause& c);

  bool at(Tag tag) const { return pos_ < units_.size() && units_[pos_].tag == tag; }
  bool atWord(std::string_view lemma) const {
    return pos_ < units_.size() && units_[pos_].lemma == lemma;
  }
  bool nextIs(Tag tag) const { return pos_ + 1 < units_.size() && units_[pos_ + 1].tag == tag; }
  bool nextIsWord(std::string_view lemma) const {
    return pos_ + 1 < units_.size() && units_[pos_ + 1].lemma == lemma;
  }
  bool atTime() const {
    if (at(Tag::time))
      return true;
    if ((atWord("at") || atWord("on")) && pos_ + 1 < units_.size() &&
        (units_[pos_ + 1].tag == Tag::time ||
         (units_[pos_ + 1].tag == Tag::numeral && atWord("at"))))
      return true;
    // "in five minutes"
    if (atWord("in") && pos_ + 2 < units_.size() && units_[pos_ + 1].tag == Tag::numeral &&
        isDuration(units_[pos_ + 2]))
      return true;
    return false;
  }
  static bool isDuration(const Unit& unit) {
    static constexpr std::string_view kUnits[] = {"second", "minute", "hour", "day",
                                                  "week",   "month",  "year"};
    return std::any_of(std::begin(kUnits), std::end(kUnits),
                       [&](std::string_view u) { return unit.lemma == u; });
  }
  bool everOrNever() const {
    return std::any_of(units_.begin(), units_.end(),
                       [](const Unit& u) { return u.lemma == "ever" || u.lemma == "never"; });
  }
  bool atWordAhead0(std::string_view lemma) const {
    return std::any_of(units_.begin(), units_.end(),
                       [&](const Unit& u) { return u.lemma == lemma; });
  }
  bool atWordAhead(std::string_view lemma) const {
    return std::any_of(units_.begin() + std::ptrdiff_t(pos_), units_.end(),
                       [&](const Unit& u) { return u.lemma == lemma; });
  }
  bool adjectiveAhead() const {
    for (std::size_t i = pos_; i < units_.size(); ++i) {
      if (units_[i].tag == Tag::adverb)
        continue;
      return units_[i].tag == Tag::adjective;
    }
    return false;
  }

  static bool takesClause(const Unit& verb) {
    static constexpr std::string_view kVerbs[] = {"think",  "know",  "hope",  "believe", "say",
                                                  "feel",   "guess", "mean",  "hear",    "realize",
                                                  "notice", "see",   "agree", "worry",   "wish"};
    return std::any_of(std::begin(kVerbs), std::end(kVerbs),
                       [&](std::string_view v) { return verb.lemma == v; });
  }
  bool startsClause() const {
    if (at(Tag::question))
      return true;  // "know where the station is"
    if (!at(Tag::pronoun) || pos_ + 1 >= units_.size())
      return false;
    const Unit& next = units_[pos_ + 1];
    return next.tag == Tag::auxiliary || next.tag == Tag::verb;
  }
  Units timePhrase();
  void collectAdverbials(Units& times, Units& adverbs);
  bool startsNounPhrase() const;
  bool nextIsNounish() const;
  Units nounPhrase(bool objectPosition);
  Units gerundPhrase();
  Units relativeClause();
  static Units locative(const Unit& preposition, Units object, bool withZai);

  const Units& units_;
  bool question_;
  std::size_t pos_ = 0;
  bool negated_ = false;
  bool hasAlternative_ = false;
  bool inSubject_ = true;
  bool tooToVerb_ = false;
  std::size_t secondObject_ = 0;  // where the thing begins after a person: "send you the file"
};

}  // namespace glossbridge::lexicon
