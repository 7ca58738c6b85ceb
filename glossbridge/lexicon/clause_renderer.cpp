#include "glossbridge/lexicon/clause_renderer.h"

#include <optional>

namespace glossbridge::lexicon {

namespace {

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

// "can" and "could", which 能, 无法 and 打不开 stand for.
bool isCan(const Unit& unit) {
  return unit.lemma == "can" || unit.lemma == "could";
}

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

Units ClauseRenderer::render() {
  if (at(Tag::fixed) && nextIs(Tag::conjunction)) {
    // "Let me know if…": the set phrase is a clause of its own
    return Units{units_[pos_++]};
  }
  Clause c;
  parseOpening(c);
  // A clause that is only a verb in -ing: "Loading" is 正在加载.
  if (pos_ + 1 == units_.size() && at(Tag::verb) && units_[pos_].form == Form::ing) {
    Units out = c.front;
    out.push_back(particle("正在"));
    out.push_back(units_[pos_++]);
    return out;
  }
  parseSubject(c);
  parseVerbGroup(c);
  parseComplements(c);
  settle(c);
  return assemble(c);
}

// Conjunctions, "please" and "let's" that open the clause.
void ClauseRenderer::parseOpening(Clause& c) {
  while (at(Tag::conjunction) || atWord("please") || atWord("let's") ||
         (at(Tag::fixed) && pos_ == 0 && units_.size() > 1 && !nextIs(Tag::punctuation))) {
    if (atWord("let's"))
      c.letUs = true;
    else if (atWord("please"))
      c.polite = true;
    else if (!atWord("to-infinitive"))
      c.front.push_back(units_[pos_]);
    ++pos_;
  }
}

// Question word, inverted auxiliary, "there is", the subject and what stands before the verb.
void ClauseRenderer::parseSubject(Clause& c) {
  if (at(Tag::question)) {
    const Unit& word = units_[pos_];
    const bool adverbial = has(word, "where") || has(word, "when") || has(word, "why") ||
                           has(word, "how") || has(word, "what time") || has(word, "how long");
    (adverbial ? c.wh : c.whObject).push_back(word);
    ++pos_;
    if (at(Tag::noun) && !adverbial)  // which colour, what size
      c.whObject.push_back(units_[pos_++]);
    if (!at(Tag::auxiliary) && !c.whObject.empty())
      c.whSubject = true;  // who called, what happened
  }

  c.questionWord = !c.wh.empty() || !c.whObject.empty();
  if (question_ && at(Tag::auxiliary) && !c.whSubject) {
    c.inverted = units_[pos_++];
    if (atWord("not"))
      negated_ = true, ++pos_;
  }

  // "there is", "there are": 有
  if ((atWord("there") && nextIs(Tag::auxiliary) && units_[pos_ + 1].lemma == "be") ||
      (c.inverted && c.inverted->lemma == "be" && atWord("there"))) {
    c.existential = true;
    ++pos_;
  }

  if (c.whSubject) {
    c.subject = c.whObject;
    c.whObject.clear();
  } else if (!c.existential && startsNounPhrase()) {
    c.subject = nounPhrase(false);
    c.personSubject = !c.subject.empty() && isPerson(c.subject.back());
  }
  inSubject_ = false;
  if (c.letUs && c.subject.empty())
    c.subject.push_back(particle("我们"));

  collectAdverbials(c.times, c.adverbs);
}

// Auxiliaries, negation, adverbs and the verb; tense, aspect and voice from them.
void ClauseRenderer::parseVerbGroup(Clause& c) {
  if (c.inverted)
    c.auxiliaries.push_back(*c.inverted);
  while (at(Tag::auxiliary) || atWord("not") ||
         (at(Tag::adverb) && !atTime() && !adjectiveAhead())) {
    if (atWord("not"))
      negated_ = true;
    else if (at(Tag::adverb))
      c.adverbs.push_back(units_[pos_]);
    else
      c.auxiliaries.push_back(units_[pos_]);
    ++pos_;
  }
  collectAdverbials(c.times, c.adverbs);

  for (const Unit& aux : c.auxiliaries) {
    if (aux.lemma == "be") {
      c.copula = true;
      c.past |= aux.form == Form::past;
    } else if (aux.lemma == "do") {
      c.past |= aux.form == Form::past;
    } else if (aux.lemma == "have") {
      c.perfect = true;
    } else {
      c.modal.push_back(aux);
    }
  }
  if (c.existential)
    c.copula = false;

  if (at(Tag::verb)) {
    Unit main = units_[pos_++];
    if (c.copula && main.form == Form::ing) {
      c.progressive = true;
      c.copula = false;
    } else if (c.copula && main.form == Form::past) {
      c.passive = true;
      c.copula = false;
    } else if (main.form == Form::past && !c.perfect) {
      c.past = true;
    }
    c.verb.push_back(main);
    // "help me translate": a second verb after the object.
  } else if (c.existential && atWord("nothing")) {
    ++pos_;
    c.verb.push_back(particle("什么都没有"));  // "there is nothing": 什么都没有
  } else if (c.existential) {
    c.verb.push_back(particle("有"));
  } else if (!c.copula && !c.auxiliaries.empty() && c.auxiliaries.back().lemma == "have") {
    Unit have = c.auxiliaries.back();
    have.tag = Tag::verb;
    have.chinese = "有";
    c.verb.push_back(have);
    c.perfect = false;
  }
  // "it is raining", "it is cold": no subject in Chinese
  if (c.subject.size() == 1 && c.subject.front().lemma == "it" &&
      ((!c.verb.empty() && c.verb.back().traits.impersonal) ||
       (c.copula && adjectiveAhead() && pos_ < units_.size() && [&] {
         for (std::size_t i = pos_; i < units_.size(); ++i)
           if (units_[i].tag == Tag::adjective)
             return units_[i].traits.impersonal;
         return false;
       }())))
    c.subject.clear();

  if (c.perfect && c.progressive)  // "has been working here for three years": 工作了三年
    c.progressive = false;
  c.stative = !c.verb.empty() && c.verb.back().traits.stative;
  c.motion = !c.verb.empty() && c.verb.back().traits.motion;
}

// Objects, complements, prepositional phrases and adverbs after the verb.
void ClauseRenderer::parseComplements(Clause& c) {
  while (pos_ < units_.size()) {
    if (atTime()) {
      append(c.times, timePhrase());
      continue;
    }
    if (atWord("than")) {
      ++pos_;
      c.comparison = nounPhrase(false);
      continue;
    }
    if (atWord("by") && c.passive) {
      ++pos_;
      c.byAgent = nounPhrase(false);
      continue;
    }
    if (atWord("to-infinitive")) {
      ++pos_;
      if (c.tooMuch && !c.predicate.empty()) {
        tooToVerb_ = true;
        c.afterVerb.push_back(particle("，无法"));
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
          append(c.times, when);
          c.times.push_back(particle("之前"));
        } else {
          append(c.times, when);
          c.times.push_back(particle(has(preposition, "before") ? "之前" : "之后"));
        }
        continue;
      }
      inSubject_ = true;  // "at a hospital in the city": the place describes the hospital
      if (has(preposition, "within") && startsNounPhrase()) {
        append(c.times, nounPhrase(false));  // "within two days": 两天内
        c.times.push_back(particle("内"));
        continue;
      }
      if ((has(preposition, "by") || has(preposition, "before")) && atTime()) {
        append(c.times, timePhrase());  // "by Friday": 星期五之前
        c.times.push_back(particle("之前"));
        continue;
      }
      Units object = nounPhrase(false);
      inSubject_ = false;
      const bool person = !object.empty() && isPerson(object.back());
      if (has(preposition, "to") && person && !c.motion && !c.verb.empty()) {
        c.beforeVerb.push_back(particle("给"));
        append(c.beforeVerb, object);
        continue;
      }
      if (has(preposition, "to") && !person && !c.afterVerb.empty() && !c.verb.empty() &&
          !c.motion && !c.copula && c.baPlace.empty() && c.sendTo.empty()) {
        // "move the file to the trash": 把文件移到回收站
        c.baPlace = object;
        continue;
      }
      if (has(preposition, "to") || has(preposition, "into")) {
        append(c.afterVerb, object);
        continue;
      }
      if (const std::string_view side = sideOf(preposition); !side.empty() && !object.empty()) {
        Units place{particle("在")};
        append(place, object);
        place.push_back(particle(side));
        if (c.copula && c.verb.empty() && c.predicate.empty())
          c.locativePredicate = true;
        append(c.beforeVerb, place);
        continue;
      }
      if (has(preposition, "by") && !object.empty()) {
        if (object.back().tag == Tag::time || object.front().tag == Tag::time) {
          append(c.times, object);  // "by Friday": 星期五之前
          c.times.push_back(particle("之前"));
        } else {
          c.beforeVerb.push_back(particle(object.back().traits.motion ? "坐" : "用"));
          append(c.beforeVerb, object);
        }
        continue;
      }
      if ((has(preposition, "in") || has(preposition, "at") || has(preposition, "on")) &&
          !object.empty()) {
        if (c.copula && c.verb.empty() && c.predicate.empty() && !adjectiveAhead()) {
          c.locativePredicate = true;
          append(c.beforeVerb, locative(preposition, object, true));
        } else if (!c.verb.empty() &&
                   (has(c.verb.back(), "put") || has(c.verb.back(), "place") || c.passive)) {
          c.placeComplement = locative(preposition, object, true);
        } else {
          append(c.beforeVerb, locative(preposition, object, !c.existential));
        }
        continue;
      }
      if ((has(preposition, "with") || has(preposition, "about")) && !c.predicate.empty()) {
        // "happy with our work": 对我们的工作很满意
        c.beforeVerb.push_back(particle("对"));
        append(c.beforeVerb, object);
        continue;
      }
      if (has(preposition, "for") && !object.empty() && (c.copula || !c.predicate.empty())) {
        c.beforeVerb.push_back(particle("对"));
        append(c.beforeVerb, object);
        c.beforeVerb.push_back(particle("来说"));
        continue;
      }
      if (has(preposition, "for") && person) {
        c.beforeVerb.push_back(particle("给"));
        append(c.beforeVerb, object);
        continue;
      }
      if (has(preposition, "with")) {
        c.beforeVerb.push_back(particle(person ? "和" : "用"));
        append(c.beforeVerb, object);
        if (person)
          c.beforeVerb.push_back(particle("一起"));
        continue;
      }
      if (has(preposition, "for") && !object.empty() && object.front().tag == Tag::numeral) {
        append(c.afterVerb, object);
        continue;
      }
      c.beforeVerb.push_back(preposition);
      append(c.beforeVerb, object);
      continue;
    }
    if (!c.verb.empty() && takesClause(c.verb.back()) && startsClause())
      break;  // "I think you are right": the clause after is rendered on its own
    if (startsNounPhrase() && !(at(Tag::adjective) && c.copula && c.verb.empty())) {
      const bool personFirst = c.afterVerb.size() == 1 && isPerson(c.afterVerb.front());
      if (personFirst)
        secondObject_ = c.afterVerb.size();
      append(c.afterVerb, nounPhrase(true));
      continue;
    }
    if (at(Tag::adjective) || (at(Tag::adverb) && adjectiveAhead())) {
      while ((at(Tag::adverb) && adjectiveAhead()) || at(Tag::adjective) || atWord("and")) {
        Unit unit = units_[pos_++];
        if (has(unit, "and")) {
          unit.chinese = "又";
          c.predicate.insert(c.predicate.begin(), particle("又"));
        }
        if (has(unit, "more") && (!c.comparison.empty() || atWordAhead("than")))
          continue;
        if (has(unit, "too"))
          c.tooMuch = true;
        if (has(unit, "almost")) {
          c.almost = true;
          unit.chinese = "快";
        }
        if (unit.tag == Tag::adverb)
          c.degreeGiven = true;
        if (!c.verb.empty() && !c.copula && !isLinking(c.verb.back()) &&
            unit.tag == Tag::adjective) {
          c.beforeVerb.push_back(unit);  // "leave early": 早离开
          continue;
        }
        if (unit.form == Form::comparative)
          c.degreeGiven = true;
        c.predicate.push_back(unit);
      }
      continue;
    }
    if (at(Tag::adverb)) {
      Unit adverb = units_[pos_++];
      if (has(adverb, "outside") || has(adverb, "inside") || has(adverb, "upstairs") ||
          has(adverb, "downstairs") || has(adverb, "at home")) {
        // "cold outside" 外面很冷; "play outside" 在外面玩
        if (!c.verb.empty() && !has(adverb, "at home"))
          c.beforeVerb.push_back(particle("在"));
        c.beforeVerb.push_back(adverb);
      } else if ((has(adverb, "here") || has(adverb, "there")) && !c.verb.empty() &&
                 !c.verb.back().traits.motion && !has(c.verb.back(), "click") &&
                 !has(c.verb.back(), "tap")) {
        c.beforeVerb.push_back(particle("在"));
        c.beforeVerb.push_back(adverb);
      } else if (has(adverb, "well") && !c.verb.empty() && !c.copula) {
        // "speaks Chinese very well": 中文说得很好
        c.manner.push_back(particle("得"));
        const bool degree = !c.beforeVerb.empty() && c.beforeVerb.back().tag == Tag::adverb;
        c.manner.push_back(degree ? c.beforeVerb.back() : particle("很"));
        if (degree)
          c.beforeVerb.pop_back();
        c.manner.push_back(adverb);
      } else if (has(adverb, "once") || has(adverb, "twice")) {
        c.frequency.push_back(adverb);
      } else if (has(adverb, "here") || has(adverb, "there") || has(adverb, "back") ||
                 has(adverb, "away") || has(adverb, "out") || has(adverb, "up") ||
                 has(adverb, "down")) {
        c.afterVerb.push_back(adverb);
      } else {
        (c.verb.empty() && c.modal.empty() ? c.adverbs : c.beforeVerb).push_back(adverb);
      }
      continue;
    }
    if (at(Tag::verb)) {
      c.afterVerb.push_back(units_[pos_++]);
      continue;
    }
    c.afterVerb.push_back(units_[pos_++]);
  }
  if (std::any_of(
          c.predicate.begin(), c.predicate.end(),
          [](const Unit& u) { return u.tag == Tag::adjective && u.form == Form::comparative; }) ||
      !c.comparison.empty())
    c.degreeGiven = true;
  if (!c.predicate.empty() && c.predicate.front().tag == Tag::fixed)
    c.degreeGiven = true;
}

// Choices that need the whole clause: where the question word goes, 找不到, 把, 又.
void ClauseRenderer::settle(Clause& c) {
  // "How was your weekend?" 你的周末怎么样; "Where is the station?" 车站在哪里
  if (!c.wh.empty() && has(c.wh.front(), "how long") && !c.verb.empty()) {
    c.wh.front().chinese = "多久";  // "How long have you lived here?" 你在这里住了多久
    c.whAtEnd = c.wh;
    c.wh.clear();
  }
  if (!c.wh.empty() && c.copula && c.verb.empty() && c.predicate.empty() && c.afterVerb.empty()) {
    if (has(c.wh.front(), "how"))
      c.wh.front().chinese = "怎么样", c.whAtEnd = c.wh, c.wh.clear();
    else if (has(c.wh.front(), "where"))
      c.wh.front().chinese = "在哪里", c.whAtEnd = c.wh, c.wh.clear(), c.copula = false;
  }
  // 有 is negated with 没: "don't have" 没有
  if (negated_ && c.verb.size() == 1 && c.verb.front().chinese == "有" && c.modal.empty()) {
    c.verb.front().chinese = "没有";
    negated_ = false;
  }
  // "take the bus": 坐公交车
  if (c.verb.size() == 1 && has(c.verb.front(), "take") &&
      std::any_of(c.afterVerb.begin(), c.afterVerb.end(),
                  [](const Unit& u) { return u.tag == Tag::noun && u.traits.motion; }))
    c.verb.front().chinese = "坐";
  // "can't find" is 找不到
  if (negated_ && !c.passive && c.modal.size() == 1 && isCan(c.modal.front()) &&
      c.verb.size() == 1 &&
      (c.verb.front().chinese.ends_with("到") || c.verb.front().chinese == "打开") &&
      c.verb.front().chinese.size() == 6) {
    c.verb.front().chinese.insert(3, "不");
    c.modal.clear();
    negated_ = false;
  }
  // "send you the details": 把详细信息发给你
  if (c.verb.size() == 1 && has(c.verb.front(), "send") && secondObject_ > 0 &&
      secondObject_ < c.afterVerb.size()) {
    c.sendTo.assign(c.afterVerb.begin(), c.afterVerb.begin() + std::ptrdiff_t(secondObject_));
    Units thing(c.afterVerb.begin() + std::ptrdiff_t(secondObject_), c.afterVerb.end());
    c.afterVerb = std::move(c.sendTo);
    c.sendTo = std::move(thing);
    c.verb.front().chinese = "发给";
  }

  for (Unit& adverb : c.adverbs)
    if (has(adverb, "again") && (c.past || c.perfect))
      adverb.chinese = "又";
  for (Unit& adverb : c.beforeVerb)
    if (has(adverb, "again") && (c.past || c.perfect))
      adverb.chinese = "又";
  if (question_)
    c.polite = false;  // "Could you please…" asks already
}

// The clause in Chinese order.
Units ClauseRenderer::assemble(Clause& c) {
  // Assembly, in Chinese order.
  Units out = c.front;
  if (c.polite && c.subject.empty())
    out.push_back(particle(negated_ ? "请不要" : "请"));
  append(out, c.subject);
  append(out, c.adverbs);
  append(out, c.times);
  const bool already = c.passive && c.perfect;
  if (already)
    out.push_back(particle("已"));
  if (!c.wh.empty() && has(c.wh.front(), "where") && !c.verb.empty() &&
      !c.verb.back().traits.motion)
    c.wh.front().chinese = "在哪里";  // "Where do you live?" 你在哪里住
  if (!c.wh.empty())
    append(out, c.wh);
  if (negated_ && atWordAhead0("yet"))
    out.push_back(particle("还"));  // "haven't decided yet": 还没决定
  if (negated_) {
    if (c.subject.empty() && !c.polite && !question_ && !c.verb.empty())
      out.push_back(particle("别"));
    else if (c.polite && c.subject.empty())
      ;  // 请不要
    else if (c.copula && c.predicate.empty() && !c.locativePredicate && c.verb.empty())
      out.push_back(particle("不是"));
    else if (c.existential)
      out.push_back(particle("没"));
    else if (c.modal.empty() && (c.past || c.perfect))
      out.push_back(particle(c.passive ? "没有" : "没"));
    else if (c.passive && !c.modal.empty() && isCan(c.modal.front())) {
      out.push_back(particle("无法"));
      c.modal.clear();
    } else
      out.push_back(particle("不"));
  }
  if (c.polite && !c.subject.empty())
    out.push_back(particle("请"));
  for (Unit unit : c.modal) {
    if (isCan(unit) && (negated_ || question_))
      unit.chinese = "能";
    out.push_back(unit);
  }
  if (c.progressive && !negated_ && !c.stative)
    out.push_back(particle(startsWithParticle(c.beforeVerb, "在") ? "正" : "正在"));
  append(out, c.beforeVerb);
  if (!c.sendTo.empty()) {
    out.push_back(particle("把"));
    append(out, c.sendTo);
  }
  if (!c.comparison.empty()) {
    out.push_back(particle("比"));
    append(out, c.comparison);
  }
  if (c.passive) {
    if (!c.byAgent.empty()) {
      out.push_back(particle("被"));
      append(out, c.byAgent);
    } else if (negated_ && c.personSubject) {
      out.push_back(particle("被"));
    }
  }
  if (c.copula && c.verb.empty() && !c.locativePredicate) {
    if (!c.predicate.empty()) {
      if (!c.degreeGiven && !question_ && !negated_ && !c.subject.empty() &&
          isGradable(c.predicate.back().chinese))
        out.push_back(particle("很"));
    } else if ((!c.afterVerb.empty() || !c.whObject.empty()) && !negated_) {
      out.push_back(particle("是"));
    }
  }
  if (!c.baPlace.empty()) {
    out.push_back(particle("把"));
    append(out, c.afterVerb);
    c.afterVerb.clear();
  }
  if (!c.manner.empty()) {  // the object comes first: 他中文说得很好
    append(out, c.afterVerb);
    c.afterVerb.clear();
  }
  append(out, c.verb);
  append(out, c.manner);
  if (!c.baPlace.empty()) {
    if (!c.verb.empty() && !c.verb.back().chinese.ends_with("到"))
      out.push_back(particle("到"));
    append(out, c.baPlace);
  }
  append(out, c.placeComplement);
  const bool completed = !c.verb.empty() && !negated_ && !c.stative && !c.progressive &&
                         !c.verb.back().chinese.ends_with("了");
  bool le = false;
  if (completed && c.perfect && !c.passive) {
    out.push_back(particle(everOrNever() ? "过" : "了"));
    le = true;
  } else if (completed && c.past && !c.passive && (!c.afterVerb.empty() || !c.whObject.empty()) &&
             (!question_ || c.questionWord)) {
    out.push_back(particle("了"));
    le = true;
  }
  append(out, c.frequency);
  append(out, c.predicate);
  if ((c.tooMuch || c.almost) && !c.predicate.empty() && !tooToVerb_) {
    out.push_back(particle("了"));
    le = true;
  }
  append(out, c.afterVerb);
  append(out, c.whObject);
  append(out, c.whAtEnd);
  if (!le && c.passive && c.past && !negated_ && !c.perfect && !question_ &&
      c.placeComplement.empty())
    out.push_back(particle("了")), le = true;
  else if (!le && completed && c.past && !c.passive && c.afterVerb.empty() && !question_ &&
           c.placeComplement.empty())
    out.push_back(particle("了")), le = true;
  const bool yesNoQuestion = c.inverted.has_value() || !c.verb.empty() || c.copula;
  if (question_ && yesNoQuestion && !c.questionWord && !hasAlternative_) {
    if (completed && (c.past || c.perfect) && !everOrNever() && !le)
      out.push_back(particle("了"));
    out.push_back(particle("吗"));
  }
  if (c.letUs)
    out.push_back(particle("吧"));
  return out;
  return out;
}

}  // namespace glossbridge::lexicon
