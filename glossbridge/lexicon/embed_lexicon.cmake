# Writes the core lexicon (INPUT) into a C++ source (OUTPUT) as one string, in pieces short
# enough for every compiler's limit on string literals.
file(READ ${INPUT} text)
string(LENGTH "${text}" length)
set(body "")
set(offset 0)
while(offset LESS length)
  string(SUBSTRING "${text}" ${offset} 8000 piece)
  string(APPEND body "    R\"lexicon(${piece})lexicon\"\n")
  math(EXPR offset "${offset} + 8000")
endwhile()
file(WRITE ${OUTPUT}.partial
"#include \"glossbridge/lexicon/core_lexicon.h\"

namespace glossbridge::lexicon {

std::string_view builtInLexiconText() {
  static constexpr char kText[] =
${body}    \"\";
  return {kText, sizeof kText - 1};
}

}  // namespace glossbridge::lexicon
")
file(RENAME ${OUTPUT}.partial ${OUTPUT})
