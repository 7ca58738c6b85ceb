#include "lib/binding/napi_values.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

void throwFailure(napi_env env, const CallFailure& failure) {
  if (failure.kind == ErrorKind::typeError) {
    napi_throw_type_error(env, nullptr, failure.message);
  } else {
    napi_throw_error(env, nullptr, failure.message);
  }
}

PendingPromise::PendingPromise(napi_env env) : env_(env) {
  if (napi_create_promise(env, &deferred_, &promise_) != napi_ok) {
    deferred_ = nullptr;
  }
}

PendingPromise::~PendingPromise() {
  if (deferred_ != nullptr) {
    napi_value undefined = nullptr;
    napi_get_undefined(env_, &undefined);
    napi_resolve_deferred(env_, deferred_, undefined);
  }
}

napi_deferred PendingPromise::release() {
  return std::exchange(deferred_, nullptr);
}

uint8_t* allocateBytes(uint64_t size) {
  return static_cast<uint8_t*>(std::malloc(std::max<uint64_t>(size, 1)));
}

void rejectWithMessage(napi_env env, napi_deferred deferred, std::string_view message) {
  napi_value text = nullptr;
  napi_value error = nullptr;
  napi_create_string_utf8(env, message.data(), message.size(), &text);
  napi_create_error(env, nullptr, text, &error);
  napi_reject_deferred(env, deferred, error);
}

napi_value makeString(napi_env env, const char* text) {
  napi_value value = nullptr;
  napi_create_string_utf8(env, text != nullptr ? text : "", NAPI_AUTO_LENGTH, &value);
  return value;
}
