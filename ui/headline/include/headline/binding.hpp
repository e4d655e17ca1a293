#pragma once
// A value shared by one view and the code that feeds it. Copies of a Binding are handles to the same
// record. Sending is allowed only while the owning view is inside the update pass; a send that
// changes the value marks the identifier dirty, and the view takes the value in its next update.
// The value's lock is only ever tried: the update pass never waits, and contention is a fatal stop.

#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "headline/binding_identifier.hpp"
#include "platform/fatal.hpp"

namespace headline {

template <class T>
class Binding {
 public:
  explicit Binding(T value) : record_(std::make_shared<Record>(std::move(value))) {}

  // Stores a new value; an equal value changes nothing and marks nothing dirty. Fatal outside the
  // update pass ("Not allowed to send to identifier {id}") and when the lock is busy or poisoned.
  void send(T value) const {
    BindingIdentifier& identifier = record_->identifier;
    if (!identifier.open) platform::fatal("Not allowed to send to identifier " + std::to_string(identifier.id));
    Locked locked(*record_);
    if (record_->value == value) return;
    record_->value = std::move(value);
    identifier.dirty = true;
  }

  // A copy of the current value; fatal when the lock is busy or poisoned.
  T get() const {
    Locked locked(*record_);
    return record_->value;
  }

  BindingIdentifier& identifier() const { return record_->identifier; }

 private:
  struct Record {
    explicit Record(T initial) : value(std::move(initial)) { identifier.id = next_binding_identifier(); }
    BindingIdentifier identifier;
    std::mutex mutex;
    // Set when an exception left the lock while the value was half-changed.
    bool poisoned = false;
    T value;
  };

  // A try-lock that never waits: busy or poisoned is a fatal stop.
  class Locked {
   public:
    explicit Locked(Record& record) : record_(record), exceptions_(std::uncaught_exceptions()) {
      if (!record_.mutex.try_lock()) platform::fatal_error_value("WouldBlock");
      if (record_.poisoned) {
        record_.mutex.unlock();
        platform::fatal_error_value("Poisoned");
      }
    }
    ~Locked() {
      if (std::uncaught_exceptions() > exceptions_) record_.poisoned = true;
      record_.mutex.unlock();
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

   private:
    Record& record_;
    int exceptions_;
  };

  std::shared_ptr<Record> record_;
};

}  // namespace headline
