#pragma once
// The quick access toolbar: a row of frequently used commands in the
// pager's caption bar (or in a full-width band below the ribbon), whose
// items that do not fit are parked and offered in a selector window behind
// an overflow button; an optional customize button with its drop-down
// menu; the application icon in the Windows 7 look; the key tips of its
// glow buttons joined to the pager's. On a composited desktop (glass) it
// draws through GDI+ on the caption; otherwise through the canvas.
#include <vector>

#include "controls/GDIPicture.h"
#include "controls/LumGlowButton.h"
#include "ribbon/RorIvezEviQATHost.h"
#include "ribbon/RorIvezEviQATLink.h"
#include "vcl/Controls.h"

namespace vcl {
class TPopupMenu;
class TImageList;
}  // namespace vcl

namespace ribbon {

class TRorIvezEviPager;
class TOptionSelectorWindow;
class TControlSelectorPanel;
class TCustomRorIvezEviStyler;

// The small glyph button of the toolbar's customize and overflow places.
// Glyph kinds: 0 a left arrow; 2 a right arrow (sub-kind 0) or the
// overflow chevrons (sub-kind 1); 3 the customize bar and triangle.
class TLumVistaButton : public vcl::TGraphicControl {
 public:
  explicit TLumVistaButton(vcl::TComponent* AOwner);
  ~TLumVistaButton() override;

  controls::TGlowButtonAppearance* Appearance() const { return appearance_.get(); }
  void SetAppearance(const controls::TGlowButtonAppearance* Value);
  int GlyphKind() const { return glyphKind_; }
  int GlyphSubKind() const { return glyphSubKind_; }
  void SetGlyph(int Kind, int SubKind);
  bool Hot() const { return hot_; }
  bool Pressed() const { return pressed_; }
  // Kept down while its popup is open.
  bool Held() const { return held_; }
  void SetHeld(bool Value);

  vcl::TNotifyEvent OnMouseEnter;
  vcl::TNotifyEvent OnMouseLeave;

 protected:
  void Paint() override;
  void Dispatch(vcl::TMessage& Message) override;
  void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
  void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;

 private:
  std::unique_ptr<controls::TGlowButtonAppearance> appearance_;
  int glyphKind_ = 0, glyphSubKind_ = 0;
  bool hot_ = false, pressed_ = false, held_ = false;
};

// The application's icon at the toolbar's left end in the Windows 7 look.
class TAppIconGlowButton : public controls::TLumGlowButton {
 public:
  using controls::TLumGlowButton::TLumGlowButton;
};

class TLumCustomQuickAccessToolBar : public vcl::TCustomControl,
                                     public IQuickAccessToolBar,
                                     public IQATButtonHost {
 public:
  explicit TLumCustomQuickAccessToolBar(vcl::TComponent* AOwner);
  ~TLumCustomQuickAccessToolBar() override;

  // Only a pager takes it: anything else raises "Invalid Parent".
  void SetParent(vcl::TWinControl* AParent) override;
  void SetBounds(vcl::Integer ALeft, vcl::Integer ATop, vcl::Integer AWidth, vcl::Integer AHeight) override;

  rtl::AnsiString CustomizeHint() const { return customizeHint_; }
  void SetCustomizeHint(const rtl::AnsiString& Value);
  vcl::TImageList* Images() const { return images_; }
  void SetImages(vcl::TImageList* Value);
  vcl::TImageList* DisabledImages() const { return disabledImages_; }
  void SetDisabledImages(vcl::TImageList* Value);
  bool ShowCustomizeOption() const { return showCustomizeOption_; }
  void SetShowCustomizeOption(bool Value);
  vcl::TPopupMenu* DropDownPopupMenu() const { return dropDownPopupMenu_; }
  void SetDropDownPopupMenu(vcl::TPopupMenu* Value);
  vcl::TNotifyEvent OnCustomizeClick;

  // The application icon the Windows 7 look shows; the program sets it
  // (the class library keeps no icon of its own).
  controls::TGDIPPicture* ApplicationIcon() { return &appIcon_; }

  bool OnGlass() const { return onGlass_; }
  const std::vector<vcl::TControl*>& VisibleItems() const { return visibleItems_; }
  const std::vector<vcl::TControl*>& OverflowItems() const { return overflowItems_; }
  TLumVistaButton* CustomizeButton() const { return customizeButton_; }
  TLumVistaButton* OverflowButton() const { return overflowButton_; }
  TAppIconGlowButton* AppIconButton() const { return appIconButton_; }
  TOptionSelectorWindow* SelectorWindow() const { return selectorWindow_; }
  TControlSelectorPanel* SelectorPanel() const { return selectorPanel_; }
  TRorIvezEviPager* Pager() const;

  void BeginUpdate();
  void EndUpdate();
  // Lines the items up again (the whole layout).
  void UpdateLayout();
  // The client rectangle less the margins and the button room.
  vcl::TRect InnerRect() const;
  int LeftMargin() const;
  int RightMargin() const;
  void ShowOverflow();
  void HideOverflow();

  // IQuickAccessToolBar
  vcl::TControl* QATControl() override { return this; }
  bool BelowRibbon() const override { return belowRibbon_; }
  void SetBelowRibbon(bool Value) override;
  void ShowButtonKeyTips() override;
  void HideButtonKeyTips() override;
  bool MatchKeyTip(const rtl::AnsiString& Text, int& Count) override;
  void PagerStylerChanged(int Code) override;
  void PlaceInPager() override;

  // IQATButtonHost
  TCustomRorIvezEviStyler* HostStyler() const override;
  bool HostOnGlass() const override { return onGlass_; }
  bool HostBelowRibbon() const override { return belowRibbon_; }
  vcl::TImageList* HostImages() const override { return images_; }
  vcl::TImageList* HostDisabledImages() const override { return disabledImages_; }
  vcl::TRect HostInnerRect() const override { return InnerRect(); }
  void HostHideOverflow() override { HideOverflow(); }

 protected:
  void Loaded() override;
  void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
  void Paint() override;
  void Dispatch(vcl::TMessage& Message) override;
  void AlignControls(vcl::TControl* Control, vcl::TRect& Rect) override;

 private:
  bool OwnButton(const vcl::TControl* Control) const;
  bool IsItem(const vcl::TControl* Control) const;
  void CollectItems();
  void PlaceToolBar();
  void PlaceItems();
  void CheckOverflow();
  int ContentWidth() const;
  void RebuildAppIcon();
  void ItemInserted(vcl::TControl* Control);
  void ControlChange(vcl::TControl* Control, bool Inserted);
  void CustomizeClick();
  void OverflowPressed();
  void SelectorClosed();
  void CopyGlowAppearance(vcl::TControl* Control);
  void PaintCaptionBand(vcl::TCanvas* C, const vcl::TRect& Inner);
  void PaintFullSize(vcl::TCanvas* C, const vcl::TRect& Inner);
  void ForgetItem(vcl::TComponent* Component);

  rtl::AnsiString customizeHint_;
  vcl::TImageList* images_ = nullptr;
  vcl::TImageList* disabledImages_ = nullptr;
  bool showCustomizeOption_ = false;
  vcl::TPopupMenu* dropDownPopupMenu_ = nullptr;
  bool belowRibbon_ = false;
  bool onGlass_ = false;
  std::vector<vcl::TControl*> visibleItems_;
  std::vector<vcl::TControl*> overflowItems_;
  TLumVistaButton* customizeButton_ = nullptr;
  TLumVistaButton* overflowButton_ = nullptr;
  TAppIconGlowButton* appIconButton_ = nullptr;
  TOptionSelectorWindow* selectorWindow_ = nullptr;
  TControlSelectorPanel* selectorPanel_ = nullptr;
  controls::TGDIPPicture appIcon_;
  int updateCount_ = 0;
  bool layingOut_ = false;
  bool placing_ = false;
  bool refreshGlow_ = false;
  bool customizeInPanel_ = false;
  vcl::TControl* leaving_ = nullptr;
};

class TLumQuickAccessToolBar : public TLumCustomQuickAccessToolBar {
 public:
  using TLumCustomQuickAccessToolBar::TLumCustomQuickAccessToolBar;
};

}  // namespace ribbon
