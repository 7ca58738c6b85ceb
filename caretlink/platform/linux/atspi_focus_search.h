// Which element of an application has keyboard focus. AT-SPI has no "focused element"
// property, so the answer is pieced together from what is known cheaply first: the element
// that last reported gaining focus, then the Collection interface's match on the focused
// state, then a bounded walk over the showing part of the tree.
#pragma once

#include <atspi/atspi.h>

#include "caretlink/platform/linux/atspi_handles.h"
#include "caretlink/platform/linux/atspi_reads.h"

namespace caretlink {

// remembered: the element the application last reported gaining focus, or null. When no
// element carries the focused state (the application's window is not active, so the toolkit
// has cleared it) the remembered element is the answer while it still shows: it is where
// the focus returns when the window is activated again.
GObjectPtr<AtspiAccessible> findFocusedDescendant(AtspiAccessible* application,
                                                  AtspiAccessible* remembered,
                                                  const CallDeadline& deadline);

}  // namespace caretlink
