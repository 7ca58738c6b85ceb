#include "lib/binding/result_objects.h"

#include <cstdint>
#include <optional>

#include "lib/binding/napi_values.h"

namespace glyphscan {
namespace {

napi_value makeNumber(napi_env env, double number) {
  napi_value value = nullptr;
  napi_create_double(env, number, &value);
  return value;
}

napi_value makeNull(napi_env env) {
  napi_value value = nullptr;
  napi_get_null(env, &value);
  return value;
}

napi_value buildObservation(napi_env env, const OCRObservation& observation) {
  napi_value object = nullptr;
  napi_create_object(env, &object);
  napi_set_named_property(env, object, "text", makeString(env, observation.text));
  napi_set_named_property(env, object, "confidence", makeNumber(env, observation.confidence));
  napi_set_named_property(env, object, "x", makeNumber(env, observation.x));
  napi_set_named_property(env, object, "y", makeNumber(env, observation.y));
  napi_set_named_property(env, object, "width", makeNumber(env, observation.width));
  napi_set_named_property(env, object, "height", makeNumber(env, observation.height));
  return object;
}

napi_value buildResultObject(napi_env env, napi_value text, double confidence,
                             napi_value observations) {
  napi_value object = nullptr;
  napi_create_object(env, &object);
  napi_set_named_property(env, object, "text", text);
  napi_set_named_property(env, object, "confidence", makeNumber(env, confidence));
  napi_set_named_property(env, object, "observations", observations);
  return object;
}

napi_value emptyArray(napi_env env) {
  napi_value array = nullptr;
  napi_create_array_with_length(env, 0, &array);
  return array;
}

}  // namespace

napi_value buildRecognitionResult(napi_env env, const OCRResult& result) {
  napi_value text = result.text ? makeString(env, *result.text) : makeNull(env);
  napi_value observations = nullptr;
  napi_create_array_with_length(env, result.observations.size(), &observations);
  for (std::size_t i = 0; i < result.observations.size(); ++i) {
    napi_set_element(env, observations, static_cast<uint32_t>(i),
                     buildObservation(env, result.observations[i]));
  }
  return buildResultObject(env, text, result.confidence, observations);
}

napi_value buildBatchResult(napi_env env, const OCRBatchResult& batch) {
  napi_value array = nullptr;
  napi_create_array_with_length(env, batch.results.size(), &array);
  for (std::size_t i = 0; i < batch.results.size(); ++i) {
    const std::optional<OCRResult>& slot = batch.results[i];
    // An item's own error is not reported: a failed item has neither text nor observations.
    napi_set_element(env, array, static_cast<uint32_t>(i),
                     slot ? buildRecognitionResult(env, *slot)
                          : buildResultObject(env, makeNull(env), 0, emptyArray(env)));
  }
  return array;
}

}  // namespace glyphscan
