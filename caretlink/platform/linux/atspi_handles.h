// Owning wrappers for the GLib and AT-SPI objects the accessibility backend holds, so that
// every reference taken is given back on every path.
#pragma once

#include <glib-object.h>
#include <glib.h>

#include <memory>

namespace caretlink {

struct GObjectUnref {
  void operator()(gpointer object) const {
    if (object != nullptr)
      g_object_unref(object);
  }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Takes a new reference to an object the caller does not own.
template <typename T>
GObjectPtr<T> retainObject(T* object) {
  return GObjectPtr<T>(object != nullptr ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

// Collects the GError a call reports, so that it is always freed.
class ErrorSlot {
 public:
  GError** out() { return &raw_; }
  bool failed() const { return raw_ != nullptr; }
  ~ErrorSlot() {
    if (raw_ != nullptr)
      g_error_free(raw_);
  }
  ErrorSlot() = default;
  ErrorSlot(const ErrorSlot&) = delete;
  ErrorSlot& operator=(const ErrorSlot&) = delete;

 private:
  GError* raw_ = nullptr;
};

struct GFree {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFree>;

struct GVariantUnref {
  void operator()(GVariant* variant) const { g_variant_unref(variant); }
};
using GVariantPtr = std::unique_ptr<GVariant, GVariantUnref>;

}  // namespace caretlink
