#include "lib/ocr/batch_ocr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glyphscan {
namespace {

TEST(BatchOcrTest, NoInputFailsTheWholeBatch) {
  const OCRBatchResult paths = perform_batch_ocr({});
  EXPECT_EQ(paths.error, "No image paths provided");
  EXPECT_TRUE(paths.results.empty());
  const OCRBatchResult buffers = perform_batch_ocr_from_buffers({});
  EXPECT_EQ(buffers.error, "No image buffers provided");
  EXPECT_TRUE(buffers.results.empty());
}

TEST(BatchOcrTest, ItemsThatCannotLoadGetFailureRecordsInTheirSlots) {
  const std::vector<std::string> paths{"/nonexistent/a.png", "/nonexistent/b.txt"};
  const OCRBatchResult pathsResult = perform_batch_ocr(paths);
  ASSERT_FALSE(pathsResult.error.has_value());
  ASSERT_EQ(pathsResult.results.size(), 2U);
  EXPECT_EQ(pathsResult.results[0]->error, "File does not exist");
  EXPECT_EQ(pathsResult.results[1]->error, "File does not exist");

  const std::vector<std::vector<uint8_t>> buffers{{}, {1, 2, 3}};
  OCRBatchOptions options;
  options.maxThreads = -1;
  const OCRBatchResult buffersResult = perform_batch_ocr_from_buffers(buffers, options);
  ASSERT_FALSE(buffersResult.error.has_value());
  ASSERT_EQ(buffersResult.results.size(), 2U);
  EXPECT_EQ(buffersResult.results[0]->error, "Invalid parameters");
  const OCRResult& undecodable = *buffersResult.results[1];
  EXPECT_EQ(undecodable.error, "Failed to create image source from buffer");
  EXPECT_FALSE(undecodable.text.has_value());
  EXPECT_EQ(undecodable.confidence, 0);
  EXPECT_TRUE(undecodable.observations.empty());
}

TEST(BatchOcrTest, DefaultsMatchTheSingleImageDefaults) {
  EXPECT_EQ(DEFAULT_BATCH_OPTIONS.ocrOptions.languages, "en-US");
  EXPECT_EQ(DEFAULT_BATCH_OPTIONS.ocrOptions.recognitionLevel, 1);
  EXPECT_EQ(DEFAULT_BATCH_OPTIONS.ocrOptions.minConfidence, 0);
  EXPECT_EQ(DEFAULT_BATCH_OPTIONS.maxThreads, 0);
  EXPECT_EQ(DEFAULT_BATCH_OPTIONS.batchSize, 1);
}

}  // namespace
}  // namespace glyphscan
