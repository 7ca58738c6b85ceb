#include "lib/ocr/batch_ocr.h"

#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <semaphore>
#include <string_view>

#include "lib/ocr/image_loading.h"
#include "lib/ocr/owned_text.h"
#include "lib/ocr/shared_work_queue.h"
#include "lib/ocr/single_image_ocr.h"

const OCRBatchOptions DEFAULT_BATCH_OPTIONS{DEFAULT_OPTIONS, 0, 1};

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
OCRResult* failureRecord(char* message) {
  auto* record = static_cast<OCRResult*>(std::calloc(1, sizeof(OCRResult)));
  if (record == nullptr) {
    std::free(message);
    return nullptr;
  }
  record->error = message;
  return record;
}

// Loads item i into an image or a message; the recognition step is shared by both inputs.
using ItemLoader = std::function<DecodedImage*(uint64_t index, char** message)>;

OCRBatchResult* runBatch(uint64_t count, bool inputPresent, const OCRBatchOptions* options,
                         std::string_view noInputMessage, std::string_view loadFallbackMessage,
                         const ItemLoader& load) {
  auto* batch = static_cast<OCRBatchResult*>(std::calloc(1, sizeof(OCRBatchResult)));
  if (batch == nullptr) {
    return nullptr;
  }
  batch->count = count;
  if (!inputPresent || count == 0) {
    batch->error = copyText(noInputMessage);
    return batch;
  }
  const OCRBatchOptions& chosen = options != nullptr ? *options : DEFAULT_BATCH_OPTIONS;
  const int32_t limit = chosen.maxThreads > 0 ? chosen.maxThreads : processorCount();
  batch->results = static_cast<OCRResult**>(std::calloc(count, sizeof(OCRResult*)));
  if (batch->results == nullptr) {
    batch->error = copyText("Memory allocation failed for results array");
    return batch;
  }

  PermitCounter permits(limit);
  TaskGroup group;
  OCRResult** slots = batch->results;
  const OCROptions* itemOptions = &chosen.ocrOptions;
  const auto recognizeItem = [&](uint64_t i) {
    // Whatever happens, the permit and the group membership are given back: the run waits on
    // both, and its stack holds them.
    try {
      char* message = nullptr;
      const DecodedImagePtr image(load(i, &message));
      if (image) {
        slots[i] = perform_ocr(image.get(), itemOptions);
      } else {
        slots[i] = failureRecord(message != nullptr ? message : copyText(loadFallbackMessage));
      }
    } catch (...) {
      // Memory ran out mid-item: the slot stays absent, which reads as a failed item.
    }
    permits.release();
    group.leave();
  };
  for (uint64_t i = 0; i < count; ++i) {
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

OCRBatchResult* perform_batch_ocr(const char* const* imagePaths, uint64_t count,
                                  const OCRBatchOptions* options) {
  return runBatch(count, imagePaths != nullptr, options, "No image paths provided",
                  "Failed to create image", [imagePaths](uint64_t i, char** message) {
                    return CreateCGImageFromPath(imagePaths[i], message);
                  });
}

OCRBatchResult* perform_batch_ocr_from_buffers(const uint8_t* const* buffers,
                                               const uint64_t* bufferSizes, uint64_t count,
                                               const OCRBatchOptions* options) {
  return runBatch(count, buffers != nullptr && bufferSizes != nullptr, options,
                  "No image buffers provided", "Failed to create image from buffer",
                  [buffers, bufferSizes](uint64_t i, char** message) {
                    return CreateCGImageFromBuffer(buffers[i], bufferSizes[i], message);
                  });
}

void free_ocr_batch_result(OCRBatchResult* result) {
  if (result == nullptr) {
    return;
  }
  std::free(result->error);
  if (result->results != nullptr) {
    for (uint64_t i = 0; i < result->count; ++i) {
      free_ocr_result(result->results[i]);
    }
    std::free(result->results);
  }
  std::free(result);
}
