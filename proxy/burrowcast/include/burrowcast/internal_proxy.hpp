#pragma once
// The program's side of the tool server connection, through which every outgoing notification
// leaves. A send queues the message, connects when there is no connection yet (on the caller's
// thread; every send while unconnected tries again), and hands everything queued to the proxy
// thread, which frames and writes it and answers the server's requests. The caller never waits
// for another caller and never learns whether a message went out.
//
// The program uses one proxy for 127.0.0.1:1985 (`InternalProxy::global`); tests make their own.

#include <chrono>
#include <cstddef>
#include <mutex>

#include "burrowcast/bidirectional_proxy.hpp"
#include "burrowcast/jrpc.hpp"
#include "burrowcast/once_nonlock.hpp"
#include "burrowcast/pending_queue.hpp"
#include "burrowcast/socket.hpp"

namespace burrowcast {

class InternalProxy {
 public:
  // Messages kept while there is no connection; beyond it the oldest are dropped.
  static constexpr size_t kPendingLimit = 10000;
  // Messages waiting for the proxy thread once connected; beyond it each new one is dropped with
  // a line.
  static constexpr size_t kOutgoingLimit = kPendingLimit;

  // Makes the first connection attempt before returning. Requests are answered from the
  // program's tool registry; a server that takes no byte of a write for `write_stall_limit`
  // loses the connection.
  explicit InternalProxy(Endpoint endpoint, std::chrono::milliseconds write_stall_limit = kWriteStallLimit);
  InternalProxy(const InternalProxy&) = delete;
  InternalProxy& operator=(const InternalProxy&) = delete;
  // Dropping a connected proxy ends its thread (the outgoing channel disconnects), which closes
  // the connection. The program's proxy is never dropped.
  ~InternalProxy() = default;

  // The program's proxy for 127.0.0.1:1985, created by the first call and never destroyed.
  static InternalProxy& global();

  void send(Notification message);

  bool is_connected() { return connection_.get() != nullptr; }
  // Messages handed to the proxy thread and not yet taken by it.
  size_t outgoing_queued();

 private:
  void try_connect();

  Endpoint endpoint_;
  std::chrono::milliseconds write_stall_limit_;
  PendingQueue pending_;
  OnceNonLock<OutgoingSender> connection_;
  std::mutex send_mutex_;  // only ever try-locked: whoever holds it moves the queue into its batch
};

// Sends on the program's proxy.
void internal_proxy_send(Notification message);

}  // namespace burrowcast
