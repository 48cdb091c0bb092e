/*
 * Runs worker threads and passes their calls to the main thread through one process-wide queue. A
 * worker puts an item on the queue and fires the wake callback; the main thread takes the items
 * out in CheckSynchronize, runs them and signals the callers that wait. Queue and thread states
 * share detail::WaitLock(), so a main thread in WaitFor can watch for both new work and the
 * thread's end with one condition variable. A TThread parks right after creation, runs Execute
 * once started, then OnTerminate, and only then counts as ended.
 */
#include "rtl/Threads.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <mutex>

#include "rtl/Exceptions.h"

namespace rtl {
namespace {

// Filled in while the process starts, on the thread that runs main().
std::atomic<TThreadID> g_mainThread{CurrentThreadId()};

// Shared by pointer, because a caller blocked in Synchronize and the batch in CheckSynchronize
// both hold the item. error is written before done is set under the lock, so a waiter that sees
// done also sees the error.
struct SyncItem {
  std::function<void()> fn;
  bool synchronous = false;
  bool done = false;
  std::exception_ptr error;
};

// All of the hand-over state is guarded by detail::WaitLock(). It is never
// destroyed, so threads still running while the process exits stay safe.
struct SyncQueue {
  std::deque<std::shared_ptr<SyncItem>> items;
  // items.size(), written under the lock: the loop asks after every
  // message, mostly with nothing queued, and that answer takes no lock.
  std::atomic<size_t> queued{0};
  std::condition_variable mainWake;  // work queued, or a thread ended
  std::condition_variable itemDone;  // a synchronous item has run
  std::mutex wakeLock;
  std::function<void()> wake;
};

SyncQueue& Sync() {
  static SyncQueue* q = new SyncQueue;
  return *q;
}

void Enqueue(const std::shared_ptr<SyncItem>& item) {
  auto& q = Sync();
  {
    std::lock_guard<std::mutex> lk(detail::WaitLock());
    q.items.push_back(item);
    q.queued.store(q.items.size(), std::memory_order_release);
    q.mainWake.notify_all();
  }
  // The callback is copied out and called with no lock held, so it may itself queue work or
  // replace the callback without deadlocking.
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> lk(q.wakeLock);
    wake = q.wake;
  }
  if (wake) wake();
}

}  // namespace

namespace detail {
thread_local constinit TThreadID t_threadId = 0;
TThreadID FetchThreadId() { return t_threadId = TThreadID(syscall(SYS_gettid)); }
}  // namespace detail

TThreadID MainThreadID() { return g_mainThread.load(); }
bool IsMainThread() { return CurrentThreadId() == MainThreadID(); }
void SetMainThread() { g_mainThread = CurrentThreadId(); }

void SetWakeMainThread(std::function<void()> wake) {
  auto& q = Sync();
  std::lock_guard<std::mutex> lk(q.wakeLock);
  q.wake = std::move(wake);
}

void Synchronize(const std::function<void()>& fn) {
  if (!fn) return;
  if (IsMainThread()) {
    fn();
    return;
  }
  auto item = std::make_shared<SyncItem>();
  item->fn = fn;
  item->synchronous = true;
  Enqueue(item);
  std::exception_ptr error;
  {
    std::unique_lock<std::mutex> lk(detail::WaitLock());
    // itemDone is shared by all synchronous items, so a wake-up may be for another caller; each
    // waiter checks its own done flag.
    Sync().itemDone.wait(lk, [&] { return item->done; });
    // Taken out under the lock so that the exception lives and dies on this
    // thread alone, whoever drops the item last.
    error = std::move(item->error);
  }
  if (error) std::rethrow_exception(std::move(error));
}

void Queue(std::function<void()> fn) {
  if (!fn) return;
  if (IsMainThread()) {
    fn();
    return;
  }
  auto item = std::make_shared<SyncItem>();
  item->fn = std::move(fn);
  Enqueue(item);
}

bool CheckSynchronize(Cardinal timeoutMs) {
  if (!IsMainThread())
    throw EThread("CheckSynchronize called from a thread that is not the main thread");
  auto& q = Sync();
  // A poll that just misses a new item returns false; the item stays queued for the next call.
  if (timeoutMs == 0 && q.queued.load(std::memory_order_acquire) == 0) return false;
  std::unique_lock<std::mutex> queued(detail::WaitLock());
  // Waiting, nothing queued: that answer costs no batch (an empty deque
  // allocates).
  if (q.items.empty()) {
    if (timeoutMs == 0) return false;
    // One deadline covers the whole loop. mainWake also fires when a thread ends, so a wake-up can
    // find the queue still empty and must not start the timeout afresh.
    detail::Deadline deadline(timeoutMs);
    while (q.items.empty()) {
      if (deadline.Passed()) return false;
      deadline.Wait(queued, q.mainWake);
    }
  }
  std::deque<std::shared_ptr<SyncItem>> batch;
  // Takes the whole queue in one step, so the items run without the lock. Work that other threads
  // add meanwhile lands in q.items for a later call.
  batch.swap(q.items);
  q.queued.store(0, std::memory_order_release);
  queued.unlock();
  while (!batch.empty()) {
    auto item = std::move(batch.front());
    batch.pop_front();
    if (item->synchronous) {
      try {
        item->fn();
      } catch (...) {
        item->error = std::current_exception();
      }
      // Setting done under the lock keeps the notification from falling between the waiter's check
      // and its sleep.
      std::lock_guard<std::mutex> lk(detail::WaitLock());
      item->done = true;
      q.itemDone.notify_all();
      continue;
    }
    try {
      item->fn();
    } catch (...) {
      std::lock_guard<std::mutex> lk(detail::WaitLock());
      // The failed item has already left the batch. If A throws from A, B, C while D was being
      // queued, the queue becomes B, C, D. The count must be restored too, or the lock-free test
      // above would report no work.
      q.items.insert(q.items.begin(), batch.begin(), batch.end());
      q.queued.store(q.items.size(), std::memory_order_release);
      throw;
    }
  }
  return true;
}

// The plain flags shared between threads are guarded by WaitLock() and only ever go from false to
// true, except freeOnTerminate, which can be switched back. terminated and returnValue are atomic,
// so Execute can poll and callers can read without the lock.
struct TThread::State {
  bool createSuspended = true;
  bool idReady = false;
  bool started = false;
  bool cancelled = false;  // destroyed before it was started
  bool finished = false;   // Execute has returned
  bool ended = false;      // OnTerminate has run too
  bool freeOnTerminate = false;
  std::atomic<bool> terminated{false};
  std::atomic<Integer> returnValue{0};
  std::exception_ptr fatal;
  TThreadID id = 0;
  std::condition_variable cv;
};

TThread::TThread(bool createSuspended) : st_(std::make_unique<State>()) {
  st_->createSuspended = createSuspended;
  thread_ = std::thread([this] { ThreadMain(); });
  std::unique_lock<std::mutex> lk(detail::WaitLock());
  // Waits for the id only. The new thread stays parked in ThreadMain, because Execute must not be
  // called before the derived class is built.
  st_->cv.wait(lk, [&] { return st_->idReady; });
  threadId_ = st_->id;
}

TThread::~TThread() {
  if (thread_.get_id() == std::this_thread::get_id()) {
    // A FreeOnTerminate thread deleting itself on its way out.
    thread_.detach();
    return;
  }
  bool wait = false;
  {
    std::lock_guard<std::mutex> lk(detail::WaitLock());
    if (!st_->started) {
      // Releases the parked thread without running Execute; otherwise the join below would wait
      // for ever.
      st_->cancelled = true;
      st_->cv.notify_all();
    } else {
      wait = !st_->ended;
    }
  }
  if (wait) {
    Terminate();
    try {
      WaitFor();
    } catch (...) {
      // Work queued for the main thread failed; the thread still ends.
    }
  }
  thread_.join();
}

void TThread::ThreadMain() {
  {
    std::unique_lock<std::mutex> lk(detail::WaitLock());
    st_->id = CurrentThreadId();
    st_->idReady = true;
    st_->cv.notify_all();
    st_->cv.wait(lk, [&] { return st_->started || st_->cancelled; });
    if (st_->cancelled) {
      st_->ended = true;
      return;
    }
  }
  std::exception_ptr fatal;
  // Terminate() before Start() skips Execute, but DoTerminate still runs.
  if (!Terminated()) {
    try {
      Execute();
    } catch (...) {
      fatal = std::current_exception();
    }
  }
  {
    // finished is set before OnTerminate runs, so the handler sees Finished() as true while
    // WaitFor still blocks on ended.
    std::lock_guard<std::mutex> lk(detail::WaitLock());
    st_->fatal = std::move(fatal);
    st_->finished = true;
  }
  try {
    DoTerminate();
  } catch (...) {
    std::lock_guard<std::mutex> lk(detail::WaitLock());
    // An exception from Execute takes precedence over a later one from DoTerminate.
    if (!st_->fatal) st_->fatal = std::current_exception();
  }
  bool freeSelf;
  {
    std::lock_guard<std::mutex> lk(detail::WaitLock());
    st_->ended = true;
    freeSelf = st_->freeOnTerminate;
    st_->cv.notify_all();
    // WaitFor on the main thread sleeps on mainWake, on other threads on st_->cv, so the end is
    // announced on both.
    Sync().mainWake.notify_all();
  }
  // Must stay the last statement: no member exists after it.
  if (freeSelf) delete this;
}

void TThread::Start() {
  std::lock_guard<std::mutex> lk(detail::WaitLock());
  if (st_->started) throw EThread("Cannot start a thread that is running or has ended");
  st_->started = true;
  st_->cv.notify_all();
}

void TThread::AfterConstruction() {
  if (!st_->createSuspended) Start();
}

// Only sets the flag. It neither interrupts a blocked Execute nor starts a parked thread.
void TThread::Terminate() { st_->terminated = true; }
bool TThread::Terminated() const { return st_->terminated.load(); }

Integer TThread::WaitFor() {
  if (thread_.get_id() == std::this_thread::get_id()) throw EThread("A thread cannot wait for itself");
  std::unique_lock<std::mutex> lk(detail::WaitLock());
  if (!st_->started) throw EThread("Cannot wait for a thread that was never started");
  if (st_->freeOnTerminate) throw EThread("Cannot wait for a thread that frees itself");
  if (IsMainThread()) {
    auto& q = Sync();
    while (!st_->ended) {
      if (!q.items.empty()) {
        // CheckSynchronize takes the same lock, so it is released for the call. Afterwards ended
        // and the queue are tested again before sleeping, both under the lock, so no notification
        // is lost.
        lk.unlock();
        CheckSynchronize(0);
        lk.lock();
        continue;
      }
      q.mainWake.wait(lk);
    }
  } else {
    st_->cv.wait(lk, [&] { return st_->ended; });
  }
  return st_->returnValue.load();
}

bool TThread::Finished() const {
  std::lock_guard<std::mutex> lk(detail::WaitLock());
  return st_->finished;
}

bool TThread::Started() const {
  std::lock_guard<std::mutex> lk(detail::WaitLock());
  return st_->started;
}

bool TThread::FreeOnTerminate() const {
  std::lock_guard<std::mutex> lk(detail::WaitLock());
  return st_->freeOnTerminate;
}

void TThread::SetFreeOnTerminate(bool on) {
  std::lock_guard<std::mutex> lk(detail::WaitLock());
  st_->freeOnTerminate = on;
}

Integer TThread::ReturnValue() const { return st_->returnValue.load(); }
void TThread::SetReturnValue(Integer v) { st_->returnValue = v; }

std::exception_ptr TThread::FatalException() const {
  std::lock_guard<std::mutex> lk(detail::WaitLock());
  return st_->fatal;
}

AnsiString TThread::FatalMessage() const {
  auto e = FatalException();
  if (!e) return {};
  // Rethrowing is the way to learn the type behind an exception_ptr; the first matching catch
  // clause supplies the text.
  try {
    std::rethrow_exception(e);
  } catch (const Exception& x) {
    return x.Message();
  } catch (const std::exception& x) {
    return x.what();
  } catch (...) {
    return "unknown exception";
  }
}

void TThread::DoTerminate() {
  // Blocks until the handler has run, so the captured this outlives the call.
  if (OnTerminate) Synchronize([this] { OnTerminate(this); });
}

}  // namespace rtl
