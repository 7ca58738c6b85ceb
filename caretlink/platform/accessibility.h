// The accessibility port: other applications' user-interface elements, their attributes,
// and observers of focus and selection changes. Main thread only. Every call may block up
// to the messaging timeout set on the element it is made on; a failure of any kind (timeout,
// unsupported attribute, dead element) is reported as an absent value or false, never thrown.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "caretlink/platform/types.h"

namespace caretlink {

// Delivers notifications for one process. Created by Accessibility::createObserver;
// destroying it stops all delivery.
class AXObserver {
 public:
  virtual ~AXObserver() = default;
  // Registers a notification name on an element; failures are silent by design (a
  // notification that could not be registered never arrives).
  virtual void addNotification(const Element& element, const std::string& name) = 0;
  // Starts and stops delivery of callbacks on the main run loop.
  virtual void addToRunLoop() = 0;
  virtual void removeFromRunLoop() = 0;
};

// Called on the main thread with the notification name.
using AXObserverCallback = std::function<void(const std::string& notification)>;

class Accessibility {
 public:
  virtual ~Accessibility() = default;

  // Whether this process may use accessibility at all.
  virtual bool isProcessTrusted() = 0;
  // Asks the system to show its permission prompt when not yet trusted.
  virtual void promptForTrust() = 0;

  // The root element of an application; never fails (calls on it may).
  virtual Element applicationElement(Pid pid) = 0;
  // Bounds every later call on the element.
  virtual void setMessagingTimeout(const Element& element, float seconds) = 0;

  virtual std::optional<AXValue> copyAttributeValue(const Element& element,
                                                    std::string_view attribute) = 0;
  virtual std::optional<AXValue> copyParameterizedAttributeValue(const Element& element,
                                                                 std::string_view attribute,
                                                                 const AXValue& parameter) = 0;
  // Absent when the question itself failed; otherwise whether the attribute may be set.
  virtual std::optional<bool> isAttributeSettable(const Element& element,
                                                  std::string_view attribute) = 0;
  virtual bool setAttributeValue(const Element& element, std::string_view attribute,
                                 const AXValue& value) = 0;

  // Whether two handles denote the same element.
  virtual bool isEqual(const Element& a, const Element& b) = 0;

  // An observer for the process, or nullptr when none can be created.
  virtual std::unique_ptr<AXObserver> createObserver(Pid pid, AXObserverCallback callback) = 0;
};

}  // namespace caretlink
