// The accessibility port: other applications' user-interface elements, their typed
// attributes, and observers of focus and selection changes. Main thread only. Every call may
// block up to the messaging timeout set on the element it is made on; a failure of any kind
// (timeout, unsupported attribute, dead element) is reported as an absent value or false,
// never thrown.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "caretlink/platform/attribute.h"
#include "caretlink/platform/types.h"

namespace caretlink {

// Delivers notifications for one process. Created by Accessibility::createObserver;
// destroying it stops all delivery.
class AccessibilityObserver {
 public:
  virtual ~AccessibilityObserver() = default;
  // Registers a notification on an element; failures are silent by design (a notification
  // that could not be registered never arrives).
  virtual void addNotification(const Element& element, Notification notification) = 0;
  // Starts and stops delivery of callbacks on the main run loop.
  virtual void addToRunLoop() = 0;
  virtual void removeFromRunLoop() = 0;
};

// Called on the main thread, as a run-loop source of its own, with the notification.
using NotificationCallback = std::function<void(Notification notification)>;

class Accessibility {
 public:
  virtual ~Accessibility() = default;

  // Whether this process may use accessibility at all.
  virtual bool isProcessTrusted() = 0;
  // Asks the system to show its permission prompt (or switch accessibility on) when not yet
  // trusted.
  virtual void promptForTrust() = 0;

  // The root element of an application; never fails (calls on it may).
  virtual Element applicationElement(Pid pid) = 0;
  // Bounds every later call on the element.
  virtual void setMessagingTimeout(const Element& element, float seconds) = 0;

  // The attribute's value, of the type attribute.h names for it; absent when unreadable.
  virtual std::optional<AttributeValue> readAttribute(const Element& element,
                                                      Attribute attribute) = 0;
  virtual std::optional<AttributeValue> readParameterized(const Element& element,
                                                          ParameterizedAttribute attribute,
                                                          const AttributeValue& parameter) = 0;
  // Absent when the question itself failed; otherwise whether the attribute may be set.
  virtual std::optional<bool> isAttributeSettable(const Element& element, Attribute attribute) = 0;
  // Sets a text attribute (kValue, kSelectedText) of an editable element. False on failure.
  virtual bool writeAttribute(const Element& element, Attribute attribute,
                              const AttributeValue& value) = 0;

  // Whether two handles denote the same element.
  virtual bool isEqual(const Element& a, const Element& b) = 0;

  // An observer for the process, or nullptr when none can be created.
  virtual std::unique_ptr<AccessibilityObserver> createObserver(Pid pid,
                                                                NotificationCallback callback) = 0;
};

}  // namespace caretlink
