/*
 * Draws the caption and outline that mark a block, collects the rectangles of floated windows
 * lying over a node, and scrolls while the mouse is dragged outside the editor. A label measures
 * its caption with the same font setup it paints with, so the room kept by LabelRoom matches what
 * Paint draws. The overlap list is rebuilt from the window manager on every Update and is stale
 * once windows move. The scroll manager turns mouse moves into a distance that its timer callback
 * passes to OnScroll on each tick.
 */
#include "htmledit/view/psHints.h"

#include "htmledit/view/psBlending.h"
#include "htmledit/view/psCanvas.h"
#include "rtl/CodePages.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Pictures.h"

namespace htmlview {

TpsStickyWindow::TpsStickyWindow(TpsWindow* aOwner, TColor aLabelColor, AnsiString aCaption)
    : TpsWindow(aOwner->GetRoot()), Caption(std::move(aCaption)), LabelColor(aLabelColor) {
  Owner = aOwner;
}

vcl::TSize TpsStickyWindow::CaptionExtent(TpsAbstractCanvas& c, const AnsiString& aCaption) {
  vcl::TFont* font = c.GetFont();
  font->SetSize(8);
  font->SetName("Verdana");
  font->SetColor(vcl::clBlack);
  font->SetStyle({vcl::fsBold});
  return c.GetTextExtent(aCaption);
}

// The font is saved and put back because CaptionExtent leaves its own selected. A caption 13
// pixels high gives {1, 14, 1, 1}.
TpsRect TpsStickyWindow::LabelRoom(TpsAbstractCanvas& c, const AnsiString& aCaption) {
  vcl::TFont saved;
  saved.Assign(c.GetFont());
  const vcl::TSize caption = CaptionExtent(c, aCaption);
  c.GetFont()->Assign(&saved);
  // The caption is written from the label's top row, its tinted box ends
  // on row caption.cy: what the block holds starts on the row below.
  return {1, caption.cy + 1, 1, 1};
}

void TpsStickyWindow::Paint(TpsAbstractCanvas& c, bool aPaintChildren) {
  TpsWindow::Paint(c, aPaintChildren);
  // Also selects the font that TextOutW below relies on.
  const vcl::TSize caption = CaptionExtent(c, Caption);
  // For a 40 by 13 caption this is {1, 1, 42, 13}; with the block at (100, 50) the box on the
  // canvas is {101, 51, 142, 63}.
  LabelRect = {1, 1, caption.cx + 2, caption.cy};
  const TpsRect r = GetAbsoluteRect();
  c.GetPen()->SetColor(BorderColor);
  c.DrawOutline(r);
  const TpsRect box{r.Left + LabelRect.Left, r.Top + LabelRect.Top, r.Left + LabelRect.Right,
                    r.Top + LabelRect.Bottom};
  // The tint is blended over what is already painted, so this must follow the base paint and
  // precede the text. Without a copy or a tinted bitmap the caption is still written, just
  // untinted.
  if (std::unique_ptr<vcl::TBitmap> beneath = c.CopyToBitmap(box)) {
    if (std::unique_ptr<vcl::TBitmap> tinted = TintedCopy(beneath.get(), LabelColor, 60))
      c.Draw(box.Left, box.Top, tinted.get());
  }
  // A clear brush keeps the text background from covering the tint.
  const vcl::TBrushStyle style = c.GetBrush()->Style();
  c.GetBrush()->SetStyle(vcl::bsClear);
  c.TextOutW(r.Left + 1, r.Top, rtl::Utf8ToWide(Caption));
  c.GetBrush()->SetStyle(style);
}

void TpsOverlappingWindows::Update(bool aExcludeOwn) {
  Clear();
  TpsWindowManager* manager = Node->Manager;
  if (!manager || !manager->Root()) return;
  const TpsRect mine = Node->GetAbsoluteRect();
  for (TpsWindow* f : manager->Root()->FloatingWindows()) {
    const TpsRect r = f->GetAbsoluteRect();
    if (r.Top > mine.Bottom || !htmldoc::RectsIntersect(r, mine)) continue;
    // A float belonging to a window after the node in document order does not affect it; one
    // without an owner is kept.
    if (f->Owner && f->Owner != Node && TpsWindow::FirstInDocumentOrder(Node, f->Owner) == Node) continue;
    if (aExcludeOwn && f->Owner == Node) continue;
    // Stored as offset, width and height, and the offset may be negative: a node at (10, 100) and
    // a float at (200, 90) give (190, -10).
    FRects.Add({r.Left - mine.Left, r.Top - mine.Top, f->Width, f->Height});
  }
  // The blocks floated beside the flow before the node, those it stands
  // in aside.
  if (!manager->HasSideFloats()) return;
  for (TpsWindow* f : manager->SideFloats()) {
    // No line makes room for a block out of the flow: a browser draws it
    // over them.
    if (f->WindowFlags.GetFlag(wfBeingLaidOut) || f->WindowFlags.GetFlag(wfOutOfFlow) || Node->IsWithin(f)) continue;
    const TpsRect r = f->GetAbsoluteRect();
    if (r.Top > mine.Bottom || !htmldoc::RectsIntersect(r, mine)) continue;
    if (TpsWindow::FirstInDocumentOrder(Node, f) == Node) continue;
    FRects.Add({r.Left - mine.Left, r.Top - mine.Top, f->Width, f->Height});
  }
}

TpsMouseScrollManager::TpsMouseScrollManager(vcl::TControl* aEditor)
    : FEditor(aEditor), FScrollTimer(vcl::Create<vcl::TTimer>(nullptr)) {
  FScrollTimer->SetEnabled(false);
  FScrollTimer->SetInterval(50);
  // The delta is read at each tick, so a pointer moving further out changes the distance without
  // restarting the timer.
  FScrollTimer->OnTimer = [this](vcl::TObject*) {
    if (AutoScrollEnabled && OnScroll) OnScroll(this, FScrollDelta);
  };
}

TpsMouseScrollManager::~TpsMouseScrollManager() { vcl::Free(FScrollTimer); }

void TpsMouseScrollManager::MouseDown(Integer aX, Integer aY) {
  LastX = aX;
  LastY = aY;
}

void TpsMouseScrollManager::MouseMove(vcl::TShiftState aShift, Integer aX, Integer aY) {
  LastX = aX;
  LastY = aY;
  // The left button alone: no key, no other button (what else a shift
  // state may carry, a double click's mark say, does not count).
  const bool leftAlone = aShift.Contains(vcl::ssLeft) && !aShift.Contains(vcl::ssRight) &&
                         !aShift.Contains(vcl::ssMiddle) && !aShift.Contains(vcl::ssShift) &&
                         !aShift.Contains(vcl::ssCtrl) && !aShift.Contains(vcl::ssAlt);
  if (!leftAlone) {
    SetScrolling(false, 0);
    return;
  }
  // Without an editor the height is 0, so any non-negative aY counts as below.
  const Integer height = FEditor ? FEditor->Height() : 0;
  if (aY < 0) {
    SetScrolling(true, aY);
  } else if (aY >= height) {
    // The added 1 makes the first row outside count: with a height of 300, aY 300 gives 1 and aY
    // 310 gives 11.
    SetScrolling(true, aY - height + 1);
  } else {
    SetScrolling(false, 0);
  }
}

void TpsMouseScrollManager::MouseUp(Integer aX, Integer aY) {
  LastX = aX;
  LastY = aY;
  SetScrolling(false, 0);
}

bool TpsMouseScrollManager::IsScrolling() const { return FScrollTimer->Enabled(); }

void TpsMouseScrollManager::SetScrolling(bool aActive, Integer aDelta) {
  FScrollDelta = aDelta;
  if (aActive != FScrollTimer->Enabled()) FScrollTimer->SetEnabled(aActive);
}

}  // namespace htmlview
