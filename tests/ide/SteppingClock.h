#pragma once
// A slow machine's page open, the same on any machine: each reading of the
// clock by the thread that made it is a fixed step later than the one
// before. The program's other threads read the time without moving it on:
// they read the clock far more often (a spelling pass between its slices),
// and a wait of the window's thread on them would run out at once.
#include <atomic>
#include <cstdint>
#include <thread>

#include "rtl/Clock.h"

namespace idetest {

class SteppingClock final : public rtl::ClockService {
 public:
  explicit SteppingClock(uint64_t aStepMs) : step_(aStepMs) {}
  uint64_t MonotonicMs() override {
    if (std::this_thread::get_id() != owner_) return now_.load();
    return now_.fetch_add(step_) + step_;
  }
  int64_t WallUnixMs() override { return static_cast<int64_t>(now_.load()); }
  bool RealTime() const override { return true; }

 private:
  const uint64_t step_;
  const std::thread::id owner_ = std::this_thread::get_id();
  std::atomic<uint64_t> now_{1000000};
};

}  // namespace idetest
