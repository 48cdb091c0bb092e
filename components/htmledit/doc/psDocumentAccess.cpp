/*
 * Carries out the waits behind the editor's mutexes and events, and the two slow paths of the
 * document lock. Lock reaches WaitForWorkerToYield only when its first try at the mutex fails; a
 * reader sleeps in WaitWhileHeld until Unlock signals FLetGo. Reader and Unlock meet through
 * FHolds, FReaderWaits and FLetGo, so the order of their steps matters.
 */
#include "htmledit/doc/psDocumentAccess.h"

#include "rtl/Threads.h"

namespace htmldoc {

bool TpsKernelObject::WaitFor(Cardinal aMilliseconds) {
  return FHandle->WaitFor(aMilliseconds) == rtl::TWaitResult::wrSignaled;
}

TpsMutex::TpsMutex(const AnsiString& aName) { FHandle = std::make_unique<rtl::TMutex>(false, aName); }

TpsMutex::TpsMutex(const void*, const AnsiString& aName) : TpsMutex(aName) {}

TpsEvent::TpsEvent(bool aManualReset, const AnsiString& aName) {
  try {
    FHandle = std::make_unique<rtl::TEvent>(aManualReset, false, aName);
  } catch (const rtl::EOSError&) {
    // The name belongs to an object of another kind.
    throw rtl::Exception("could not create event " + aName + ".");
  }
}

void TpsEvent::SetEvent() { static_cast<rtl::TEvent&>(*FHandle).SetEvent(); }
void TpsEvent::ResetEvent() { static_cast<rtl::TEvent&>(*FHandle).ResetEvent(); }

namespace {

TpsHandle WaitForAny(std::initializer_list<TpsHandle> aHandles) {
  const std::vector<rtl::THandleObject*> handles(aHandles);
  int index = -1;
  const rtl::TWaitResult result = rtl::WaitForMultiple(handles, false, rtl::INFINITE, &index);
  // An abandoned mutex also ends the wait, and index names it like a signalled object.
  if ((result != rtl::TWaitResult::wrSignaled && result != rtl::TWaitResult::wrAbandoned) || index < 0)
    return nullptr;
  return handles[index];
}

}  // namespace

TpsHandle WaitForAnyOfTwo(TpsHandle aHandleA, TpsHandle aHandleB) { return WaitForAny({aHandleA, aHandleB}); }

TpsHandle WaitForAnyOfThree(TpsHandle aHandleA, TpsHandle aHandleB, TpsHandle aHandleC) {
  return WaitForAny({aHandleA, aHandleB, aHandleC});
}

TpsDocumentAccess::TpsDocumentAccess() : FMutex(), FYieldEvent(true) {}

void TpsDocumentAccess::WaitForWorkerToYield() {
  FYieldEvent.SetEvent();
  const bool taken = Took(FMutex.Handle()->WaitFor(YieldTimeoutMs));
  // Reset before the throw, so a time-out leaves no request to yield standing.
  FYieldEvent.ResetEvent();
  if (!taken) throw EpsHtmlEditException("TpsDocumentAccess.Lock: the document was not given up in time");
}

TpsHandle TpsDocumentAccess::WaitWhileHeld(TpsHandle aHandleA, TpsHandle aHandleB) {
  for (;;) {
    // Reset before the flag goes up: done later, it could wipe the signal of an unlock that had
    // seen the flag.
    FLetGo.ResetEvent();
    FReaderWaits.store(true, std::memory_order_seq_cst);
    // Asked only after the flag is stored: a count of 3 means held and waits, 4 means free and
    // returns.
    if (!Held(Holds())) {
      FReaderWaits.store(false, std::memory_order_seq_cst);
      return nullptr;
    }
    const TpsHandle ended = WaitForAnyOfThree(FLetGo.Handle(), aHandleA, aHandleB);
    FReaderWaits.store(false, std::memory_order_seq_cst);
    // A signal left from an earlier wait wakes this one early: the loop
    // asks again.
    if (ended != FLetGo.Handle()) return ended;
  }
}

}  // namespace htmldoc
