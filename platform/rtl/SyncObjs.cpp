#include "rtl/SyncObjs.h"

#include <sys/single_threaded.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <utility>

#include "rtl/Exceptions.h"
#include "rtl/Threads.h"

namespace rtl {
namespace detail {

// State of one waitable object, shared by every handle opened on it. Guarded
// by WaitLock(), except a mutex's owner, which an uncontended take and
// release change without the lock (see MutexState).
struct WaitableState {
  enum class Kind { Event, Mutex };
  explicit WaitableState(Kind k) : kind(k) {}
  virtual ~WaitableState() = default;
  // Whether a wait by thread tid would end now.
  virtual bool Ready(TThreadID tid) const = 0;
  // Takes the object for tid when it is ready (resets an automatic event,
  // owns a mutex); false when it is not. *abandoned: the object was an
  // abandoned mutex.
  virtual bool TryTake(TThreadID tid, bool* abandoned) = 0;
  // Gives back what a TryTake of the same wait took.
  virtual void Untake() = 0;
  // A waiter registers its condition variable here (WaitLock held).
  virtual void AddWaiter(std::condition_variable* cv) { waiters.push_back(cv); }
  virtual void RemoveWaiter(std::condition_variable* cv) {
    if (auto it = std::find(waiters.begin(), waiters.end(), cv); it != waiters.end()) waiters.erase(it);
  }
  void Notify() {
    for (auto* cv : waiters) cv->notify_all();
  }
  const Kind kind;
  std::vector<std::condition_variable*> waiters;
};

struct EventState final : WaitableState {
  EventState(bool manualReset, bool initial) : WaitableState(Kind::Event), manual(manualReset), signaled(initial) {}
  bool Ready(TThreadID) const override { return signaled; }
  bool TryTake(TThreadID, bool* abandoned) override {
    *abandoned = false;
    if (!signaled) return false;
    if (!manual) signaled = false;
    return true;
  }
  void Untake() override { signaled = true; }
  bool manual;
  bool signaled;
};

struct MutexState;

// The mutexes the calling thread has owned and that still live, so that
// those it still owns when it ends can be marked abandoned. An entry stays
// after the release: taking the same mutex again then costs no allocation.
struct HeldMutexes {
  std::vector<std::pair<MutexState*, std::weak_ptr<MutexState>>> held;
  size_t last = 0;  // the entry found last
  void Remember(MutexState* m);
  ~HeldMutexes();
};
thread_local HeldMutexes t_held;

// See MutexCore for how a take and a release nobody waits for go without
// WaitLock().
struct MutexState final : WaitableState, MutexCore, std::enable_shared_from_this<MutexState> {
  MutexState() : WaitableState(Kind::Mutex) {}
  bool Ready(TThreadID tid) const override {
    const TThreadID o = owner.load();
    return o == 0 || o == tid;
  }
  bool TryTake(TThreadID tid, bool* abandoned) override { return TryTakeMutex(tid, abandoned); }
  // Inlined: every outermost take of the document lock comes through here.
  [[gnu::always_inline]] bool TryTakeMutex(TThreadID tid, bool* abandoned) {
    *abandoned = false;
    if (owner.load(std::memory_order_relaxed) == tid) {
      ++count;
      return true;
    }
    if (__libc_single_threaded) {
      // No other thread can look: a plain store does, as the C library's
      // own mutexes do while the process has one thread.
      if (owner.load(std::memory_order_relaxed) != 0) return false;
      owner.store(tid, std::memory_order_relaxed);
    } else {
      TThreadID expected = 0;
      // Sequentially consistent: a waiter's failed take is the look at the
      // owner that a release's fence is ordered against (MutexCore).
      if (!owner.compare_exchange_strong(expected, tid, std::memory_order_seq_cst)) return false;
    }
    count = 1;
    if (rememberedBy.load(std::memory_order_relaxed) != tid) {
      t_held.Remember(this);
      rememberedBy.store(tid, std::memory_order_relaxed);
    }
    if (abandonedFlag.load(std::memory_order_relaxed)) *abandoned = abandonedFlag.exchange(false);
    return true;
  }
  void Untake() override {
    if (--count == 0) owner.store(0);
  }
  void AddWaiter(std::condition_variable* cv) override {
    WaitableState::AddWaiter(cv);
    waiting.fetch_add(1);
  }
  void RemoveWaiter(std::condition_variable* cv) override {
    WaitableState::RemoveWaiter(cv);
    waiting.fetch_sub(1);
  }
};

void HeldMutexes::Remember(MutexState* m) {
  if (last < held.size() && held[last].first == m && !held[last].second.expired()) return;
  for (size_t i = 0; i < held.size(); ++i)
    if (held[i].first == m && !held[i].second.expired()) {
      last = i;
      return;
    }
  std::erase_if(held, [](const auto& h) { return h.second.expired(); });
  held.emplace_back(m, m->weak_from_this());
  last = held.size() - 1;
}

HeldMutexes::~HeldMutexes() {
  if (held.empty()) return;
  // CurrentThreadId may rely on thread-local storage already gone.
  auto tid = TThreadID(syscall(SYS_gettid));
  std::lock_guard<std::mutex> lk(WaitLock());
  for (auto& h : held) {
    auto m = h.second.lock();
    if (!m) continue;
    TThreadID mine = tid;
    m->rememberedBy.compare_exchange_strong(mine, 0, std::memory_order_relaxed);
    if (m->owner.load() == tid) {
      m->count = 0;
      m->abandonedFlag.store(true, std::memory_order_relaxed);
      m->owner.store(0);
      m->Notify();
    }
  }
}

namespace {

std::map<AnsiString, std::weak_ptr<WaitableState>>& Names() {
  static std::map<AnsiString, std::weak_ptr<WaitableState>> names;
  return names;
}

}  // namespace
}  // namespace detail

using detail::WaitableState;

THandleObject::~THandleObject() {
  if (name_.empty() || !state_) return;
  std::lock_guard<std::mutex> lk(detail::WaitLock());
  if (state_.use_count() == 1) detail::Names().erase(name_);
}

void THandleObject::Attach(const AnsiString& name, std::shared_ptr<WaitableState> fresh) {
  name_ = name;
  if (name.empty()) {
    state_ = std::move(fresh);
    return;
  }
  std::lock_guard<std::mutex> lk(detail::WaitLock());
  auto& names = detail::Names();
  if (auto it = names.find(name); it != names.end()) {
    if (auto existing = it->second.lock()) {
      if (existing->kind != fresh->kind) {
        name_.clear();
        throw EOSError("The handle is invalid");
      }
      state_ = std::move(existing);
      openedExisting_ = true;
      return;
    }
  }
  names[name] = fresh;
  state_ = std::move(fresh);
}

TWaitResult THandleObject::WaitFor(Cardinal timeoutMs) {
  // A free mutex, or the caller's own, is taken at once, without the wait
  // lock.
  if (state_ && state_->kind == WaitableState::Kind::Mutex) {
    bool abandoned = false;
    if (static_cast<detail::MutexState&>(*state_).TryTakeMutex(CurrentThreadId(), &abandoned))
      return abandoned ? TWaitResult::wrAbandoned : TWaitResult::wrSignaled;
    if (timeoutMs == 0) return TWaitResult::wrTimeout;
  }
  THandleObject* self = this;
  return WaitForMultiple(std::span<THandleObject* const>(&self, 1), false, timeoutMs, nullptr);
}

TEvent::TEvent(EventReset reset, bool initialState, const AnsiString& name) {
  Attach(name, std::make_shared<detail::EventState>(reset == EventReset::Manual, initialState));
}

TEvent::TEvent(bool manualReset, bool initialState, const AnsiString& name)
    : TEvent(manualReset ? EventReset::Manual : EventReset::Automatic, initialState, name) {}

void TEvent::SetEvent() {
  std::lock_guard<std::mutex> lk(detail::WaitLock());
  auto& e = static_cast<detail::EventState&>(*state_);
  e.signaled = true;
  e.Notify();
}

void TEvent::ResetEvent() {
  std::lock_guard<std::mutex> lk(detail::WaitLock());
  static_cast<detail::EventState&>(*state_).signaled = false;
}

bool TEvent::IsSet() const {
  std::lock_guard<std::mutex> lk(detail::WaitLock());
  return static_cast<detail::EventState&>(*state_).signaled;
}

TMutex::TMutex(bool initialOwner, const AnsiString& name) {
  Attach(name, std::make_shared<detail::MutexState>());
  core_ = &static_cast<detail::MutexState&>(*state_);
  if (initialOwner && !OpenedExisting()) {
    bool abandoned = false;
    state_->TryTake(CurrentThreadId(), &abandoned);
  }
}

void TMutex::Acquire() {
  if (WaitFor(INFINITE) == TWaitResult::wrError) throw EOSError("The wait for a mutex failed");
}

void TMutex::RaiseNotOwned() { throw EOSError("Attempt to release mutex not owned by caller."); }

void TMutex::WakeWaiters() {
  std::lock_guard<std::mutex> lk(detail::WaitLock());
  static_cast<detail::MutexState&>(*state_).Notify();
}

TWaitResult WaitForMultiple(std::span<THandleObject* const> objects, bool waitAll, Cardinal timeoutMs,
                            int* signaledIndex) {
  if (objects.empty()) return TWaitResult::wrError;
  for (auto* o : objects)
    if (!o || !o->state_) return TWaitResult::wrError;
  const TThreadID tid = CurrentThreadId();
  std::condition_variable cv;
  detail::Deadline deadline(timeoutMs);
  std::unique_lock<std::mutex> lk(detail::WaitLock());
  bool registered = false;
  auto unregister = [&] {
    if (!registered) return;
    for (auto* o : objects) o->state_->RemoveWaiter(&cv);
  };
  for (;;) {
    if (!waitAll) {
      for (size_t i = 0; i < objects.size(); ++i) {
        bool abandoned = false;
        if (objects[i]->state_->TryTake(tid, &abandoned)) {
          unregister();
          if (signaledIndex) *signaledIndex = int(i);
          return abandoned ? TWaitResult::wrAbandoned : TWaitResult::wrSignaled;
        }
      }
    } else if (std::all_of(objects.begin(), objects.end(), [&](THandleObject* o) { return o->state_->Ready(tid); })) {
      // A mutex can still go to a lock-free take between the look and the
      // take: then what this wait took goes back and it waits on.
      int abandonedAt = -1;
      size_t taken = 0;
      for (; taken < objects.size(); ++taken) {
        bool abandoned = false;
        if (!objects[taken]->state_->TryTake(tid, &abandoned)) break;
        if (abandoned && abandonedAt < 0) abandonedAt = int(taken);
      }
      if (taken == objects.size()) {
        unregister();
        if (signaledIndex) *signaledIndex = abandonedAt < 0 ? 0 : abandonedAt;
        return abandonedAt < 0 ? TWaitResult::wrSignaled : TWaitResult::wrAbandoned;
      }
      while (taken > 0) objects[--taken]->state_->Untake();
      for (auto* o : objects) o->state_->Notify();
    }
    if (timeoutMs == 0 || deadline.Passed()) {
      unregister();
      return TWaitResult::wrTimeout;
    }
    if (!registered) {
      // Registered first and then looked at again: a mutex released
      // without the lock in between is seen by the second look.
      for (auto* o : objects) o->state_->AddWaiter(&cv);
      registered = true;
      continue;
    }
    deadline.Wait(lk, cv);
  }
}

}  // namespace rtl
