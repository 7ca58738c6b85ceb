// The request and reply documents of glossbridge and the reply codes.
#pragma once

#include <optional>
#include <string>

namespace glossbridge {

// The request of translation mode, immutable once decoded.
struct Input {
  std::string command;
  std::optional<std::string> text;  // absent: key missing or null
};

// The reply of translation mode. "supported" and "available" are always written; "code" and
// "text" only when present.
struct Output {
  // A reply with only a code.
  static Output failure(bool supported, bool available, std::string code) {
    return {supported, available, std::move(code), std::nullopt};
  }

  bool supported = true;
  bool available = false;
  std::optional<std::string> code;
  std::optional<std::string> text;
};

// The reply of PDF-text mode. Either a code alone (with "truncated" false) or a text sample.
struct PDFContextOutput {
  static PDFContextOutput failure(std::string code) { return {std::move(code), std::nullopt, false}; }
  static PDFContextOutput sample(std::string text, bool truncated) {
    return {std::nullopt, std::move(text), truncated};
  }

  std::optional<std::string> code;
  std::optional<std::string> text;
  bool truncated = false;
};

// Reply codes.
inline constexpr char kUnsupportedOs[] = "UNSUPPORTED_OS";
inline constexpr char kInvalidInput[] = "INVALID_INPUT";
inline constexpr char kNotInstalled[] = "NOT_INSTALLED";
inline constexpr char kLanguageUnsupported[] = "LANGUAGE_UNSUPPORTED";
inline constexpr char kTranslationFailed[] = "TRANSLATION_FAILED";
inline constexpr char kEmptyResult[] = "EMPTY_RESULT";
inline constexpr char kInvalidPdf[] = "INVALID_PDF";
inline constexpr char kFileTooLarge[] = "FILE_TOO_LARGE";
inline constexpr char kEncryptedPdf[] = "ENCRYPTED_PDF";
inline constexpr char kEmptyPdf[] = "EMPTY_PDF";
inline constexpr char kEmptyPdfSample[] = "EMPTY_PDF_SAMPLE";

}  // namespace glossbridge
