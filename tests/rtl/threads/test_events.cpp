/*
 * Checks events, mutexes, critical sections and WaitForMultiple: what a wait returns, what it
 * leaves behind and whom a signal releases. WaitFor(0) serves as a poll, but a successful poll
 * also takes the object, so it clears an automatic event and must be paired with a Release on a
 * mutex. Results from other threads come back through variables read after a join or polled as
 * atomics. Settle gives a wrong wake-up time to show, while Eventually and WaitersInPlace wait for
 * a state that must come.
 */
#include <gtest/gtest.h>
#include <sys/single_threaded.h>

#include <cstdlib>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "WaitHelpers.h"
#include "rtl/Exceptions.h"
#include "rtl/SyncObjs.h"

using namespace rtl;
using rtl_test::Eventually;
using rtl_test::Settle;
using rtl_test::WaitersInPlace;

TEST(Event, ResetModesAndInitialState) {
  struct Case {
    const char* name;
    EventReset reset;
    bool initial;
    std::vector<TWaitResult> waits;  // successive WaitFor(0) results
  };
  const Case cases[] = {
      {"manual, set", EventReset::Manual, true,
       {TWaitResult::wrSignaled, TWaitResult::wrSignaled, TWaitResult::wrSignaled}},
      {"manual, clear", EventReset::Manual, false, {TWaitResult::wrTimeout, TWaitResult::wrTimeout}},
      {"automatic, set", EventReset::Automatic, true,
       {TWaitResult::wrSignaled, TWaitResult::wrTimeout, TWaitResult::wrTimeout}},
      {"automatic, clear", EventReset::Automatic, false, {TWaitResult::wrTimeout}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TEvent e(c.reset, c.initial);
    // Repeated polls tell the modes apart: a manual event stays set, while the first successful
    // wait clears an automatic one.
    for (auto expected : c.waits) EXPECT_EQ(e.WaitFor(0), expected);
  }
}

TEST(Event, SetAndResetAndTheDesktopArgumentOrder) {
  // The first flag asks for manual reset and the second gives the initial state; swapped, they
  // would make an automatic event that starts out set.
  TEvent manual(true, false);
  manual.SetEvent();
  EXPECT_TRUE(manual.IsSet());
  EXPECT_EQ(manual.WaitFor(0), TWaitResult::wrSignaled);
  manual.ResetEvent();
  EXPECT_EQ(manual.WaitFor(0), TWaitResult::wrTimeout);

  TEvent automatic(false, false);
  automatic.SetEvent();
  automatic.SetEvent();  // setting twice still releases one wait
  EXPECT_EQ(automatic.WaitFor(0), TWaitResult::wrSignaled);
  EXPECT_EQ(automatic.WaitFor(0), TWaitResult::wrTimeout);
  EXPECT_FALSE(automatic.IsSet());

  TSimpleEvent simple;
  EXPECT_EQ(simple.WaitFor(0), TWaitResult::wrTimeout);
}

TEST(Event, TimedWaitFollowsTheManualClock) {
  auto clock = std::make_shared<ManualClock>();
  ScopedClock use(clock);
  TEvent e;
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = int(e.WaitFor(500)); });
  // The 500 ms count from the moment the wait begins, so the waiter has to be blocked before the
  // clock moves. Nobody sets the event; only 400 + 100 reaching the deadline can end the wait.
  ASSERT_TRUE(WaitersInPlace(1));
  clock->Advance(400);
  Settle();
  EXPECT_EQ(result, -1);
  clock->Advance(100);
  waiter.join();
  EXPECT_EQ(result, int(TWaitResult::wrTimeout));
}

TEST(Event, TimedWaitEndsWhenSetBeforeTheDeadline) {
  auto clock = std::make_shared<ManualClock>();
  ScopedClock use(clock);
  TEvent e(EventReset::Automatic);
  std::atomic<int> result{-1};
  std::thread waiter([&] { result = int(e.WaitFor(500)); });
  ASSERT_TRUE(WaitersInPlace(1));
  // The clock stops 1 ms short of the deadline and does not move again, so only the SetEvent can
  // end this wait.
  clock->Advance(499);
  e.SetEvent();
  waiter.join();
  EXPECT_EQ(result, int(TWaitResult::wrSignaled));
  EXPECT_FALSE(e.IsSet());  // consumed by the wait
}

TEST(Event, TimedWaitUnderTheSystemClock) {
  TEvent e;
  auto start = GetTickCount64();
  EXPECT_EQ(e.WaitFor(40), TWaitResult::wrTimeout);
  EXPECT_GE(GetTickCount64() - start, 40u);
}

TEST(Event, ManualReleasesEveryWaiterAutomaticReleasesOne) {
  for (bool manual : {true, false}) {
    SCOPED_TRACE(manual ? "manual" : "automatic");
    TEvent e(manual, false);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
      waiters.emplace_back([&] {
        if (e.WaitFor(INFINITE) == TWaitResult::wrSignaled) ++released;
      });
    Settle();  // most waiters are blocked by now; the counts hold either way
    e.SetEvent();
    if (manual) {
      ASSERT_TRUE(Eventually([&] { return released == 4; }));
    } else {
      ASSERT_TRUE(Eventually([&] { return released == 1; }));
      Settle();
      EXPECT_EQ(released, 1);
      // Each further set waits until the previous release has been counted. Two sets in a row with
      // no waiter through yet would merge into one, and a waiter left over would block the join
      // for good.
      for (int i = 1; i < 4; ++i) {
        e.SetEvent();
        ASSERT_TRUE(Eventually([&] { return released == i + 1; }));
      }
    }
    for (auto& t : waiters) t.join();
    EXPECT_EQ(released, 4);
  }
}

TEST(NamedEvent, SameNameSharesStateInsideTheProcess) {
  TEvent a(EventReset::Manual, false, "upload-done");
  EXPECT_FALSE(a.OpenedExisting());
  TEvent b(EventReset::Automatic, true, "upload-done");  // opens a's event; its own settings are ignored
  EXPECT_TRUE(b.OpenedExisting());
  EXPECT_EQ(b.WaitFor(0), TWaitResult::wrTimeout);
  a.SetEvent();
  EXPECT_EQ(b.WaitFor(0), TWaitResult::wrSignaled);
  EXPECT_EQ(b.WaitFor(0), TWaitResult::wrSignaled);  // still manual reset
  // Names are compared whole: this longer one is a separate event and stays clear although
  // "upload-done" is set.
  TEvent other(EventReset::Manual, false, "upload-done-2");
  EXPECT_EQ(other.WaitFor(0), TWaitResult::wrTimeout);
  // Events made without a name share nothing with each other.
  TEvent unnamed1, unnamed2;
  unnamed1.SetEvent();
  EXPECT_EQ(unnamed2.WaitFor(0), TWaitResult::wrTimeout);
}

TEST(NamedEvent, NameIsFreeAgainOnceEveryHandleIsGone) {
  {
    // This one is created set, so the clear state found below proves that a new event was made and
    // the old state did not live on.
    TEvent a(EventReset::Manual, true, "short-lived");
  }
  TEvent b(EventReset::Manual, false, "short-lived");
  EXPECT_FALSE(b.OpenedExisting());
  EXPECT_EQ(b.WaitFor(0), TWaitResult::wrTimeout);
}

// Mutexes and events draw their names from one common space, so opening a name as the wrong kind
// raises an error instead of creating a second object.
TEST(NamedEvent, ANameHeldByAMutexCannotBeAnEvent) {
  TMutex m(false, "shared-name");
  // The exception is caught by hand so that its class name can be read; FAIL is reached only if
  // the constructor returns.
  try {
    TEvent e(EventReset::Manual, false, "shared-name");
    FAIL() << "no exception";
  } catch (const EOSError& e) {
    EXPECT_STREQ(e.ClassName(), "EOSError");
  }
}

TEST(WaitForMultiple, AnyTakesTheFirstSignalledInListOrder) {
  TEvent a(EventReset::Automatic), b(EventReset::Automatic), c(EventReset::Manual);
  THandleObject* list[] = {&a, &b, &c};
  int index = -1;
  EXPECT_EQ(WaitForMultiple(list, false, 0, &index), TWaitResult::wrTimeout);
  b.SetEvent();
  c.SetEvent();
  // With b and c both set, b wins by its lower index and is cleared. The next wait therefore gets
  // c, which is manual and stays set, and once a is set it goes ahead of c at index 0.
  EXPECT_EQ(WaitForMultiple(list, false, 0, &index), TWaitResult::wrSignaled);
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(b.IsSet());  // only the one taken is consumed
  EXPECT_EQ(WaitForMultiple(list, false, 0, &index), TWaitResult::wrSignaled);
  EXPECT_EQ(index, 2);
  a.SetEvent();
  EXPECT_EQ(WaitForMultiple(list, false, INFINITE, &index), TWaitResult::wrSignaled);
  EXPECT_EQ(index, 0);
}

TEST(WaitForMultiple, AllEndsOnlyWhenEveryObjectIsSignalledAndTakesThemTogether) {
  TEvent a(EventReset::Automatic), b(EventReset::Automatic);
  THandleObject* list[] = {&a, &b};
  a.SetEvent();
  EXPECT_EQ(WaitForMultiple(list, true, 0), TWaitResult::wrTimeout);
  EXPECT_TRUE(a.IsSet());  // a partial match consumes nothing
  std::atomic<int> result{-1};
  // a is already set, so the waiter lacks only b; when that comes, the wait takes both and clears
  // them in one go.
  std::thread waiter([&] { result = int(WaitForMultiple(list, true, INFINITE)); });
  Settle();
  EXPECT_EQ(result, -1);
  b.SetEvent();
  waiter.join();
  EXPECT_EQ(result, int(TWaitResult::wrSignaled));
  EXPECT_FALSE(a.IsSet());
  EXPECT_FALSE(b.IsSet());
}

TEST(WaitForMultiple, WakesWhenAnotherThreadSignalsAndTimesOutOnTheManualClock) {
  auto clock = std::make_shared<ManualClock>();
  ScopedClock use(clock);
  TEvent work(EventReset::Automatic), stop(EventReset::Manual);
  THandleObject* list[] = {&work, &stop};
  std::atomic<int> result{-1}, index{-1};
  std::thread waiter([&] {
    // The call wants a plain int to write to, so the index goes through a local before it is
    // stored in the atomic.
    int i = -1;
    result = int(WaitForMultiple(list, false, 1000, &i));
    index = i;
  });
  ASSERT_TRUE(WaitersInPlace(1));
  stop.SetEvent();
  waiter.join();
  EXPECT_EQ(result, int(TWaitResult::wrSignaled));
  EXPECT_EQ(index, 1);

  // stop is a manual event and still set; without the reset the second wait would return at once
  // and never reach its timeout.
  stop.ResetEvent();
  std::thread waiter2([&] { result = int(WaitForMultiple(list, false, 1000)); });
  ASSERT_TRUE(WaitersInPlace(1));
  clock->Advance(1000);
  waiter2.join();
  EXPECT_EQ(result, int(TWaitResult::wrTimeout));
}

// An empty list and a list with a null entry both give wrError straight away, without an
// exception.
TEST(WaitForMultiple, BadListsAreErrors) {
  TEvent a;
  THandleObject* withNull[] = {&a, nullptr};
  EXPECT_EQ(WaitForMultiple(std::span<THandleObject* const>(), false, 0), TWaitResult::wrError);
  EXPECT_EQ(WaitForMultiple(withNull, false, 0), TWaitResult::wrError);
}

TEST(Mutex, OwnerMayReenterOthersWaitUntilTheLastRelease) {
  TMutex m;
  EXPECT_EQ(m.WaitFor(0), TWaitResult::wrSignaled);
  EXPECT_EQ(m.WaitFor(0), TWaitResult::wrSignaled);  // recursive for its owner
  std::atomic<int> other{-1};
  // Each look from outside needs a thread of its own, because a wait by the owner always succeeds
  // and only raises its hold count.
  std::thread t([&] { other = int(m.WaitFor(0)); });
  t.join();
  EXPECT_EQ(other, int(TWaitResult::wrTimeout));
  m.Release();
  std::thread t2([&] { other = int(m.WaitFor(0)); });
  t2.join();
  EXPECT_EQ(other, int(TWaitResult::wrTimeout));  // still held once
  m.Release();
  std::thread t3([&] {
    other = int(m.WaitFor(0));
    // A thread that ended while still holding the mutex would leave it abandoned, so it lets go
    // first.
    m.Release();
  });
  t3.join();
  EXPECT_EQ(other, int(TWaitResult::wrSignaled));
}

TEST(Mutex, ReleaseByAThreadThatDoesNotOwnItRaises) {
  TMutex m(true);  // owned by this thread from the start
  std::string message;
  std::thread t([&] {
    // The exception must be caught within the thread, as one that left it would terminate the
    // process. The text is copied out and compared after the join.
    try {
      m.Release();
    } catch (const EOSError& e) {
      message = e.Message();
    }
  });
  t.join();
  EXPECT_EQ(message, "Attempt to release mutex not owned by caller.");
  m.Release();
  // The mutex is free by now, and releasing one that nobody owns raises as well.
  EXPECT_THROW(m.Release(), EOSError);
}

// A mutex taken while the process still has one thread (the cheap take
// without a locked instruction) is owned all the same for a thread started
// afterwards, and the release, by then one among threads, wakes that thread.
// Run in a fresh process of its own: any earlier test has started threads.
void TakenAloneThenContended() {
  // Every failing step leaves with its own exit code, so the code names the step. A process that
  // already has a second thread could not test the single-threaded take and ends with 2.
  if (!__libc_single_threaded) std::_Exit(2);
  TMutex m;
  // Taken twice, so two releases are due before another thread can have it.
  if (m.WaitFor(0) != TWaitResult::wrSignaled || m.WaitFor(0) != TWaitResult::wrSignaled) std::_Exit(3);
  TEvent looked;
  std::atomic<int> poll{-1}, wait{-1};
  std::thread t([&] {
    poll = int(m.WaitFor(0));
    // Tells the main thread that the poll is over; a release before that could let the poll
    // succeed.
    looked.SetEvent();
    wait = int(m.WaitFor(20000));
    m.Release();
  });
  if (looked.WaitFor(20000) != TWaitResult::wrSignaled) std::_Exit(4);
  // The holds go from two to one here, back to two with the wait below, and then to zero with the
  // two releases, which is when the other thread's wait can end.
  m.Release();
  if (m.WaitFor(0) != TWaitResult::wrSignaled) std::_Exit(5);  // still the owner, once more
  m.Release();
  m.Release();
  t.join();
  if (poll != int(TWaitResult::wrTimeout)) std::_Exit(6);
  if (wait != int(TWaitResult::wrSignaled)) std::_Exit(7);
  // Taken and released by the other thread: free again.
  if (m.WaitFor(0) != TWaitResult::wrSignaled) std::_Exit(8);
  m.Release();
  std::_Exit(0);
}

TEST(Mutex, TakenWhileTheProcessHasOneThreadItIsOwnedForThreadsStartedLater) {
  // In this style the death test starts the test program anew for the child instead of merely
  // forking, so threads of earlier tests never existed there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(TakenAloneThenContended(), testing::ExitedWithCode(0), "");
}

TEST(Mutex, AThreadEndingWhileOwningItAbandonsIt) {
  TMutex m;
  // The thread ends without a Release. The next wait still gains the mutex, and wrAbandoned tells
  // it that the last owner never let go.
  std::thread t([&] { EXPECT_EQ(m.WaitFor(0), TWaitResult::wrSignaled); });
  t.join();
  EXPECT_EQ(m.WaitFor(0), TWaitResult::wrAbandoned);
  // The abandoned wait made us the owner; from here it is an ordinary mutex.
  m.Release();
  EXPECT_EQ(m.WaitFor(0), TWaitResult::wrSignaled);
  m.Release();
}

// TryAcquire answers as a polling wait does, whichever way the mutex got to
// its state: also a mutex this thread held before (taken again without
// being looked up in the thread's list) and a second handle of a named one.
TEST(Mutex, TryAcquireAnswersAsAPollingWait) {
  enum class Before { Never, TakenAndReleased, HeldHere, HeldByAnother, AbandonedAfterUse, HeldThroughOtherHandle };
  struct Case {
    const char* name;
    Before before;
    TWaitResult expected;
    int releases;  // by this thread, to free it again
  };
  // The last column counts the holds this thread has after the call under test: two where it
  // already held the mutex, none where the call timed out.
  const Case cases[] = {
      {"never taken", Before::Never, TWaitResult::wrSignaled, 1},
      {"taken and released here before", Before::TakenAndReleased, TWaitResult::wrSignaled, 1},
      {"held here", Before::HeldHere, TWaitResult::wrSignaled, 2},
      {"held by another thread", Before::HeldByAnother, TWaitResult::wrTimeout, 0},
      {"used here, then abandoned by another thread", Before::AbandonedAfterUse, TWaitResult::wrAbandoned, 1},
      {"held here through another handle of its name", Before::HeldThroughOtherHandle, TWaitResult::wrSignaled, 2},
  };
  // Asks from a fresh thread, since this one could re-enter a mutex it holds. A successful take is
  // released at once, so the question leaves the state as it was.
  auto othersCanTake = [](TMutex& m) {
    TWaitResult r = TWaitResult::wrError;
    std::thread t([&] {
      r = m.WaitFor(0);
      if (r == TWaitResult::wrSignaled) m.Release();
    });
    t.join();
    return r == TWaitResult::wrSignaled;
  };
  for (bool viaTryAcquire : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (viaTryAcquire ? ", TryAcquire" : ", WaitFor(0)"));
      // Only in this case are m and other two handles of one mutex; in the rest they are separate
      // and other plays no part. Both go at the end of each round, which frees the name for the
      // next pass.
      const AnsiString name = c.before == Before::HeldThroughOtherHandle ? "try-acquire-mutex" : "";
      TMutex m(false, name);
      TMutex other(false, name);
      TEvent release, held;
      std::thread holder;
      switch (c.before) {
        case Before::Never:
          break;
        case Before::TakenAndReleased:
          ASSERT_EQ(m.WaitFor(0), TWaitResult::wrSignaled);
          m.Release();
          break;
        case Before::HeldHere:
          ASSERT_EQ(m.WaitFor(0), TWaitResult::wrSignaled);
          break;
        case Before::HeldByAnother:
          holder = std::thread([&] {
            m.Acquire();
            held.SetEvent();
            release.WaitFor(INFINITE);
            m.Release();
          });
          // Without this wait the call under test could run before the holder has the mutex, and
          // take it.
          ASSERT_EQ(held.WaitFor(20000), TWaitResult::wrSignaled);
          break;
        case Before::AbandonedAfterUse:
          ASSERT_EQ(m.WaitFor(0), TWaitResult::wrSignaled);
          m.Release();
          // The temporary thread takes the mutex and ends, so it is abandoned once join returns.
          std::thread([&] { m.Acquire(); }).join();
          break;
        case Before::HeldThroughOtherHandle:
          ASSERT_EQ(other.WaitFor(0), TWaitResult::wrSignaled);
          break;
      }
      EXPECT_EQ(viaTryAcquire ? m.TryAcquire() : m.WaitFor(0), c.expected);
      // Holds in every case: the mutex now belongs either to this thread or to the holder.
      EXPECT_FALSE(othersCanTake(m));
      for (int i = 0; i < c.releases; ++i) {
        // Before the first release the check above has already covered this; later rounds show
        // that one release too few still keeps others out.
        if (i > 0) {
          EXPECT_FALSE(othersCanTake(m)) << "still held after " << i << " release(s)";
        }
        m.Release();
      }
      // Only the held-by-another case starts this thread. It must let go before the next check and
      // be joined before its destructor runs, which would otherwise terminate the process.
      if (holder.joinable()) {
        release.SetEvent();
        holder.join();
      }
      EXPECT_TRUE(othersCanTake(m));
      // All holds of this thread have been given back, so one more release is an error.
      EXPECT_THROW(m.Release(), EOSError);
    }
  }
}

// The document-lock pattern: a worker sleeps on the mutex together with its
// stop event; the list order decides when both are ready.
TEST(Mutex, WaitsTogetherWithEvents) {
  TMutex m;
  TEvent stop;
  THandleObject* list[] = {&m, &stop};
  m.Acquire();
  std::atomic<int> index{-1};
  std::thread worker([&] {
    int i = -1;
    WaitForMultiple(list, false, INFINITE, &i);
    // Index 0 means that the wait took the mutex, which then has to be released; had stop ended
    // the wait, there would be nothing to give back.
    if (i == 0) m.Release();
    index = i;
  });
  Settle();
  EXPECT_EQ(index, -1);
  m.Release();
  worker.join();
  EXPECT_EQ(index, 0);

  stop.SetEvent();
  int i = -1;
  EXPECT_EQ(WaitForMultiple(list, false, 0, &i), TWaitResult::wrSignaled);
  EXPECT_EQ(i, 0);  // both ready: the first in the list wins
  // The wait above took the mutex along with reporting index 0.
  m.Release();
}

TEST(Mutex, GuardAndNamedMutexes) {
  TMutex a(false, "project-lock");
  TMutex b(false, "project-lock");
  EXPECT_TRUE(b.OpenedExisting());
  {
    TMutexGuard g(a);
    std::atomic<int> other{-1};
    // The poll goes through the other handle and from another thread: it fails because both
    // handles mean one mutex, and this thread could have re-entered it. Leaving the block destroys
    // the guard, which frees it for the next thread.
    std::thread t([&] { other = int(b.WaitFor(0)); });
    t.join();
    EXPECT_EQ(other, int(TWaitResult::wrTimeout));
  }
  std::atomic<int> other{-1};
  std::thread t([&] {
    other = int(b.WaitFor(0));
    b.Release();
  });
  t.join();
  EXPECT_EQ(other, int(TWaitResult::wrSignaled));
}

TEST(CriticalSection, RecursiveForItsOwnerExclusiveForOthers) {
  TCriticalSection cs;
  cs.Enter();
  EXPECT_TRUE(cs.TryEnter());
  // Starts as true, so the false expected below can only come from the thread.
  std::atomic<bool> got{true};
  std::thread t([&] { got = cs.TryEnter(); });
  t.join();
  EXPECT_FALSE(got);
  // Enter and the successful TryEnter each count, so two Leaves are needed before another thread
  // can get in.
  cs.Leave();
  cs.Leave();
  std::thread t2([&] {
    got = cs.TryEnter();
    if (got) cs.Leave();
  });
  t2.join();
  EXPECT_TRUE(got);
}

TEST(CriticalSection, GuardsACounterAcrossThreads) {
  TCriticalSection cs;
  long counter = 0;  // deliberately not atomic: the lock is what keeps it right
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&] {
      for (int k = 0; k < 2000; ++k) {
        TCriticalSectionGuard g(cs);
        ++counter;
      }
    });
  for (auto& t : threads) t.join();
  // Eight threads with 2000 increments each; an increment lost to a race would leave the sum below
  // 16000.
  EXPECT_EQ(counter, 16000);
}
