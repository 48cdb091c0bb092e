// Cell hints (comments, link titles, texts that do not fit, texts from the
// events), the grid's HTML hint window, and the balloons asked for cell by
// cell.
#include "grid/GridHints.h"

#include <algorithm>

#include "dropdown/HtmlText.h"
#include "grid/GridComponent.h"
#include "grid/model/GridUtils.h"
#include "grid/model/HtmlText.h"
#include "rtl/CodePages.h"
#include "vcl/WinApi.h"

namespace grid {

namespace {

// Wide hints of every grid are drawn in the font of the grid last asked for
// a hint (the user interface thread only).
AnsiString& SharedHintFontName() {
  // Built on the first call and handed out by reference, so the setter and the getter below work
  // on the same string.
  static AnsiString name;
  return name;
}

// The width limit ActivateHint measures with, whatever the width of the rect it is given.
constexpr Integer HintMeasureWidth = 1008;
// What a balloon's text buffer holds, its terminating zero not counted.
constexpr size_t BalloonBufferChars = 4096;
constexpr size_t BalloonTextLimit = 1024;
constexpr size_t BalloonTitleLimit = 100;
// The desktop's tooltip timing when a delay is left at -1: the initial
// delay is the double-click time, the balloon stays ten times as long, and
// the next one follows after a fifth of it.
Integer SystemInitialDelay() { return static_cast<Integer>(vcl::GetDoubleClickTime()); }

bool IsWide(const AnsiString& text) { return GetTextKind(text, true) == TTextKind::tkWide; }

// The balloon's text rule: leading line breaks and tabs go, the other tabs
// become blanks, and a text over 1,024 characters keeps 1,021 and "...".
AnsiString BalloonShape(AnsiString text) {
  // For example, "\r\n\tTotal\t5" loses its first three characters and comes out as "Total 5".
  size_t skip = 0;
  while (skip < text.size() && (text[skip] == '\r' || text[skip] == '\n' || text[skip] == '\t')) ++skip;
  text.erase(0, skip);
  std::replace(text.begin(), text.end(), '\t', ' ');
  if (text.size() > BalloonTextLimit) text = text.substr(0, BalloonTextLimit - 3) + "...";
  return text;
}

}  // namespace

// ===== the HTML hint window =====

THTMLHintWindow::THTMLHintWindow(vcl::TComponent* owner) : vcl::THintWindow(owner) {}

void THTMLHintWindow::SetGridFontName(const AnsiString& name) { SharedHintFontName() = name; }
AnsiString THTMLHintWindow::GridFontName() { return SharedHintFontName(); }

// Only the name comes from the grid; size, style and colour stay those of the hint window's own
// font. With no name set yet, that font is used unchanged.
void THTMLHintWindow::ApplyWideFont(vcl::TCanvas* canvas) {
  canvas->Font()->Assign(Font());
  const AnsiString name = GridFontName();
  if (!name.empty()) canvas->Font()->SetName(name);
}

// Chooses the font and the drawing routine by the same test as Paint, so the size found here fits
// what is painted later. The canvas gets its former font back at the end.
vcl::TSize THTMLHintWindow::Measure(Integer maxWidth, const AnsiString& hint) {
  vcl::TCanvas* c = Canvas();
  vcl::TFont kept;
  kept.Assign(c->Font());
  vcl::TSize size{};
  if (IsWide(hint)) {
    ApplyWideFont(c);
    const AnsiString line = rtl::WideToUtf8(DecodeWideText(hint));
    // DT_CALCRECT makes DrawText set the rectangle to the text's size without drawing. As a single
    // line the text does not wrap, so the width may exceed maxWidth.
    vcl::TRect r{0, 0, maxWidth, 0};
    c->DrawText(line, r, vcl::DT_CALCRECT | vcl::DT_SINGLELINE | vcl::DT_NOPREFIX);
    size = {r.Right - r.Left, r.Bottom - r.Top};
  } else {
    c->Font()->Assign(Font());
    dropdown::THtmlTextOptions o;
    o.MeasureOnly = true;
    dropdown::THtmlTextResult res;
    dropdown::DrawHTMLText(c, hint, {0, 0, maxWidth, 65535}, o, res);
    size = {res.ContentWidth, res.ContentHeight};
  }
  c->Font()->Assign(&kept);
  return size;
}

vcl::TRect THTMLHintWindow::CalcHintRect(Integer maxWidth, const AnsiString& hint) {
  const vcl::TSize s = Measure(maxWidth, hint);
  return {0, 0, s.cx, s.cy};
}

void THTMLHintWindow::ActivateHint(const vcl::TRect& rect, const AnsiString& hint) {
  const vcl::TSize s = Measure(HintMeasureWidth, hint);
  // Kept for Paint, which centres the text by this height.
  textWidth_ = s.cx;
  textHeight_ = s.cy;
  vcl::TRect r = rect;
  // Paint leaves 4 pixels on each side, which the 8 for a wide line covers exactly; other text
  // gets 16. A text of 100 by 20 gives a window 116 by 24, or 108 by 24 when wide.
  r.Right = r.Left + textWidth_ + (IsWide(hint) ? 8 : 16);
  r.Bottom = r.Top + textHeight_ + 4;
  if (vcl::Screen != nullptr) {
    // The single pixel at the top-left corner picks the monitor, so a hint reaching across two
    // screens is kept on the one it starts on.
    const vcl::TRect monitor = vcl::Screen->MonitorBoundsRect({r.Left, r.Top, r.Left + 1, r.Top + 1});
    if (r.Right > monitor.Right) {
      const Integer width = r.Width();
      // With a monitor ending at 1920, a hint 116 wide starting at 1850 would reach 1966; it is
      // moved to run from 1802 to 1918.
      r.Right = monitor.Right - 2;
      r.Left = r.Right - width;
    }
    if (r.Bottom > monitor.Bottom) {
      r.Bottom = monitor.Bottom - 2;
      r.Top = r.Bottom - (textHeight_ + 4);
    }
  }
  vcl::THintWindow::ActivateHint(r, hint);
}

void THTMLHintWindow::Paint() {
  vcl::TCanvas* c = Canvas();
  const vcl::TRect client = ClientRect();
  c->Brush()->SetColor(Color());
  c->Brush()->SetStyle(vcl::bsSolid);
  c->FillRect(client);
  // Raised one-pixel frame: light top and left, dark bottom and right.
  c->Pen()->SetColor(vcl::cl3DLight);
  c->MoveTo(client.Left, client.Bottom - 2);
  c->LineTo(client.Left, client.Top);
  c->LineTo(client.Right - 1, client.Top);
  c->Pen()->SetColor(vcl::cl3DDkShadow);
  c->MoveTo(client.Left, client.Bottom - 1);
  c->LineTo(client.Right - 1, client.Bottom - 1);
  // LineTo leaves out its end point, so the line aims one pixel above the top to paint the corner
  // itself.
  c->LineTo(client.Right - 1, client.Top - 1);

  const AnsiString text = Caption();
  // A text 20 high in a client area 24 high starts 2 pixels down.
  const Integer top = client.Top + (client.Height() - textHeight_) / 2;
  const vcl::TRect tr{client.Left + 4, top, client.Right - 4, top + textHeight_ + 8};
  vcl::TFont kept;
  kept.Assign(c->Font());
  // The background is already filled, so the text is drawn without a fill of its own; the solid
  // style is put back below.
  c->Brush()->SetStyle(vcl::bsClear);
  if (IsWide(text)) {
    ApplyWideFont(c);
    vcl::TRect r = tr;
    c->DrawText(rtl::WideToUtf8(DecodeWideText(text)), r, vcl::DT_SINGLELINE | vcl::DT_NOPREFIX);
  } else {
    c->Font()->Assign(Font());
    dropdown::THtmlTextOptions o;
    o.ShadowTint = vcl::clGray;
    o.LinkColor = vcl::clBlue;
    dropdown::THtmlTextResult res;
    dropdown::DrawHTMLText(c, text, tr, o, res);
  }
  c->Brush()->SetStyle(vcl::bsSolid);
  c->Font()->Assign(&kept);
}

// ===== cell hints =====

bool TVadOdizadEzev::HintMessage(vcl::TMessage& message) {
  if (message.Msg == vcl::CM_HINTSHOW) {
    CellHintShow(*reinterpret_cast<vcl::THintInfo*>(message.LParam));
    message.Result = 0;
    return true;
  }
  if (message.Msg == vcl::CM_MOUSELEAVE) {
    // Leaving the grid ends the balloon of the cell that was left.
    if (balloonTip_ != nullptr) balloonTip_->HideTip();
    if (balloonTimer_ != nullptr) balloonTimer_->SetEnabled(false);
    // With both cells forgotten, coming back to the same cell counts as entering a new one.
    balloonCell_ = {-1, -1};
    hintCell_ = {-1, -1};
  }
  return false;
}

// Collects the hint from several sources, each replacing the one before: the cell's comment, the
// title of a link under the pointer, the cell's text, the text that does not fit, and last
// whatever GridHint makes of it. The position moves along with the source chosen.
void TVadOdizadEzev::CellHintShow(vcl::THintInfo& info) {
  info.HintColor = HintColor;
  const vcl::TPoint cursor = ScreenToClient(info.CursorPos);
  THTMLHintWindow::SetGridFontName(Font()->Name());
  const vcl::TGridCoord cell = MouseCoord(cursor.X, cursor.Y);
  const Integer col = cell.X, row = cell.Y;
  if (col < 0 || row < 0) return;
  hintCell_ = cell;
  const vcl::TRect r = CellRect(col, row);
  const Integer realCol = RealColIndex(col);
  AnsiString hint;
  vcl::TPoint pos{r.Left, r.Bottom + 6};
  AnsiString comment;
  if (CellControlState().GetCellComment(realCol, row, comment)) {
    hint = comment;
    pos = {r.Right, r.Top};
  }
  const AnsiString display = GetDisplayCell(realCol, row);
  const TTextKind kind = GetTextKind(display, EnableHTML);
  if (kind == TTextKind::tkHTML && AnchorHint) {
    vcl::TCanvas* canvas = Canvas();
    vcl::TFont kept;
    kept.Assign(canvas->Font());
    // The hit test lays the text out again, so it needs the grid's font, or the link found would
    // not be the one under the pointer.
    canvas->Font()->Assign(Font());
    dropdown::THtmlTextOptions options;
    options.PointX = cursor.X;
    options.PointY = cursor.Y;
    options.HitTestOnly = true;
    options.LinkColor = URLColor();
    options.Images = GridImages();
    options.PictureCache = PictureCache();
    dropdown::THtmlTextResult hit;
    dropdown::DrawHTMLText(canvas, display, HtmlControlBounds(col, row), options, hit);
    canvas->Font()->Assign(&kept);
    // A hit that also names a control is not taken as a link. A link without a title shows its
    // target, and the event may replace either.
    if (!hit.HitAnchor.empty() && hit.ControlId.empty()) {
      AnsiString anchor = !hit.AnchorTitle.empty() ? hit.AnchorTitle : hit.HitAnchor;
      if (OnAnchorHint) OnAnchorHint(this, row, realCol, anchor);
      hint = anchor;
      pos = {cursor.X + 8, cursor.Y - 16};
    }
  }
  // With 10 columns, one fixed at the left and one at the right, columns 1 to 8 pass; rows are
  // tested likewise against fixed rows and footers.
  const bool normal = col >= FixedCols() && row >= FixedRows() && col < ColCount() - FixedRightCols() &&
                      row < RowCount() - FixedFooters();
  auto cellText = [&](bool keepMarkup) {
    if (kind == TTextKind::tkWide) return display;
    if (keepMarkup || kind != TTextKind::tkHTML) return display;
    return StripHTML(display);
  };
  if (HintShowCells && normal) {
    pos.Y = r.Top;
    hint = kind == TTextKind::tkWide ? rtl::WideToUtf8(DecodeWideText(display)) : cellText(HTMLHint);
  }
  if (HintShowLargeText) {
    vcl::TSize size{};
    // Unlike the block above, this one also serves fixed cells and footers. In a column 64 wide, a
    // text wider than 60 counts as too large.
    MeasureCellContent(realCol, col, row, size, false, false);
    // The room painting leaves the text: two pixels on each side.
    if (size.cx > r.Width() - 4 || size.cy > r.Height() - 4) {
      pos.Y = r.Top;
      hint = cellText(HTMLHint);
    }
  }
  // The last row is the one the floating footer can show, so while that footer is visible GridHint
  // is not asked about it.
  const bool floatingLast = FloatingFooter() != nullptr && FloatingFooter()->Visible && row == RowCount() - 1;
  if (!floatingLast) {
    WideString wide;
    GridHint(col, row, hint, wide);
  }
  info.HintStr = hint;
  // Tested with HTML on whatever EnableHTML says, so markup in a comment or from an event also
  // gets the grid's own window.
  const TTextKind hintKind = GetTextKind(hint, true);
  if ((hintKind == TTextKind::tkHTML || hintKind == TTextKind::tkWide) && UseInternalHintClass)
    info.HintWindowClass = [](vcl::TComponent* owner) -> vcl::THintWindow* { return new THTMLHintWindow(owner); };
  info.HintPos = ClientToScreen(pos);
}

void TVadOdizadEzev::WithdrawHints(Integer x, Integer y) {
  const vcl::TGridCoord at = MouseCoord(x, y);
  if (hintCell_.X >= 0 && (at.X != hintCell_.X || at.Y != hintCell_.Y)) {
    // Cleared before the wait restarts, so further moves do not restart it again until
    // CellHintShow has recorded a new cell.
    hintCell_ = {-1, -1};
    if (vcl::Application != nullptr) {
      // The wait starts again for the new cell.
      vcl::Application->HintMouseLeave(this);
      vcl::Application->HintMouseMessage(this, {x, y});
    }
  }
  if (balloon_->Enable() && balloonTip_ != nullptr) {
    // Updated on each call, so the balloon opens where the pointer is at the end of the wait, not
    // where it was at the start.
    balloonPointer_ = {x, y};
    if (at.X != balloonCell_.X || at.Y != balloonCell_.Y) {
      if (BalloonShowing()) balloonTip_->HideTip();
      // Until a balloon's text is fetched this stays at -1, so each further move over a cell
      // restarts the wait and the balloon comes only once the pointer rests.
      balloonCell_ = {-1, -1};
      RestartBalloonWait();
    }
  }
}

// ===== balloons =====

bool TVadOdizadEzev::BalloonShowing() const { return balloonTip_ != nullptr && balloonTip_->Showing(); }

// Repeated calls do no harm: SetUpBalloon returns if a tip exists, and TearDownBalloon frees only
// what is there.
void TVadOdizadEzev::BalloonSwitch() {
  if (ComponentState().Contains(vcl::csLoading)) return;
  if (balloon_->Enable())
    SetUpBalloon();
  else
    TearDownBalloon();
}

void TVadOdizadEzev::SetUpBalloon() {
  if (balloonTip_ != nullptr) return;
  balloonTip_ = new vcl::TBalloonTip(this);
  // Transparency runs opposite to alpha: 55 gives an alpha of 200, and 0 leaves the window as it
  // is.
  if (balloon_->Transparency != 0)
    vcl::SetLayeredWindowAttributes(balloonTip_->Handle(), 0, static_cast<Byte>(255 - balloon_->Transparency),
                                    vcl::LWA_ALPHA);
  balloonTimer_ = new vcl::TTimer(this);
  balloonTimer_->SetEnabled(false);
  balloonTimer_->OnTimer = [this](vcl::TObject*) { BalloonTick(); };
  balloonShownOnce_ = false;
}

void TVadOdizadEzev::TearDownBalloon() {
  if (balloonTip_ != nullptr) vcl::Free(balloonTip_);
  if (balloonTimer_ != nullptr) vcl::Free(balloonTimer_);
  // The other balloon methods take a null pointer to mean that balloons are off, so both must be
  // cleared after freeing.
  balloonTip_ = nullptr;
  balloonTimer_ = nullptr;
  balloonCell_ = {-1, -1};
}

void TVadOdizadEzev::RestartBalloonWait() {
  if (balloonTimer_ == nullptr) return;
  const Integer initial = balloon_->InitialDelay >= 0 ? balloon_->InitialDelay : SystemInitialDelay();
  const Integer reshow = balloon_->ReshowDelay >= 0 ? balloon_->ReshowDelay : SystemInitialDelay() / 5;
  balloonTimer_->SetEnabled(false);
  // A timer interval of 0 would never fire, hence at least 1. With a double-click time of 500 ms
  // and both delays at -1, the first balloon waits 500 ms and later ones 100 ms.
  balloonTimer_->SetInterval(static_cast<Cardinal>(std::max<Integer>(1, balloonShownOnce_ ? reshow : initial)));
  balloonTimer_->SetEnabled(true);
}

// Starts from the cell's displayed text as plain words, lets a balloon stored for the cell replace
// it, then lets the event change the result. The limits come last so that they bind the event's
// values too. Returns false outside the cells, before the event is asked.
bool TVadOdizadEzev::BalloonText(vcl::TPoint at, AnsiString& title, AnsiString& text, Integer& icon) {
  const vcl::TGridCoord cell = MouseCoord(at.X, at.Y);
  if (cell.X < 0 || cell.Y < 0) return false;
  const Integer realCol = RealColIndex(cell.X);
  AnsiString display = GetDisplayCell(realCol, cell.Y);
  switch (GetTextKind(display, EnableHTML)) {
    case TTextKind::tkHTML: display = StripHTML(display); break;
    case TTextKind::tkRTF:
      RichMeasure()->LoadRichText(display);
      display = RichMeasure()->PlainText();
      break;
    case TTextKind::tkWide: display = rtl::WideToUtf8(DecodeWideText(display)); break;
    default: break;
  }
  text = BalloonShape(display);
  title = " ";
  icon = 1;
  AnsiString cellTitle, cellText;
  Integer cellIcon = 0;
  if (CellControlState().GetCellBalloon(realCol, cell.Y, cellTitle, cellText, cellIcon)) {
    title = cellTitle;
    text = cellText;
    icon = cellIcon;
  }
  if (OnCellBalloon) OnCellBalloon(this, realCol, cell.Y, title, text, icon);
  balloonCell_ = cell;
  // The balloon's buffer holds 4,096 characters; a longer text from the
  // event is cut there rather than copied past it.
  if (text.size() > BalloonBufferChars) text.resize(BalloonBufferChars);
  // A title of 130 characters keeps its first 97 and "...".
  if (title.size() > BalloonTitleLimit) title = title.substr(0, BalloonTitleLimit - 3) + "...";
  if (icon < 0 || icon > 3) icon = 0;
  return true;
}

// One timer serves both phases: with no balloon showing, a tick ends the wait and opens one; with
// one showing, it ends the stay. Switching the timer off first makes each phase fire once.
void TVadOdizadEzev::BalloonTick() {
  if (balloonTimer_ == nullptr || balloonTip_ == nullptr) return;
  balloonTimer_->SetEnabled(false);
  if (BalloonShowing()) {
    // The stay is over.
    balloonTip_->HideTip();
    // balloonCell_ still names this cell, so the balloon does not return until the pointer has
    // left it.
    return;
  }
  AnsiString title, text;
  Integer icon = 1;
  if (!BalloonText(balloonPointer_, title, text, icon)) return;
  balloonTip_->Title = title;
  balloonTip_->Text = text;
  balloonTip_->Icon = static_cast<vcl::TBalloonIcon>(icon);
  balloonTip_->SetColor(balloon_->BackgroundColor != vcl::clNone ? balloon_->BackgroundColor : vcl::clInfoBk);
  balloonTip_->TextColor = balloon_->TextColor != vcl::clNone ? balloon_->TextColor : vcl::clInfoText;
  balloonTip_->ShowAtPoint(ClientToScreen(balloonPointer_));
  balloonShownOnce_ = true;
  const Integer stay = balloon_->AutoHideDelay >= 0 ? balloon_->AutoHideDelay : SystemInitialDelay() * 10;
  // From here the timer counts the stay: with a double-click time of 500 ms and the delay at -1,
  // that is 5000 ms.
  balloonTimer_->SetInterval(static_cast<Cardinal>(std::max<Integer>(1, stay)));
  balloonTimer_->SetEnabled(true);
}

}  // namespace grid
