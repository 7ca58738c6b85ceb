#include "caretlink/platform/linux/wayland_glib_source.h"

namespace caretlink {
namespace {

// How often transfers under way are served while the loop has nothing else to do.
constexpr gint kTransferTickMilliseconds = 5;

struct WaylandSource {
  GSource base;
  WaylandConnection* connection;
  gpointer fdTag;
};

WaylandConnection& connectionOf(GSource* source) {
  return *reinterpret_cast<WaylandSource*>(source)->connection;
}

gboolean waylandSourcePrepare(GSource* source, gint* timeout) {
  wl_display* display = connectionOf(source).display();
  *timeout = connectionOf(source).watching() ? kTransferTickMilliseconds : -1;
  // Events already read into the queue must be handled before the loop sleeps.
  if (wl_display_prepare_read(display) != 0)
    return TRUE;
  wl_display_cancel_read(display);
  wl_display_flush(display);
  return FALSE;
}

gboolean waylandSourceCheck(GSource* source) {
  auto* wayland = reinterpret_cast<WaylandSource*>(source);
  return (g_source_query_unix_fd(source, wayland->fdTag) & (G_IO_IN | G_IO_HUP | G_IO_ERR)) != 0 ||
         wayland->connection->watching();
}

gboolean waylandSourceDispatch(GSource* source, GSourceFunc, gpointer) {
  WaylandConnection& connection = connectionOf(source);
  // One poll without waiting: reads the socket, handles the events, serves the transfers.
  connection.dispatchUntil([] { return false; }, 0);
  return connection.lost() ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

GSourceFuncs waylandSourceFuncs = {
    waylandSourcePrepare, waylandSourceCheck, waylandSourceDispatch, nullptr, nullptr, nullptr};

}  // namespace

WaylandGlibSource::WaylandGlibSource(WaylandConnection& connection, GMainContext* context)
    : source_(g_source_new(&waylandSourceFuncs, sizeof(WaylandSource))) {
  auto* wayland = reinterpret_cast<WaylandSource*>(source_);
  wayland->connection = &connection;
  wayland->fdTag = g_source_add_unix_fd(source_, wl_display_get_fd(connection.display()),
                                        static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR));
  g_source_attach(source_, context);
}

WaylandGlibSource::~WaylandGlibSource() {
  g_source_destroy(source_);
  g_source_unref(source_);
}

}  // namespace caretlink
