// A translation engine library for tests: "translates" by marking the text, so a test can see
// which engine answered. Its pack data is any file that exists.
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "glossbridge/platform/linux/engine_plugin.h"

struct glossbridge_engine {
  int unused = 0;
};

extern "C" {

int glossbridge_engine_abi_version(void) {
  return GLOSSBRIDGE_ENGINE_ABI_VERSION;
}

glossbridge_engine* glossbridge_engine_open(const char* data_path) {
  if (!std::ifstream(data_path))
    return nullptr;
  return new glossbridge_engine;
}

char* glossbridge_engine_translate(glossbridge_engine*, const char* text, size_t length,
                                   size_t* out_length) {
  static constexpr char kMark[] = "[echo] ";
  const size_t markLength = sizeof kMark - 1;
  char* out = static_cast<char*>(std::malloc(markLength + length));
  if (out == nullptr)
    return nullptr;
  std::memcpy(out, kMark, markLength);
  std::memcpy(out + markLength, text, length);
  *out_length = markLength + length;
  return out;
}

void glossbridge_engine_free_text(char* text) {
  std::free(text);
}

void glossbridge_engine_close(glossbridge_engine* engine) {
  delete engine;
}
}
