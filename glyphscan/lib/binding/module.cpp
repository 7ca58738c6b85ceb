// Entry points through which the host registers the module.

#include <node_api.h>

#include "lib/binding/module_functions.h"

namespace glyphscan {
namespace {

void addFunction(napi_env env, napi_value exports, const char* name, napi_callback callback) {
  napi_value function = nullptr;
  napi_create_function(env, nullptr, 0, callback, nullptr, &function);
  napi_set_named_property(env, exports, name, function);
}

napi_value Init(napi_env env, napi_value exports) {
  addFunction(env, exports, "recognize", Recognize);
  addFunction(env, exports, "recognizeBuffer", RecognizeBuffer);
  addFunction(env, exports, "recognizeBatch", RecognizeBatch);
  addFunction(env, exports, "recognizeBatchFromBuffer", RecognizeBatchFromBuffer);
  return exports;
}

}  // namespace
}  // namespace glyphscan

extern "C" {

__attribute__((visibility("default"))) napi_value napi_register_module_v1(napi_env env,
                                                                          napi_value exports) {
  return glyphscan::Init(env, exports);
}

// The Node-API version the module is written against.
__attribute__((visibility("default"))) int32_t node_api_module_get_api_version_v1() {
  return 8;
}

}  // extern "C"
