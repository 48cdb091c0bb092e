// The pager's side of the quick access toolbar: its place, the strip below
// the ribbon and the link to the child (see RorIvezEviQATLink.h).
#include <algorithm>

#include "controls/LumGlowButton.h"
#include "ribbon/RorIvezEviDraw.h"
#include "ribbon/RorIvezEviPager.h"
#include "vcl/Messages.h"

namespace ribbon {

// The caption buttons stand 2 apart, 16 wide, the close button 2 inside
// the page margin: the minimise button's left edge.
int TRorIvezEviPager::CaptionButtonsLeft() const { return Width() - RibbonPageMargin() - 3 * (16 + 2); }

// Links or unlinks the quick access toolbar as a child is inserted or removed. Removal is matched
// by address, so a leaving control that is not the linked one changes nothing, and a toolbar
// inserted later replaces the earlier link.
void TRorIvezEviPager::QATControlChange(vcl::TControl* Control, bool Inserted) {
  if (Inserted) {
    if (auto* link = dynamic_cast<IQuickAccessToolBar*>(Control)) {
      qat_ = link;
      qatControl_ = Control;
      // Recording the visibility now keeps AdjustForQATVisibility from taking the toolbar's first
      // state for a change.
      qatShown_ = Control->Visible();
    }
    return;
  }
  if (Control && Control == qatControl_) {
    qat_ = nullptr;
    qatControl_ = nullptr;
    qatShown_ = false;
  }
}

// A hidden toolbar counts as not below, whatever its own setting, because it takes up no strip.
bool TRorIvezEviPager::QATBelow() const {
  return qat_ && qat_->BelowRibbon() && qatControl_->Visible();
}

int TRorIvezEviPager::QATBelowHeight() const { return QATBelow() ? caption_.Height() - 2 : 0; }

// Gives the toolbar's place in client coordinates, or all -1 when there is no toolbar or no
// caption to hold it.
vcl::TRect TRorIvezEviPager::GetQATRect() const {
  const vcl::TRect none{-1, -1, -1, -1};
  if (!qat_) return none;
  const vcl::TRect client = ClientRect();
  if (qat_->BelowRibbon() && qatControl_->Visible())
    return vcl::TRect{client.Left + 2, client.Bottom - (caption_.Height() - 2), client.Right - 2, client.Bottom};
  if (!caption_.Visible()) return none;
  const vcl::TRect c = GetCaptionRect();
  int m = caption_.MinWidth();
  // With caption buttons the reserve on the right grows by the page margin plus 54 for the buttons
  // plus 2.
  if (!captionButtons_.Empty()) m += Width() - CaptionButtonsLeft() + 2;
  const int w = std::min(Width(), m);
  const int x = controls::GetGlobalWin7ScenicRibbon() ? 5 : tabSettings_.StartMargin() - 6;
  vcl::TRect r{x, c.Bottom - (caption_.Height() - 2), Width() - w, c.Bottom};
  if (!ComponentState().Contains(vcl::csDesigning)) {
    // The tab groups from the second tab on end the toolbar's room.
    int unionLeft = -1;
    for (int g = 0; g < tabGroups_.Count(); ++g) {
      const TTabGroupItem* item = tabGroups_.Items(g);
      if (item->TabIndexStart() <= 1) continue;
      bool le = false, re = false;
      const vcl::TRect gr = GetTabGroupRect(g, le, re);
      if (gr.Left == -1) continue;
      unionLeft = unionLeft < 0 ? gr.Left : std::min(unionLeft, gr.Left);
    }
    // With Left 40 and a group starting at 70, Right becomes 70, leaving 30, so it is set to 100
    // to keep the minimum of 60.
    if (unionLeft > 0 && unionLeft < r.Right) {
      r.Right = unionLeft;
      if (r.Width() < 60) r.Right = r.Left + 60;
    }
  }
  return r;
}

void TRorIvezEviPager::SetQATBelow(bool Value) {
  if (!qat_ || Value == QATBelow()) return;
  // A hidden toolbar changes no height here; AdjustForQATVisibility adds the strip once it is
  // shown.
  if (qatControl_->Visible()) {
    const int strip = caption_.Height() - 2;
    SetHeight(Height() + (Value ? strip : -strip));
  }
  qat_->SetBelowRibbon(Value);
  UpdatePages();
}

// Compares with the visibility last seen, so repeated calls add or remove the strip once per
// change.
void TRorIvezEviPager::AdjustForQATVisibility() {
  if (!qat_) return;
  const bool shown = qatControl_->Visible();
  if (shown == qatShown_) return;
  qatShown_ = shown;
  if (!qat_->BelowRibbon()) return;
  const int strip = caption_.Height() - 2;
  SetHeight(Height() + (shown ? strip : -strip));
}

void TRorIvezEviPager::QATStylerChanged(int Code) {
  if (qat_) qat_->PagerStylerChanged(Code);
}

void TRorIvezEviPager::PlaceQAT() {
  if (qat_) qat_->PlaceInPager();
}

}  // namespace ribbon
