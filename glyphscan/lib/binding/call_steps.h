#pragma once

// Steps that the four functions of the module share: fetching arguments, naming what could not be
// allocated, and handing a prepared job to a Node-API async work item.

#include <node_api.h>

#include <exception>
#include <memory>
#include <new>
#include <optional>

#include "lib/binding/napi_values.h"

namespace glyphscan {

// Up to two arguments; `count` is the number the caller passed (further ones are ignored).
struct CallArguments {
  size_t count = 2;
  napi_value values[2] = {nullptr, nullptr};

  bool hasOptions() const { return count >= 2; }
};

inline CallArguments fetchArguments(napi_env env, napi_callback_info info) {
  CallArguments arguments;
  napi_get_cb_info(env, info, &arguments.count, arguments.values, nullptr, nullptr);
  return arguments;
}

// Runs `step`, which allocates; false when memory is exhausted, so that the caller can name what
// it could not allocate.
template <typename Step>
bool tryAllocate(Step step) {
  try {
    step();
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Creates the async work named `workName` for `job` and queues it. On success the job belongs to
// the work (its completion destroys it) and the promise's deferred to the job.
template <typename Job>
std::optional<CallFailure> queueJob(napi_env env, std::unique_ptr<Job>& job,
                                    PendingPromise& promise, const char* workName,
                                    napi_async_execute_callback execute,
                                    napi_async_complete_callback complete) {
  if (napi_create_async_work(env, nullptr, makeString(env, workName), execute, complete, job.get(),
                             &job->work) != napi_ok) {
    return CallFailure{ErrorKind::error, "Failed to create async work"};
  }
  job->deferred = promise.release();
  if (napi_queue_async_work(env, job->work) != napi_ok) {
    napi_delete_async_work(env, job->work);
    job->work = nullptr;
    // Back to the promise, which settles it unobserved as the call throws.
    promise.adopt(job->deferred);
    return CallFailure{ErrorKind::error, "Failed to queue async work"};
  }
  job.release();
  return std::nullopt;
}

// Runs `start`, which fills `*promise` or names a failure, and throws the failure only after
// everything `start` allocated (the pending promise included) has been released.
template <typename Start>
napi_value runCall(napi_env env, Start start) {
  napi_value promise = nullptr;
  std::optional<CallFailure> failure;
  try {
    failure = start(&promise);
  } catch (const std::exception&) {
    // Every allocation of a call names its own failure; this keeps any other from crossing into
    // the host, which cannot take a C++ exception.
    failure = CallFailure{ErrorKind::error, "Failed to allocate memory"};
  }
  if (failure) {
    throwFailure(env, *failure);
    return nullptr;
  }
  return promise;
}

}  // namespace glyphscan
