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
  // An editable text element with a text model: "AXValue", "AXNumberOfCharacters",
  // "AXSelectedTextRange", "AXSelectedText" and "AXStringForRange" follow the text.
  NodeId addTextElement(Pid pid, const std::string& role, const std::string& text,
                        TextRange selection);
  void setAttribute(NodeId node, const std::string& name, AXValue value);
  // Makes an attribute unreadable (also one the text model would answer).
  void removeAttribute(NodeId node, const std::string& name);
  // What isAttributeSettable answers; absent makes the question itself fail.
  void setSettable(NodeId node, const std::string& name, std::optional<bool> settable);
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
  void notify(NodeId node, const std::string& name);

  // Handles (a new handle object on every call: identity means nothing).
  Element handle(NodeId node) const;
  std::optional<NodeId> nodeOf(const Element& element) const;
  NodeId applicationNode(Pid pid);

  // Inspection for tests.
  std::vector<std::pair<NodeId, std::string>> readLog;
  std::map<NodeId, float> messagingTimeouts;
  std::vector<std::tuple<NodeId, std::string>> writeLog;
  std::size_t liveObserverCount() const;
  std::vector<Pid> observedPids() const;
  std::function<void(Pid)> onFrontmostRequested;

  // --- the port ----------------------------------------------------------------------------
  bool isProcessTrusted() override { return trusted; }
  void promptForTrust() override;
  Element applicationElement(Pid pid) override;
  void setMessagingTimeout(const Element& element, float seconds) override;
  std::optional<AXValue> copyAttributeValue(const Element& element,
                                            std::string_view attribute) override;
  std::optional<AXValue> copyParameterizedAttributeValue(const Element& element,
                                                         std::string_view attribute,
                                                         const AXValue& parameter) override;
  std::optional<bool> isAttributeSettable(const Element& element,
                                          std::string_view attribute) override;
  bool setAttributeValue(const Element& element, std::string_view attribute,
                         const AXValue& value) override;
  bool isEqual(const Element& a, const Element& b) override;
  std::unique_ptr<AXObserver> createObserver(Pid pid, AXObserverCallback callback) override;

  struct ObserverState {
    Pid pid = 0;
    AXObserverCallback callback;
    std::set<std::pair<NodeId, std::string>> registrations;
    bool inRunLoop = false;
    bool alive = true;
  };

 private:
  struct Node {
    Pid pid = 0;
    bool isApplication = false;
    bool alive = true;
    std::map<std::string, AXValue, std::less<>> attributes;
    std::set<std::string, std::less<>> removed;
    std::map<std::string, std::optional<bool>, std::less<>> settable;
    std::optional<std::u16string> text;
    TextRange selection;
    bool stringForRange = true;
  };
  const Node* find(const Element& element) const;
  Node* find(const Element& element);
  std::optional<AXValue> computed(const Node& node, NodeId id, std::string_view attribute) const;

  Scheduler deliver_;
  NodeId nextNode_ = 1;
  std::map<NodeId, Node> nodes_;
  std::map<Pid, NodeId> applications_;
  std::map<Pid, std::optional<NodeId>> focus_;
  std::vector<std::shared_ptr<ObserverState>> observers_;
};

}  // namespace caretlink::sim
