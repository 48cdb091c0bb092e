#pragma once
// The toolbar as its lightweight controls see it: the orientation and
// placement state, the styler every drawing reads, the image lists, the
// menu, the sizes a button fits itself to, the list of its own controls,
// and the operations a button calls on it (hot button, menu tracking,
// option window, priority list and overflow). Layout, painting, the menu
// bar and overflow fill these operations in; here they carry their plain
// contract (no menu bar: nothing tracked; no overflow: nothing hidden).
#include <memory>
#include <vector>

#include "controls/GDIPicture.h"
#include "controls/LumGlowButton.h"
#include "ribbon/RorIvezEviStyler.h"
#include "vcl/Controls.h"
#include "vcl/Graphics.h"

namespace rtl {
class TCustomIniFile;
}

namespace vcl {
class TImageList;
class TMainMenu;
class TMenuItem;
class TPopupMenu;
class TTimer;
}  // namespace vcl

namespace ribbon {

enum class TDockAlign : uint8_t { daLeft, daTop, daRight, daBottom };
using enum TDockAlign;
enum class TToolBarState : uint8_t { tsDocked, tsFloating, tsFixed };
using enum TToolBarState;
enum class TCaptionPosition : uint8_t { cpTop, cpBottom };
using enum TCaptionPosition;

// What a toolbar's parent is to its layout: a ribbon page or a collapsed
// group's drop-down (glow buttons stacked in columns of three), a dock
// panel (rows shared with other toolbars), or neither. The page, the
// compact window and the dock panel implement it.
class TLumCustomToolBar;
class TCompactWindow;

class IToolBarHost {
 public:
  virtual bool RibbonGroupHost() const { return false; }
  virtual bool DockPanelHost() const { return false; }
  // A toolbar child changed its size (the page lines its toolbars up
  // again).
  virtual void ToolBarResized(TLumCustomToolBar* ToolBar) {}
  // A toolbar child was shown or hidden.
  virtual void ToolBarVisibleChanged(TLumCustomToolBar* ToolBar) {}
  // Whether a toolbar here keeps ParentStyler (a page of a pager or of the
  // minimised ribbon's popup), and the styler it then takes (none: its
  // own).
  virtual bool KeepsParentStyler() const { return false; }
  virtual TCustomRorIvezEviStyler* ParentStylerFor(const TLumCustomToolBar* ToolBar) const { return nullptr; }
  // The toolbar's place in the host's list (-1 where there is none) and a
  // move within it.
  virtual int ToolBarIndexOf(const TLumCustomToolBar* ToolBar) const { return -1; }
  // Answers the index it landed on (clamped to the list), -1 without one.
  virtual int MoveToolBarTo(TLumCustomToolBar* ToolBar, int Index) { return -1; }

 protected:
  virtual ~IToolBarHost() = default;
};

// The window messages the unit registers once: posted by a toolbar to
// itself after its compact window hid, and one kept for the composited
// look (registered, not used further).
rtl::Cardinal CompactWinHideMessage();
rtl::Cardinal SetAeroVistaMessage();

// Packed versions: one byte a part, most significant first.
inline constexpr rtl::Cardinal kToolBarVersionNumber = (3u << 24) | (5u << 16) | (4u << 8) | 8u;
// "3.5.4.8" from a packed version.
rtl::AnsiString VersionText(rtl::Cardinal Packed);

class TLumCustomToolBarButton;
struct TMenuBarState;
class TLumDockPanel;
class TFloatingWindow;
class TPersistence;

// The sides a toolbar may dock to, and which dock panels a drag may take
// it into.
using TDockableTo = rtl::TSet<TDockAlign>;
enum class TDockMode : uint8_t { dmAll, dmAllParentDockPanels, dmParentDockPanelOnly };
using enum TDockMode;
using TDockedEvent = std::function<void(vcl::TObject* Sender, TLumDockPanel* Panel)>;
using TCanFloatEvent = std::function<void(vcl::TObject* Sender, bool& Allow)>;
using TOptionEvent = std::function<void(vcl::TObject* Sender, vcl::TPoint ClientPoint, vcl::TPoint ScreenPoint)>;
class TOptionSelectorWindow;
class TControlSelectorPanel;
class TRIEToolBarCustomizer;

// A form with MDI children tells its menu bar which child is active (none:
// null). The class library has no MDI children of its own; a form that
// has them implements this.
class IMDIChildForm {
 public:
  virtual vcl::TCustomForm* ActiveMDIChild() const = 0;

 protected:
  virtual ~IMDIChildForm() = default;
};

class TLumCustomToolBar : public vcl::TCustomControl, public IRorIvezEviStylerClient {
 public:
  explicit TLumCustomToolBar(vcl::TComponent* AOwner);
  ~TLumCustomToolBar() override;

  // A styler change: the toolbar takes the styler's colour; looks (2, 7)
  // reach the children, metrics (5) lay them out again, fonts (6)
  // re-measure the menu buttons; then everything repaints.
  TStylerClientKind StylerClientKind() const override { return TStylerClientKind::sckToolBar; }
  void StylerChanged(int Code) override;

  // The assigned styler, else the toolbar's own "InternalStyler".
  TCustomRorIvezEviStyler* CurrentStyler() const { return toolBarStyler_ ? toolBarStyler_ : internalStyler_; }
  TCustomRorIvezEviStyler* ToolBarStyler() const override { return toolBarStyler_; }
  // Resolves the styler in force: the value, replaced (with ParentStyler)
  // by the dock panel's or the pager's; the children take its looks.
  void SetToolBarStyler(TCustomRorIvezEviStyler* Value) override;
  // True resolves the styler again from the parent; a change to False
  // drops the assigned styler.
  bool ParentStyler() const { return parentStyler_; }
  void SetParentStyler(bool Value);
  // Glow buttons take the styler's glow appearance (the compact one while
  // collapsed); a styler naming a preset hands it to children taking
  // styles.
  void UpdateStyler();
  // The index in the page's toolbar list (-1 off a page); a new value is
  // clamped to the list, the page lines its toolbars up again, and the
  // tab order follows.
  int ToolBarIndex() const;
  void SetToolBarIndex(int Value);

  void SetParent(vcl::TWinControl* AParent) override;
  vcl::TImageList* Images() const { return images_; }
  void SetImages(vcl::TImageList* Value);
  vcl::TImageList* DisabledImages() const { return disabledImages_; }
  void SetDisabledImages(vcl::TImageList* Value);
  vcl::TMainMenu* Menu() const { return menu_; }
  void SetMenu(vcl::TMainMenu* Value);

  TDockAlign Position() const { return position_; }
  bool Horizontal() const { return position_ == daTop || position_ == daBottom; }
  TToolBarState State() const { return state_; }
  int RowHeight() const { return rowHeight_; }
  int CaptionHeight() const { return captionHeight_; }
  bool ShowCaption() const { return showCaption_; }
  bool AutoPositionControls() const { return autoPositionControls_; }
  // Plain stores; the layout that reacts to them comes with the toolbar's
  // own sizing.
  // The placement state follows the parent (docked, floating, fixed).
  void SetState(TToolBarState Value) { state_ = Value; }
  void SetRowHeight(int Value) { rowHeight_ = Value; }
  void SetCaptionHeight(int Value);
  void SetShowCaption(bool Value);
  TCaptionPosition CaptionPosition() const { return captionPosition_; }
  void SetCaptionPosition(TCaptionPosition Value);
  // False is refused unless the toolbar is fixed outside a dock panel;
  // then AutoSize goes off too.
  void SetAutoPositionControls(bool Value);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool Value);
  bool ShowRightHandle() const { return handleWidth_ == 14; }
  void SetShowRightHandle(bool Value);
  int GripWidth() const { return 7; }
  int HandleWidth() const { return handleWidth_; }
  int MinLength() const { return minLength_; }
  int FullLength() const { return fullLength_; }
  int FloatingRows() const { return floatingRows_; }

  // Layout and sizing.
  // Places the children (ribbon columns on a page, one band elsewhere,
  // rows when floating); with DoSize also UpdateSize.
  virtual void PositionControls(bool DoSize);
  // FullLength and, while the toolbar sizes itself, its length, thickness
  // and length constraints.
  void UpdateSize();
  int CalcRowHeight(bool Force) const;
  void SetOrientation(TDockAlign Value);
  // The first free coordinate along the length.
  int GetDragGripStart() const;
  vcl::TRect GetCaptionRect() const;
  vcl::TRect GetClientRectWithoutCaption() const;
  vcl::TRect GetRightHandleRect() const;
  void AdjustClientRect(vcl::TRect& Rect) const override;
  // Where a control goes in the display order.
  int InsertionIndex(vcl::TControl* Control) const;
  // Current length less the minimum length constraint, and the maximum
  // length constraint less the current length.
  int GetShrinkSpace() const;
  int GetGrowSpace() const;
  bool ShowOptionIndicator() const { return showOptionIndicator_; }
  void SetShowOptionIndicator(bool Value);
  const rtl::AnsiString& ToolBarCaption() const { return Caption(); }
  vcl::TAlignment CaptionAlignment() const { return captionAlignment_; }
  void SetCaptionAlignment(vcl::TAlignment Value);
  // The font of the floating caption while the toolbar keeps its own
  // styler (ParentStyler off); with the parent's styler, and docked, the
  // styler's caption font is used. Set by a copy.
  vcl::TFont* CaptionFont() const { return captionFont_.get(); }
  void SetCaptionFont(const vcl::TFont* Value);
  bool ShowClose() const { return showClose_; }
  void SetShowClose(bool Value) { showClose_ = Value; }
  // Layout and painting wait while the count is above 0.
  void BeginUpdate() { ++updateLock_; }
  void EndUpdate();

  // This unit's controls in display order; reading past the end raises
  // "Index out of bounds in list read access".
  int ToolBarControlCount() const { return static_cast<int>(controls_.size()); }
  vcl::TControl* ToolBarControl(int Index) const;
  // Takes a control into the lists (a toolbar control learns its toolbar
  // and takes its orientation) and out again.
  virtual void AddToolBarControl(vcl::TControl* Control);
  virtual void RemoveToolBarControl(vcl::TControl* Control);
  // Whether Control may join; a refusal leaves a button's SetRorIvezEvi
  // without a toolbar ("RorIvezEvi not set").
  // A key tip's bubble (a window of its own over the group) is none.
  virtual bool AcceptsToolBarControl(vcl::TControl* Control) const;
  // One of the controls changed its size, place or visibility itself: the
  // others make room and the toolbar follows (not while the layout moves
  // them).
  void ControlChanged(vcl::TControl* Control) override;

  // What the buttons call.
  // The button whose hover highlight is on (its hot-button bookkeeping).
  virtual void ButtonHotChanged(TLumCustomToolBarButton* Button, bool Hot);
  TLumCustomToolBarButton* HotButton() const { return hotButton_; }
  // A menu loop runs (a button then keeps its highlight when left).
  virtual bool MenuTracking() const;
  // The toolbar shows a menu of its own now.
  virtual bool MenuShowing() const;
  // Drops the button's menu (its own drop-down menu, or the sub-items of
  // its menu item lent to a popup of the toolbar); True once shown.
  virtual bool TrackButtonMenu(TLumCustomToolBarButton* Button);
  // The option selector, when visible, is hidden.
  virtual bool OptionWindowVisible() const;
  virtual void HideOptionWindow() { HideOptionSelector(); }
  // A used control moves to the front of the priority list (returning
  // from overflow when hidden).
  virtual void ControlUsed(vcl::TControl* Control);
  const std::vector<vcl::TControl*>& PriorityList() const { return priority_; }
  // The keys typed on a glow button of the toolbar (key tips, arrows,
  // Escape) reach the toolbar here.
  virtual void GlowButtonKeyDown(vcl::TObject* Sender, vcl::Word& Key, vcl::TShiftState Shift);
  // Takes the lowest-priority controls off a docked toolbar that is too
  // short for them, and brings them back as room comes.
  virtual void UpdateOverflow();

  // --- overflow and the option selector (RorIvezEviOverflow.cpp) ---
  // The controls overflow took off, in the order they were taken.
  const std::vector<vcl::TControl*>& HiddenList() const { return hidden_; }
  // Every control overflow took off comes back.
  void RestoreHiddenControls();
  // Fills the selector (created on first use) with the hidden controls
  // and the option entries; shows it below the right handle (or the
  // floating option button), kept on the work area; hides it.
  void BuildOptionSelector();
  void ShowOptionSelector();
  void HideOptionSelector();
  TOptionSelectorWindow* OptionSelectorWindow() const { return optionWindow_; }
  TControlSelectorPanel* ControlSelectorPanel() const { return optionPanel_; }
  // The right handle's press (or the floating option button's): tells
  // OnOptionClick where, then drops the selector.
  void OptionButtonClick();
  // Where the selector drops, in screen coordinates.
  vcl::TPoint OptionSelectorPoint() const;
  bool HandleHot() const { return optionHot_; }
  // The group's hover look (on a page or in a compact window): whether the
  // pointer is over it, and the fade towards the hot colours (0 .. 100,
  // a step past either end when it stopped) while it runs every 30 ms.
  bool Hovered() const { return hover_; }
  int HoverFade() const { return hoverPos_; }
  bool HoverFading() const;
  // The caption option button's own fades: towards its hot look and
  // towards its pressed look.
  int OptionHotFade() const { return optionHotPos_; }
  int OptionPressFade() const { return optionDownPos_; }
  bool OptionFading() const;
  bool HandlePressed() const { return optionDown_; }
  bool AutoArrangeButtons() const { return autoArrangeButtons_; }
  // Off resets the priority order to the display order.
  void SetAutoArrangeButtons(bool Value);
  bool AutoOptionMenu() const { return autoOptionMenu_; }
  void SetAutoOptionMenu(bool Value) { autoOptionMenu_ = Value; }
  vcl::TPopupMenu* OptionMenu() const { return optionMenu_; }
  void SetOptionMenu(vcl::TPopupMenu* Value);
  TRIEToolBarCustomizer* Customizer() const { return customizer_; }
  void SetCustomizer(TRIEToolBarCustomizer* Value);
  const rtl::AnsiString& TextAutoOptionMenu() const { return textAutoOptionMenu_; }
  void SetTextAutoOptionMenu(const rtl::AnsiString& Value) { textAutoOptionMenu_ = Value; }
  const rtl::AnsiString& TextOptionMenu() const { return textOptionMenu_; }
  void SetTextOptionMenu(const rtl::AnsiString& Value) { textOptionMenu_ = Value; }
  const rtl::AnsiString& HintOptionButton() const { return hintOptionButton_; }
  void SetHintOptionButton(const rtl::AnsiString& Value) { hintOptionButton_ = Value; }
  TOptionEvent OnOptionClick;

  // --- the toolbar as a menu bar (RorIvezEviMenuBar.cpp) ---
  // Every top-level item of Menu must have its menu button; a missing one
  // rebuilds them all.
  void CheckMenuButtons();
  // Where Button's popup opens for Popup's visible items.
  vcl::TPoint MenuPopupPoint(TLumCustomToolBarButton* Button, vcl::TPopupMenu* Popup);
  vcl::TMenuItem* BorrowedMenuItem() const;
  vcl::TPopupMenu* TemporaryMenu() const;
  TLumCustomToolBarButton* DroppedButton() const;
  TLumCustomToolBarButton* LastTrackedButton() const;
  // The keyboard menu loop: tracking starts with a button (its menu
  // drops) or without one (the first menu button lights up); the loop
  // handles the application's messages until tracking is cancelled.
  virtual void StartMenuTracking(TLumCustomToolBarButton* Button);
  virtual void CancelMenuTracking();
  virtual void RunMenuLoop(TLumCustomToolBarButton* Button);
  // Presses the button as the mouse would (ByMouseEvent) or for a key;
  // while a popup of the bar is open, it closes first and the press comes
  // after the drop's message.
  virtual void ClickToolButton(TLumCustomToolBarButton* Button, bool ByMouseEvent);
  bool InMenuLoop() const;
  // The menu buttons the keyboard walks: visible and enabled, and not
  // taken off by overflow on a docked toolbar.
  std::vector<TLumCustomToolBarButton*> EligibleMenuButtons() const;
  // Lights the Index-th eligible menu button (-1: none).
  void SetHotMenuButton(int Index);
  // The button a key press is waiting to resume the loop with, and the
  // 1 ms timer that does it.
  TLumCustomToolBarButton* KeyClickButton() const;
  // With AutoMDIButtons, a maximised MDI child's minimise, restore and
  // close buttons sit at the bar's end.
  bool AutoMDIButtons() const { return autoMDIButtons_; }
  void SetAutoMDIButtons(bool Value);
  // The three buttons: 0 close, 1 restore, 2 minimise. Their rectangles (close, restore, minimise); empty while
  // they do not show.
  vcl::TRect MDIButtonRect(int Which) const;
  bool MDIButtonsShowing() const;
  bool MDIButtonHot(int Which) const;
  bool MDIButtonPressed(int Which) const;

  rtl::AnsiString Version() const { return VersionText(kToolBarVersionNumber); }
  void SetVersion(const rtl::AnsiString&) {}

  // --- the toolbar as a ribbon group, as its page sizes it ---
  // One shrink step of the glow buttons (large to label, else a column of
  // label buttons to glyphs): the width it gains, 0 when nothing is left
  // to shrink. With Apply False it only measures.
  virtual int ReduceButtons(bool Apply, controls::TButtonSizeState& NewState);
  // One growth step (a glyph column to labels, else labels to large): the
  // extra width it needs, 0 when nothing can grow.
  virtual int EnlargeButtons(bool Apply, controls::TButtonSizeState& NewState);
  void ReduceButtonsFully();
  void EnlargeButtonsFully();
  // On a page, once loaded: the group's controls move into a clone inside
  // its compact window and a compact button (45 pixels, or as wide as the
  // longest word of its caption needs) drops that window; False brings
  // them back.
  virtual void SetCollapsed(bool Value);
  bool IsCollapsed() const { return collapsed_; }
  // On a page 45, or once collapsed its compact button's width; else the
  // current width.
  virtual int GetCollapsedWidth() const;
  // The width the group needs when expanded: while collapsed the clone's,
  // brought to its smallest form first.
  virtual int GetExpandedWidth() const;
  // Opens the compact window under the collapsed group (the compact
  // button's click).
  void DropDownCompactWindow();
  TCompactWindow* CompactWindow() const { return compactWindow_; }
  TLumCustomToolBar* Clone() const { return clone_; }
  // The tops of the group's first three rows of controls (-100: none),
  // read once the group is loaded on a page of a pager; they place the
  // key tips of buttons that leave the place to the group.
  int KeyTipRow(int Index) const { return Index >= 0 && Index < 3 ? keyTipRows_[Index] : -100; }
  void ComputeKeyTipRows();
  // The group's answers to its glow buttons: a large button's height, and
  // the place of a key tip the button leaves to the group (shpAuto).
  void GlowLargeHeight(vcl::TObject* Sender, int& Height) const;
  void GlowKeyTipPosition(vcl::TObject* Sender, controls::TShortCutHintPos& Position) const;
  controls::TLumGlowButton* CompactButton() const { return compactButton_; }
  const rtl::AnsiString& CompactCaption() const { return compactCaption_; }
  void SetCompactCaption(const rtl::AnsiString& Value) { compactCaption_ = Value; }
  const rtl::AnsiString& CompactShortCutHint() const { return compactShortCutHint_; }
  void SetCompactShortCutHint(const rtl::AnsiString& Value) { compactShortCutHint_ = Value; }
  // The collapsed group's button shows CompactPicture, else the image
  // CompactImageIndex of Images (-1: none).
  controls::TGDIPPicture* CompactPicture() const { return compactPicture_.get(); }
  void SetCompactPicture(const controls::TGDIPPicture* Value) { compactPicture_->Assign(Value); }
  int CompactImageIndex() const { return compactImageIndex_; }
  void SetCompactImageIndex(int Value) { compactImageIndex_ = Value; }
  // The caption option button's pictures: the pager's while
  // ParentOptionPicture holds on a page of a pager, else these.
  controls::TGDIPPicture* OptionPicture() const { return optionPicture_.get(); }
  void SetOptionPicture(const controls::TGDIPPicture* Value) { optionPicture_->Assign(Value); }
  controls::TGDIPPicture* OptionDisabledPicture() const { return optionDisabledPicture_.get(); }
  void SetOptionDisabledPicture(const controls::TGDIPPicture* Value) { optionDisabledPicture_->Assign(Value); }
  bool ParentOptionPicture() const { return parentOptionPicture_; }
  void SetParentOptionPicture(bool Value);
  // The option pictures in force (the pager's or the group's own).
  controls::TGDIPPicture* OptionPictureInForce() const;
  controls::TGDIPPicture* OptionDisabledPictureInForce() const;
  // Raised while collapsing or expanding.
  bool Busy() const { return busy_; }
  // A toolbar never collapses before this is set (at the end of loading,
  // or when a page takes it in outside loading).
  bool GroupLoaded() const { return groupLoaded_; }
  void SetGroupLoaded(bool Value) { groupLoaded_ = Value; }
  bool CloneReduced() const { return cloneReduced_; }
  void SetCloneReduced(bool Value) { cloneReduced_ = Value; }
  // Closes the compact window when collapsed and showing.
  virtual void HideCompactWindow();
  // Posts TBCompactWinHide to the toolbar itself.
  void PostCompactHide();
  // The compact window reports that it closed: the pager hears which
  // compact button owned it.
  virtual void CompactWindowClosed();

  // --- key tips of the group (RorIvezEviGroupKeyTips) ---
  // Every visible, enabled glow button (also inside containers) shows its
  // key tip.
  void ShowKeyTips();
  void HideKeyTips();
  // A glow button whose key tip is Text is focused and clicked (True);
  // Partial counts the tips that begin with Text; the others hide.
  bool MatchKeyTip(const rtl::AnsiString& Text, int& Partial);
  bool KeyTipsShowing() const { return keyTips_; }
  void SetKeyTipsShowing(bool Value) { keyTips_ = Value; }
  // The key tip of the caption's option button (empty: none). It shows
  // with the group's other tips wherever the button shows, in a collapsed
  // group's popup too; typed, it clicks the button as the pointer does.
  const rtl::AnsiString& OptionShortCutHint() const { return optionShortCutHint_; }
  void SetOptionShortCutHint(const rtl::AnsiString& Value) { optionShortCutHint_ = Value; }
  // Its bubble, or none before it first showed.
  controls::TShortCutHintWindow* OptionKeyTipWindow() const { return optionKeyTip_; }
  // The group's first or last control in tab order (a collapsed group's
  // compact button); none when there is none.
  vcl::TWinControl* FirstFocusable(bool CanFocusOnly) const;
  vcl::TWinControl* LastFocusable(bool CanFocusOnly) const;
  // Whether a glow button of the group (also inside containers) has its
  // drop-down menu open.
  bool IsAnyDropDownOpen() const;
  // On a clone inside a compact window: the collapsed toolbar it stands
  // for.
  TLumCustomToolBar* CloneSource() const { return cloneSource_; }
  void SetCloneSource(TLumCustomToolBar* Value) { cloneSource_ = Value; }

  // --- in a dock panel (RorIvezEviDocking.cpp) ---
  // The panel the toolbar sits in, and the last one it sat in.
  TLumDockPanel* DockPanel() const { return dockPanel_; }
  TLumDockPanel* HomeDockPanel() const { return homeDockPanel_; }
  // The row the panel keeps it in (-1: none); raised while the rows place
  // it, so that its SetBounds does not ask them again.
  int RowIndex() const { return rowIndex_; }
  void SetRowIndex(int Value) { rowIndex_ = Value; }
  bool BoundsSetByPanel() const { return boundsByPanel_; }
  void SetBoundsSetByPanel(bool Value) { boundsByPanel_ = Value; }
  // While docked: a row of its own, spanning it.
  bool FullSize() const { return fullSize_; }
  void SetFullSize(bool Value);
  const TDockableTo& DockableTo() const { return dockableTo_; }
  void SetDockableTo(const TDockableTo& Value) { dockableTo_ = Value; }
  TDockMode DockMode() const { return dockMode_; }
  void SetDockMode(TDockMode Value) { dockMode_ = Value; }
  TPersistence* Persistence() const { return persistence_; }
  TToolBarState PreviousState() const { return previousState_; }
  // The panels' layout loading asks whether the toolbar read its own
  // saved state already.
  bool StateLoaded() const { return stateLoaded_; }
  void SetStateLoaded(bool Value) { stateLoaded_ = Value; }
  // While docked, the rows first adjust what is asked.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  TDockedEvent OnDocked;
  vcl::TNotifyEvent OnUnDocked;

  // --- floating and dragging (RorIvezEviFloating.cpp) ---
  // Not on a ribbon page or in a compact window, and not twice.
  void MakeFloating(int X, int Y, bool UsePoint);
  // The floating close button: back home (AutoDockOnClose) or hidden.
  void CloseFloating();
  TFloatingWindow* FloatingWindow() const { return floatingWindow_; }
  void SetFloatingRows(int Value);
  int MaxFloatingRows() const;
  void GetFloatingSize(int& Width, int& Height) const;
  bool GetFloatingSizeFor(int Rows, int& Width, int& Height) const;
  bool CanDockTo(TLumDockPanel* Panel) const;
  // The floating state kept under the persistence record (a store may be
  // handed in).
  void LoadFloatingState(rtl::TCustomIniFile* Store = nullptr);
  void SaveFloatingState(rtl::TCustomIniFile* Store = nullptr);
  bool AllowFloating() const { return allowFloating_; }
  void SetAllowFloating(bool Value) { allowFloating_ = Value || state_ == tsFloating; }
  bool Locked() const { return locked_; }
  void SetLocked(bool Value) { locked_ = Value && state_ != tsFloating; }
  bool AutoDockOnClose() const { return autoDockOnClose_; }
  void SetAutoDockOnClose(bool Value) { autoDockOnClose_ = Value; }
  bool Dragging() const { return dragging_; }
  // The floating window follows its home form's visibility every 40 ms.
  void FloatingWatch();
  // The hint over the floating close button.
  const rtl::AnsiString& HintCloseButton() const { return hintCloseButton_; }
  void SetHintCloseButton(const rtl::AnsiString& Value) { hintCloseButton_ = Value; }
  bool CloseButtonHot() const { return closeHot_; }
  // Hints over the floating buttons and the mouse leaving: true when the
  // message was answered here.
  bool FloatingMessage(vcl::TMessage& Message);
  TCanFloatEvent OnCanFloat;
  vcl::TNotifyEvent OnClose;

  // The option button at the right end of a ribbon group's caption (shown
  // with ShowOptionIndicator, no right handle, a caption, not floating,
  // horizontal); empty while it does not show (RorIvezEviOptionButton).
  vcl::TRect RibbonOptionRect() const;
  bool RibbonOptionPressed() const { return optionDown_ && !RibbonOptionRect().IsEmpty(); }

 protected:
  void SetCollapsedState(bool Value) { collapsed_ = Value; }
  void SetBusy(bool Value) { busy_ = Value; }
  void Resize() override;
  void Loaded() override;
  void WndProc(vcl::TMessage& Message) override;
  void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
  void Dispatch(vcl::TMessage& Message) override;
  void Paint() override;
  void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
  void MouseMove(vcl::TShiftState Shift, int X, int Y) override;
  void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;

 private:
  void PaintRibbonOptionButton(vcl::TCanvas* c);
  // A press on the ribbon option button: marked, repainted, OnOptionClick
  // fired; true when the press was the button's.
  bool RibbonOptionMouseDown(int X, int Y);
  void RibbonOptionMouseMove(int X, int Y);
  // What the option button does, pressed or reached by its key tip:
  // OnOptionClick with the point just under the group.
  void RibbonOptionClick();
  // The option button's key tip, centred on the button's bottom edge.
  void ShowOptionKeyTip();
  void HideOptionKeyTip();
  rtl::AnsiString optionShortCutHint_;
  controls::TShortCutHintWindow* optionKeyTip_ = nullptr;
  TCustomRorIvezEviStyler* internalStyler_ = nullptr;
  TCustomRorIvezEviStyler* toolBarStyler_ = nullptr;
  vcl::TImageList* images_ = nullptr;
  vcl::TSize imagesSize_{0, 0};
  vcl::TImageList* disabledImages_ = nullptr;
  vcl::TMainMenu* menu_ = nullptr;
  // The menu bar's state, made with the first popup and freed with the
  // toolbar (EndMenuBar).
  TMenuBarState* menuBar_ = nullptr;
  TMenuBarState& MenuBar();
  void BuildMenuButtons(vcl::TMainMenu* Old);
  void ReturnBorrowedItems();
  // The private message after each drop; true when it was this one.
  bool MenuBarMessage(vcl::TMessage& Message);
  // Gives lent items back before the toolbar or the menu goes.
  void MenuBarComponentGone(vcl::TComponent* AComponent);
  void EndMenuBar();
  friend struct TMenuBarTracker;
  // The keyboard's messages of the menu bar: true when answered.
  bool MenuBarKeyMessage(vcl::TMessage& Message);
  void KeyClickTick();
  // Posts the press (and release) that clicks Button.
  void PostButtonClick(TLumCustomToolBarButton* Button, bool ByMouseEvent);
  // The MDI buttons (RorIvezEviMDIButtons.cpp).
  bool autoMDIButtons_ = false;
  int mdiHot_ = -1, mdiDown_ = -1;
  void PaintMDIButtons(vcl::TCanvas* C);
  bool MDIMouseDown(int X, int Y);
  void MDIMouseMove(int X, int Y);
  bool MDIMouseUp(int X, int Y);
  void MDIMouseLeave();
  // The form whose window messages the toolbar watches, and the hook.
  vcl::TCustomForm* mdiForm_ = nullptr;
  int mdiHook_ = 0;
  void ReleaseMDIForm();
  void MDIFormGone(vcl::TComponent* AComponent);
  vcl::TCustomForm* MDIHostForm() const;
  vcl::TCustomForm* MaximizedMDIChild() const;
  void PaintCaptionBand(vcl::TCanvas* C);
  void PaintBackground(vcl::TCanvas* C);
  void PaintBackgroundPicture(vcl::TCanvas* C, const vcl::TRect& R);
  // The corners a rounded look cuts away show what lies behind the group.
  void PaintRoundedCorners(vcl::TCanvas* C);
  // The appearance of the tab group whose active page holds this group
  // (or the collapsed group a clone stands for), or none.
  TGroupAppearance* TabGroupAppearance() const;
  void PaintDragGrip(vcl::TCanvas* C);
  void PaintRightHandle(vcl::TCanvas* C);
  void PaintFloatingButtons(vcl::TCanvas* C, const vcl::TRect& Caption);
  bool ParentIsRibbon() const;
  bool ParentIsDockPanel() const;
  // Moves a control out of sight (below, or right of, the toolbar).
  void HideOutOfSight(vcl::TControl* Control, bool Right);
  void PlaceControl(vcl::TControl* Control, int X, int Y);

  TDockAlign position_ = daTop;
  TToolBarState state_ = tsDocked;
  int rowHeight_ = 26;
  int captionHeight_ = 16;
  bool showCaption_ = false;
  bool autoPositionControls_ = true;
  bool autoSize_ = true;
  TCaptionPosition captionPosition_ = cpTop;
  int handleWidth_ = 14;
  int minLength_ = 60;
  int fullLength_ = 60;
  int floatingRows_ = 1;
  int updateLock_ = 0;
  bool layoutLock_ = false;
  // Raised while a docked toolbar follows a control's own size change: the
  // shrink it makes then goes through the panel's rows.
  bool controlWidthChange_ = false;
  bool controlChanging_ = false;
  // Where Control belongs among the others by its position.
  void MoveToInsertionIndex(vcl::TControl* Control);
  std::vector<vcl::TControl*> hidden_;
  bool showOptionIndicator_ = true;
  bool showClose_ = true;
  vcl::TAlignment captionAlignment_ = vcl::taLeftJustify;
  std::unique_ptr<vcl::TFont> captionFont_ = std::make_unique<vcl::TFont>();
  std::vector<vcl::TControl*> controls_;
  std::vector<vcl::TControl*> priority_;
  TLumCustomToolBarButton* hotButton_ = nullptr;
  bool parentStyler_ = true;
  TLumCustomToolBar* cloneSource_ = nullptr;
  TCompactWindow* compactWindow_ = nullptr;
  TLumCustomToolBar* clone_ = nullptr;
  controls::TLumGlowButton* compactButton_ = nullptr;
  rtl::AnsiString compactCaption_, compactShortCutHint_;
  std::unique_ptr<controls::TGDIPPicture> compactPicture_, optionPicture_, optionDisabledPicture_;
  int compactImageIndex_ = -1;
  bool parentOptionPicture_ = true;
  void InitPictures();
  bool savedAutoPosition_ = true, savedAutoSize_ = true;
  bool collapsed_ = false;
  bool busy_ = false;
  bool groupLoaded_ = false;
  bool cloneReduced_ = false;
  bool keyTips_ = false;
  int keyTipRows_[3] = {-100, -100, -100};
  // The focus came to the group itself: its first control takes it.
  void GroupFocusChanged(vcl::TControl* Focused);
  // A key on the group itself (a page's group, one in the minimised
  // ribbon's popup, or the clone in a compact window).
  void GroupKeyDown(vcl::Word Key);
  // Whether Escape, pressed on the group or on one of its glow buttons,
  // is the group's before any shortcut the window gives that key: a
  // collapsed group's popup showing key tips steps back with it, and in a
  // ribbon group it gives the focus to the pager.
  bool GroupTakesKeyFirst(vcl::Word Key) const;
  // Docking state (RorIvezEviDocking.cpp).
  TLumDockPanel* dockPanel_ = nullptr;
  TLumDockPanel* homeDockPanel_ = nullptr;
  int rowIndex_ = -1;
  bool boundsByPanel_ = false;
  bool fullSize_ = false;
  TDockableTo dockableTo_{daLeft, daTop, daRight, daBottom};
  TDockMode dockMode_ = dmAll;
  TPersistence* persistence_ = nullptr;
  TToolBarState previousState_ = tsDocked;
  bool stateLoaded_ = false;
  // Leaves the dock panel (its rows and lists); clears the references of
  // a panel going away.
  void LeaveDockPanel();
  // Moves into a dock panel; false when the panel refuses.
  bool EnterDockPanel(TLumDockPanel* Panel);
  void DockPanelGone(vcl::TComponent* Panel);
  friend class TLumDockPanel;
  // Floating and dragging (RorIvezEviFloating.cpp).
  TFloatingWindow* floatingWindow_ = nullptr;
  bool allowFloating_ = true, locked_ = false, autoDockOnClose_ = false;
  bool dragging_ = false;
  vcl::TPoint dragStart_{0, 0};
  struct TDockCandidate {
    TLumDockPanel* Panel;
    vcl::TRect Zone;
  };
  std::vector<TDockCandidate> candidates_;
  vcl::TCustomForm* homeForm_ = nullptr;
  bool hideWithForm_ = false;
  bool closeHot_ = false, closeDown_ = false, optionHot_ = false, optionDown_ = false;
  // Hover fade (RorIvezEviGroupHover).
  bool HoverApplies() const;
  void HoverEnter();
  void HoverLeave();
  void HoverTick();
  void StartOptionFade(bool Press, int Step);
  void OptionTick();
  bool hover_ = false;
  int hoverPos_ = 0, hoverStep_ = 0;
  vcl::TTimer* hoverTimer_ = nullptr;  // owned (a component of the toolbar)
  int optionHotPos_ = 0, optionDownPos_ = 0, optionStep_ = 0;
  bool optionPressFade_ = false;
  vcl::TTimer* optionTimer_ = nullptr;  // owned
  vcl::TCursor savedCursor_ = vcl::crDefault;
  void CollectCandidates();
  void DragMove(int X, int Y);
  void EndDrag();
  bool floatingSaved_ = false;
  // The store the floating state goes to or comes from: the one handed
  // in, else one opened into Own; none while persistence is off, its key
  // or section is empty, or at design time.
  rtl::TCustomIniFile* FloatingStateStore(rtl::TCustomIniFile* Store, std::unique_ptr<rtl::TCustomIniFile>& Own) const;
  rtl::AnsiString hintCloseButton_;
  // The window goes (freed with its owner): the toolbar forgets it.
  void FloatingWindowGone();
  // The toolbar goes: its window is freed (unless already going).
  void ReleaseFloatingWindow();
  friend class TFloatingWindow;
  vcl::TRect FloatingCloseRect() const;
  vcl::TRect FloatingOptionRect() const;
  int FloatingExtent() const;
  // The visible controls in display order (all of them at design time).
  std::vector<vcl::TControl*> VisibleOrder() const;
  int StepButtons(bool Apply, bool Grow, controls::TButtonSizeState& NewState);
  // Overflow and the option selector (RorIvezEviOverflow.cpp).
  TOptionSelectorWindow* optionWindow_ = nullptr;
  TControlSelectorPanel* optionPanel_ = nullptr;
  vcl::TPopupMenu* optionMenu_ = nullptr;
  TRIEToolBarCustomizer* customizer_ = nullptr;
  bool autoArrangeButtons_ = true, autoOptionMenu_ = false;
  rtl::AnsiString textAutoOptionMenu_ = "Add or Remove Buttons", textOptionMenu_ = "Options", hintOptionButton_;
  // Raised while the toolbar re-parents its own controls: their control
  // changes leave the lists alone and the overflow waits.
  bool changeLock_ = false;
  bool firstPaint_ = true;
  // Brought back by the last overflow run.
  bool overflowReturned_ = false;
  bool OverflowDocked() const;
  bool InHiddenList(const vcl::TControl* Control) const;
  // Back onto the toolbar from the selector (under the change lock).
  void ReturnControl(vcl::TControl* Control);
  void OptionSelectorHidden();
  // The controls the selector shows go back onto the toolbar.
  void ReturnSelectorControls();
  // The handle's mouse handling of a docked (or fixed) toolbar: true when
  // the press was the handle's.
  bool HandleMouseDown(int X, int Y);
  void HandleMouseMove(int X, int Y);
  // The option hint over the handle; true when answered.
  bool OptionHint(vcl::TMessage& Message);
  // A docked toolbar's first paint brings back what fits again.
  void FirstPaintOverflow();
  void OptionNotification(vcl::TComponent* AComponent);
};

// The toolbar a form places on a ribbon page (or elsewhere) with its
// settings published.
class TRorIvezEvi : public TLumCustomToolBar {
 public:
  using TLumCustomToolBar::TLumCustomToolBar;
};

}  // namespace ribbon
