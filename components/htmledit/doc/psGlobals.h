#pragma once
// General pieces every unit of the HTML editor shares: its exception class,
// a few enumerations and event types, the Windows version checks the view
// and control consult, and the index of a drag-alignment set.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

#include "rtl/Exceptions.h"
#include "rtl/Types.h"

namespace htmldoc {

using rtl::AnsiString;
using rtl::Byte;
using rtl::Integer;
using rtl::WideString;

// The editor's exception for broken internal invariants and layout failures.
class EpsHtmlEditException : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
  const char* ClassName() const noexcept override { return "EpsHtmlEditException"; }
};

// Senders and subscribers of the document model's events are passed by
// identity only; the model sits below the class library, so an untyped
// object pointer stands for its root class.
using TObjectPtr = void*;
using TNotifyEvent = std::function<void(TObjectPtr Sender)>;

// An event of an object a page holds by the hundred thousand (a tag) that
// hardly any of them has a handler for: one pointer wide while unassigned
// instead of a whole function object. Assigned, tested and called as one.
template <class Signature>
class TpsRareEvent;

template <class R, class... Args>
class TpsRareEvent<R(Args...)> {
 public:
  using Function = std::function<R(Args...)>;

  TpsRareEvent() = default;
  TpsRareEvent(const TpsRareEvent& aSource) : FHandler(Copy(aSource.FHandler)) {}
  TpsRareEvent(TpsRareEvent&&) noexcept = default;
  TpsRareEvent& operator=(const TpsRareEvent& aSource) {
    if (this != &aSource) FHandler = Copy(aSource.FHandler);
    return *this;
  }
  TpsRareEvent& operator=(TpsRareEvent&&) noexcept = default;
  TpsRareEvent& operator=(std::nullptr_t) {
    FHandler.reset();
    return *this;
  }
  template <class Handler>
    requires(!std::is_same_v<std::decay_t<Handler>, TpsRareEvent> && std::is_constructible_v<Function, Handler>)
  TpsRareEvent& operator=(Handler&& aHandler) {
    Function handler(std::forward<Handler>(aHandler));
    FHandler = handler ? std::make_unique<Function>(std::move(handler)) : nullptr;
    return *this;
  }

  explicit operator bool() const { return FHandler != nullptr; }
  R operator()(Args... aArgs) const { return (*FHandler)(std::forward<Args>(aArgs)...); }

 private:
  static std::unique_ptr<Function> Copy(const std::unique_ptr<Function>& aHandler) {
    return aHandler ? std::make_unique<Function>(*aHandler) : nullptr;
  }

  std::unique_ptr<Function> FHandler;
};

// A text of such an object that is empty in nearly all of them (the source
// of a custom tag): one pointer while empty. Read as the text it holds.
// Copies share the text, counted: a custom pair's two tags hold the same
// source, and so do the copies of a page taken for undo and for the smart
// tags' threads. A shared text is never changed, a new one takes its
// place, so a copy read on another thread stays as it was.
class TpsRareText {
 public:
  TpsRareText() = default;
  explicit TpsRareText(AnsiString aText) { *this = std::move(aText); }
  TpsRareText(const TpsRareText& aSource) noexcept : FText(aSource.FText) {
    if (FText) FText->Refs.fetch_add(1, std::memory_order_relaxed);
  }
  TpsRareText(TpsRareText&& aSource) noexcept : FText(std::exchange(aSource.FText, nullptr)) {}
  TpsRareText& operator=(const TpsRareText& aSource) noexcept {
    TpsRareText copy(aSource);
    std::swap(FText, copy.FText);
    return *this;
  }
  TpsRareText& operator=(TpsRareText&& aSource) noexcept {
    TpsRareText taken(std::move(aSource));
    std::swap(FText, taken.FText);
    return *this;
  }
  TpsRareText& operator=(AnsiString aText) {
    if (aText.empty()) {
      Release();
    } else if (FText && FText->Refs.load(std::memory_order_acquire) == 1) {
      FText->Text = std::move(aText);  // held by this one alone
    } else {
      Release();
      FText = new Shared{{1}, std::move(aText)};
    }
    return *this;
  }
  ~TpsRareText() { Release(); }

  const AnsiString& Get() const { return FText ? FText->Text : Empty(); }
  operator const AnsiString&() const { return Get(); }
  bool empty() const { return !FText; }

  friend bool operator==(const TpsRareText& a, const TpsRareText& b) {
    return a.FText == b.FText || a.Get() == b.Get();
  }
  friend bool operator==(const TpsRareText& a, std::string_view b) { return a.Get() == b; }

 private:
  struct Shared {
    std::atomic<uint32_t> Refs;
    AnsiString Text;
  };
  void Release() noexcept {
    Shared* text = std::exchange(FText, nullptr);
    if (text && text->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete text;
  }
  static const AnsiString& Empty() {
    static const AnsiString kEmpty;
    return kEmpty;
  }

  Shared* FText = nullptr;
};

enum TpsBorderStyle : Byte {
  bstNone,
  bstDotted,
  bstDashed,
  bstSolid,
  bstDouble,
  bstGroove,
  bstRidge,
  bstInset,
  bstOutset
};

enum TpsDocumentChange : Byte { dcUnknown, dcSplitCurrentBlock };

enum TpsAllowedDragAlignment : Byte { adaLeft, adaCenter, adaRight };
using TpsAllowedDragAlignments = rtl::TSet<TpsAllowedDragAlignment>;

// Raised by the editor for a style name its sheet does not know.
using TUnknownStyleEvent = std::function<void(TObjectPtr iSender, const AnsiString& iStyleName)>;

// Both answer as a current desktop does, so only the modern drawing and
// message paths are ever taken.
bool IsWin98OrLater();
bool IsWinNT();

// Position of the set in the fixed order {}, {R}, {C}, {C,R}, {L}, {L,R},
// {L,C}, {L,C,R}: 0 to 7. Any bits beyond the three alignments give -1.
Integer DragAlignmentsToIndex(TpsAllowedDragAlignments aAlignments);

}  // namespace htmldoc
