#pragma once
// The waitable objects the editor uses and the document lock shared by the
// user-interface thread and the smart-tag thread: re-entrant for the
// user-interface thread; when the smart-tag thread holds the document, the
// outermost lock asks it to yield and waits for it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "htmledit/doc/psGlobals.h"
#include "rtl/Exceptions.h"
#include "rtl/SyncObjs.h"
#include "rtl/Threads.h"

namespace htmldoc {

using rtl::Cardinal;

// What the wait routines take and answer: the waitable object itself.
using TpsHandle = rtl::THandleObject*;

class TpsKernelObject {
 public:
  virtual ~TpsKernelObject() = default;
  TpsKernelObject(const TpsKernelObject&) = delete;
  TpsKernelObject& operator=(const TpsKernelObject&) = delete;

  TpsHandle Handle() const { return FHandle.get(); }
  // True when signalled (a mutex: acquired normally); False on time-out, an
  // abandoned mutex or failure. 0 only polls. Timed on the clock service.
  bool WaitFor(Cardinal aMilliseconds);

 protected:
  TpsKernelObject() = default;
  std::unique_ptr<rtl::THandleObject> FHandle;
};

// Created not owned. A name makes it shared inside the process.
class TpsMutex final : public TpsKernelObject {
 public:
  explicit TpsMutex(const AnsiString& aName = {});
  // Security attributes have no meaning here; they are accepted and ignored.
  TpsMutex(const void* aAttributes, const AnsiString& aName);
  // Releasing a mutex the caller does not own changes nothing. True as
  // rtl::TMutex::Release: the mutex was given up past a full barrier.
  bool Release() {
    try {
      return Mutex().Release();
    } catch (const rtl::EOSError&) {
      // Not the owner: nothing was given up.
      return false;
    }
  }
  rtl::TMutex& Mutex() const { return static_cast<rtl::TMutex&>(*FHandle); }
};

// Created not signalled. A name opens an existing event of that name.
class TpsEvent final : public TpsKernelObject {
 public:
  TpsEvent(bool aManualReset, const AnsiString& aName = {});
  void SetEvent();
  void ResetEvent();
  bool IsSet() const { return static_cast<rtl::TEvent&>(*FHandle).IsSet(); }
};

// Wait without time limit; the handle that ended the wait (the first in
// order when several are signalled), nullptr on failure.
TpsHandle WaitForAnyOfTwo(TpsHandle aHandleA, TpsHandle aHandleB);
TpsHandle WaitForAnyOfThree(TpsHandle aHandleA, TpsHandle aHandleB, TpsHandle aHandleC);

class TpsDocumentAccess {
 public:
  // How long the outermost lock waits for the smart-tag thread.
  static constexpr Cardinal YieldTimeoutMs = 20000;

  TpsDocumentAccess();
  TpsDocumentAccess(const TpsDocumentAccess&) = delete;
  TpsDocumentAccess& operator=(const TpsDocumentAccess&) = delete;

  // The outermost lock of the user-interface thread takes the mutex: at
  // once when free, else with the yield event set for at most
  // YieldTimeoutMs. It never goes on without the mutex: after the time-out
  // it raises EpsHtmlEditException with LockCount unchanged and the yield
  // event reset. The registered worker thread passes straight through.
  // Inline: the editor takes and releases the lock around nearly every
  // read of the document.
  void Lock() {
    if (IsWorkerThread()) return;
    if (FLockCount == 0) {
      if (!Took(FMutex.Mutex().TryAcquire())) WaitForWorkerToYield();
      // Only this thread moves the count on, so a plain store does; a
      // reader that misses it a moment reads on, as it would had it looked
      // a moment earlier.
      FHolds.store(FHolds.load(std::memory_order_relaxed) + 1, std::memory_order_release);
      if (OnLock) OnLock(this);
    }
    ++FLockCount;
  }
  void Unlock() {
    if (IsWorkerThread()) return;
    if (FLockCount <= 0) return;
    if (--FLockCount == 0) {
      // The count moves on before the mutex goes, so that the release's
      // barrier orders it before the look at FReaderWaits: an unlock pays
      // one barrier, as a plain mutex's does. (A reader that sees the
      // document free a moment before the mutex is reads on copies all
      // the same.)
      FHolds.store(FHolds.load(std::memory_order_relaxed) + 1, std::memory_order_release);
      if (!FMutex.Release()) rtl::StoreLoadFence();
      // Read after the count moved on: a reader that saw the document
      // held has said so by now and is woken; one that says so later sees
      // it free.
      if (FReaderWaits.load(std::memory_order_relaxed)) FLetGo.SetEvent();
    }
  }

  // Moved on by the user-interface thread's outermost lock and by the
  // unlock that ends it: odd exactly while that thread holds the document.
  // A thread that works on copies while the document is free sees from it
  // that the user is at work now (the key it waits for shares the
  // processors with that thread) and since when.
  uint32_t Holds() const { return FHolds.load(std::memory_order_seq_cst); }
  static bool Held(uint32_t aHolds) { return (aHolds & 1) != 0; }
  // For one such thread at a time: returns nullptr at once while the
  // user-interface thread does not hold the document, else once it has let
  // the document go, or the first of aHandleA, aHandleB that is signalled
  // before then.
  TpsHandle WaitWhileHeld(TpsHandle aHandleA, TpsHandle aHandleB);
  // Whether a reader waits in WaitWhileHeld now.
  bool ReaderWaiting() const { return FReaderWaits.load(std::memory_order_seq_cst); }

  TpsMutex& Mutex() { return FMutex; }
  TpsEvent& YieldEvent() { return FYieldEvent; }
  Integer LockCount() const { return FLockCount; }
  // The smart-tag thread registers itself; atomic, as both threads read it.
  void SetWorkerThreadId(uint32_t aId) { FWorkerThreadId.store(aId, std::memory_order_release); }
  uint32_t WorkerThreadId() const { return FWorkerThreadId.load(std::memory_order_acquire); }

  std::function<void(TpsDocumentAccess* aSender)> OnLock;

 private:
  // Taken, also when its last owner ended without releasing it (the wait
  // then hands it over all the same).
  static bool Took(rtl::TWaitResult aResult) {
    return aResult == rtl::TWaitResult::wrSignaled || aResult == rtl::TWaitResult::wrAbandoned;
  }
  // The registered smart-tag thread passes straight through; with none
  // registered the caller's id is not asked.
  bool IsWorkerThread() const {
    const uint32_t worker = WorkerThreadId();
    return worker != 0 && rtl::CurrentThreadId() == worker;
  }
  // The mutex is held by the smart-tag thread: asks it to yield and waits.
  void WaitForWorkerToYield();

  TpsMutex FMutex;
  TpsEvent FYieldEvent;
  Integer FLockCount = 0;
  std::atomic<uint32_t> FWorkerThreadId{0};
  std::atomic<uint32_t> FHolds{0};
  // Set while a reader waits in WaitWhileHeld: only then does an unlock
  // signal FLetGo, so the editor's many unlocks pay one load each.
  std::atomic<bool> FReaderWaits{false};
  TpsEvent FLetGo{true};
};

// Holds the document lock for a scope.
class TpsDocumentLockGuard {
 public:
  explicit TpsDocumentLockGuard(TpsDocumentAccess& aAccess) : FAccess(aAccess) { FAccess.Lock(); }
  ~TpsDocumentLockGuard() { FAccess.Unlock(); }
  TpsDocumentLockGuard(const TpsDocumentLockGuard&) = delete;
  TpsDocumentLockGuard& operator=(const TpsDocumentLockGuard&) = delete;

 private:
  TpsDocumentAccess& FAccess;
};

}  // namespace htmldoc
