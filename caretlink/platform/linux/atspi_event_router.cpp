#include "caretlink/platform/linux/atspi_event_router.h"

#include <algorithm>
#include <cstring>

namespace caretlink {
namespace {

constexpr const char* kFocusEvent = "object:state-changed:focused";
constexpr const char* kSelectionEvent = "object:text-selection-changed";
constexpr const char* kCaretEvent = "object:text-caret-moved";
constexpr const char* kApplicationRootPath = "/org/a11y/atspi/accessible/root";

struct EventFree {
  void operator()(AtspiEvent* event) const { g_boxed_free(ATSPI_TYPE_EVENT, event); }
};

bool hasType(const AtspiEvent& event, const char* type) {
  return event.type != nullptr && std::strcmp(event.type, type) == 0;
}

}  // namespace

AtspiIdentity identityOf(AtspiAccessible* accessible) {
  if (accessible == nullptr)
    return {};
  const AtspiObject& object = accessible->parent;
  if (object.app == nullptr || object.app->bus_name == nullptr || object.path == nullptr)
    return {};
  return {object.app->bus_name, object.path};
}

AtspiEventRouter::AtspiEventRouter(GlibRunLoop& loop)
    : loop_(loop), listener_(atspi_event_listener_new(onEvent, this, nullptr)) {
  // Registering also tells every application (through the registry) to send these events;
  // toolkit bridges send nothing nobody listens to.
  for (const char* type : {kFocusEvent, kSelectionEvent, kCaretEvent}) {
    ErrorSlot error;
    if (atspi_event_listener_register(listener_.get(), type, error.out()))
      registeredTypes_.emplace_back(type);
  }
}

AtspiEventRouter::~AtspiEventRouter() {
  for (const auto& type : registeredTypes_) {
    ErrorSlot error;
    atspi_event_listener_deregister(listener_.get(), type.c_str(), error.out());
  }
  for (const auto& observer : observers_)
    observer->alive = false;
}

void AtspiEventRouter::add(std::shared_ptr<AtspiObserverState> observer) {
  std::erase_if(observers_, [](const auto& o) { return !o->alive; });
  observers_.push_back(std::move(observer));
}

AtspiAccessible* AtspiEventRouter::lastFocused(const std::string& busName) const {
  const auto found = lastFocused_.find(busName);
  return found == lastFocused_.end() ? nullptr : found->second.get();
}

void AtspiEventRouter::rememberFocus(AtspiAccessible* accessible) {
  const AtspiIdentity identity = identityOf(accessible);
  if (!identity.empty())
    lastFocused_[identity.busName] = retainObject(accessible);
}

void AtspiEventRouter::onEvent(AtspiEvent* event, void* self) {
  // The event is ours to free. This may run inside another AT-SPI call (libatspi serves
  // events while it waits for a reply), so it only reads the event and queues work.
  const std::unique_ptr<AtspiEvent, EventFree> owned(event);
  if (owned)
    static_cast<AtspiEventRouter*>(self)->handle(*owned);
}

void AtspiEventRouter::handle(const AtspiEvent& event) {
  const AtspiIdentity source = identityOf(event.source);
  if (source.empty())
    return;
  if (hasType(event, kFocusEvent)) {
    // Only a gain names the new focus; a loss also happens when the window is deactivated,
    // which leaves the application's focused element as it was.
    if (event.detail1 == 0)
      return;
    const bool changed = identityOf(lastFocused(source.busName)) != source;
    rememberFocus(event.source);
    if (changed)
      deliver({source.busName, kApplicationRootPath}, Notification::kFocusedElementChanged);
    return;
  }
  if (hasType(event, kSelectionEvent) || hasType(event, kCaretEvent))
    deliver(source, Notification::kSelectedTextChanged);
}

void AtspiEventRouter::deliver(const AtspiIdentity& source, Notification notification) {
  for (const auto& observer : observers_) {
    if (!observer->alive || !observer->inRunLoop)
      continue;
    if (!observer->registrations.count({source.busName, source.path, notification}))
      continue;
    std::weak_ptr<AtspiObserverState> weak = observer;
    loop_.deliverAsSource([weak, notification] {
      const auto state = weak.lock();
      if (state && state->alive && state->inRunLoop)
        state->callback(notification);
    });
  }
}

}  // namespace caretlink
