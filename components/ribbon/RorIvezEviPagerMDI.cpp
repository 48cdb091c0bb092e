// The pager's buttons for a maximised MDI child: minimise, restore and
// close at the end of the tab row (see RorIvezEviPager.h).
#include "controls/LumGlowButton.h"
#include "ribbon/RorIvezEviDraw.h"
#include "ribbon/RorIvezEviPager.h"
#include "vcl/Forms.h"
#include "vcl/Graphics.h"
#include "vcl/ImgList.h"
#include "vcl/Pictures.h"
#include "vcl/Messages.h"
#include "vcl/WinApi.h"

namespace ribbon {

namespace {

constexpr int kPagerMDIButtonSize = 16, kPagerMDIButtonGap = 2, kPagerMDIGlyphSize = 14;

// The pager whose form carries the MDI hook (one in the program).
TRorIvezEviPager* gMDIPager = nullptr;

}  // namespace

// Null when the feature is off, when the pager has no form yet, or when that form does not
// implement IMDIChildForm; callers treat all three as having no child.
vcl::TCustomForm* TRorIvezEviPager::ActiveMDIChild() const {
  if (!autoMDIButtons_) return nullptr;
  auto* host = dynamic_cast<IMDIChildForm*>(vcl::GetParentForm(this));
  return host ? host->ActiveMDIChild() : nullptr;
}

void TRorIvezEviPager::SetAutoMDIButtons(bool Value) {
  autoMDIButtons_ = Value;
  // The value is stored even while designing or loading, but no form is hooked and no button made
  // then.
  if (ComponentState().Contains(vcl::csDesigning) || Loading()) return;
  if (Value) {
    vcl::TCustomForm* form = vcl::GetParentForm(this);
    // A form already hooked keeps its one hook.
    if (form && !(gMDIPager && gMDIPager->mdiForm_ == form)) {
      // One pager at a time holds the hook, so a pager on a different form gives its own up before
      // gMDIPager is pointed here.
      if (gMDIPager && gMDIPager != this) gMDIPager->RemoveMDIHook();
      gMDIPager = this;
      mdiForm_ = form;
      form->FreeNotification(this);
      // The hook captures no pager and reads gMDIPager for each message; once that is null the
      // message just passes through. The repaint it asks for leads to CheckMDIButtons, which looks
      // at the child's state.
      mdiHook_ = form->AddWindowHook([](vcl::TMessage& Message, const vcl::TControl::TWndMethod& Next) {
        // The class library reports the form's moves and sizes as WM_SIZE
        // too; either way the buttons follow the child.
        if ((Message.Msg == vcl::WM_WINDOWPOSCHANGED || Message.Msg == vcl::WM_SIZE) && gMDIPager)
          gMDIPager->Invalidate();
        Next(Message);
      });
    }
  } else {
    RemoveMDIHook();
    Invalidate();
  }
  UpdateMDIButtons(true);
  Invalidate();
}

void TRorIvezEviPager::RemoveMDIHook() {
  if (gMDIPager == this) gMDIPager = nullptr;
  vcl::TCustomForm* form = mdiForm_;
  if (!form) return;
  // Cleared before the calls on the form, so a second call finds nothing left to remove.
  mdiForm_ = nullptr;
  form->RemoveWindowHook(mdiHook_);
  mdiHook_ = 0;
  // HookForm may have hooked the same form and still relies on the notification, so it is dropped
  // just when the forms differ.
  if (form != hookedForm_) form->RemoveFreeNotification(this);
  // A null region gives the form back its full rectangle. The handle is tested first because
  // asking for it would create a window.
  if (form->HandleAllocated()) vcl::SetWindowRgn(form->Handle(), nullptr, true);
}

vcl::TRect TRorIvezEviPager::GetMDIButtonsRect() const {
  if (!mdiShown_ || !autoMDIButtons_) return vcl::TRect{-1, -1, -1, -1};
  const vcl::TRect strip = GetTabsRect();
  // Three cells of 16 + 2 pixels: with the strip ending at 700 the rectangle runs from 702 to 756,
  // and the buttons stand at 702, 720 and 738.
  return vcl::TRect{strip.Right + kPagerMDIButtonGap, strip.Top,
                    strip.Right + (kPagerMDIButtonSize + kPagerMDIButtonGap) * 3 + kPagerMDIButtonGap, strip.Bottom};
}

void TRorIvezEviPager::CheckMDIButtons() {
  vcl::TCustomForm* child = ActiveMDIChild();
  const bool shown = child && child->WindowState() == vcl::wsMaximized;
  if (shown == mdiShown_) return;
  // Stored before the update, because UpdateMDIButtons and GetMDIButtonsRect both read it. Paint
  // calls this method each time, so an unchanged state must return early above.
  mdiShown_ = shown;
  UpdateMDIButtons(true);
}

// Hides the buttons or creates, places and enables them. Rebuild asks for new glyphs as well;
// places, appearance and enabled states are renewed on each call that shows them.
void TRorIvezEviPager::UpdateMDIButtons(bool Rebuild) {
  if (ComponentState().Contains(vcl::csDesigning)) return;
  vcl::TCustomForm* form = vcl::GetParentForm(this);
  vcl::TCustomForm* child = form ? ActiveMDIChild() : nullptr;
  if (!mdiShown_ || !autoMDIButtons_ || !form || form->BorderIcons().Empty() ||
      (child && child->WindowState() != vcl::wsMaximized)) {
    for (controls::TLumGlowButton* b : mdiButtons_)
      if (b) b->SetVisible(false);
    return;
  }
  TCustomRorIvezEviStyler* styler = CurrentStyler();
  if (!mdiGlyphs_) {
    mdiGlyphs_ = std::make_unique<vcl::TImageList>(nullptr);
    mdiGlyphs_->SetWidth(kPagerMDIGlyphSize);
    mdiGlyphs_->SetHeight(kPagerMDIGlyphSize);
  }
  for (int i = 0; i < 3; ++i) {
    if (mdiButtons_[i]) continue;
    auto* b = new controls::TLumGlowButton(this);
    b->SetAutoSize(false);
    b->SetTransparent(true);
    b->SetBounds(0, 0, kPagerMDIButtonSize, kPagerMDIButtonSize);
    b->SetParent(this);
    b->SetImages(mdiGlyphs_.get());
    // The index is captured by value and is the number MDIButtonClick switches on: 0 minimises, 1
    // restores, 2 closes.
    b->OnClick = [this, i](vcl::TObject*) { MDIButtonClick(i); };
    mdiButtons_[i] = b;
  }
  const vcl::TRect r = GetMDIButtonsRect();
  // Centred in the strip, then raised by 4: in a strip 26 high that is (26 - 16) / 2 - 4, one
  // pixel below its top.
  const int top = r.Top + (r.Height() - kPagerMDIButtonSize) / 2 - 4;
  for (int i = 0; i < 3; ++i) {
    if (styler) mdiButtons_[i]->Appearance()->Assign(styler->GlowButtonAppearance());
    mdiButtons_[i]->SetBounds(r.Left + i * (kPagerMDIButtonSize + kPagerMDIButtonGap), top, kPagerMDIButtonSize, kPagerMDIButtonSize);
  }
  if (Rebuild && styler) {
    // Glyphs in the caption's text colour on a fuchsia ground the list
    // leaves out: close 0, restore 1 (with a child to restore), minimise 2.
    mdiGlyphs_->Clear();
    const vcl::TColor colour = styler->PagerCaption()->TextColor();
    const auto add = [&](auto draw) {
      vcl::TBitmap glyph(kPagerMDIGlyphSize, kPagerMDIGlyphSize);
      vcl::TCanvas* c = glyph.Canvas();
      c->Brush()->SetStyle(vcl::bsSolid);
      c->Brush()->SetColor(vcl::clFuchsia);
      c->FillRect(vcl::TRect{0, 0, kPagerMDIGlyphSize, kPagerMDIGlyphSize});
      draw(c, vcl::TRect{0, 0, kPagerMDIGlyphSize, kPagerMDIGlyphSize});
      return mdiGlyphs_->AddMasked(&glyph, vcl::clFuchsia);
    };
    mdiButtons_[2]->SetImageIndex(add([&](vcl::TCanvas* c, const vcl::TRect& g) { DrawCloseGlyph(c, g, colour, 7); }));
    mdiButtons_[1]->SetImageIndex(
        child ? add([&](vcl::TCanvas* c, const vcl::TRect& g) { DrawRestoreGlyph(c, g, colour, true); }) : -1);
    // The index returned by the list is used rather than a fixed one: without a child no restore
    // glyph is added, and minimise comes at 1 instead of 2.
    mdiButtons_[0]->SetImageIndex(
        add([&](vcl::TCanvas* c, const vcl::TRect& g) { DrawMinimizeGlyph(c, g, colour, true); }));
  }
  // Without a child the set is empty, so the buttons are shown but all three are disabled.
  const vcl::TBorderIcons icons = child ? child->BorderIcons() : vcl::TBorderIcons{};
  mdiButtons_[2]->SetEnabled(icons.Contains(vcl::biSystemMenu));
  mdiButtons_[0]->SetEnabled(icons.Contains(vcl::biMinimize));
  mdiButtons_[1]->SetEnabled(icons.Contains(vcl::biMaximize));
  for (controls::TLumGlowButton* b : mdiButtons_) {
    b->SetVisible(true);
    b->BringToFront();
  }
}

void TRorIvezEviPager::MDIButtonClick(int Which) {
  vcl::TCustomForm* child = ActiveMDIChild();
  // The child may have changed since the buttons were last brought up to date, so its state is
  // asked again at the click.
  if (!child || !mdiShown_ || child->WindowState() != vcl::wsMaximized) return;
  switch (Which) {
    case 2:
      child->Close();
      // The closed child is not touched any more; the update asks for the active child afresh.
      UpdateMDIButtons(true);
      break;
    case 1:
      if (!child->BorderIcons().Contains(vcl::biMaximize)) break;
      child->SetWindowState(vcl::wsNormal);
      UpdateMDIButtons(true);
      break;
    case 0:
      // No update follows here. The next Paint finds the new state through CheckMDIButtons.
      if (child->BorderIcons().Contains(vcl::biMinimize)) child->SetWindowState(vcl::wsMinimized);
      break;
    default: break;
  }
}

}  // namespace ribbon
