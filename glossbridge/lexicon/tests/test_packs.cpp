#include "glossbridge/lexicon/tests/test_packs.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "glossbridge/lexicon/compiler/pack_writer.h"

namespace glossbridge::lexicon::testing {

TemporaryDirectory::TemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "lexicon-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot create a temporary directory");
  path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return std::move(contents).str();
}

PhraseTable phraseTable(const std::vector<std::pair<std::string, std::string>>& rows) {
  constexpr std::string_view kVerbMark = " [v]";
  PhraseTable table;
  for (const auto& [phrase, rendering] : rows) {
    RankedPhrase& ranked = table[phrase];
    std::string text = rendering;
    if (text.ends_with(kVerbMark)) {
      text.resize(text.size() - kVerbMark.size());
      if (ranked.renderings.empty())
        ranked.isVerb = true;
    }
    ranked.renderings.push_back(text);
  }
  return table;
}

std::string everydayPackBytes() {
  return serializePack(phraseTable({
                           {"i", "我"},
                           {"you", "你"},
                           {"he", "他"},
                           {"be", "是 [v]"},
                           {"is", "是"},
                           {"want", "想要 [v]"},
                           {"go", "去 [v]"},
                           {"to", "到"},
                           {"school", "学校"},
                           {"book", "书"},
                           {"city", "城市"},
                           {"like", "喜欢 [v]"},
                           {"make", "制作 [v]"},
                           {"stop", "停止 [v]"},
                           {"good", "好"},
                           {"good morning", "早上好"},
                           {"morning", "早上"},
                           {"thank you", "谢谢"},
                           {"thank", "感谢 [v]"},
                           {"train station", "火车站"},
                           {"train", "火车"},
                           {"station", "站"},
                           {"look after", "照顾 [v]"},
                           {"look", "看 [v]"},
                           {"new", "新"},
                           {"new york", "新约克"},
                           {"New York", "纽约"},
                           {"China", "中国"},
                           {"china", "瓷器"},
                           {"well", "好"},
                           {"known", "知名"},
                           {"cafe", "咖啡馆"},
                           {"open", "打开 [v]"},
                           {"file", "文件"},
                           {"read", "读 [v]"},
                           {"and", "和"},
                       }),
                       3);
}

}  // namespace glossbridge::lexicon::testing
