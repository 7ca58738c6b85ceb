// The noun phrases of a clause: what a noun phrase takes in ("of" phrases, places, short
// relative clauses, coordination) and places after 在.
#include "glossbridge/lexicon/clause_renderer.h"
#include "glossbridge/lexicon/noun_phrase.h"

namespace glossbridge::lexicon {

// 在 + place + 里/上/中.
Units ClauseRenderer::locative(const Unit& preposition, Units object, bool withZai) {
  Units out;
  if (withZai)
    out.push_back(particle("在"));
  if (object.empty())
    return out;
  const EntryTraits traits = object.back().traits;
  append(out, std::move(object));
  if (traits.surface || has(preposition, "on"))
    out.push_back(particle("上"));
  else if (traits.inside && !has(preposition, "at"))
    out.push_back(particle("中"));
  else if (traits.place && !has(preposition, "at"))
    out.push_back(particle("里"));
  return out;
}

// "closing the window" after "before": the verb and its object.
Units ClauseRenderer::gerundPhrase() {
  Units out;
  out.push_back(units_[pos_++]);
  if (startsNounPhrase())
    append(out, nounPhrase(false));
  return out;
}

Units ClauseRenderer::nounPhrase(bool objectPosition) {
  NounPhrase phrase;
  while (pos_ < units_.size()) {
    const Unit& unit = units_[pos_];
    if (unit.lemma == "a" || unit.lemma == "an") {
      phrase.indefinite = true;
      ++pos_;
    } else if (unit.lemma == "the") {
      phrase.definite = true;
      ++pos_;
    } else if ((unit.tag == Tag::possessive || unit.tag == Tag::determiner ||
                unit.tag == Tag::numeral) &&
               phrase.nouns.empty() && phrase.adjectives.empty()) {
      phrase.modifiers.push_back(unit);
      ++pos_;
    } else if ((unit.tag == Tag::adjective ||
                (unit.tag == Tag::adverb && nextIs(Tag::adjective))) &&
               phrase.nouns.empty() && nextIsNounish()) {
      phrase.adjectives.push_back(unit);
      ++pos_;
    } else if (unit.tag == Tag::verb && unit.form == Form::past && phrase.nouns.empty() &&
               (!phrase.modifiers.empty() || phrase.definite || phrase.indefinite) &&
               nextIsNounish()) {
      // "the selected items": a participle describes the noun, 选中的项目
      Unit described = unit;
      described.tag = Tag::adjective;
      phrase.adjectives.push_back(described);
      ++pos_;
    } else if (unit.lemma == "one" && !phrase.nouns.size() &&
               (!phrase.modifiers.empty() || !phrase.adjectives.empty())) {
      // "that one", "the old one"
      Unit one = unit;
      one.tag = Tag::noun;
      one.chinese.clear();
      phrase.nouns.push_back(one);
      ++pos_;
      if (!phrase.adjectives.empty())
        phrase.nouns.back().chinese = "的";
    } else if (unit.tag == Tag::noun || (unit.tag == Tag::name && phrase.nouns.empty()) ||
               (unit.tag == Tag::name && phrase.nouns.back().tag == Tag::name)) {
      phrase.nouns.push_back(unit);
      ++pos_;
    } else if (unit.tag == Tag::pronoun && phrase.empty()) {
      phrase.nouns.push_back(unit);
      if (objectPosition && (has(unit, "this") || has(unit, "that")))
        phrase.nouns.back().chinese += "个";  // "change this": 更改这个
      if (objectPosition && has(unit, "it"))
        phrase.nouns.back().chinese.clear();  // "send it again": Chinese leaves it out
      ++pos_;
      break;
    } else {
      break;
    }
  }
  // "port 8080", "version 2": the number names the thing and stays with it
  if (!phrase.nouns.empty() && at(Tag::numeral) && !units_[pos_].latin.empty() &&
      (pos_ + 1 == units_.size() || units_[pos_ + 1].tag != Tag::noun))
    phrase.nouns.insert(phrase.nouns.end() - 1, units_[pos_++]);
  // "a cup of coffee": the container is the measure word.
  if (!phrase.nouns.empty() && phrase.nouns.back().traits.container && atWord("of")) {
    ++pos_;
    Units counted;
    const Unit& container = phrase.nouns.back();
    if (phrase.modifiers.empty() && phrase.indefinite)
      counted.push_back(particle("一"));
    for (const Unit& modifier : phrase.modifiers)
      counted.push_back(modifier);
    for (const Unit& adjective : phrase.adjectives)
      counted.push_back(adjective);
    counted.push_back(particle(container.chinese));
    append(counted, nounPhrase(false));
    return counted;
  }
  if (!phrase.nouns.empty() && atWord("of") && pos_ + 1 < units_.size() &&
      units_[pos_ + 1].tag != Tag::verb) {
    ++pos_;
    // "a list of names" is 名字列表; "the time of the interview" 面试的时间.
    const bool bare = at(Tag::noun);
    phrase.before = nounPhrase(false);
    phrase.beforeTakesDe = !bare;
  }
  // A place after the noun of the subject: "the shop on the corner", "the food in this
  // restaurant".
  if (inSubject_ && !phrase.nouns.empty() &&
      (phrase.nouns.back().tag == Tag::noun || has(phrase.nouns.back(), "everyone") ||
       has(phrase.nouns.back(), "everybody") || has(phrase.nouns.back(), "someone")) &&
      pos_ + 1 < units_.size() && (atWord("in") || atWord("on")) &&
      units_[pos_ + 1].tag != Tag::time && !atTime()) {
    const Unit preposition = units_[pos_++];
    inSubject_ = false;
    Units place = nounPhrase(false);
    inSubject_ = true;
    if (!place.empty()) {
      const EntryTraits traits = place.back().traits;
      append(phrase.before, place);
      if (traits.surface)
        phrase.before.push_back(particle("上"));
      else if (traits.inside)
        phrase.before.push_back(particle("中"));
      else if (traits.place && has(preposition, "in") &&
               !phrase.before.back().chinese.ends_with("家"))
        phrase.before.push_back(particle("里"));
    }
  }
  Units out;
  if (phrase.empty())
    return out;
  // A relative clause goes before the noun with 的: "the page you requested" 你请求的页面.
  Units relative;
  if (!phrase.nouns.empty() && phrase.nouns.back().tag == Tag::noun)
    relative = relativeClause();
  if (!relative.empty()) {
    // numbers and demonstratives stay first: 这是 [你需要的] 信息
    Units head = phrase.render(objectPosition);
    std::size_t counted = 0;
    while (counted < head.size() &&
           (head[counted].tag == Tag::determiner || head[counted].tag == Tag::numeral ||
            head[counted].tag == Tag::possessive ||
            (head[counted].tag == Tag::fixed && counted > 0)))
      ++counted;
    out.assign(head.begin(), head.begin() + std::ptrdiff_t(counted));
    append(out, relative);
    out.push_back(particle("的"));
    out.insert(out.end(), head.begin() + std::ptrdiff_t(counted), head.end());
  } else {
    out = phrase.render(objectPosition);
  }
  const bool subjectPronoun = inSubject_ && pos_ + 1 < units_.size() &&
                              units_[pos_ + 1].tag == Tag::pronoun;  // "my wife and I went"
  const bool coordinated =
      pos_ + 1 < units_.size() &&
      (units_[pos_ + 1].tag == Tag::noun || units_[pos_ + 1].tag == Tag::possessive ||
       units_[pos_ + 1].tag == Tag::name || units_[pos_ + 1].tag == Tag::adjective ||
       units_[pos_ + 1].tag == Tag::determiner || units_[pos_ + 1].tag == Tag::numeral ||
       (units_[pos_ + 1].tag == Tag::pronoun &&
        !(pos_ + 2 < units_.size() &&
          (units_[pos_ + 2].tag == Tag::verb || units_[pos_ + 2].tag == Tag::auxiliary)))) &&
      !(pos_ + 2 < units_.size() && units_[pos_ + 2].tag == Tag::verb &&
        units_[pos_ + 1].tag != Tag::noun);
  // "a teacher and my mother is a doctor": a second clause, not a second noun
  bool clauseFollows = false;
  for (std::size_t i = pos_ + 1; i < units_.size(); ++i) {
    const Tag tag = units_[i].tag;
    if (tag == Tag::determiner || tag == Tag::possessive || tag == Tag::adjective ||
        tag == Tag::noun || tag == Tag::name || tag == Tag::numeral)
      continue;
    clauseFollows = tag == Tag::auxiliary || tag == Tag::verb;
    break;
  }
  if (atWord("and") && (subjectPronoun || (coordinated && (inSubject_ || !clauseFollows)))) {
    ++pos_;
    out.push_back(particle("和"));
    append(out, nounPhrase(objectPosition));
  } else if (atWord("or") && pos_ + 1 < units_.size()) {
    ++pos_;
    out.push_back(particle(question_ ? "还是" : "或"));
    hasAlternative_ = question_;
    append(out, nounPhrase(objectPosition));
  }
  return out;
}

// "you asked for", "that I have ever read": a subject pronoun and its verb after a noun. Only
// this short form is taken; anything longer is left to the clause.
Units ClauseRenderer::relativeClause() {
  std::size_t i = pos_;
  if (i < units_.size() &&
      (units_[i].lemma == "that" || units_[i].lemma == "which" || units_[i].lemma == "who"))
    ++i;
  if (i + 1 >= units_.size() || units_[i].tag != Tag::pronoun || units_[i].lemma == "it")
    return {};
  const Unit& subject = units_[i++];
  Units middle;
  bool perfect = false;
  bool negated = false;
  while (i < units_.size() && (units_[i].tag == Tag::auxiliary || units_[i].tag == Tag::adverb ||
                               units_[i].lemma == "not")) {
    if (units_[i].lemma == "have")
      perfect = true;
    else if (units_[i].lemma == "not")
      negated = true;
    else if (units_[i].tag == Tag::auxiliary && units_[i].lemma != "do" && units_[i].lemma != "be")
      middle.push_back(units_[i]);
    else if (units_[i].tag == Tag::adverb && units_[i].lemma != "ever")
      middle.push_back(units_[i]);
    ++i;
  }
  if (i >= units_.size() || units_[i].tag != Tag::verb)
    return {};
  const Unit& verb = units_[i++];
  std::optional<Unit> object;  // "the message I sent you"
  if (i < units_.size() && units_[i].tag == Tag::pronoun &&
      (i + 1 == units_.size() || units_[i + 1].tag == Tag::verb ||
       units_[i + 1].tag == Tag::auxiliary))
    object = units_[i++];
  // a preposition the verb leaves at the end: "asked for", "talked about"
  if (i < units_.size() && units_[i].tag == Tag::preposition &&
      (i + 1 == units_.size() || units_[i + 1].tag == Tag::verb ||
       units_[i + 1].tag == Tag::auxiliary))
    ++i;
  // the clause must end here or hand over to the main verb
  if (i < units_.size() && units_[i].tag != Tag::verb && units_[i].tag != Tag::auxiliary &&
      units_[i].tag != Tag::time && units_[i].tag != Tag::conjunction &&
      units_[i].tag != Tag::preposition)
    return {};
  Units out{subject};
  if (negated)
    out.push_back(particle(perfect || verb.form == Form::past ? "没" : "不"));
  append(out, middle);
  out.push_back(verb);
  if (object) {
    if (has(verb, "send"))
      out.back().chinese = "发给";
    out.push_back(*object);
  }
  if (perfect && !negated)
    out.push_back(particle("过"));
  pos_ = i;
  return out;
}

}  // namespace glossbridge::lexicon
