#pragma once
// The logger that forwards every log record to the tool server as the notification
// "burrowcast/ledgerline/record", whose params are the record's text: its parts joined, exactly as
// the standard-error logger writes them but without the newline. Delivery is the proxy's affair;
// the logger never logs about itself, so forwarding cannot recurse.
//
// The program adds one behind the standard-error logger:
//   burrowcast::internal_proxy_send(burrowcast::ledgerline_new_notification());
//   ledgerline::add_global_logger(std::make_shared<burrowcast::ForwardingLogger>());

#include "burrowcast/internal_proxy.hpp"
#include "burrowcast/jrpc.hpp"
#include "ledgerline/logger.hpp"

namespace burrowcast {

// "burrowcast/ledgerline/new", without params: the program sends it once, before any record.
Notification ledgerline_new_notification();

// "burrowcast/ledgerline/record" with the record's text.
Notification ledgerline_record_notification(const ledgerline::LogRecord& record);

class ForwardingLogger final : public ledgerline::Logger {
 public:
  // Forwards through the program's proxy, created by the first record if nothing made it before.
  ForwardingLogger() = default;
  // Forwards through `proxy`, which must outlive the logger.
  explicit ForwardingLogger(InternalProxy& proxy) : proxy_(&proxy) {}

  void fmt(platform::DebugFormatter& f) const override;
  void log_record(ledgerline::LogRecord record) override;

 private:
  InternalProxy* proxy_ = nullptr;  // none: the program's proxy
};

}  // namespace burrowcast
