#include "glossbridge/lexicon/tokenizer.h"

#include <gtest/gtest.h>

#include <string>

namespace glossbridge::lexicon {
namespace {

// Tokens written compactly: kind letter and text, e.g. "w:don't".
std::string describe(std::string_view text) {
  std::string out;
  for (const Token& token : tokenize(text)) {
    constexpr char kKinds[] = {'w', 'n', 'v', 's', 'p', 'h', 'y'};
    out += (out.empty() ? "" : " ");
    out += kKinds[static_cast<int>(token.kind)];
    out += ':';
    out += token.kind == TokenKind::space ? std::string("_") : std::string(token.text);
  }
  return out;
}

TEST(Tokenizer, SplitsTextIntoTokensThatCoverIt) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Hello, world!", "w:Hello p:, s:_ w:world p:!"},
      {"don't stop", "w:don't s:_ w:stop"},
      {"don’t", "w:don’t"},
      {"a well-known café", "w:a s:_ w:well-known s:_ w:café"},
      {"pay 1,000.50 at 10:30", "w:pay s:_ n:1,000.50 s:_ w:at s:_ n:10:30"},
      {"Wait...", "w:Wait p:..."},
      {"See https://example.com/a?b=1.", "w:See s:_ v:https://example.com/a?b=1 p:."},
      {"(www.example.org)", "p:( v:www.example.org p:)"},
      {"mail me@example.com", "w:mail s:_ v:me@example.com"},
      {"call getUserName() now", "w:call s:_ v:getUserName() s:_ w:now"},
      {"run `make all` first", "w:run s:_ v:`make all` s:_ w:first"},
      {"edit config.json, then", "w:edit s:_ v:config.json p:, s:_ w:then"},
      {"open /usr/bin", "w:open s:_ v:/usr/bin"},
      {"snake_case and x=1", "v:snake_case s:_ w:and s:_ v:x=1"},
      {"a 3D model", "w:a s:_ v:3D s:_ w:model"},
      {"我爱 you", "h:我爱 s:_ w:you"},
      {"ok 👍🏽", "w:ok s:_ y:👍🏽"},
      {"Ελληνικά text", "w:Ελληνικά s:_ w:text"},
      {"he said \"hi\"", "w:he s:_ w:said s:_ p:\" w:hi p:\""},
      {"a -- b", "w:a s:_ p:-- s:_ w:b"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(describe(text), expected) << text;
    std::string joined;
    for (const Token& token : tokenize(text))
      joined += token.text;
    EXPECT_EQ(joined, text);
  }
}

TEST(Tokenizer, KeepsEveryByteOfMalformedText) {
  const std::string text = "ab\xFF\xC3 cd\xE2\x82";
  std::string joined;
  for (const Token& token : tokenize(text))
    joined += token.text;
  EXPECT_EQ(joined, text);
}

}  // namespace
}  // namespace glossbridge::lexicon
