#pragma once

// Module-owned message and result texts are malloc'ed C strings so that every release function
// (free_ocr_result, the binding's job release) frees them the same way.

#include <cstdlib>
#include <memory>
#include <string_view>

struct FreeDeleter {
  void operator()(void* memory) const { std::free(memory); }
};
using OwnedText = std::unique_ptr<char, FreeDeleter>;

// A malloc'ed NUL-terminated copy of `text`, or null when memory is exhausted.
char* copyText(std::string_view text);
