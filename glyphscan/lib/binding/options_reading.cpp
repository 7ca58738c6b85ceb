#include "lib/binding/options_reading.h"

#include <string>
#include <utility>

#include "lib/binding/call_steps.h"
#include "lib/binding/napi_values.h"

namespace glyphscan {
namespace {

// Property reads on undefined or null would make the host raise an exception of its own; such
// values, like every value that is no object, simply hold no options.
bool holdsProperties(napi_env env, napi_value value) {
  napi_valuetype type = napi_undefined;
  return value != nullptr && napi_typeof(env, value, &type) == napi_ok &&
         (type == napi_object || type == napi_function);
}

bool readProperty(napi_env env, napi_value object, const char* name, napi_value* property) {
  return napi_get_named_property(env, object, name, property) == napi_ok;
}

// A value that is no string, or a copy that fails, leaves the default.
void readLanguages(napi_env env, napi_value object, OCROptions& options) {
  napi_value value = nullptr;
  if (!readProperty(env, object, "languages", &value)) {
    return;
  }
  const auto length = utf8Length(env, value);
  std::string languages;
  if (!length || !tryAllocate([&] { languages.resize(*length); }) ||
      !copyUtf8(env, value, languages)) {
    return;
  }
  options.languages = std::move(languages);
}

}  // namespace

bool GetOptionsFromObject(napi_env env, napi_value value, OCROptions& options) {
  options = DEFAULT_OPTIONS;
  if (!holdsProperties(env, value)) {
    return true;
  }
  readLanguages(env, value, options);

  napi_value property = nullptr;
  int32_t level = 0;
  if (readProperty(env, value, "recognitionLevel", &property) &&
      napi_get_value_int32(env, property, &level) == napi_ok) {
    if (level != 0 && level != 1) {
      return false;
    }
    options.recognitionLevel = level;
  }
  double minConfidence = 0;
  if (readProperty(env, value, "minConfidence", &property) &&
      napi_get_value_double(env, property, &minConfidence) == napi_ok) {
    options.minConfidence = minConfidence;
  }
  return true;
}

bool GetBatchOptionsFromObject(napi_env env, napi_value value, OCRBatchOptions& options) {
  options = DEFAULT_BATCH_OPTIONS;
  if (!holdsProperties(env, value)) {
    return true;
  }
  napi_value property = nullptr;
  if (readProperty(env, value, "ocrOptions", &property) &&
      !GetOptionsFromObject(env, property, options.ocrOptions)) {
    return false;
  }
  int32_t number = 0;
  if (readProperty(env, value, "maxThreads", &property) &&
      napi_get_value_int32(env, property, &number) == napi_ok) {
    options.maxThreads = number;
  }
  if (readProperty(env, value, "batchSize", &property) &&
      napi_get_value_int32(env, property, &number) == napi_ok) {
    options.batchSize = number;
  }
  return true;
}

}  // namespace glyphscan
