// "recognizeBatch" and "recognizeBatchFromBuffer": many images per call, one result per image in
// input order.

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "lib/binding/call_steps.h"
#include "lib/binding/jobs.h"
#include "lib/binding/module_functions.h"
#include "lib/binding/options_reading.h"
#include "lib/binding/result_objects.h"
#include "lib/ocr/batch_ocr.h"

namespace glyphscan {
namespace {

std::optional<CallFailure> readBatchOptionsArgument(napi_env env, const CallArguments& arguments,
                                                    OCRBatchOptions& options) {
  if (arguments.hasOptions() && !GetBatchOptionsFromObject(env, arguments.values[1], options)) {
    return CallFailure{ErrorKind::error, "Invalid options"};
  }
  return std::nullopt;
}

// The length of the first argument when it is an array.
std::optional<uint32_t> arrayLength(napi_env env, napi_value value) {
  bool isArray = false;
  uint32_t length = 0;
  if (napi_is_array(env, value, &isArray) != napi_ok || !isArray ||
      napi_get_array_length(env, value, &length) != napi_ok) {
    return std::nullopt;
  }
  return length;
}

// Nothing may escape into the host's worker thread; a job left without a result rejects with
// "Unknown error occurred".
void ExecuteBatchOCR(napi_env /*env*/, void* data) {
  auto& job = *static_cast<BatchOCRJob*>(data);
  try {
    job.result = perform_batch_ocr(job.imagePaths, job.options);
  } catch (...) {
    job.result.reset();
  }
}

void ExecuteBatchBufferOCR(napi_env /*env*/, void* data) {
  auto& job = *static_cast<BatchBufferOCRJob*>(data);
  try {
    job.result = perform_batch_ocr_from_buffers(job.buffers, job.options);
  } catch (...) {
    job.result.reset();
  }
}

template <typename Job>
void completeBatchJob(napi_env env, void* data) {
  const std::unique_ptr<Job> job(static_cast<Job*>(data));
  if (!job->result) {
    rejectWithMessage(env, job->deferred, "Unknown error occurred");
  } else if (job->result->error) {
    rejectWithMessage(env, job->deferred, *job->result->error);
  } else {
    napi_resolve_deferred(env, job->deferred, buildBatchResult(env, *job->result));
  }
  napi_delete_async_work(env, job->work);
}

void CompleteBatchOCR(napi_env env, napi_status /*status*/, void* data) {
  completeBatchJob<BatchOCRJob>(env, data);
}

void CompleteBatchBufferOCR(napi_env env, napi_status /*status*/, void* data) {
  completeBatchJob<BatchBufferOCRJob>(env, data);
}

// Copies path `index` of the array into the job's table.
std::optional<CallFailure> copyPath(napi_env env, napi_value array, uint32_t index,
                                    BatchOCRJob& job) {
  // An element that is no string cannot name a file; the call is refused rather than letting
  // the item fail unnoticed.
  constexpr CallFailure kNoString{ErrorKind::typeError, "Array elements must be strings"};
  napi_value element = nullptr;
  if (napi_get_element(env, array, index, &element) != napi_ok) {
    return kNoString;
  }
  const auto length = utf8Length(env, element);
  if (!length) {
    return kNoString;
  }
  std::string& path = job.imagePaths[index];
  if (!tryAllocate([&] { path.resize(*length); })) {
    return CallFailure{ErrorKind::error, "Failed to allocate memory for image path"};
  }
  if (!copyUtf8(env, element, path)) {
    return kNoString;
  }
  return std::nullopt;
}

// Copies buffer `index` of the array into the job's table.
std::optional<CallFailure> copyBuffer(napi_env env, napi_value array, uint32_t index,
                                      BatchBufferOCRJob& job) {
  napi_value element = nullptr;
  void* data = nullptr;
  size_t size = 0;
  if (napi_get_element(env, array, index, &element) != napi_ok ||
      napi_get_buffer_info(env, element, &data, &size) != napi_ok) {
    return CallFailure{ErrorKind::typeError, "Array elements must be Buffer or Uint8Array"};
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (!tryAllocate([&] { job.buffers[index].assign(bytes, bytes + size); })) {
    return CallFailure{ErrorKind::error, "Failed to allocate memory for buffer"};
  }
  return std::nullopt;
}

std::optional<CallFailure> startRecognizeBatch(napi_env env, napi_callback_info info,
                                               napi_value* promiseOut) {
  const CallArguments arguments = fetchArguments(env, info);
  if (arguments.count == 0) {
    return CallFailure{ErrorKind::error, "Wrong number of arguments"};
  }
  PendingPromise promise(env);
  if (!promise.created()) {
    return CallFailure{ErrorKind::error, "Failed to create promise"};
  }
  const auto count = arrayLength(env, arguments.values[0]);
  if (!count) {
    return CallFailure{ErrorKind::error, "First argument must be an array of image paths"};
  }
  if (*count == 0) {
    return CallFailure{ErrorKind::error, "Image paths array cannot be empty"};
  }
  std::unique_ptr<BatchOCRJob> job(new (std::nothrow) BatchOCRJob());
  if (!job) {
    return CallFailure{ErrorKind::error, "Failed to allocate memory"};
  }
  if (!tryAllocate([&] { job->imagePaths.resize(*count); })) {
    return CallFailure{ErrorKind::error, "Failed to allocate memory for image paths"};
  }
  for (uint32_t i = 0; i < *count; ++i) {
    if (auto failure = copyPath(env, arguments.values[0], i, *job)) {
      return failure;
    }
  }
  if (auto failure = readBatchOptionsArgument(env, arguments, job->options)) {
    return failure;
  }
  *promiseOut = promise.promise();
  return queueJob(env, job, promise, "BatchOCR", ExecuteBatchOCR, CompleteBatchOCR);
}

std::optional<CallFailure> startRecognizeBatchFromBuffer(napi_env env, napi_callback_info info,
                                                         napi_value* promiseOut) {
  const CallArguments arguments = fetchArguments(env, info);
  if (arguments.count == 0) {
    return CallFailure{ErrorKind::error, "Wrong number of arguments"};
  }
  PendingPromise promise(env);
  if (!promise.created()) {
    return CallFailure{ErrorKind::error, "Failed to create promise"};
  }
  const auto count = arrayLength(env, arguments.values[0]);
  if (!count) {
    return CallFailure{ErrorKind::error, "First argument must be an array of buffers"};
  }
  if (*count == 0) {
    return CallFailure{ErrorKind::error, "Buffer array cannot be empty"};
  }
  std::unique_ptr<BatchBufferOCRJob> job(new (std::nothrow) BatchBufferOCRJob());
  if (!job) {
    return CallFailure{ErrorKind::error, "Failed to allocate memory"};
  }
  if (!tryAllocate([&] { job->buffers.resize(*count); })) {
    return CallFailure{ErrorKind::error, "Failed to allocate memory for buffers"};
  }
  for (uint32_t i = 0; i < *count; ++i) {
    if (auto failure = copyBuffer(env, arguments.values[0], i, *job)) {
      return failure;
    }
  }
  if (auto failure = readBatchOptionsArgument(env, arguments, job->options)) {
    return failure;
  }
  *promiseOut = promise.promise();
  return queueJob(env, job, promise, "BatchBufferOCR", ExecuteBatchBufferOCR,
                  CompleteBatchBufferOCR);
}

}  // namespace

napi_value RecognizeBatch(napi_env env, napi_callback_info info) {
  return runCall(env, [&](napi_value* promise) { return startRecognizeBatch(env, info, promise); });
}

napi_value RecognizeBatchFromBuffer(napi_env env, napi_callback_info info) {
  return runCall(
      env, [&](napi_value* promise) { return startRecognizeBatchFromBuffer(env, info, promise); });
}

}  // namespace glyphscan
