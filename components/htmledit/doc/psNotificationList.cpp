/*
 * Keeps subscriptions in a dense array that Notify walks, and beside it a map from each subscriber
 * to its indexes, which spares IndexOf and Remove a scan. Both must change together: the
 * subscription at index n has one map entry of value n under its subscriber.
 */
#include "htmledit/doc/psNotificationList.h"

#include <algorithm>

namespace htmldoc {

void TpsNotificationEventHandlerList::Add(const void* aSubscriber, TNotifyEvent aHandler) {
  Subscriptions.push_back({aSubscriber, std::move(aHandler)});
  Places.emplace(aSubscriber, Subscriptions.size() - 1);
}

Integer TpsNotificationEventHandlerList::IndexOf(const void* aSubscriber) const {
  const auto [first, last] = Places.equal_range(aSubscriber);
  if (first == last) return -1;
  size_t index = first->second;
  for (auto it = first; it != last; ++it) index = std::min(index, it->second);
  return static_cast<Integer>(index);
}

void TpsNotificationEventHandlerList::Remove(const void* aSubscriber) {
  const auto [first, last] = Places.equal_range(aSubscriber);
  if (first == last) return;
  // The map holds equal keys in no promised order, so the lowest place has to be searched for.
  auto lowest = first;
  for (auto it = first; it != last; ++it)
    if (it->second < lowest->second) lowest = it;
  const size_t index = lowest->second;
  Places.erase(lowest);
  const size_t back = Subscriptions.size() - 1;
  if (index != back) {
    // The last subscription moves into the gap, so its map entry must follow: with five entries
    // and index 1 freed, the 4 becomes 1.
    const auto [f, l] = Places.equal_range(Subscriptions.back().Subscriber);
    for (auto it = f; it != l; ++it)
      if (it->second == back) {
        it->second = index;
        break;
      }
    Subscriptions[index] = std::move(Subscriptions.back());
  }
  Subscriptions.pop_back();
}

void TpsNotificationEventHandlerList::Notify(TObjectPtr aSender) const {
  // A handler may subscribe or unsubscribe while being notified; index
  // through the live array rather than iterators that a change invalidates.
  for (size_t i = 0; i < Subscriptions.size(); ++i)
    if (Subscriptions[i].Handler) Subscriptions[i].Handler(aSender);
}

}  // namespace htmldoc
