#include "glossbridge/lexicon/clause_renderer.h"

#include <optional>

namespace glossbridge::lexicon {

namespace {

bool isPerson(const Unit& unit) {
  return unit.tag == Tag::pronoun || unit.traits.person || unit.tag == Tag::name;
}

// Prepositions of place that Chinese writes as 在 + place + a word of side (在银行旁边).
std::string_view sideOf(const Unit& preposition) {
  static constexpr std::pair<std::string_view, std::string_view> kSides[] = {
      {"next to", "旁边"},     {"beside", "旁边"}, {"near", "附近"},     {"behind", "后面"},
      {"in front of", "前面"}, {"under", "下面"},  {"above", "上面"},    {"below", "下面"},
      {"outside", "外面"},     {"inside", "里面"}, {"opposite", "对面"}, {"around", "周围"},
  };
  for (const auto& [english, side] : kSides)
    if (preposition.lemma == english)
      return side;
  return {};
}

// Whether an adjective takes 很 as a plain predicate: not one that is already a negation, a
// possibility or a state reached (不可用, 必填, 坏了).
bool isGradable(std::string_view chinese) {
  for (const std::string_view start : {"不", "无", "未", "可", "必", "已"})
    if (chinese.starts_with(start))
      return false;
  return !chinese.ends_with("了") && !chinese.ends_with("的");
}

// Verbs after which an adjective describes the subject: "looks good", "feel tired".
bool isLinking(const Unit& verb) {
  static constexpr std::string_view kLinking[] = {"look",      "seem", "feel", "sound", "become",
                                                  "get",       "stay", "keep", "taste", "smell",
                                                  "look good", "turn", "grow"};
  return verb.traits.stative || std::any_of(std::begin(kLinking), std::end(kLinking),
                                            [&](std::string_view v) { return verb.lemma == v; });
}

bool startsWithParticle(const Units& units, std::string_view chinese) {
  return !units.empty() && units.front().tag == Tag::fixed && units.front().chinese == chinese;
}

// Renders a noun phrase: determiners and numbers with their measure word, adjectives with 的
// where Chinese wants it, possessives, 们 for the plural of people one points to.
struct NounPhrase {
  Units modifiers;  // possessive, determiner, number
  Units adjectives;
  Units nouns;
  Units before;  // "of" phrases and places: rendered before the noun with 的
  bool beforeTakesDe = true;
  bool indefinite = false;
  bool definite = false;

  bool empty() const { return nouns.empty() && modifiers.empty() && adjectives.empty(); }

  Units render(bool objectPosition) const {
    Units out;
    const Unit* head = nouns.empty() ? nullptr : &nouns.back();
    const std::string measure = head && !head->measure.empty() ? std::string(head->measure) : "个";
    bool counted = false;
    bool numbered = false;
    for (const Unit& modifier : modifiers) {
      Unit copy = modifier;
      if (modifier.tag == Tag::possessive && !modifier.senses.empty() && head && head->traits.kin &&
          copy.chinese.ends_with("的") && copy.chinese.size() > 3)
        copy.chinese.resize(copy.chinese.size() - 3);
      out.push_back(copy);
      const bool demonstrative =
          has(modifier, "this") || has(modifier, "that") || has(modifier, "which") ||
          has(modifier, "each") || has(modifier, "every") || has(modifier, "another") ||
          has(modifier, "several") || has(modifier, "a few") || has(modifier, "next");
      numbered |= modifier.tag == Tag::numeral;
      if ((modifier.tag == Tag::numeral || demonstrative) && head && !head->traits.container &&
          head->tag != Tag::time && head->tag != Tag::pronoun && head->lemma != "day" &&
          head->lemma != "minute" && head->lemma != "year" && head->lemma != "week" &&
          !(modifier.tag == Tag::numeral && modifier.chinese.empty() && modifier.latin.empty())) {
        out.push_back(particle(measure));
        counted = true;
      }
      counted |= has(modifier, "these") || has(modifier, "those") || has(modifier, "some") ||
                 has(modifier, "many") || has(modifier, "all");
    }
    if (indefinite && objectPosition && head && modifiers.empty() && !head->traits.container &&
        head->form != Form::plural && head->tag == Tag::noun) {
      out.push_back(particle("一"));
      out.push_back(particle(measure));
      counted = true;
    }
    append(out, before);
    if (!before.empty() && beforeTakesDe)
      out.push_back(particle("的"));
    for (std::size_t i = 0; i < adjectives.size(); ++i) {
      out.push_back(adjectives[i]);
      const std::string& text = adjectives[i].chinese;
      // One-character adjectives join the noun (新车); longer ones take 的 (重要的问题).
      const bool joins = adjectives[i].tag != Tag::adjective || text.size() <= 3 ||
                         text.starts_with("最") || text.ends_with("的") ||
                         i + 1 < adjectives.size() || adjectives[i].form == Form::superlative;
      if (!joins && head)
        out.push_back(particle("的"));
      else if (adjectives[i].form == Form::superlative && head)
        out.push_back(particle("的"));
    }
    for (const Unit& noun : nouns)
      out.push_back(noun);
    const bool pointed =
        definite || std::any_of(modifiers.begin(), modifiers.end(),
                                [](const Unit& m) { return m.tag == Tag::possessive; });
    if (head && head->traits.person && head->form == Form::plural && !counted && !numbered &&
        pointed)
      out.push_back(particle("们"));
    return out;
  }
};

}  // namespace

Units ClauseRenderer::timePhrase() {
  Units out;
  if (atWord("in")) {  // in five minutes -> 五分钟后
    ++pos_;
    Unit number = units_[pos_++];
    if (number.chinese.empty())
      std::swap(number.chinese, number.latin);
    out.push_back(number);
    out.push_back(units_[pos_++]);
    out.push_back(particle("后"));
    return out;
  }
  if (atWord("at") || atWord("on"))
    ++pos_;
  while (at(Tag::time) || (at(Tag::numeral) && out.empty()) ||
         (!out.empty() &&
          (atWord("morning") || atWord("afternoon") || atWord("evening") || atWord("night")))) {
    Unit unit = units_[pos_++];
    if (unit.tag == Tag::numeral && (atWord("pm") || atWord("am"))) {
      out.push_back(particle(atWord("pm") ? "下午" : "上午"));  // "3 pm": 下午3点
      ++pos_;
    }
    out.push_back(unit);
    if (unit.tag == Tag::numeral)
      out.push_back(particle("点"));
  }
  return out;
}

void ClauseRenderer::collectAdverbials(Units& times, Units& adverbs) {
  while (true) {
    if (atTime()) {
      append(times, timePhrase());
    } else if (at(Tag::adverb) && !atWord("not") && !adjectiveAhead()) {
      adverbs.push_back(units_[pos_++]);
    } else {
      return;
    }
  }
}

bool ClauseRenderer::startsNounPhrase() const {
  return at(Tag::noun) || at(Tag::pronoun) || at(Tag::possessive) || at(Tag::determiner) ||
         at(Tag::numeral) || at(Tag::name) || (at(Tag::adjective) && nextIsNounish());
}

bool ClauseRenderer::nextIsNounish() const {
  for (std::size_t i = pos_ + 1; i < units_.size(); ++i) {
    if (units_[i].tag == Tag::adjective || units_[i].tag == Tag::adverb)
      continue;
    return units_[i].tag == Tag::noun || units_[i].tag == Tag::name || units_[i].lemma == "one";
  }
  return false;
}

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

Units ClauseRenderer::render() {
  if (at(Tag::fixed) && nextIs(Tag::conjunction)) {
    // "Let me know if…": the set phrase is a clause of its own
    return Units{units_[pos_++]};
  }
  Units front;  // conjunctions, "please", "let's"
  bool letUs = false;
  bool polite = false;
  while (at(Tag::conjunction) || atWord("please") || atWord("let's") ||
         (at(Tag::fixed) && pos_ == 0 && units_.size() > 1 && !nextIs(Tag::punctuation))) {
    if (atWord("let's"))
      letUs = true;
    else if (atWord("please"))
      polite = true;
    else if (!atWord("to-infinitive"))
      front.push_back(units_[pos_]);
    ++pos_;
  }
  // A clause that is only a verb in -ing: "Loading" is 正在加载.
  if (pos_ + 1 == units_.size() && at(Tag::verb) && units_[pos_].form == Form::ing) {
    Units out = front;
    out.push_back(particle("正在"));
    out.push_back(units_[pos_++]);
    return out;
  }

  Units wh;        // question words of manner, place, time and reason: before the verb
  Units whObject;  // what, who: where the object or predicate goes
  bool whSubject = false;
  if (at(Tag::question)) {
    const Unit& word = units_[pos_];
    const bool adverbial = has(word, "where") || has(word, "when") || has(word, "why") ||
                           has(word, "how") || has(word, "what time") || has(word, "how long");
    (adverbial ? wh : whObject).push_back(word);
    ++pos_;
    if (at(Tag::noun) && !adverbial)  // which colour, what size
      whObject.push_back(units_[pos_++]);
    if (!at(Tag::auxiliary) && !whObject.empty())
      whSubject = true;  // who called, what happened
  }

  const bool questionWord = !wh.empty() || !whObject.empty();
  std::optional<Unit> inverted;
  if (question_ && at(Tag::auxiliary) && !whSubject) {
    inverted = units_[pos_++];
    if (atWord("not"))
      negated_ = true, ++pos_;
  }

  // "there is", "there are": 有
  bool existential = false;
  if ((atWord("there") && nextIs(Tag::auxiliary) && units_[pos_ + 1].lemma == "be") ||
      (inverted && inverted->lemma == "be" && atWord("there"))) {
    existential = true;
    ++pos_;
  }

  Units subject;
  bool personSubject = false;
  if (whSubject) {
    subject = whObject;
    whObject.clear();
  } else if (!existential && startsNounPhrase()) {
    subject = nounPhrase(false);
    personSubject = !subject.empty() && isPerson(subject.back());
  }
  inSubject_ = false;
  if (letUs && subject.empty())
    subject.push_back(particle("我们"));

  Units times;
  Units adverbs;     // adverbs written before the verb: 通常, 已经
  Units beforeVerb;  // places and prepositional phrases
  collectAdverbials(times, adverbs);

  std::vector<Unit> auxiliaries;
  if (inverted)
    auxiliaries.push_back(*inverted);
  while (at(Tag::auxiliary) || atWord("not") ||
         (at(Tag::adverb) && !atTime() && !adjectiveAhead())) {
    if (atWord("not"))
      negated_ = true;
    else if (at(Tag::adverb))
      adverbs.push_back(units_[pos_]);
    else
      auxiliaries.push_back(units_[pos_]);
    ++pos_;
  }
  collectAdverbials(times, adverbs);

  bool copula = false;
  bool past = false;
  bool perfect = false;
  bool progressive = false;
  bool passive = false;
  Units modal;
  for (const Unit& aux : auxiliaries) {
    if (aux.lemma == "be") {
      copula = true;
      past |= aux.form == Form::past;
    } else if (aux.lemma == "do") {
      past |= aux.form == Form::past;
    } else if (aux.lemma == "have") {
      perfect = true;
    } else {
      modal.push_back(aux);
    }
  }
  if (existential)
    copula = false;

  Units verb;
  if (at(Tag::verb)) {
    Unit main = units_[pos_++];
    if (copula && main.form == Form::ing) {
      progressive = true;
      copula = false;
    } else if (copula && main.form == Form::past) {
      passive = true;
      copula = false;
    } else if (main.form == Form::past && !perfect) {
      past = true;
    }
    verb.push_back(main);
    // "help me translate": a second verb after the object.
  } else if (existential && atWord("nothing")) {
    ++pos_;
    verb.push_back(particle("什么都没有"));  // "there is nothing": 什么都没有
  } else if (existential) {
    verb.push_back(particle("有"));
  } else if (!copula && !auxiliaries.empty() && auxiliaries.back().lemma == "have") {
    Unit have = auxiliaries.back();
    have.tag = Tag::verb;
    have.chinese = "有";
    verb.push_back(have);
    perfect = false;
  }
  // "it is raining", "it is cold": no subject in Chinese
  if (subject.size() == 1 && subject.front().lemma == "it" &&
      ((!verb.empty() && verb.back().traits.impersonal) ||
       (copula && adjectiveAhead() && pos_ < units_.size() && [&] {
         for (std::size_t i = pos_; i < units_.size(); ++i)
           if (units_[i].tag == Tag::adjective)
             return units_[i].traits.impersonal;
         return false;
       }())))
    subject.clear();

  if (perfect && progressive)  // "has been working here for three years": 工作了三年
    progressive = false;
  const bool stative = !verb.empty() && verb.back().traits.stative;
  const bool motion = !verb.empty() && verb.back().traits.motion;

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
  while (pos_ < units_.size()) {
    if (atTime()) {
      append(times, timePhrase());
      continue;
    }
    if (atWord("than")) {
      ++pos_;
      comparison = nounPhrase(false);
      continue;
    }
    if (atWord("by") && passive) {
      ++pos_;
      byAgent = nounPhrase(false);
      continue;
    }
    if (atWord("to-infinitive")) {
      ++pos_;
      if (tooMuch && !predicate.empty()) {
        tooToVerb_ = true;
        afterVerb.push_back(particle("，无法"));
      }
      continue;
    }
    if (at(Tag::conjunction))
      break;  // the next clause, rendered on its own
    if (at(Tag::preposition)) {
      const Unit preposition = units_[pos_++];
      if ((has(preposition, "before") || has(preposition, "after") || has(preposition, "until")) &&
          (at(Tag::verb) || startsNounPhrase())) {
        Units when = at(Tag::verb) ? gerundPhrase() : nounPhrase(false);
        if (has(preposition, "until")) {
          append(times, when);
          times.push_back(particle("之前"));
        } else {
          append(times, when);
          times.push_back(particle(has(preposition, "before") ? "之前" : "之后"));
        }
        continue;
      }
      inSubject_ = true;  // "at a hospital in the city": the place describes the hospital
      if (has(preposition, "within") && startsNounPhrase()) {
        append(times, nounPhrase(false));  // "within two days": 两天内
        times.push_back(particle("内"));
        continue;
      }
      if ((has(preposition, "by") || has(preposition, "before")) && atTime()) {
        append(times, timePhrase());  // "by Friday": 星期五之前
        times.push_back(particle("之前"));
        continue;
      }
      Units object = nounPhrase(false);
      inSubject_ = false;
      const bool person = !object.empty() && isPerson(object.back());
      if (has(preposition, "to") && person && !motion && !verb.empty()) {
        beforeVerb.push_back(particle("给"));
        append(beforeVerb, object);
        continue;
      }
      if (has(preposition, "to") && !person && !afterVerb.empty() && !verb.empty() && !motion &&
          !copula && baPlace.empty() && sendTo.empty()) {
        // "move the file to the trash": 把文件移到回收站
        baPlace = object;
        continue;
      }
      if (has(preposition, "to") || has(preposition, "into")) {
        append(afterVerb, object);
        continue;
      }
      if (const std::string_view side = sideOf(preposition); !side.empty() && !object.empty()) {
        Units place{particle("在")};
        append(place, object);
        place.push_back(particle(side));
        if (copula && verb.empty() && predicate.empty())
          locativePredicate = true;
        append(beforeVerb, place);
        continue;
      }
      if (has(preposition, "by") && !object.empty()) {
        if (object.back().tag == Tag::time || object.front().tag == Tag::time) {
          append(times, object);  // "by Friday": 星期五之前
          times.push_back(particle("之前"));
        } else {
          beforeVerb.push_back(particle(object.back().traits.motion ? "坐" : "用"));
          append(beforeVerb, object);
        }
        continue;
      }
      if ((has(preposition, "in") || has(preposition, "at") || has(preposition, "on")) &&
          !object.empty()) {
        if (copula && verb.empty() && predicate.empty() && !adjectiveAhead()) {
          locativePredicate = true;
          append(beforeVerb, locative(preposition, object, true));
        } else if (!verb.empty() &&
                   (has(verb.back(), "put") || has(verb.back(), "place") || passive)) {
          placeComplement = locative(preposition, object, true);
        } else {
          append(beforeVerb, locative(preposition, object, !existential));
        }
        continue;
      }
      if ((has(preposition, "with") || has(preposition, "about")) && !predicate.empty()) {
        // "happy with our work": 对我们的工作很满意
        beforeVerb.push_back(particle("对"));
        append(beforeVerb, object);
        continue;
      }
      if (has(preposition, "for") && !object.empty() && (copula || !predicate.empty())) {
        beforeVerb.push_back(particle("对"));
        append(beforeVerb, object);
        beforeVerb.push_back(particle("来说"));
        continue;
      }
      if (has(preposition, "for") && person) {
        beforeVerb.push_back(particle("给"));
        append(beforeVerb, object);
        continue;
      }
      if (has(preposition, "with")) {
        beforeVerb.push_back(particle(person ? "和" : "用"));
        append(beforeVerb, object);
        if (person)
          beforeVerb.push_back(particle("一起"));
        continue;
      }
      if (has(preposition, "for") && !object.empty() && object.front().tag == Tag::numeral) {
        append(afterVerb, object);
        continue;
      }
      beforeVerb.push_back(preposition);
      append(beforeVerb, object);
      continue;
    }
    if (!verb.empty() && takesClause(verb.back()) && startsClause())
      break;  // "I think you are right": the clause after is rendered on its own
    if (startsNounPhrase() && !(at(Tag::adjective) && copula && verb.empty())) {
      const bool personFirst = afterVerb.size() == 1 && isPerson(afterVerb.front());
      if (personFirst)
        secondObject_ = afterVerb.size();
      append(afterVerb, nounPhrase(true));
      continue;
    }
    if (at(Tag::adjective) || (at(Tag::adverb) && adjectiveAhead())) {
      while ((at(Tag::adverb) && adjectiveAhead()) || at(Tag::adjective) || atWord("and")) {
        Unit unit = units_[pos_++];
        if (has(unit, "and")) {
          unit.chinese = "又";
          predicate.insert(predicate.begin(), particle("又"));
        }
        if (has(unit, "more") && (!comparison.empty() || atWordAhead("than")))
          continue;
        if (has(unit, "too"))
          tooMuch = true;
        if (has(unit, "almost")) {
          almost = true;
          unit.chinese = "快";
        }
        if (unit.tag == Tag::adverb)
          degreeGiven = true;
        if (!verb.empty() && !copula && !isLinking(verb.back()) && unit.tag == Tag::adjective) {
          beforeVerb.push_back(unit);  // "leave early": 早离开
          continue;
        }
        if (unit.form == Form::comparative)
          degreeGiven = true;
        predicate.push_back(unit);
      }
      continue;
    }
    if (at(Tag::adverb)) {
      Unit adverb = units_[pos_++];
      if (has(adverb, "outside") || has(adverb, "inside") || has(adverb, "upstairs") ||
          has(adverb, "downstairs") || has(adverb, "at home")) {
        // "cold outside" 外面很冷; "play outside" 在外面玩
        if (!verb.empty() && !has(adverb, "at home"))
          beforeVerb.push_back(particle("在"));
        beforeVerb.push_back(adverb);
      } else if ((has(adverb, "here") || has(adverb, "there")) && !verb.empty() &&
                 !verb.back().traits.motion && !has(verb.back(), "click") &&
                 !has(verb.back(), "tap")) {
        beforeVerb.push_back(particle("在"));
        beforeVerb.push_back(adverb);
      } else if (has(adverb, "well") && !verb.empty() && !copula) {
        // "speaks Chinese very well": 中文说得很好
        manner.push_back(particle("得"));
        const bool degree = !beforeVerb.empty() && beforeVerb.back().tag == Tag::adverb;
        manner.push_back(degree ? beforeVerb.back() : particle("很"));
        if (degree)
          beforeVerb.pop_back();
        manner.push_back(adverb);
      } else if (has(adverb, "once") || has(adverb, "twice")) {
        frequency.push_back(adverb);
      } else if (has(adverb, "here") || has(adverb, "there") || has(adverb, "back") ||
                 has(adverb, "away") || has(adverb, "out") || has(adverb, "up") ||
                 has(adverb, "down")) {
        afterVerb.push_back(adverb);
      } else {
        (verb.empty() && modal.empty() ? adverbs : beforeVerb).push_back(adverb);
      }
      continue;
    }
    if (at(Tag::verb)) {
      afterVerb.push_back(units_[pos_++]);
      continue;
    }
    afterVerb.push_back(units_[pos_++]);
  }
  if (std::any_of(
          predicate.begin(), predicate.end(),
          [](const Unit& u) { return u.tag == Tag::adjective && u.form == Form::comparative; }) ||
      !comparison.empty())
    degreeGiven = true;
  if (!predicate.empty() && predicate.front().tag == Tag::fixed)
    degreeGiven = true;

  // "How was your weekend?" 你的周末怎么样; "Where is the station?" 车站在哪里
  Units whAtEnd;
  if (!wh.empty() && has(wh.front(), "how long") && !verb.empty()) {
    wh.front().chinese = "多久";  // "How long have you lived here?" 你在这里住了多久
    whAtEnd = wh;
    wh.clear();
  }
  if (!wh.empty() && copula && verb.empty() && predicate.empty() && afterVerb.empty()) {
    if (has(wh.front(), "how"))
      wh.front().chinese = "怎么样", whAtEnd = wh, wh.clear();
    else if (has(wh.front(), "where"))
      wh.front().chinese = "在哪里", whAtEnd = wh, wh.clear(), copula = false;
  }
  const auto isCan = [](const Unit& u) { return u.lemma == "can" || u.lemma == "could"; };
  // 有 is negated with 没: "don't have" 没有
  if (negated_ && verb.size() == 1 && verb.front().chinese == "有" && modal.empty()) {
    verb.front().chinese = "没有";
    negated_ = false;
  }
  // "take the bus": 坐公交车
  if (verb.size() == 1 && has(verb.front(), "take") &&
      std::any_of(afterVerb.begin(), afterVerb.end(),
                  [](const Unit& u) { return u.tag == Tag::noun && u.traits.motion; }))
    verb.front().chinese = "坐";
  // "can't find" is 找不到
  if (negated_ && !passive && modal.size() == 1 && isCan(modal.front()) && verb.size() == 1 &&
      (verb.front().chinese.ends_with("到") || verb.front().chinese == "打开") &&
      verb.front().chinese.size() == 6) {
    verb.front().chinese.insert(3, "不");
    modal.clear();
    negated_ = false;
  }
  // "send you the details": 把详细信息发给你
  if (verb.size() == 1 && has(verb.front(), "send") && secondObject_ > 0 &&
      secondObject_ < afterVerb.size()) {
    sendTo.assign(afterVerb.begin(), afterVerb.begin() + std::ptrdiff_t(secondObject_));
    Units thing(afterVerb.begin() + std::ptrdiff_t(secondObject_), afterVerb.end());
    afterVerb = std::move(sendTo);
    sendTo = std::move(thing);
    verb.front().chinese = "发给";
  }

  for (Unit& adverb : adverbs)
    if (has(adverb, "again") && (past || perfect))
      adverb.chinese = "又";
  for (Unit& adverb : beforeVerb)
    if (has(adverb, "again") && (past || perfect))
      adverb.chinese = "又";
  if (question_)
    polite = false;  // "Could you please…" asks already
  // Assembly, in Chinese order.
  Units out = front;
  if (polite && subject.empty())
    out.push_back(particle(negated_ ? "请不要" : "请"));
  append(out, subject);
  append(out, adverbs);
  append(out, times);
  const bool already = passive && perfect;
  if (already)
    out.push_back(particle("已"));
  if (!wh.empty() && has(wh.front(), "where") && !verb.empty() && !verb.back().traits.motion)
    wh.front().chinese = "在哪里";  // "Where do you live?" 你在哪里住
  if (!wh.empty())
    append(out, wh);
  if (negated_ && atWordAhead0("yet"))
    out.push_back(particle("还"));  // "haven't decided yet": 还没决定
  if (negated_) {
    if (subject.empty() && !polite && !question_ && !verb.empty())
      out.push_back(particle("别"));
    else if (polite && subject.empty())
      ;  // 请不要
    else if (copula && predicate.empty() && !locativePredicate && verb.empty())
      out.push_back(particle("不是"));
    else if (existential)
      out.push_back(particle("没"));
    else if (modal.empty() && (past || perfect))
      out.push_back(particle(passive ? "没有" : "没"));
    else if (passive && !modal.empty() && isCan(modal.front())) {
      out.push_back(particle("无法"));
      modal.clear();
    } else
      out.push_back(particle("不"));
  }
  if (polite && !subject.empty())
    out.push_back(particle("请"));
  for (Unit unit : modal) {
    if (isCan(unit) && (negated_ || question_))
      unit.chinese = "能";
    out.push_back(unit);
  }
  if (progressive && !negated_ && !stative)
    out.push_back(particle(startsWithParticle(beforeVerb, "在") ? "正" : "正在"));
  append(out, beforeVerb);
  if (!sendTo.empty()) {
    out.push_back(particle("把"));
    append(out, sendTo);
  }
  if (!comparison.empty()) {
    out.push_back(particle("比"));
    append(out, comparison);
  }
  if (passive) {
    if (!byAgent.empty()) {
      out.push_back(particle("被"));
      append(out, byAgent);
    } else if (negated_ && personSubject) {
      out.push_back(particle("被"));
    }
  }
  if (copula && verb.empty() && !locativePredicate) {
    if (!predicate.empty()) {
      if (!degreeGiven && !question_ && !negated_ && !subject.empty() &&
          isGradable(predicate.back().chinese))
        out.push_back(particle("很"));
    } else if ((!afterVerb.empty() || !whObject.empty()) && !negated_) {
      out.push_back(particle("是"));
    }
  }
  if (!baPlace.empty()) {
    out.push_back(particle("把"));
    append(out, afterVerb);
    afterVerb.clear();
  }
  if (!manner.empty()) {  // the object comes first: 他中文说得很好
    append(out, afterVerb);
    afterVerb.clear();
  }
  append(out, verb);
  append(out, manner);
  if (!baPlace.empty()) {
    if (!verb.empty() && !verb.back().chinese.ends_with("到"))
      out.push_back(particle("到"));
    append(out, baPlace);
  }
  append(out, placeComplement);
  const bool completed = !verb.empty() && !negated_ && !stative && !progressive &&
                         !verb.back().chinese.ends_with("了");
  bool le = false;
  if (completed && perfect && !passive) {
    out.push_back(particle(everOrNever() ? "过" : "了"));
    le = true;
  } else if (completed && past && !passive && (!afterVerb.empty() || !whObject.empty()) &&
             (!question_ || questionWord)) {
    out.push_back(particle("了"));
    le = true;
  }
  append(out, frequency);
  append(out, predicate);
  if ((tooMuch || almost) && !predicate.empty() && !tooToVerb_) {
    out.push_back(particle("了"));
    le = true;
  }
  append(out, afterVerb);
  append(out, whObject);
  append(out, whAtEnd);
  if (!le && passive && past && !negated_ && !perfect && !question_ && placeComplement.empty())
    out.push_back(particle("了")), le = true;
  else if (!le && completed && past && !passive && afterVerb.empty() && !question_ &&
           placeComplement.empty())
    out.push_back(particle("了")), le = true;
  const bool yesNoQuestion = inverted.has_value() || !verb.empty() || copula;
  if (question_ && yesNoQuestion && !questionWord && !hasAlternative_) {
    if (completed && (past || perfect) && !everOrNever() && !le)
      out.push_back(particle("了"));
    out.push_back(particle("吗"));
  }
  if (letUs)
    out.push_back(particle("吧"));
  return out;
}

}  // namespace glossbridge::lexicon
