#include "caretlink/platform/linux/atspi_session.h"

#include <atspi/atspi.h>

#include <cstdlib>
#include <string>

namespace caretlink {
namespace {

constexpr const char* kBusLauncher = "org.a11y.Bus";
constexpr const char* kBusLauncherPath = "/org/a11y/bus";
// Answers from the bus launcher come quickly or not at all; a second is plenty.
constexpr int kLauncherTimeoutMs = 1000;

bool hasValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

void dropMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// Finds the accessibility bus the way toolkits do (asking the bus launcher on the session
// bus), but with a deadline, and hands the answer to libatspi through AT_SPI_BUS_ADDRESS.
// Left to itself libatspi first trusts the AT_SPI_BUS property on the X root window, which a
// launcher that has gone away leaves behind, then asks the launcher without any timeout.
bool locateAccessibilityBus(GDBusConnection* sessionBus) {
  if (hasValue("AT_SPI_BUS_ADDRESS"))
    return true;
  ErrorSlot error;
  GVariantPtr reply(g_dbus_connection_call_sync(
      sessionBus, kBusLauncher, kBusLauncherPath, "org.a11y.Bus", "GetAddress", nullptr,
      G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, kLauncherTimeoutMs, nullptr, error.out()));
  if (!reply)
    return false;
  const gchar* address = nullptr;
  g_variant_get(reply.get(), "(&s)", &address);
  if (address == nullptr || *address == '\0')
    return false;
  // Called once while the program starts, before any other thread exists.
  return ::setenv("AT_SPI_BUS_ADDRESS", address, 0) == 0;
}

// libatspi keeps one connection per process and cannot connect again after a failed start
// (its later calls abort when there is no bus), so the outcome is settled once.
bool initialiseLibatspiOnce(GMainContext* context) {
  static bool connected = false;
  if (connected)
    return true;
  if (atspi_init() != 0) {
    // Undo the half-done start so that a later attempt begins afresh.
    atspi_exit();
    return false;
  }
  connected = true;
  atspi_set_main_context(context);
  return true;
}

}  // namespace

std::unique_ptr<AtspiSession> AtspiSession::connect(GMainContext* context) {
  // Without a session bus address GDBus and libdbus would try to autolaunch a bus of their
  // own; there is no desktop session to talk to then.
  if (!hasValue("DBUS_SESSION_BUS_ADDRESS"))
    return nullptr;
  ErrorSlot error;
  GObjectPtr<GDBusConnection> sessionBus(g_dbus_connection_new_for_address_sync(
      std::getenv("DBUS_SESSION_BUS_ADDRESS"),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, error.out()));
  if (!sessionBus)
    return nullptr;
  std::unique_ptr<AtspiSession> session(new AtspiSession(std::move(sessionBus)));
  if (!locateAccessibilityBus(session->sessionBus_.get()))
    return nullptr;
  if (!initialiseLibatspiOnce(context))
    return nullptr;
  return session;
}

AtspiSession::AtspiSession(GObjectPtr<GDBusConnection> sessionBus)
    : sessionBus_(std::move(sessionBus)) {
  // libatspi reports bus errors and vanished applications through g_warning; every one of
  // them reaches the program as a failed call, so the messages themselves are dropped.
  const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK);
  defaultDomainLogHandler_ = g_log_set_handler(nullptr, levels, dropMessage, nullptr);
  dbindLogHandler_ = g_log_set_handler("dbind", levels, dropMessage, nullptr);
}

AtspiSession::~AtspiSession() {
  g_log_remove_handler(nullptr, defaultDomainLogHandler_);
  g_log_remove_handler("dbind", dbindLogHandler_);
  g_dbus_connection_close_sync(sessionBus_.get(), nullptr, nullptr);
}

std::optional<bool> AtspiSession::accessibilityEnabled() {
  ErrorSlot error;
  GVariantPtr reply(g_dbus_connection_call_sync(
      sessionBus_.get(), kBusLauncher, kBusLauncherPath, "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", "org.a11y.Status", "IsEnabled"), G_VARIANT_TYPE("(v)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kLauncherTimeoutMs, nullptr, error.out()));
  if (!reply)
    return std::nullopt;
  GVariant* inner = nullptr;
  g_variant_get(reply.get(), "(v)", &inner);
  GVariantPtr value(inner);
  if (!g_variant_is_of_type(value.get(), G_VARIANT_TYPE_BOOLEAN))
    return std::nullopt;
  return g_variant_get_boolean(value.get()) != FALSE;
}

bool AtspiSession::enableAccessibility() {
  ErrorSlot error;
  GVariantPtr reply(g_dbus_connection_call_sync(
      sessionBus_.get(), kBusLauncher, kBusLauncherPath, "org.freedesktop.DBus.Properties", "Set",
      g_variant_new("(ssv)", "org.a11y.Status", "IsEnabled", g_variant_new_boolean(TRUE)), nullptr,
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kLauncherTimeoutMs, nullptr, error.out()));
  return reply != nullptr;
}

}  // namespace caretlink
