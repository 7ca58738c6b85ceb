#include "lib/ocr/platform/engine_cache.h"

#include <omp.h>

#include <algorithm>
#include <list>
#include <memory>
#include <utility>

#include "lib/ocr/platform/recognition_settings.h"

namespace glyphscan {
namespace {

// A thread seldom needs more than one set of models; a few cover callers that alternate
// languages without keeping every engine they ever used.
constexpr std::size_t kEnginesPerThread = 3;

struct CachedEngine {
  std::string models;
  std::unique_ptr<tesseract::TessBaseAPI> engine;
};

class EngineCache {
 public:
  EngineCache() {
    // Debian's Tesseract runs parts of its network on OpenMP threads of its own. Recognitions
    // already run in parallel, one per thread, so the engine's extra threads would only compete
    // with them for the same cores. These settings are per thread: dynamic adjustment bounded by
    // one thread makes every parallel region of this thread's engines run on this thread alone.
    omp_set_dynamic(1);
    omp_set_num_threads(1);
  }

  tesseract::TessBaseAPI* engineFor(const std::string& models) {
    const auto found = std::find_if(engines_.begin(), engines_.end(),
                                    [&](const auto& cached) { return cached.models == models; });
    if (found != engines_.end()) {
      engines_.splice(engines_.begin(), engines_, found);  // most recently used first
      return engines_.front().engine.get();
    }
    auto engine = std::make_unique<tesseract::TessBaseAPI>();
    if (!initializeEngine(*engine, modelDirectory(), models)) {
      return nullptr;
    }
    if (engines_.size() == kEnginesPerThread) {
      engines_.pop_back();
    }
    engines_.push_front({models, std::move(engine)});
    return engines_.front().engine.get();
  }

 private:
  std::list<CachedEngine> engines_;
};

}  // namespace

const char* modelDirectory() {
  return GLYPHSCAN_MODEL_DIRECTORY;
}

tesseract::TessBaseAPI* engineForThisThread(const std::string& models) {
  thread_local EngineCache cache;
  return cache.engineFor(models);
}

}  // namespace glyphscan
