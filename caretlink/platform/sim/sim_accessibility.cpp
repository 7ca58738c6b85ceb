#include "caretlink/platform/sim/sim_accessibility.h"

#include <algorithm>

#include "common/utf16.h"

namespace caretlink::sim {
namespace {

class SimElementHandle final : public ElementHandle {
 public:
  explicit SimElementHandle(NodeId id) : id(id) {}
  NodeId id;
};

std::optional<NodeId> idOf(const Element& element) {
  const auto* handle = dynamic_cast<const SimElementHandle*>(element.get());
  if (handle == nullptr)
    return std::nullopt;
  return handle->id;
}

class SimObserver final : public AccessibilityObserver {
 public:
  explicit SimObserver(std::shared_ptr<SimAccessibility::ObserverState> state)
      : state_(std::move(state)) {}
  ~SimObserver() override { state_->alive = false; }
  void addNotification(const Element& element, Notification notification) override {
    if (const auto id = idOf(element))
      state_->registrations.emplace(*id, notification);
  }
  void addToRunLoop() override { state_->inRunLoop = true; }
  void removeFromRunLoop() override { state_->inRunLoop = false; }

 private:
  std::shared_ptr<SimAccessibility::ObserverState> state_;
};

// The substring of a UTF-16 text, clamped to the text the way a lenient application would.
std::string slice(const std::u16string& text, TextRange range) {
  const auto size = static_cast<std::int64_t>(text.size());
  const std::int64_t start = std::clamp<std::int64_t>(range.location, 0, size);
  const std::int64_t end = std::clamp<std::int64_t>(range.location + range.length, start, size);
  return common::fromUtf16(std::u16string_view(text).substr(start, end - start));
}

}  // namespace

SimAccessibility::SimAccessibility(Scheduler deliver) : deliver_(std::move(deliver)) {}
SimAccessibility::~SimAccessibility() = default;

NodeId SimAccessibility::addElement(Pid pid) {
  const NodeId id = nextNode_++;
  nodes_[id].pid = pid;
  return id;
}

NodeId SimAccessibility::addTextElement(Pid pid, Role role, const std::string& text,
                                        TextRange selection) {
  const NodeId id = addElement(pid);
  Node& node = nodes_[id];
  node.attributes[Attribute::kRole] = AttributeValue{role};
  node.attributes[Attribute::kEnabled] = AttributeValue{true};
  node.settable[Attribute::kValue] = true;
  node.text = common::toUtf16(text);
  node.selection = selection;
  return id;
}

void SimAccessibility::setAttribute(NodeId node, Attribute name, AttributeValue value) {
  nodes_[node].removed.erase(name);
  nodes_[node].attributes[name] = std::move(value);
}

void SimAccessibility::removeAttribute(NodeId node, Attribute name) {
  nodes_[node].attributes.erase(name);
  nodes_[node].removed.insert(name);
}

void SimAccessibility::setSettable(NodeId node, Attribute name, std::optional<bool> settable) {
  nodes_[node].settable[name] = settable;
}

void SimAccessibility::setStringForRangeSupported(NodeId node, bool supported) {
  nodes_[node].stringForRange = supported;
}

void SimAccessibility::kill(NodeId node) {
  nodes_[node].alive = false;
}

NodeId SimAccessibility::applicationNode(Pid pid) {
  const auto found = applications_.find(pid);
  if (found != applications_.end())
    return found->second;
  const NodeId id = addElement(pid);
  nodes_[id].isApplication = true;
  nodes_[id].attributes[Attribute::kRole] = AttributeValue{Role::kApplication};
  applications_[pid] = id;
  return id;
}

void SimAccessibility::focus(Pid pid, std::optional<NodeId> node) {
  focus_[pid] = node;
  notify(applicationNode(pid), Notification::kFocusedElementChanged);
}

void SimAccessibility::select(NodeId node, TextRange selection) {
  nodes_[node].selection = selection;
  notify(node, Notification::kSelectedTextChanged);
}

void SimAccessibility::insertText(NodeId id, const std::string& text) {
  Node& node = nodes_[id];
  if (!node.text)
    node.text.emplace();
  std::u16string& value = *node.text;
  const auto size = static_cast<std::int64_t>(value.size());
  const std::int64_t start = std::clamp<std::int64_t>(node.selection.location, 0, size);
  const std::int64_t end =
      std::clamp<std::int64_t>(node.selection.location + node.selection.length, start, size);
  const std::u16string inserted = common::toUtf16(text);
  value.replace(start, end - start, inserted);
  node.selection = {start + static_cast<std::int64_t>(inserted.size()), 0};
  notify(id, Notification::kSelectedTextChanged);
}

std::string SimAccessibility::text(NodeId node) const {
  const auto& n = nodes_.at(node);
  return n.text ? common::fromUtf16(*n.text) : std::string();
}

TextRange SimAccessibility::selection(NodeId node) const {
  return nodes_.at(node).selection;
}

std::optional<NodeId> SimAccessibility::focusedNode(Pid pid) const {
  const auto found = focus_.find(pid);
  return found == focus_.end() ? std::nullopt : found->second;
}

void SimAccessibility::notify(NodeId node, Notification name) {
  const Pid pid = nodes_[node].pid;
  for (const auto& observer : observers_) {
    if (!observer->alive || observer->pid != pid || !observer->inRunLoop)
      continue;
    if (!observer->registrations.count({node, name}))
      continue;
    std::weak_ptr<ObserverState> weak = observer;
    deliver_([weak, name] {
      const auto state = weak.lock();
      if (state && state->alive && state->inRunLoop)
        state->callback(name);
    });
  }
}

Element SimAccessibility::handle(NodeId node) const {
  return std::make_shared<SimElementHandle>(node);
}

std::optional<NodeId> SimAccessibility::nodeOf(const Element& element) const {
  return idOf(element);
}

std::size_t SimAccessibility::liveObserverCount() const {
  return static_cast<std::size_t>(
      std::count_if(observers_.begin(), observers_.end(), [](const auto& o) { return o->alive; }));
}

std::vector<Pid> SimAccessibility::observedPids() const {
  std::vector<Pid> pids;
  for (const auto& observer : observers_) {
    if (observer->alive && observer->inRunLoop)
      pids.push_back(observer->pid);
  }
  return pids;
}

const SimAccessibility::Node* SimAccessibility::find(const Element& element) const {
  const auto id = idOf(element);
  if (!id)
    return nullptr;
  const auto found = nodes_.find(*id);
  if (found == nodes_.end() || !found->second.alive)
    return nullptr;
  return &found->second;
}

SimAccessibility::Node* SimAccessibility::find(const Element& element) {
  return const_cast<Node*>(std::as_const(*this).find(element));
}

void SimAccessibility::promptForTrust() {
  ++promptCount;
  if (grantTrustOnPrompt)
    trusted = true;
}

Element SimAccessibility::applicationElement(Pid pid) {
  return handle(applicationNode(pid));
}

void SimAccessibility::setMessagingTimeout(const Element& element, float seconds) {
  if (const auto id = idOf(element))
    messagingTimeouts[*id] = seconds;
}

std::optional<AttributeValue> SimAccessibility::computed(const Node& node,
                                                         Attribute attribute) const {
  if (node.isApplication && attribute == Attribute::kFocusedElement) {
    const auto focused = focusedNode(node.pid);
    if (!focused)
      return std::nullopt;
    return AttributeValue{handle(*focused)};
  }
  if (!node.text)
    return std::nullopt;
  const std::u16string& text = *node.text;
  switch (attribute) {
    case Attribute::kValue:
      return AttributeValue{common::fromUtf16(text)};
    case Attribute::kNumberOfCharacters:
      return AttributeValue{static_cast<std::int64_t>(text.size())};
    case Attribute::kSelectedTextRange:
      return AttributeValue{node.selection};
    case Attribute::kSelectedText:
      return AttributeValue{slice(text, node.selection)};
    default:
      return std::nullopt;
  }
}

std::optional<AttributeValue> SimAccessibility::readAttribute(const Element& element,
                                                              Attribute attribute) {
  const auto id = idOf(element);
  if (id)
    readLog.emplace_back(*id, attribute);
  const Node* node = find(element);
  if (node == nullptr || node->removed.count(attribute))
    return std::nullopt;
  const auto explicitValue = node->attributes.find(attribute);
  if (explicitValue != node->attributes.end())
    return explicitValue->second;
  return computed(*node, attribute);
}

std::optional<AttributeValue> SimAccessibility::readParameterized(const Element& element,
                                                                  ParameterizedAttribute attribute,
                                                                  const AttributeValue& parameter) {
  const Node* node = find(element);
  if (node == nullptr || attribute != ParameterizedAttribute::kStringForRange || !node->text ||
      !node->stringForRange) {
    return std::nullopt;
  }
  const auto* range = parameter.as<TextRange>();
  if (range == nullptr)
    return std::nullopt;
  const auto size = static_cast<std::int64_t>(node->text->size());
  // Like a real text view, a range outside the text is an error, not a shorter string.
  if (range->location < 0 || range->length < 0 || range->location + range->length > size) {
    return std::nullopt;
  }
  return AttributeValue{slice(*node->text, *range)};
}

std::optional<bool> SimAccessibility::isAttributeSettable(const Element& element,
                                                          Attribute attribute) {
  const Node* node = find(element);
  if (node == nullptr)
    return std::nullopt;
  const auto found = node->settable.find(attribute);
  if (found == node->settable.end())
    return false;
  return found->second;
}

bool SimAccessibility::writeAttribute(const Element& element, Attribute attribute,
                                      const AttributeValue& value) {
  Node* node = find(element);
  const auto id = idOf(element);
  if (node == nullptr)
    return false;
  writeLog.emplace_back(*id, attribute);
  const auto settable = node->settable.find(attribute);
  if (settable == node->settable.end() || settable->second != true)
    return false;
  node->attributes[attribute] = value;
  return true;
}

bool SimAccessibility::isEqual(const Element& a, const Element& b) {
  const auto left = idOf(a);
  const auto right = idOf(b);
  return left && right && *left == *right;
}

std::unique_ptr<AccessibilityObserver> SimAccessibility::createObserver(
    Pid pid, NotificationCallback callback) {
  if (failObserverCreation)
    return nullptr;
  auto state = std::make_shared<ObserverState>();
  state->pid = pid;
  state->callback = std::move(callback);
  std::erase_if(observers_, [](const auto& o) { return !o->alive; });
  observers_.push_back(state);
  return std::make_unique<SimObserver>(state);
}

}  // namespace caretlink::sim
