#include "lib/binding/napi_values.h"

#include <utility>

namespace glyphscan {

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

std::optional<size_t> utf8Length(napi_env env, napi_value value) {
  size_t length = 0;
  if (napi_get_value_string_utf8(env, value, nullptr, 0, &length) != napi_ok) {
    return std::nullopt;
  }
  return length;
}

bool copyUtf8(napi_env env, napi_value value, std::string& text) {
  // The host writes the terminating NUL too, into the place std::string keeps for it.
  size_t copied = 0;
  if (napi_get_value_string_utf8(env, value, text.data(), text.size() + 1, &copied) != napi_ok) {
    return false;
  }
  text.resize(copied);
  return true;
}

void rejectWithMessage(napi_env env, napi_deferred deferred, std::string_view message) {
  napi_value text = nullptr;
  napi_value error = nullptr;
  napi_create_string_utf8(env, message.data(), message.size(), &text);
  napi_create_error(env, nullptr, text, &error);
  napi_reject_deferred(env, deferred, error);
}

napi_value makeString(napi_env env, std::string_view text) {
  napi_value value = nullptr;
  napi_create_string_utf8(env, text.data(), text.size(), &value);
  return value;
}

}  // namespace glyphscan
