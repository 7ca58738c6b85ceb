#include "glossbridge/platform/linux/translation_engines.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "glossbridge/lexicon/translator.h"
#include "glossbridge/platform/linux/engine_plugin.h"

namespace glossbridge {

namespace {

constexpr std::string_view kPair = "en-zh-Hans";
// A manifest is a few lines; anything larger is not one.
constexpr std::uintmax_t kMaxManifestBytes = 64 * 1024;

class LexiconEngine final : public TranslationEngine {
 public:
  explicit LexiconEngine(lexicon::Pack pack) : pack_(std::move(pack)), translator_(pack_) {}
  std::optional<std::string> translate(std::string_view text) override {
    return translator_.translate(text);
  }

 private:
  lexicon::Pack pack_;
  lexicon::Translator translator_;  // refers to pack_, declared before it
};

class PluginEngine final : public TranslationEngine {
 public:
  using Translate = char* (*)(glossbridge_engine*, const char*, size_t, size_t*);
  using FreeText = void (*)(char*);
  using Close = void (*)(glossbridge_engine*);

  PluginEngine(void* library, glossbridge_engine* engine, Translate translate, FreeText freeText,
               Close close)
      : library_(library),
        engine_(engine),
        translate_(translate),
        freeText_(freeText),
        close_(close) {}
  PluginEngine(const PluginEngine&) = delete;
  PluginEngine& operator=(const PluginEngine&) = delete;
  ~PluginEngine() override {
    close_(engine_);
    ::dlclose(library_);
  }

  std::optional<std::string> translate(std::string_view text) override {
    std::size_t length = 0;
    char* out = translate_(engine_, text.data(), text.size(), &length);
    if (out == nullptr)
      return std::nullopt;
    std::string result(out, length);
    freeText_(out);
    return result;
  }

 private:
  void* library_;
  glossbridge_engine* engine_;
  Translate translate_;
  FreeText freeText_;
  Close close_;
};

// Code is only loaded from a file nobody but its owner, root or this user, can change.
bool isTrustedLibrary(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return false;
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return false;
  return info.st_uid == 0 || info.st_uid == ::geteuid();
}

template <typename Function>
Function symbol(void* library, const char* name) {
  return reinterpret_cast<Function>(::dlsym(library, name));
}

std::optional<LanguagePackManifest> readManifest(const std::filesystem::path& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kMaxManifestBytes)
    return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return parseManifest(text);
}

struct InstalledPack {
  std::filesystem::path directory;
  LanguagePackManifest manifest;
};

std::vector<InstalledPack> installedPacks(const std::vector<std::filesystem::path>& directories) {
  std::vector<InstalledPack> packs;
  for (const std::filesystem::path& directory : directories) {
    std::error_code error;
    std::vector<std::filesystem::path> manifests;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error))
      if (entry.path().extension() == ".manifest")
        manifests.push_back(entry.path());
    std::sort(manifests.begin(), manifests.end());  // the same choice on every run
    for (const std::filesystem::path& path : manifests) {
      std::optional<LanguagePackManifest> manifest = readManifest(path);
      if (manifest && manifest->pair == kPair)
        packs.push_back({directory, std::move(*manifest)});
    }
  }
  // A pack with its own engine is one the user added; the built-in engine comes after it.
  std::stable_partition(packs.begin(), packs.end(), [](const InstalledPack& pack) {
    return pack.manifest.engine == kPluginEngine;
  });
  return packs;
}

}  // namespace

std::unique_ptr<TranslationEngine> openLexiconEngine(const std::filesystem::path& pack,
                                                     lexicon::Strategy strategy) {
  auto opened = lexicon::Pack::open(pack, strategy);
  if (auto* usable = std::get_if<lexicon::Pack>(&opened))
    return std::make_unique<LexiconEngine>(std::move(*usable));
  return nullptr;
}

std::unique_ptr<TranslationEngine> openPluginEngine(const std::filesystem::path& directory,
                                                    const LanguagePackManifest& manifest) {
  if (manifest.library.empty())
    return nullptr;
  const std::filesystem::path library = directory / manifest.library;
  if (!isTrustedLibrary(library))
    return nullptr;
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr)
    return nullptr;
  const auto version = symbol<int (*)()>(handle, "glossbridge_engine_abi_version");
  const auto open = symbol<glossbridge_engine* (*)(const char*)>(handle, "glossbridge_engine_open");
  const auto translate = symbol<PluginEngine::Translate>(handle, "glossbridge_engine_translate");
  const auto freeText = symbol<PluginEngine::FreeText>(handle, "glossbridge_engine_free_text");
  const auto close = symbol<PluginEngine::Close>(handle, "glossbridge_engine_close");
  if (!version || !open || !translate || !freeText || !close ||
      version() != GLOSSBRIDGE_ENGINE_ABI_VERSION) {
    ::dlclose(handle);
    return nullptr;
  }
  glossbridge_engine* engine = open((directory / manifest.data).c_str());
  if (engine == nullptr) {
    ::dlclose(handle);
    return nullptr;
  }
  return std::make_unique<PluginEngine>(handle, engine, translate, freeText, close);
}

std::unique_ptr<TranslationEngine> chooseEngine(
    const std::vector<std::filesystem::path>& directories, const std::filesystem::path& defaultPack,
    lexicon::Strategy strategy) {
  std::set<std::filesystem::path> triedLexiconPacks;
  for (const InstalledPack& pack : installedPacks(directories)) {
    std::unique_ptr<TranslationEngine> engine;
    if (pack.manifest.engine == kPluginEngine) {
      engine = openPluginEngine(pack.directory, pack.manifest);
    } else if (pack.manifest.engine == kLexiconTransferEngine) {
      const std::filesystem::path data = pack.directory / pack.manifest.data;
      triedLexiconPacks.insert(data.lexically_normal());
      engine = openLexiconEngine(data, strategy);
    }
    if (engine)
      return engine;
  }
  if (defaultPack.empty() || triedLexiconPacks.contains(defaultPack.lexically_normal()))
    return nullptr;
  return openLexiconEngine(defaultPack, strategy);
}

}  // namespace glossbridge
