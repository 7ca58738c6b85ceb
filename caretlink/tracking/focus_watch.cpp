#include "caretlink/tracking/focus_watch.h"

#include "caretlink/tracking/inspection.h"

namespace caretlink {

void clearObserver(Context& context) {
  if (context.state.axObserver)
    context.state.axObserver->removeFromRunLoop();
  context.state.axObserver.reset();
}

void watch(Context& context, const Target& target) {
  clearObserver(context);
  Accessibility& ax = context.platform.accessibility;
  auto observer = ax.createObserver(target.pid, [&context](Notification notification) {
    onAccessibilityNotification(context, notification);
  });
  if (!observer)
    return;
  observer->addNotification(ax.applicationElement(target.pid),
                            Notification::kFocusedElementChanged);
  observer->addNotification(target.element, Notification::kSelectedTextChanged);
  observer->addToRunLoop();
  context.state.axObserver = std::move(observer);
}

void onAccessibilityNotification(Context& context, Notification notification) {
  State& state = context.state;
  // A delivery in progress causes these changes itself.
  if (state.inOperation)
    return;
  state.target.reset();
  if (notification == Notification::kFocusedElementChanged && state.inputElement) {
    const auto element =
        focused(context.platform.accessibility, context.platform.workspace, state.inputPid);
    if (!element || !context.platform.accessibility.isEqual(*element, state.inputElement)) {
      state.inputElement.reset();
    }
  }
}

void onAppActivated(Context& context, std::optional<Pid> activated) {
  if (!activated)
    return;
  State& state = context.state;
  if (*activated != state.hostPid && *activated != state.inputPid)
    state.inputElement.reset();
  if (state.target && *activated != state.hostPid && *activated != state.target->pid) {
    state.target.reset();
    clearObserver(context);
  }
}

}  // namespace caretlink
