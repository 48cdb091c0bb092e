#pragma once
// A check box that stands in a ribbon group beside its glow buttons and,
// like them, carries a key tip: shown over its box while the group shows
// its tips, and typed, it toggles the box as a click does.
#include "rtl/Strings.h"
#include "vcl/StdCtrls.h"

namespace controls {
class TShortCutHintWindow;
}

namespace ribbon {

class TRorIvezEviCheckBox : public vcl::TCheckBox {
 public:
  explicit TRorIvezEviCheckBox(vcl::TComponent* AOwner);
  ~TRorIvezEviCheckBox() override;

  const rtl::AnsiString& ShortCutHint() const { return shortCutHint_; }
  void SetShortCutHint(const rtl::AnsiString& Value) { shortCutHint_ = Value; }
  // The tip's bubble, or none before it was first shown.
  controls::TShortCutHintWindow* ShortCutHintWindow() const { return keyTip_; }
  // Centred on the box's left edge, coloured as the group's buttons'.
  void ShowShortCutHint();
  void HideShortCutHint();
  // What its key tip does: the focus comes to it and it toggles.
  void KeyTipClick();

 private:
  rtl::AnsiString shortCutHint_;
  controls::TShortCutHintWindow* keyTip_ = nullptr;
};

}  // namespace ribbon
