#include "lib/ocr/batch_ocr.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using BatchPtr = std::unique_ptr<OCRBatchResult, OCRBatchResultDeleter>;

TEST(BatchOcrTest, NoInputFailsTheWholeBatch) {
  const char* paths[] = {"/nonexistent.png"};
  const uint8_t* buffers[] = {nullptr};
  const uint64_t sizes[] = {0};
  struct Case {
    BatchPtr result;
    const char* error;
    uint64_t count;
  };
  const Case cases[] = {
      {BatchPtr(perform_batch_ocr(paths, 0, nullptr)), "No image paths provided", 0},
      {BatchPtr(perform_batch_ocr(nullptr, 3, nullptr)), "No image paths provided", 3},
      {BatchPtr(perform_batch_ocr_from_buffers(buffers, sizes, 0, nullptr)),
       "No image buffers provided", 0},
      {BatchPtr(perform_batch_ocr_from_buffers(buffers, nullptr, 1, nullptr)),
       "No image buffers provided", 1},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(c.result->error, c.error);
    EXPECT_EQ(c.result->results, nullptr);
    EXPECT_EQ(c.result->count, c.count);
  }
}

TEST(BatchOcrTest, ItemsThatCannotLoadGetFailureRecordsInTheirSlots) {
  const char* paths[] = {"/nonexistent/a.png", "/nonexistent/b.txt"};
  const BatchPtr paths_result(perform_batch_ocr(paths, 2, nullptr));
  ASSERT_EQ(paths_result->error, nullptr);
  EXPECT_STREQ(paths_result->results[0]->error, "File does not exist");
  EXPECT_STREQ(paths_result->results[1]->error, "File does not exist");

  const uint8_t bytes[] = {1, 2, 3};
  const uint8_t* buffers[] = {bytes, bytes};
  const uint64_t sizes[] = {0, 3};
  const OCRBatchOptions options{DEFAULT_OPTIONS, -1, 1};
  const BatchPtr buffers_result(perform_batch_ocr_from_buffers(buffers, sizes, 2, &options));
  ASSERT_EQ(buffers_result->error, nullptr);
  EXPECT_STREQ(buffers_result->results[0]->error, "Invalid parameters");
  EXPECT_STREQ(buffers_result->results[1]->error, "Failed to create image source from buffer");
  EXPECT_EQ(buffers_result->results[1]->text, nullptr);
  EXPECT_EQ(buffers_result->results[1]->observationCount, 0U);
}

TEST(BatchOcrTest, DefaultsMatchTheSingleImageDefaults) {
  EXPECT_STREQ(DEFAULT_BATCH_OPTIONS.ocrOptions.languages, "en-US");
  EXPECT_EQ(DEFAULT_BATCH_OPTIONS.ocrOptions.recognitionLevel, 1);
  EXPECT_EQ(DEFAULT_BATCH_OPTIONS.ocrOptions.minConfidence, 0);
  EXPECT_EQ(DEFAULT_BATCH_OPTIONS.maxThreads, 0);
  EXPECT_EQ(DEFAULT_BATCH_OPTIONS.batchSize, 1);
  free_ocr_batch_result(nullptr);
}

}  // namespace
