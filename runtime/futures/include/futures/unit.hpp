#pragma once

namespace futures {

// The value of a future that completes with nothing (in place of void, which cannot be stored).
struct Unit {
  friend bool operator==(Unit, Unit) { return true; }
};

}  // namespace futures
