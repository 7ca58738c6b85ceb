#include "lib/ocr/batch_ocr.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <semaphore>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/ocr/image_loading.h"
#include "lib/ocr/shared_work_queue.h"
#include "lib/ocr/single_image_ocr.h"

namespace glyphscan {
namespace {

// Counts the tasks of one run and lets the submitting thread wait until all of them are done.
class TaskGroup {
 public:
  void enter() {
    const std::lock_guard lock(mutex_);
    ++pending_;
  }
  void leave() {
    const std::lock_guard lock(mutex_);
    if (--pending_ == 0) {
      allDone_.notify_all();
    }
  }
  void waitForAll() {
    std::unique_lock lock(mutex_);
    allDone_.wait(lock, [this] { return pending_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable allDone_;
  uint64_t pending_ = 0;
};

using PermitCounter = std::counting_semaphore<>;

// A slot for an item whose image could not be loaded: only the message is set.
OCRResult failureRecord(std::string message) {
  OCRResult record;
  record.error = std::move(message);
  return record;
}

// Loads item i; the recognition step is shared by both kinds of input.
using ItemLoader = std::function<LoadedImage(std::size_t index)>;

OCRBatchResult runBatch(std::size_t count, const OCRBatchOptions& options,
                        std::string_view noInputMessage, std::string_view loadFallbackMessage,
                        const ItemLoader& load) {
  OCRBatchResult batch;
  if (count == 0) {
    batch.error = noInputMessage;
    return batch;
  }
  const int32_t limit = options.maxThreads > 0 ? options.maxThreads : processorCount();
  try {
    batch.results.resize(count);
  } catch (const std::bad_alloc&) {
    batch.error = "Memory allocation failed for results array";
    return batch;
  }

  PermitCounter permits(limit);
  TaskGroup group;
  std::vector<std::optional<OCRResult>>& slots = batch.results;
  const OCROptions& itemOptions = options.ocrOptions;
  const auto recognizeItem = [&](std::size_t i) {
    // Whatever happens, the permit and the group membership are given back: the run waits on
    // both, and its stack holds them.
    try {
      LoadedImage loaded = load(i);
      if (loaded.image) {
        slots[i] = perform_ocr(loaded.image.get(), itemOptions);
      } else {
        slots[i] = failureRecord(loaded.error.empty() ? std::string(loadFallbackMessage)
                                                      : std::move(loaded.error));
      }
    } catch (...) {
      // Memory ran out mid-item: the slot stays empty, which reads as a failed item.
    }
    permits.release();
    group.leave();
  };
  for (std::size_t i = 0; i < count; ++i) {
    permits.acquire();
    group.enter();
    try {
      submitToSharedQueue([&recognizeItem, i] { recognizeItem(i); });
    } catch (...) {
      recognizeItem(i);  // the queue could not take it; the calling thread runs it instead
    }
  }
  group.waitForAll();
  return batch;
}

}  // namespace

OCRBatchResult perform_batch_ocr(std::span<const std::string> imagePaths,
                                 const OCRBatchOptions& options) {
  return runBatch(imagePaths.size(), options, "No image paths provided", "Failed to create image",
                  [imagePaths](std::size_t i) { return CreateCGImageFromPath(imagePaths[i]); });
}

OCRBatchResult perform_batch_ocr_from_buffers(std::span<const std::vector<uint8_t>> buffers,
                                              const OCRBatchOptions& options) {
  return runBatch(buffers.size(), options, "No image buffers provided",
                  "Failed to create image from buffer",
                  [buffers](std::size_t i) { return CreateCGImageFromBuffer(buffers[i]); });
}

}  // namespace glyphscan
