/*
 * Turns log records into notifications for the tool server and hands them to the internal proxy;
 * the record's text is the only params.
 */
#include "burrowcast/forwarding_logger.hpp"

#include "platform/debug_format.hpp"

namespace burrowcast {

Notification ledgerline_new_notification() { return Notification{"2.0", "burrowcast/ledgerline/new", std::nullopt}; }

Notification ledgerline_record_notification(const ledgerline::LogRecord& record) {
  return Notification{"2.0", "burrowcast/ledgerline/record", Json(record.text())};
}

void ForwardingLogger::fmt(platform::DebugFormatter& f) const { f.write("ForwardingLogger"); }

void ForwardingLogger::log_record(ledgerline::LogRecord record) {
  // A logger without a proxy of its own uses the process-wide one.
  InternalProxy& proxy = proxy_ ? *proxy_ : InternalProxy::global();
  proxy.send(ledgerline_record_notification(record));
}

}  // namespace burrowcast
