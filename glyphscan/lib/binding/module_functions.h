#pragma once

// The four functions of the module. Each checks and copies its arguments on the JavaScript
// thread, queues one async work item and returns a promise, or throws at once.

#include <node_api.h>

namespace glyphscan {

napi_value Recognize(napi_env env, napi_callback_info info);
napi_value RecognizeBuffer(napi_env env, napi_callback_info info);
napi_value RecognizeBatch(napi_env env, napi_callback_info info);
napi_value RecognizeBatchFromBuffer(napi_env env, napi_callback_info info);

}  // namespace glyphscan
