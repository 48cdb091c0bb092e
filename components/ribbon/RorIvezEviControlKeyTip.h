#pragma once
// The key tip of a ribbon group's control that is no glow button: a combo
// box (a font's name, size or style, a list of tags) or an edit (a link's
// address). It shows at the control's left edge while the group shows its
// tips; typed, it brings the keyboard to the control, which then takes the
// keys typed next, all of an edit's text chosen so that typing replaces
// it. However the control got the keys (its tip, the arrows from a
// neighbouring button, Tab, the pointer), Escape there gives them back to
// where they were before the ribbon, and text typed into the field but
// not taken goes with it.
#include "rtl/Strings.h"
#include "vcl/Controls.h"

namespace controls {
class TShortCutHintWindow;
}

namespace ribbon {

class TRorIvezEviPager;

// Shows Tip (made on first use, owned by Owner, drawn on Control) with
// Caption centred on Control's left edge, coloured as the glow buttons'
// tips of the group Control stands in.
void ShowKeyTipAtLeftEdge(controls::TShortCutHintWindow*& Tip, vcl::TComponent* Owner, vcl::TWinControl* Control,
                          const rtl::AnsiString& Caption);

class TControlKeyTip : public vcl::TComponent {
 public:
  // Gives Control the key tip Text (an existing tip takes the new text);
  // the tip belongs to the control and goes with it.
  static TControlKeyTip* Attach(vcl::TWinControl* Control, const rtl::AnsiString& Text);
  // The key tip of Control, or none.
  static TControlKeyTip* Of(const vcl::TControl* Control);
  ~TControlKeyTip() override;

  vcl::TWinControl* Control() const { return control_; }
  const rtl::AnsiString& ShortCutHint() const { return shortCutHint_; }
  void SetShortCutHint(const rtl::AnsiString& Value) { shortCutHint_ = Value; }
  bool Visible() const { return control_->Visible(); }
  bool Enabled() const { return control_->Enabled(); }
  // The tip's bubble, or none before it was first shown.
  controls::TShortCutHintWindow* ShortCutHintWindow() const { return keyTip_; }
  // Centred on the control's left edge, coloured as its group's buttons'.
  void ShowShortCutHint();
  void HideShortCutHint();
  // What typing the tip does: the control takes the keyboard; Escape in it
  // then goes back through Pager to where the keys were before.
  void Reach(TRorIvezEviPager* Pager);
  // The control has the keys and Escape gives them back.
  bool Reached() const { return pager_ != nullptr; }

 private:
  explicit TControlKeyTip(vcl::TWinControl* Control);
  void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
  void ControlMessage(vcl::TMessage& Message, const vcl::TControl::TWndMethod& Next);
  void Forget();
  // The control has the keys: its text now is what Escape brings back;
  // SelectText chooses a field's whole text, for typing to replace it.
  void Take(TRorIvezEviPager* Pager, bool SelectText);
  // Escape in the reached control: the text typed since goes, and the keys
  // go back.
  void GiveKeysBack();

  vcl::TWinControl* control_;
  rtl::AnsiString shortCutHint_;
  controls::TShortCutHintWindow* keyTip_ = nullptr;
  rtl::Integer hook_ = 0;
  TRorIvezEviPager* pager_ = nullptr;
  rtl::AnsiString textWhenReached_;
};

}  // namespace ribbon
