// "recognize" and "recognizeBuffer": one image per call.

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "lib/binding/call_steps.h"
#include "lib/binding/jobs.h"
#include "lib/binding/module_functions.h"
#include "lib/binding/options_reading.h"
#include "lib/binding/result_objects.h"
#include "lib/ocr/image_loading.h"
#include "lib/ocr/single_image_ocr.h"

namespace glyphscan {
namespace {

std::optional<CallFailure> readOptionsArgument(napi_env env, const CallArguments& arguments,
                                               OCROptions& options) {
  if (!arguments.hasOptions()) {
    return std::nullopt;
  }
  napi_valuetype type = napi_undefined;
  if (napi_typeof(env, arguments.values[1], &type) != napi_ok ||
      (type != napi_undefined && type != napi_null && type != napi_object)) {
    return CallFailure{ErrorKind::typeError, "Options argument must be an object"};
  }
  if (!GetOptionsFromObject(env, arguments.values[1], options)) {
    return CallFailure{ErrorKind::error, "Invalid options"};
  }
  return std::nullopt;
}

// Recognises a loaded image into the job, or records why it could not be loaded.
template <typename Job>
void recognizeInto(Job& job, LoadedImage loaded, std::string_view fallbackMessage) {
  if (loaded.image) {
    job.result = perform_ocr(loaded.image.get(), job.options);
  } else {
    job.error = loaded.error.empty() ? std::string(fallbackMessage) : std::move(loaded.error);
  }
}

// Nothing may escape into the host's worker thread; a job left with neither result nor error
// rejects with "Unknown error occurred".
void ExecuteOCR(napi_env /*env*/, void* data) {
  auto& job = *static_cast<OCRJob*>(data);
  try {
    recognizeInto(job, CreateCGImageFromPath(job.imagePath), "Failed to create image from path");
  } catch (...) {
    job.result.reset();
  }
}

void ExecuteBufferOCR(napi_env /*env*/, void* data) {
  auto& job = *static_cast<BufferOCRJob*>(data);
  try {
    recognizeInto(job, CreateCGImageFromBuffer(job.imageData),
                  "Failed to create image from buffer");
  } catch (...) {
    job.result.reset();
  }
}

// Settles the promise of a single-image job and releases the job with everything it owns.
template <typename Job>
void completeSingleImageJob(napi_env env, void* data) {
  const std::unique_ptr<Job> job(static_cast<Job*>(data));
  if (job->error) {
    rejectWithMessage(env, job->deferred, *job->error);
  } else if (!job->result) {
    rejectWithMessage(env, job->deferred, "Unknown error occurred");
  } else if (job->result->error) {
    rejectWithMessage(env, job->deferred, *job->result->error);
  } else {
    napi_resolve_deferred(env, job->deferred, buildRecognitionResult(env, *job->result));
  }
  napi_delete_async_work(env, job->work);
}

void CompleteOCR(napi_env env, napi_status /*status*/, void* data) {
  completeSingleImageJob<OCRJob>(env, data);
}

void CompleteBufferOCR(napi_env env, napi_status /*status*/, void* data) {
  completeSingleImageJob<BufferOCRJob>(env, data);
}

std::optional<CallFailure> startRecognize(napi_env env, napi_callback_info info,
                                          napi_value* promiseOut) {
  const CallArguments arguments = fetchArguments(env, info);
  if (arguments.count == 0) {
    return CallFailure{ErrorKind::error, "Wrong number of arguments"};
  }
  napi_valuetype type = napi_undefined;
  if (napi_typeof(env, arguments.values[0], &type) != napi_ok || type != napi_string) {
    return CallFailure{ErrorKind::typeError, "First argument must be a string"};
  }
  PendingPromise promise(env);
  if (!promise.created()) {
    return CallFailure{ErrorKind::error, "Failed to create promise"};
  }
  const auto length = utf8Length(env, arguments.values[0]);
  if (!length) {
    return CallFailure{ErrorKind::error, "Failed to get image path length"};
  }
  std::unique_ptr<OCRJob> job(new (std::nothrow) OCRJob());
  if (!job) {
    return CallFailure{ErrorKind::error, "Failed to allocate memory"};
  }
  if (!tryAllocate([&] { job->imagePath.resize(*length); })) {
    return CallFailure{ErrorKind::error, "Failed to allocate memory for image path"};
  }
  if (!copyUtf8(env, arguments.values[0], job->imagePath)) {
    return CallFailure{ErrorKind::error, "Failed to get image path"};
  }
  if (auto failure = readOptionsArgument(env, arguments, job->options)) {
    return failure;
  }
  *promiseOut = promise.promise();
  return queueJob(env, job, promise, "OCR", ExecuteOCR, CompleteOCR);
}

std::optional<CallFailure> startRecognizeBuffer(napi_env env, napi_callback_info info,
                                                napi_value* promiseOut) {
  const CallArguments arguments = fetchArguments(env, info);
  if (arguments.count == 0) {
    return CallFailure{ErrorKind::typeError, "Wrong number of arguments"};
  }
  PendingPromise promise(env);
  if (!promise.created()) {
    return CallFailure{ErrorKind::error, "Failed to create promise"};
  }
  void* data = nullptr;
  size_t size = 0;
  if (napi_get_buffer_info(env, arguments.values[0], &data, &size) != napi_ok) {
    return CallFailure{ErrorKind::typeError, "Failed to get buffer info"};
  }
  std::unique_ptr<BufferOCRJob> job(new (std::nothrow) BufferOCRJob());
  if (!job) {
    return CallFailure{ErrorKind::error, "Failed to allocate memory"};
  }
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (!tryAllocate([&] { job->imageData.assign(bytes, bytes + size); })) {
    return CallFailure{ErrorKind::error, "Failed to allocate memory for buffer"};
  }
  if (auto failure = readOptionsArgument(env, arguments, job->options)) {
    return failure;
  }
  *promiseOut = promise.promise();
  return queueJob(env, job, promise, "BufferOCR", ExecuteBufferOCR, CompleteBufferOCR);
}

}  // namespace

napi_value Recognize(napi_env env, napi_callback_info info) {
  return runCall(env, [&](napi_value* promise) { return startRecognize(env, info, promise); });
}

napi_value RecognizeBuffer(napi_env env, napi_callback_info info) {
  return runCall(env,
                 [&](napi_value* promise) { return startRecognizeBuffer(env, info, promise); });
}

}  // namespace glyphscan
