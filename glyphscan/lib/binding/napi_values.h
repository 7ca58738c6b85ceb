#pragma once

// Small helpers over Node-API calls that every function of the module repeats.

#include <node_api.h>

#include <optional>
#include <string>
#include <string_view>

namespace glyphscan {

enum class ErrorKind { error, typeError };

// A call-time failure: what the function throws, once everything of the call has been released.
struct CallFailure {
  ErrorKind kind;
  const char* message;
};

void throwFailure(napi_env env, const CallFailure& failure);

// The promise of one call. Until the deferred is handed to a job, the promise settles (with
// undefined, unobserved, as it is never returned) when this goes away, so a call that throws
// leaves no open deferred behind.
class PendingPromise {
 public:
  explicit PendingPromise(napi_env env);
  PendingPromise(const PendingPromise&) = delete;
  PendingPromise& operator=(const PendingPromise&) = delete;
  ~PendingPromise();

  bool created() const { return deferred_ != nullptr; }
  napi_value promise() const { return promise_; }
  // Hands the deferred over; the job settles it from now on.
  napi_deferred release();
  // Takes a deferred back that was handed over but never reached the work queue.
  void adopt(napi_deferred deferred) { deferred_ = deferred; }

 private:
  napi_env env_;
  napi_deferred deferred_ = nullptr;
  napi_value promise_ = nullptr;
};

// The UTF-8 byte length of a JavaScript string; nothing when the host cannot tell (`value` is no
// string).
std::optional<size_t> utf8Length(napi_env env, napi_value value);

// Copies a JavaScript string into `text`, which the caller has sized to the string's UTF-8 length
// (utf8Length); false when the host refuses.
bool copyUtf8(napi_env env, napi_value value, std::string& text);

void rejectWithMessage(napi_env env, napi_deferred deferred, std::string_view message);

napi_value makeString(napi_env env, std::string_view text);

}  // namespace glyphscan
