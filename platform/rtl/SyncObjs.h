#pragma once
// Waitable objects (events and mutexes), critical sections and waits on
// several objects at once. Time-outs follow the clock service (Clock.h).
//
// Named objects are shared inside this process only: a second object created
// with the same name opens the first one's state (its own reset mode and
// initial state are then ignored, as with the desktop's named objects).
// Events and mutexes share one namespace.
#include <sys/single_threaded.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "rtl/Clock.h"
#include "rtl/Threads.h"
#include "rtl/Types.h"

namespace rtl {

enum class TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

// A full barrier: the calling thread's earlier stores are seen before its
// later loads read, the handshake between a release that stores and then
// looks for a waiter and a waiter that counts itself and then looks again.
// GCC's ThreadSanitizer builds warn that a fence makes no happens-before
// edge in the sanitizer's model; none is asked of it (what a releaser wrote
// reaches the next owner by the release store and the taker's acquire), so
// the warning is off for this one fence.
inline void StoreLoadFence() {
#if defined(__SANITIZE_THREAD__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wtsan"
#endif
  __atomic_thread_fence(__ATOMIC_SEQ_CST);
#if defined(__SANITIZE_THREAD__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
}

namespace detail {
struct WaitableState;

// What a take and a release of a mutex that nobody waits for touch, in the
// state every handle of the mutex shares. The owner is atomic so that such a
// take and release run without WaitLock(), as cheap as a plain lock. The
// lock-free release must still wake a waiter: a waiter counts itself in
// `waiting` and then looks at the owner again before it sleeps, while the
// release clears the owner and then reads `waiting` (the waiter's count and
// look sequentially consistent, the release's store and read ordered by a
// fence, so at least one side sees the other); a release that sees a waiter
// takes WaitLock() to notify, which it only gets once the waiter sleeps.
struct MutexCore {
  std::atomic<TThreadID> owner{0};
  int count = 0;  // only the owner touches it
  // The thread whose list of held mutexes has this one: taken again by
  // that thread, it is not looked up again. Cleared when that thread ends,
  // as a new thread may get its id.
  std::atomic<TThreadID> rememberedBy{0};
  std::atomic<bool> abandonedFlag{false};
  std::atomic<int> waiting{0};
};
}  // namespace detail

// Base of the objects a thread can wait on.
class THandleObject {
 public:
  virtual ~THandleObject();
  THandleObject(const THandleObject&) = delete;
  THandleObject& operator=(const THandleObject&) = delete;

  // Waits up to timeoutMs (INFINITE: no limit; 0: only polls). An event is
  // signalled (an automatic-reset one is reset by the wait that ends); a
  // mutex is then owned by the caller. wrAbandoned: a mutex whose owner thread
  // ended without releasing it; the caller owns it now.
  TWaitResult WaitFor(Cardinal timeoutMs = INFINITE);
  const AnsiString& Name() const { return name_; }
  // True when a named object of this name existed already and was opened.
  bool OpenedExisting() const { return openedExisting_; }

 protected:
  THandleObject() = default;
  // Takes fresh as the state, or, for a name already in use, the existing
  // object's state (raising EOSError when that is of another kind).
  void Attach(const AnsiString& name, std::shared_ptr<detail::WaitableState> fresh);
  std::shared_ptr<detail::WaitableState> state_;

 private:
  friend TWaitResult WaitForMultiple(std::span<THandleObject* const>, bool, Cardinal, int*);
  AnsiString name_;
  bool openedExisting_ = false;
};

enum class EventReset { Manual, Automatic };

// A manual- or automatic-reset event. A manual-reset event stays signalled
// until ResetEvent and releases every waiter; an automatic-reset one releases
// one waiter and resets itself.
class TEvent : public THandleObject {
 public:
  explicit TEvent(EventReset reset = EventReset::Manual, bool initialState = false,
                  const AnsiString& name = {});
  // The desktop's argument order: manual reset, initial state, name.
  TEvent(bool manualReset, bool initialState, const AnsiString& name = {});
  void SetEvent();
  void ResetEvent();
  // Current state without consuming it (for tests and diagnostics).
  bool IsSet() const;
};

// A manual-reset event, not signalled at creation.
class TSimpleEvent : public TEvent {
 public:
  TSimpleEvent() : TEvent(EventReset::Manual, false) {}
};

// A mutex that can be waited on together with events. Recursive for its owner
// thread. A thread that ends while owning it abandons it: the next wait
// reports wrAbandoned and takes ownership.
class TMutex : public THandleObject {
 public:
  explicit TMutex(bool initialOwner = false, const AnsiString& name = {});
  // Waits without limit; raises EOSError when the wait fails.
  void Acquire();
  // WaitFor(0): takes the mutex when it is free or already the caller's.
  // Inline, as the document lock takes it this way at every outermost lock.
  TWaitResult TryAcquire();
  // Releases one level of ownership; raises EOSError "Attempt to release
  // mutex not owned by caller." when the caller does not own it. True when
  // this gave the mutex up: past a full barrier when other threads run, so
  // a caller's own stores made before the call are seen by a thread that
  // stores and then looks (sequentially consistent) as surely as the
  // release itself, and a caller that must wake such a thread need not
  // fence again.
  bool Release();

 private:
  [[noreturn]] static void RaiseNotOwned();
  void WakeWaiters();
  detail::MutexCore* core_;  // in state_, which lives as long as this
};

inline TWaitResult TMutex::TryAcquire() {
  detail::MutexCore& m = *core_;
  const TThreadID tid = CurrentThreadId();
  const TThreadID owner = m.owner.load(std::memory_order_relaxed);
  if (owner == tid) {
    ++m.count;
    return TWaitResult::wrSignaled;
  }
  // Free, and this thread has held it before (so it need not be added to the
  // thread's list of held mutexes): the whole take is one exchange.
  if (owner == 0 && m.rememberedBy.load(std::memory_order_relaxed) == tid) {
    bool took;
    if (__libc_single_threaded) {
      // No other thread can look: a plain store does, as the C library's
      // own mutexes do while the process has one thread.
      m.owner.store(tid, std::memory_order_relaxed);
      took = true;
    } else {
      TThreadID expected = 0;
      took = m.owner.compare_exchange_strong(expected, tid, std::memory_order_acquire);
    }
    if (took) {
      m.count = 1;
      if (m.abandonedFlag.load(std::memory_order_relaxed)) [[unlikely]]
        return m.abandonedFlag.exchange(false) ? TWaitResult::wrAbandoned : TWaitResult::wrSignaled;
      return TWaitResult::wrSignaled;
    }
  }
  return WaitFor(0);
}

inline bool TMutex::Release() {
  detail::MutexCore& m = *core_;
  if (m.owner.load(std::memory_order_relaxed) != CurrentThreadId() || m.count == 0) [[unlikely]]
    RaiseNotOwned();
  if (--m.count > 0) return false;
  if (__libc_single_threaded) {
    // Nobody can wait for it: a waiter is another thread.
    m.owner.store(0, std::memory_order_relaxed);
    return true;
  }
  // The fence, not a sequentially consistent store, orders the owner's
  // clearing before the look at `waiting`: it orders the caller's earlier
  // stores the same way at no further cost (the document lock's count).
  m.owner.store(0, std::memory_order_release);
  StoreLoadFence();
  if (m.waiting.load(std::memory_order_relaxed) > 0) WakeWaiters();
  return true;
}

// A lock for short sections; recursive for its owner, like the desktop's.
class TCriticalSection {
 public:
  TCriticalSection() = default;
  TCriticalSection(const TCriticalSection&) = delete;
  TCriticalSection& operator=(const TCriticalSection&) = delete;
  void Enter() { m_.lock(); }
  void Leave() { m_.unlock(); }
  bool TryEnter() { return m_.try_lock(); }
  void Acquire() { Enter(); }
  void Release() { Leave(); }

 private:
  std::recursive_mutex m_;
};

// Holds a critical section for a scope.
class TCriticalSectionGuard {
 public:
  explicit TCriticalSectionGuard(TCriticalSection& cs) : cs_(cs) { cs_.Enter(); }
  ~TCriticalSectionGuard() { cs_.Leave(); }
  TCriticalSectionGuard(const TCriticalSectionGuard&) = delete;
  TCriticalSectionGuard& operator=(const TCriticalSectionGuard&) = delete;

 private:
  TCriticalSection& cs_;
};

// Owns a TMutex for a scope (acquired without time limit).
class TMutexGuard {
 public:
  explicit TMutexGuard(TMutex& m) : m_(m) { m_.Acquire(); }
  ~TMutexGuard() { m_.Release(); }
  TMutexGuard(const TMutexGuard&) = delete;
  TMutexGuard& operator=(const TMutexGuard&) = delete;

 private:
  TMutex& m_;
};

// Waits on several objects. waitAll false: ends when any is signalled; the
// first signalled in list order is taken and its index stored in
// *signaledIndex. waitAll true: ends when all are signalled at one instant,
// and takes all of them together (*signaledIndex = 0). Returns wrTimeout
// after timeoutMs, wrAbandoned (with the index) when the object taken is an
// abandoned mutex, wrError for an empty list or a null entry.
TWaitResult WaitForMultiple(std::span<THandleObject* const> objects, bool waitAll,
                            Cardinal timeoutMs, int* signaledIndex = nullptr);

}  // namespace rtl
