#include "lib/ocr/single_image_ocr.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lib/ocr/platform/decoded_image.h"

namespace glyphscan {
namespace {

// Answers every run with the observations it was given and remembers the request.
class ScriptedRecognizer : public TextRecognizer {
 public:
  RecognitionRun answer;
  RecognitionRequest lastRequest;

  RecognitionRun perform(const DecodedImage& /*image*/,
                         const RecognitionRequest& request) override {
    lastRequest = request;
    return answer;
  }
};

TextObservation piece(const std::string& text, float confidence, double y) {
  return {{{text, confidence}}, {0.1, y, 0.5, 0.05}};
}

class SingleImageOcrTest : public ::testing::Test {
 protected:
  OCRResult run(const OCROptions& options = DEFAULT_OPTIONS) {
    return perform_ocr(recognizer_, &image_, options);
  }

  ScriptedRecognizer recognizer_;
  DecodedImage image_{PixPtr(pixCreate(4, 4, 8))};
};

TEST_F(SingleImageOcrTest, PiecesInTheLowestTenthStartANewLine) {
  struct Case {
    std::vector<TextObservation> observations;
    const char* text;
  };
  const std::vector<Case> cases{
      {{piece("first", 0.9F, 0.5), piece("second", 0.8F, 0.05)}, "first\nsecond"},
      {{piece("first", 0.9F, 0.5), piece("second", 0.8F, 0.5)}, "first second"},
      {{piece("only", 0.9F, 0.05)}, "only"},
      {{piece("a", 0.9F, 0.099), piece("b", 0.9F, 0.1), piece("c", 0.9F, 0.0)}, "a b\nc"},
  };
  for (const Case& c : cases) {
    recognizer_.answer.results = c.observations;
    const OCRResult result = run();
    ASSERT_FALSE(result.error.has_value());
    EXPECT_EQ(result.text, c.text);
  }
}

TEST_F(SingleImageOcrTest, ObservationsCopyCandidateAndBoxUnchanged) {
  recognizer_.answer.results = {{{{"Save", 0.75F}}, {0.125, 0.5, 0.25, 0.0625}},
                                {{{"Cancel", 0.5F}}, {0.5, 0.25, 0.375, 0.03125}}};
  const OCRResult result = run();
  ASSERT_EQ(result.observations.size(), 2U);
  const OCRObservation& first = result.observations[0];
  EXPECT_EQ(first.text, "Save");
  EXPECT_EQ(first.confidence, 0.75);
  EXPECT_EQ(first.x, 0.125);
  EXPECT_EQ(first.y, 0.5);
  EXPECT_EQ(first.width, 0.25);
  EXPECT_EQ(first.height, 0.0625);
  EXPECT_EQ(result.observations[1].text, "Cancel");
  EXPECT_EQ(result.confidence, 0.625);
}

TEST_F(SingleImageOcrTest, MinConfidencePicksTheFirstQualifyingCandidate) {
  const float threshold = 0.7F;
  recognizer_.answer.results = {
      {{{"low", 0.5F}, {"equal", threshold}, {"later", 0.9F}}, {0, 0.5, 1, 0.1}},
      {{{"none", 0.2F}, {"qualifies", 0.3F}}, {0, 0.4, 1, 0.1}},
  };
  const OCROptions options{"en-US", 1, static_cast<double>(threshold)};
  const OCRResult result = run(options);
  EXPECT_EQ(result.text, "equal");
  EXPECT_EQ(result.observations.size(), 1U);
  EXPECT_EQ(result.confidence, static_cast<double>(threshold));
}

TEST_F(SingleImageOcrTest, NothingAcceptedGivesEmptyTextAndZeroConfidence) {
  recognizer_.answer.results = {piece("text", 0.99F, 0.5)};
  const OCROptions options{"en-US", 1, 2.0};
  const OCRResult result = run(options);
  EXPECT_FALSE(result.error.has_value());
  EXPECT_EQ(result.text, "");
  EXPECT_EQ(result.confidence, 0);
  EXPECT_TRUE(result.observations.empty());
}

TEST_F(SingleImageOcrTest, EmptyCandidatesCountTowardsConfidenceOnly) {
  recognizer_.answer.results = {piece("", 0.5F, 0.5), piece("", 0.25F, 0.3)};
  const OCRResult result = run();
  EXPECT_EQ(result.text, "");
  EXPECT_TRUE(result.observations.empty());
  EXPECT_EQ(result.confidence, 0.375);
}

TEST_F(SingleImageOcrTest, FailuresAreReportedInTheRecord) {
  recognizer_.answer.failure = "";
  EXPECT_EQ(run().error, "Unknown error occurred during OCR");
  recognizer_.answer.failure = "Unsupported recognition language \"xx\"";
  recognizer_.answer.results = {piece("ignored", 0.9F, 0.5)};
  const OCRResult failed = run();
  EXPECT_EQ(failed.error, "Unsupported recognition language \"xx\"");
  EXPECT_FALSE(failed.text.has_value());
  EXPECT_EQ(failed.confidence, 0);
  EXPECT_TRUE(failed.observations.empty());

  const OCRResult noImage = perform_ocr(recognizer_, nullptr);
  EXPECT_EQ(noImage.error, "CGImage is required and cannot be NULL");
}

TEST_F(SingleImageOcrTest, OptionsBecomeTheRecognitionRequest) {
  struct Case {
    std::optional<std::string> languages;
    int32_t level;
    std::vector<std::string> expectedLanguages;
    RecognitionLevel expectedLevel;
  };
  const std::vector<Case> cases{
      {"en-US,zh-Hans", 0, {"en-US", "zh-Hans"}, RecognitionLevel::fast},
      {"en-US, fr", 1, {"en-US", " fr"}, RecognitionLevel::accurate},
      {"", 7, {""}, RecognitionLevel::accurate},
      {std::nullopt, 0, {"en-US"}, RecognitionLevel::fast},
  };
  for (const Case& c : cases) {
    const OCROptions options{c.languages, c.level, 0};
    run(options);
    EXPECT_EQ(recognizer_.lastRequest.languages, c.expectedLanguages);
    EXPECT_EQ(recognizer_.lastRequest.level, c.expectedLevel);
    EXPECT_FLOAT_EQ(recognizer_.lastRequest.minimumTextHeight, 0.008F);
  }
  run();
  EXPECT_EQ(recognizer_.lastRequest.languages, std::vector<std::string>{"en-US"});
  EXPECT_EQ(recognizer_.lastRequest.level, RecognitionLevel::accurate);
}

}  // namespace
}  // namespace glyphscan
