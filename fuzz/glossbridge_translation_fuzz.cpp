// glossbridge's translation mode on arbitrary standard input: decoding the request, the limits,
// and the on-device engine translating whatever text gets through. Every run must write exactly
// one JSON object with the two booleans, and any text in it must be valid UTF-8.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "common/json.h"
#include "fuzz/memory_streams.h"
#include "glossbridge/helper.h"

namespace {

// One engine for the whole run, so that the language pack is opened once, as one process of
// the program would.
class SharedFacility final : public glossbridge::TranslationFacility {
 public:
  explicit SharedFacility(glossbridge::TranslationFacility& engine) : engine_(engine) {}
  bool present() const override { return engine_.present(); }
  bool offersLowLatency() const override { return engine_.offersLowLatency(); }
  glossbridge::LanguageStatus status(glossbridge::Language source, glossbridge::Language target,
                                     glossbridge::Strategy strategy) override {
    return engine_.status(source, target, strategy);
  }
  std::optional<std::string> translate(glossbridge::Language source, glossbridge::Language target,
                                       glossbridge::Strategy strategy,
                                       std::string_view text) override {
    return engine_.translate(source, target, strategy, text);
  }

 private:
  glossbridge::TranslationFacility& engine_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::unique_ptr<glossbridge::TranslationFacility> engine =
      glossbridge::makeTranslationFacility();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The last byte picks the size of the reads, as different pipes would deliver.
  const std::size_t readSize = size == 0 ? 1 : 1 + data[size - 1] * 257;
  auto streams = std::make_unique<fuzzing::MemoryStreams>(input, readSize);
  const auto& written = *streams;
  glossbridge::Platform platform{std::move(streams), std::make_unique<SharedFacility>(*engine),
                                 nullptr};
  glossbridge::Helper::main(platform, {});

  if (written.writes() != 1)
    std::abort();
  const auto reply = common::parseJson(written.output());
  if (!reply || !reply->is_object() || !(*reply)["supported"].is_boolean() ||
      !(*reply)["available"].is_boolean())
    std::abort();
  return 0;
}
