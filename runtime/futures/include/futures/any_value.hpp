#pragma once
// AnyValue: an owned value of any (move-only is fine) type that remembers its type, so that a value
// passed through a type-erased path can be taken back out as what it is.

#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

#include "platform/fatal.hpp"
#include "platform/recycled_memory.hpp"

namespace futures {

class AnyValue {
 public:
  AnyValue() = default;  // holds nothing

  template <class T>
  static AnyValue of(T value) {
    AnyValue any;
    any.holder_ = std::make_unique<Holder<T>>(std::move(value));
    return any;
  }

  AnyValue(AnyValue&&) noexcept = default;
  AnyValue& operator=(AnyValue&&) noexcept = default;

  bool has_value() const { return holder_ != nullptr; }
  const std::type_info& type() const { return holder_ ? holder_->type() : typeid(void); }

  template <class T>
  bool is() const {
    return holder_ && holder_->type() == typeid(T);
  }

  // The value as T; asking for another type is a fatal stop naming both.
  template <class T>
  T& get() {
    check<T>();
    return static_cast<Holder<T>*>(holder_.get())->value;
  }
  template <class T>
  const T& get() const {
    check<T>();
    return static_cast<const Holder<T>*>(holder_.get())->value;
  }
  template <class T>
  T take() {
    T value = std::move(get<T>());
    holder_.reset();
    return value;
  }

 private:
  // Recycled memory: a value is often boxed on one thread (a pool worker finishing a task) and
  // released on another.
  struct HolderBase : platform::Recycled {
    virtual ~HolderBase() = default;
    virtual const std::type_info& type() const = 0;
  };
  template <class T>
  struct Holder final : HolderBase {
    explicit Holder(T v) : value(std::move(v)) {}
    const std::type_info& type() const override { return typeid(T); }
    T value;
  };

  template <class T>
  void check() const {
    if (!is<T>()) {
      platform::fatal(std::string("AnyValue holds ") + type().name() + ", not " + typeid(T).name());
    }
  }

  std::unique_ptr<HolderBase> holder_;
};

}  // namespace futures
