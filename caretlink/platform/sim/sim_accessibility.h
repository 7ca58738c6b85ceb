// Scripted accessibility: applications with element trees of attributes, text fields with a
// real text model counted in UTF-16, settable attributes, dead elements, and observers whose
// notifications arrive through the run loop.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "caretlink/platform/accessibility.h"

namespace caretlink::sim {

using NodeId = std::uint64_t;
using Scheduler = std::function<void(std::function<void()>)>;

class SimAccessibility final : public Accessibility {
 public:
  explicit SimAccessibility(Scheduler deliver);
  ~SimAccessibility() override;

  // --- scripting ---------------------------------------------------------------------------
  bool trusted = true;
  bool grantTrustOnPrompt = false;
  int promptCount = 0;
  bool failObserverCreation = false;

  // A new element of the application; it starts with no attributes.
  NodeId addElement(Pid pid);
  // An enabled text element with a settable value and a text model: the value, number of
  // characters, selected range, selected text and string-for-range reads follow the text.
  NodeId addTextElement(Pid pid, Role role, const std::string& text, TextRange selection);
  void setAttribute(NodeId node, Attribute name, AttributeValue value);
  // Makes an attribute unreadable (also one the text model would answer).
  void removeAttribute(NodeId node, Attribute name);
  // What isAttributeSettable answers; absent makes the question itself fail.
  void setSettable(NodeId node, Attribute name, std::optional<bool> settable);
  void setStringForRangeSupported(NodeId node, bool supported);
  // A dead element answers nothing.
  void kill(NodeId node);

  // Focus and selection changes by the user; each sends its notification.
  void focus(Pid pid, std::optional<NodeId> node);
  void select(NodeId node, TextRange selection);
  // What a paste into the element does: replaces the selection and leaves the caret after it.
  void insertText(NodeId node, const std::string& text);
  std::string text(NodeId node) const;
  TextRange selection(NodeId node) const;
  std::optional<NodeId> focusedNode(Pid pid) const;

  // Sends a notification as the application would.
  void notify(NodeId node, Notification notification);

  // Handles (a new handle object on every call: identity means nothing).
  Element handle(NodeId node) const;
  std::optional<NodeId> nodeOf(const Element& element) const;
  NodeId applicationNode(Pid pid);

  // Inspection for tests.
  std::vector<std::pair<NodeId, Attribute>> readLog;
  std::map<NodeId, float> messagingTimeouts;
  std::vector<std::pair<NodeId, Attribute>> writeLog;
  std::size_t liveObserverCount() const;
  std::vector<Pid> observedPids() const;

  // --- the port ----------------------------------------------------------------------------
  bool isProcessTrusted() override { return trusted; }
  void promptForTrust() override;
  Element applicationElement(Pid pid) override;
  void setMessagingTimeout(const Element& element, float seconds) override;
  std::optional<AttributeValue> readAttribute(const Element& element, Attribute attribute) override;
  std::optional<AttributeValue> readParameterized(const Element& element,
                                                  ParameterizedAttribute attribute,
                                                  const AttributeValue& parameter) override;
  std::optional<bool> isAttributeSettable(const Element& element, Attribute attribute) override;
  bool writeAttribute(const Element& element, Attribute attribute,
                      const AttributeValue& value) override;
  bool isEqual(const Element& a, const Element& b) override;
  std::unique_ptr<AccessibilityObserver> createObserver(Pid pid,
                                                        NotificationCallback callback) override;

  struct ObserverState {
    Pid pid = 0;
    NotificationCallback callback;
    std::set<std::pair<NodeId, Notification>> registrations;
    bool inRunLoop = false;
    bool alive = true;
  };

 private:
  struct Node {
    Pid pid = 0;
    bool isApplication = false;
    bool alive = true;
    std::map<Attribute, AttributeValue> attributes;
    std::set<Attribute> removed;
    std::map<Attribute, std::optional<bool>> settable;
    std::optional<std::u16string> text;
    TextRange selection;
    bool stringForRange = true;
  };
  const Node* find(const Element& element) const;
  Node* find(const Element& element);
  std::optional<AttributeValue> computed(const Node& node, Attribute attribute) const;

  Scheduler deliver_;
  NodeId nextNode_ = 1;
  std::map<NodeId, Node> nodes_;
  std::map<Pid, NodeId> applications_;
  std::map<Pid, std::optional<NodeId>> focus_;
  std::vector<std::shared_ptr<ObserverState>> observers_;
};

}  // namespace caretlink::sim
