// The pager's tab geometry: measuring, fitting, hit testing (see
// RorIvezEviPager.h).
#include <algorithm>
#include <climits>

#include "ribbon/RorIvezEviDraw.h"
#include "ribbon/RorIvezEviPager.h"
#include "rtl/CodePages.h"
#include "vcl/ImgList.h"

namespace ribbon {

namespace {
// Works out where each tab of the pager lies and how wide it is. MeasureTab finds the natural
// content width, FitTabs squeezes or widens spacing, margins and contents until the tabs suit the
// strip from GetTabsRect, and ArrangeTabs or ShiftTabs turns the widths into left edges. The
// rectangle and hit-test methods only read those results, so they are right only after a layout
// has run. If the tabs are still too wide, the scroll methods move the left edges and show arrow
// buttons over the ends of the strip. A rectangle of -1 values means there is nothing to show.
constexpr int kTabFloor = 24;  // a tab is never squeezed below this
constexpr int kTabStep = 5;    // squeezing and widening step
}  // namespace

// The order matters: widths are measured first, then fitted to the strip, and only then turned
// into positions by ResetTabScroll, which also decides on the scroll buttons.
void TRorIvezEviPager::Loaded() {
  vcl::TCustomControl::Loaded();
  UpdateCaptionButtons(true);
  UpdateHelpButton();
  // FitTabs returns at once while this is false, so it has to be set before the call below.
  loadedFlag_ = true;
  InitTabWidths();
  FitTabs();
  ResetTabScroll();
  InstallKeyHook();
  LoadPersistence();
  // A streamed True takes hold now.
  if (autoMDIButtons_) {
    // Cleared first so that the setter sees a change from false to true and not a repeat of the
    // value it already has.
    autoMDIButtons_ = false;
    SetAutoMDIButtons(true);
  }
}

void TRorIvezEviPager::SetAntiAlias(controls::TAntiAlias Value) {
  antiAlias_ = Value;
  Invalidate();
}

// The pager only borrows its image lists: it asks to be told when one is
// freed, so that no later paint of a tab draws from a list that is gone.
void TRorIvezEviPager::SetImages(vcl::TImageList* Value) {
  // If the same list also serves as the disabled images, its free notification stays, or the other
  // pointer would not hear of its end.
  if (images_ && images_ != disabledImages_) images_->RemoveFreeNotification(this);
  images_ = Value;
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

void TRorIvezEviPager::SetDisabledImages(vcl::TImageList* Value) {
  // The same care the other way round: a list still in use for the normal images keeps its
  // notification.
  if (disabledImages_ && disabledImages_ != images_) disabledImages_->RemoveFreeNotification(this);
  disabledImages_ = Value;
  if (Value) Value->FreeNotification(this);
  Invalidate();
}

// Grouped and ungrouped tabs have separate margins. InitTabWidths starts them equal; FitTabs
// narrows the ungrouped pair first and widens the grouped pair first, so they can differ.
int TRorIvezEviPager::CurrentMargin(bool Grouped, bool Left) const {
  if (Grouped) return Left ? groupMarginLeft_ : groupMarginRight_;
  return Left ? marginLeft_ : marginRight_;
}

vcl::TRect TRorIvezEviPager::GetHelpButtonRect() const {
  if (!showHelpButton_) return vcl::TRect{-1, -1, -1, -1};
  // Measured from the whole tabs area and not from GetTabsRect, which itself calls this method and
  // would recurse.
  const vcl::TRect a = GetTabsArea();
  vcl::TRect r;
  // Centres a button 20 high, one pixel low: in an area 30 high it starts 5 + 1 = 6 below the top.
  r.Top = a.Top + (a.Height() - 20) / 2 + 1;
  r.Bottom = r.Top + 20;
  r.Right = a.Right - RibbonPageMargin() - 2;
  r.Left = a.Right - RibbonPageMargin() - 22;
  return r;
}

vcl::TRect TRorIvezEviPager::GetTabsRect() const {
  vcl::TRect r = ClientRect();
  if (caption_.Visible()) r.Top += caption_.Height();
  r.Top += 4;
  r.Bottom = r.Top + tabSettings_.Height();
  const int client = r.Left;
  r.Left = client + RibbonPageMargin() + tabSettings_.StartMargin() + pageLeftMargin_;
  r.Right = r.Right - tabSettings_.EndMargin() - pageRightMargin_ - RibbonPageMargin();
  // Replaces the right end worked out above: the tabs now stop short of the help button.
  if (showHelpButton_) r.Right = GetHelpButtonRect().Left - 2 - tabSettings_.EndMargin();
  // Keeps (16 + 2) * 3 + 5 = 59 pixels free at run time; at design time the tabs may use them.
  if (autoMDIButtons_ && !ComponentState().Contains(vcl::csDesigning)) r.Right -= (16 + 2) * 3 + 5;
  return r;
}

// The full width of a tab without the spacing after it: content 40 with margins of 8 and 8 gives
// 56. The index is not checked, so callers must pass a valid one.
int TRorIvezEviPager::TabWidth(int Index) const {
  const TLumPage* p = pages_[static_cast<size_t>(Index)];
  const bool g = Grouped(Index);
  return p->ContentWidth + CurrentMargin(g, true) + CurrentMargin(g, false);
}

vcl::TRect TRorIvezEviPager::GetTabRect(int Index) const {
  if (Index < 0 || Index >= PageCount() || !TabVisibleAt(Index)) return vcl::TRect{-1, -1, -1, -1};
  const vcl::TRect strip = GetTabsRect();
  // The stored left edge already includes any scrolling, so the rectangle can lie partly or wholly
  // outside the strip.
  const int left = pages_[Index]->TabLeft;
  return vcl::TRect{left, strip.Top, left + TabWidth(Index), strip.Bottom};
}

// Right and bottom edges are outside the tab, so two touching tabs never both claim a point. A
// point in the spacing between tabs gives -1.
int TRorIvezEviPager::TabAtPos(int X, int Y) const {
  for (int i = 0; i < PageCount(); ++i) {
    const vcl::TRect r = GetTabRect(i);
    if (r.Left != -1 && X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) return i;
  }
  return -1;
}

int TRorIvezEviPager::TabGroupOfPage(int Index) const {
  if (Index < 0 || Index >= PageCount()) return -1;
  for (int g = 0; g < tabGroups_.Count(); ++g) {
    const TTabGroupItem* item = tabGroups_.Items(g);
    // Both ends of the range belong to the group; where groups overlap, the first one wins.
    if (item->TabIndexStart() <= Index && Index <= item->TabIndexEnd()) return g;
  }
  return -1;
}

vcl::TRect TRorIvezEviPager::GetTabGroupRect(int Group, bool& LeftEdge, bool& RightEdge) const {
  // Cleared at the start so that an early return without a rectangle also reports no edges.
  LeftEdge = RightEdge = false;
  const vcl::TRect none{-1, -1, -1, -1};
  if (Group < 0 || Group >= tabGroups_.Count()) return none;
  const TTabGroupItem* item = tabGroups_.Items(Group);
  const int start = item->TabIndexStart(), end = item->TabIndexEnd();
  if (start < 0 || end < 0 || end < start || end >= PageCount()) return none;
  const bool qatShown = qat_ && qatControl_ && qatControl_->Visible();
  vcl::TRect r = none;
  bool any = false;
  // A group from the first tab on makes way for a quick access toolbar.
  if (start > 0 || !qatShown)
    for (int i = start; i <= end; ++i) {
      // Hidden tabs are skipped: the first one shown gives the rectangle its left edge and bottom,
      // later ones only push out the right edge.
      const vcl::TRect t = GetTabRect(i);
      if (t.Left == -1) continue;
      if (!any) {
        r = t;
        LeftEdge = RightEdge = true;
        any = true;
      }
      r.Right = t.Right;
    }
  if (!any) return none;
  // Stretches the rectangle up over the caption, where the group's title area lies above its tabs.
  r.Top = caption_.Visible() ? GetCaptionRect().Top : -1;
  // Takes in half of the gap on each side: a set spacing of 6 adds 3 pixels left and right. This
  // uses the configured spacing, not the squeezed one.
  if (tabSettings_.Spacing() > 2) {
    r.Left -= tabSettings_.Spacing() / 2;
    r.Right += tabSettings_.Spacing() / 2;
  }
  // The caption buttons end the group's caption area, or hide it whole.
  if (caption_.Visible() && !captionButtons_.Empty()) {
    const int buttons = CaptionButtonsLeft();
    if (buttons < r.Right && buttons < r.Left) {
      LeftEdge = RightEdge = false;
      return none;
    }
    if (buttons >= r.Left && buttons < r.Right) {
      // The group runs under the caption buttons, so it is cut one pixel before them and its right
      // edge no longer counts as a real one.
      r.Right = buttons - 1;
      RightEdge = false;
    }
  }
  // The quick access toolbar beside the tabs: a group starting left of
  // its right end has no caption area (at run time a group from the third
  // tab on keeps its own).
  if (qatShown && !qat_->BelowRibbon()) {
    const int qatRight = qatControl_->Left() + qatControl_->Width();
    const bool designing = ComponentState().Contains(vcl::csDesigning);
    if (r.Left < qatRight && (designing || start <= 1)) {
      LeftEdge = RightEdge = false;
      return none;
    }
  }
  return r;
}

vcl::TRect TRorIvezEviPager::GetVisibleTabRect(int Index) const {
  const vcl::TRect none{-1, -1, -1, -1};
  vcl::TRect r = GetTabRect(Index);
  if (r.Left == -1) return none;
  const vcl::TRect strip = GetTabsRect();
  // A tab that merely touches the end of the strip counts as outside. With a strip from 10 to 200,
  // a tab from 180 to 240 is cut to 180 to 200, and one that starts at 200 gives none.
  if (r.Right <= strip.Left || r.Left >= strip.Right) return none;
  r.Left = std::max(r.Left, strip.Left);
  r.Right = std::min(r.Right, strip.Right);
  return r;
}

// Finds the page by its address; a page that is not in the list gives the -1 rectangle.
vcl::TRect TRorIvezEviPager::GetVisibleTabRect(const TLumPage* Page) const {
  for (int i = 0; i < PageCount(); ++i)
    if (pages_[i] == Page) return GetVisibleTabRect(i);
  return vcl::TRect{-1, -1, -1, -1};
}

int TRorIvezEviPager::TabGroupAtPos(int X, int Y) const {
  for (int g = 0; g < tabGroups_.Count(); ++g) {
    bool l = false, r = false;
    const vcl::TRect rect = GetTabGroupRect(g, l, r);
    if (rect.Left != -1 && X >= rect.Left && X < rect.Right && Y >= rect.Top && Y < rect.Bottom) return g;
  }
  return -1;
}

namespace {

// Characters, not bytes: a UTF-8 continuation byte starts none.
int CharacterCount(const rtl::AnsiString& Text) {
  // For the bytes 41 C3 A9, an A and an accented e, A9 masked with C0 is 80 and is skipped, so the
  // count is 2.
  int n = 0;
  for (const unsigned char ch : Text)
    if ((ch & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

// ContentWidth receives the width without margins and the result adds the configured ones: text 50
// wide without smoothing gives 52, and margins of 8 and 8 make the result 68. A bad index gives 0
// for both.
int TRorIvezEviPager::MeasureTab(int Index, int& ContentWidth) {
  ContentWidth = 0;
  if (Index < 0 || Index >= PageCount()) return 0;
  TLumPage* page = pages_[Index];
  TCustomRorIvezEviStyler* s = CurrentStyler();
  vcl::TFont* font = s->TabAppearance()->Font();
  const int group = TabGroupOfPage(Index);
  // A tab in a group is measured in the group's font, taken from the styler or from the group
  // itself, as the text would otherwise be given the wrong width.
  if (group >= 0) {
    const TTabGroupItem* item = tabGroups_.Items(group);
    font = item->DefaultAppearance() ? s->GroupAppearance()->TabAppearance()->Font()
                                     : item->GroupAppearance()->TabAppearance()->Font();
  }
  vcl::TCanvas* c = TabMeasureCanvas();
  // The canvas font is put aside here and restored after measuring, so the canvas goes back as it
  // was found.
  vcl::TFont saved;
  saved.Assign(c->Font());
  c->Font()->Assign(font);
  // 8-bit text is UTF-8; a wide caption stands in for an empty one.
  const rtl::AnsiString text = page->Caption().empty() ? rtl::WideToUtf8(page->WideCaption()) : page->Caption();
  int textWidth = 0, length = 5;
  if (!text.empty()) {
    vcl::TRect m{0, 0, 1000, 100};
    // DT_CALCRECT makes DrawText size the rectangle without drawing anything.
    c->DrawText(text, m, vcl::DT_CALCRECT | vcl::DT_SINGLELINE);
    textWidth = m.Width();
    length = std::max(5, CharacterCount(text));
  }
  c->Font()->Assign(&saved);
  // Smoothed text gets extra room by length and font size: four characters count as the minimum of
  // 5, and size 10 adds 2, so the allowance is 7.
  const int allowance = antiAlias_ == controls::aaNone ? 2 : length + std::max(0, font->Size() - 8);
  int content = allowance + textWidth;
  if ((images_ || disabledImages_) && page->ImageIndex() >= 0) {
    // A disabled tab counts the disabled list if there is one, otherwise the normal list. An
    // enabled tab with no normal list gets no image width.
    vcl::TImageList* list = images_;
    if (!page->TabEnabled() && disabledImages_) list = disabledImages_;
    if (list) content += list->Width() + 2;
  }
  ContentWidth = content;
  return content + tabSettings_.LeftMargin() + tabSettings_.RightMargin();
}

// Undoes any earlier squeezing: spacing and margins return to their settings and each content
// width to its natural value. It does not fit the tabs to the strip; that is left to FitTabs.
void TRorIvezEviPager::InitTabWidths() {
  spacing_ = tabSettings_.Spacing();
  marginLeft_ = groupMarginLeft_ = tabSettings_.LeftMargin();
  marginRight_ = groupMarginRight_ = tabSettings_.RightMargin();
  for (int i = 0; i < PageCount(); ++i) {
    int content = 0;
    MeasureTab(i, content);
    pages_[i]->ContentWidth = pages_[i]->NaturalWidth = content;
  }
  ResetTabScroll();
}

// Adds the spacing after each visible tab except the page with the last index: three pages 50 wide
// with spacing 4 give 50 + 4 + 50 + 4 + 50 = 158. An empty or invalid range gives 0.
int TRorIvezEviPager::TotalTabWidth(int From, int To) const {
  if (From < 0 || To >= PageCount() || From > To) return 0;
  int total = 0;
  for (int i = From; i <= To; ++i) {
    if (!TabVisibleAt(i)) continue;
    total += TabWidth(i);
    if (i < PageCount() - 1) total += spacing_;
  }
  return total;
}

// Lays the tabs out from the strip's left end, which drops any scroll offset. Hidden tabs keep
// their old position.
void TRorIvezEviPager::ArrangeTabs() {
  int x = GetTabsRect().Left;
  for (int i = 0; i < PageCount(); ++i)
    if (TabVisibleAt(i)) {
      pages_[i]->TabLeft = x;
      x += TabWidth(i) + spacing_;
    }
}

// Leaves the first visible tab of the range where it is and lines up the others behind it, so a
// scrolled strip keeps its place after widths change.
void TRorIvezEviPager::ShiftTabs(int From, int To) {
  int previous = -1;
  for (int i = std::max(0, From); i <= std::min(To, PageCount() - 1); ++i) {
    if (!TabVisibleAt(i)) continue;
    if (previous >= 0) pages_[i]->TabLeft = pages_[previous]->TabLeft + TabWidth(previous) + spacing_;
    previous = i;
  }
}

// Positive by the number of pixels the tabs are too wide, negative by the room left over.
int TRorIvezEviPager::StripExcess() const {
  const vcl::TRect strip = GetTabsRect();
  return TotalTabWidth(0, PageCount() - 1) - (strip.Right - strip.Left);
}

// Squeezes in the order spacing, ungrouped margins, grouped margins, contents, and gives room back
// in the order contents, spacing, grouped margins, ungrouped margins. Only the current values
// change; NaturalWidth and the tab settings remain as the goal for widening.
void TRorIvezEviPager::FitTabs() {
  if (!loadedFlag_ || pages_.empty()) return;
  const int last = PageCount() - 1;
  const vcl::TRect strip = GetTabsRect();
  int avail = strip.Right - strip.Left;
  int total = TotalTabWidth(0, last);
  int groupedShrink = 0;
  for (int i = 0; i <= last; ++i)
    if (TabVisibleAt(i) && Grouped(i)) groupedShrink += pages_[i]->NaturalWidth - pages_[i]->ContentWidth;
  // When the tabs fill the strip exactly but grouped ones are still squeezed, up to 5 pixels are
  // added to the target so that the widening branch runs.
  if (total == avail && groupedShrink > 0) avail += std::min(kTabStep, groupedShrink);
  auto recompute = [&] { return TotalTabWidth(0, last) - avail; };

  if (avail < total) {
    int excess = total - avail;
    // One pixel less spacing saves a pixel at each gap: with five tabs and four gaps, an excess of
    // 6 takes two steps and leaves 2 pixels spare.
    while (spacing_ > tabSettings_.SpacingLimit()) {
      --spacing_;
      excess = recompute();
      if (excess < 1) {
        excess = 0;
        break;
      }
    }
    ShiftTabs(0, last);
    for (int* pair : {&marginLeft_, &groupMarginLeft_}) {
      int* left = pair;
      int* right = pair == &marginLeft_ ? &marginRight_ : &groupMarginRight_;
      // Left and right give way in turn, a pixel at a time, so they shrink evenly until the excess
      // is gone or both reach the limit.
      while (excess > 0 && (*left > tabSettings_.MarginLimit() || *right > tabSettings_.MarginLimit())) {
        if (*left > tabSettings_.MarginLimit()) {
          --*left;
          excess = std::max(0, recompute());
          if (excess == 0) break;
        }
        if (*right > tabSettings_.MarginLimit()) {
          --*right;
          excess = std::max(0, recompute());
          if (excess == 0) break;
        }
      }
      ShiftTabs(0, last);
    }
    if (excess > 0) {
      auto widest = [&](bool ungroupedOnly) {
        int best = -1;
        for (int i = 0; i <= last; ++i) {
          if (!TabVisibleAt(i) || (ungroupedOnly && Grouped(i))) continue;
          if (best < 0 || TabWidth(i) > TabWidth(best)) best = i;
        }
        return best;
      };
      bool ungroupedWide = false;
      for (int i = 0; i <= last; ++i)
        if (TabVisibleAt(i) && !Grouped(i) && TabWidth(i) > kTabFloor) ungroupedWide = true;
      // As long as one ungrouped tab is above the floor, grouped tabs keep their contents for this
      // whole call.
      const bool onlyUngrouped = ungroupedWide;
      // Grouped tabs are allowed to overshoot by 5 pixels: an excess of 12 cuts only 7, and one of
      // 5 or less cuts nothing.
      if (!ungroupedWide) excess -= kTabStep;
      for (int rounds = 0; excess > 0 && rounds <= total; ++rounds) {
        const int t = widest(onlyUngrouped);
        if (t < 0 || TabWidth(t) <= kTabFloor) break;
        if (!onlyUngrouped && !Grouped(t)) break;
        // Cutting the widest tab each time evens them out: with tabs of 60 and 57 and an excess of
        // 8, the first loses 5 and becomes 55, then the second loses the last 3 and becomes 54.
        // The floor applies to the full width, margins included.
        const int d = std::min({kTabStep, excess, TabWidth(t) - kTabFloor});
        pages_[t]->ContentWidth -= d;
        excess -= d;
      }
      ShiftTabs(0, last);
    }
    Invalidate();
    return;
  }
  if (avail > total) {
    int spare = avail - total;
    bool shrunk = false;
    for (int i = 0; i <= last; ++i)
      if (TabVisibleAt(i) && pages_[i]->ContentWidth < pages_[i]->NaturalWidth) shrunk = true;
    if (shrunk) {
      if (groupedShrink > 0 && spare < groupedShrink) spare += std::min(kTabStep, groupedShrink - spare);
      while (spare > 0) {
        int pick = -1;
        // Grouped tabs get their content back first; an ungrouped one is picked only when no
        // grouped tab can take more.
        for (bool grouped : {true, false}) {
          for (int i = 0; i <= last; ++i) {
            TLumPage* p = pages_[i];
            if (!TabVisibleAt(i) || Grouped(i) != grouped || p->ContentWidth >= p->NaturalWidth ||
                p->ContentWidth >= 1500)
              continue;
            // The narrowest content grows first, the counterpart of cutting the widest.
            if (pick < 0 || p->ContentWidth < pages_[pick]->ContentWidth) pick = i;
          }
          if (pick >= 0) break;
        }
        if (pick < 0) break;
        const int d = std::min({pages_[pick]->NaturalWidth - pages_[pick]->ContentWidth, kTabStep, spare});
        pages_[pick]->ContentWidth += d;
        spare -= d;
      }
      ShiftTabs(0, last);
      // While a content is still short of its natural width, spacing and margins stay squeezed.
      for (int i = 0; i <= last; ++i)
        if (TabVisibleAt(i) && pages_[i]->ContentWidth < pages_[i]->NaturalWidth) {
          Invalidate();
          return;
        }
    }
    auto spareNow = [&] { return avail - TotalTabWidth(0, last); };
    while (spare > 0 && spacing_ < tabSettings_.Spacing()) {
      // Tries one more pixel and takes it back if the tabs would then no longer fit; the margins
      // below are widened the same way.
      ++spacing_;
      spare = spareNow();
      if (spare < 0) {
        --spacing_;
        break;
      }
      if (spare <= 0) break;
    }
    ShiftTabs(0, last);
    for (int* left : {&groupMarginLeft_, &marginLeft_}) {
      int* right = left == &marginLeft_ ? &marginRight_ : &groupMarginRight_;
      bool stop = false;
      while (!stop && (*left < tabSettings_.LeftMargin() || *right < tabSettings_.RightMargin())) {
        if (*left < tabSettings_.LeftMargin()) {
          ++*left;
          if (spareNow() < 0) {
            --*left;
            stop = true;
            break;
          }
        }
        if (*right < tabSettings_.RightMargin()) {
          ++*right;
          if (spareNow() < 0) {
            --*right;
            stop = true;
          }
        }
      }
      ShiftTabs(0, last);
    }
  }
  Invalidate();
}

void TRorIvezEviPager::ResetTabScroll() {
  firstTab_ = 0;
  // The scroller ignores a minimum above its maximum and a maximum below its minimum, hence the
  // two calls for the minimum. From a range of -5 to -2 the first is refused, the maximum then
  // becomes 0 and the second succeeds.
  scroller_.SetScrollMin(0);
  scroller_.SetScrollMax(0);
  scroller_.SetScrollMin(0);
  scroller_.SetScrollPosition(0);
  ArrangeTabs();
  UpdateTabScrollButtons();
}

TLumPageScrollButton* TRorIvezEviPager::ScrollButton(bool Right) {
  // A reference to the member pointer, so the button created below is kept and the next call
  // returns the same one. The pager is its owner.
  TLumPageScrollButton*& b = Right ? rightButton_ : leftButton_;
  if (!b) {
    b = new TLumPageScrollButton(this);
    b->SetParent(this);
    b->SetCornerStyle(Right ? 3 : 1);
    b->SetArrowDirection(Right ? 2 : 0);
    b->OnClick = [this, Right](vcl::TObject*) { ScrollTabs(Right ? 1 : -1); };
  }
  return b;
}

void TRorIvezEviPager::UpdateTabScrollButtons() {
  if (pages_.empty() || Loading() || ComponentState().Contains(vcl::csDesigning)) return;
  const vcl::TRect strip = GetTabsRect();
  // Counts the steps needed to bring every tab into view: with ten tabs and room for four, the
  // sums run 4, 8, 10 and give two positions.
  int positions = 0;
  if (strip.Width() < TotalTabWidth(0, PageCount() - 1)) {
    int start = 0, sum = 0;
    const int visible = VisibleTabCount(0, PageCount() - 1);
    for (int round = 0; round < PageCount(); ++round) {
      int last = start;
      // If not even one tab fits, it still counts as one and last stays at start, so the walk
      // moves on.
      sum += std::max(1, TabsFitting(start, true, last));
      if (sum >= visible) break;
      start = last + 1;
      ++positions;
    }
  }
  scroller_.SetScrollMax(positions);
  // The scroller takes a position as given, so it is brought into the new range here, after the
  // maximum is set.
  scroller_.SetScrollPosition(std::clamp(scroller_.ScrollPosition(), scroller_.ScrollMin(), scroller_.ScrollMax()));
  for (bool right : {false, true}) {
    const bool need = right ? scroller_.CanScrollForward() : scroller_.CanScrollBack();
    TLumPageScrollButton* existing = right ? rightButton_ : leftButton_;
    if (!need) {
      if (existing) existing->SetVisible(false);
      continue;
    }
    TLumPageScrollButton* b = ScrollButton(right);
    const int w = 12, h = strip.Height() - 5;
    b->SetBounds(right ? strip.Right - w : strip.Left, strip.Top, w, h);
    b->Appearance()->Assign(CurrentStyler()->GlowButtonAppearance());
    b->SetVisible(true);
    // The button lies over the end of the strip and has to be in front to be seen and clicked.
    b->BringToFront();
  }
}

void TRorIvezEviPager::ScrollTabsTo(int Index) {
  if (Index < 0 || Index >= PageCount()) return;
  const vcl::TRect strip = GetTabsRect();
  int target = Index;
  const int first = firstTab_;
  auto shiftAll = [&](int by) {
    for (TLumPage* p : pages_) p->TabLeft += by;
    Invalidate();
  };
  if (first < target) {
    while (target > 0) {
      // Steps back while an earlier start would show more tabs, so the strip does not end half
      // empty. With ten equal tabs, room for four and a target of 8, the counts 2, 3, 4, 4 stop it
      // at 6.
      int l1 = 0, l2 = 0;
      if (TabsFitting(target - 1, true, l1) > TabsFitting(target, true, l2))
        --target;
      else
        break;
    }
    if (first >= target) return;
    const int lastVisible = LastVisibleTab();
    for (int guard = 0; guard < 100000; ++guard) {
      int step = 5;
      bool end = false;
      const int right = pages_[lastVisible]->TabLeft + TabWidth(lastVisible);
      // The last step is shortened so that the last tab ends exactly at the strip's right end. If
      // the target reaches the left end in the same step, that distance is used instead.
      if (right - step <= strip.Right) {
        step = right - strip.Right;
        end = true;
      }
      if (pages_[target]->TabLeft - step <= strip.Left) {
        step = pages_[target]->TabLeft - strip.Left;
        end = true;
      }
      shiftAll(-step);
      if (end) break;
    }
  } else if (Index < first) {
    for (int guard = 0; guard < 100000; ++guard) {
      int step = 5;
      bool end = false;
      // Going back has one stopping point: the target's left edge at the start of the strip.
      if (pages_[target]->TabLeft + step >= strip.Left) {
        step = strip.Left - pages_[target]->TabLeft;
        end = true;
      }
      shiftAll(step);
      if (end) break;
    }
  }
  firstTab_ = target;
  UpdateTabScrollButtons();
}

int TRorIvezEviPager::ScrollTabs(int Count) {
  if (Count < 0) {
    // Limits the move to what is left: at position 2 with minimum 0, a request for -5 becomes -2.
    Count = std::max(Count, -(scroller_.ScrollPosition() - scroller_.ScrollMin()));
    if (!scroller_.CanScrollBack() || firstTab_ <= 0) return Count;
    scroller_.SetScrollPosition(scroller_.ScrollPosition() + Count);
    int start = firstTab_ - 1;
    for (int k = 0; k < -Count; ++k) {
      int last = start;
      TabsFitting(start, false, last);
      if (last < 2) {
        start = 0;
        break;
      }
      start = last - 1;
    }
    ScrollTabsTo(start);
  } else if (Count > 0) {
    Count = std::min(Count, scroller_.ScrollMax() - scroller_.ScrollPosition());
    if (!scroller_.CanScrollForward()) return Count;
    scroller_.SetScrollPosition(scroller_.ScrollPosition() + Count);
    int start = firstTab_, last = firstTab_;
    for (int k = 0; k < Count && start < PageCount(); ++k) {
      TabsFitting(start, true, last);
      // Each step starts at the first tab that did not fit: from tab 0 with room for four, last is
      // 3 and the strip scrolls to tab 4.
      start = last + 1;
    }
    ScrollTabsTo(std::min(last + 1, PageCount() - 1));
  }
  if (TLumPage* page = ActivePage()) page->Invalidate();
  return Count;
}

// Counts as if the tab at Index stood at the strip's left end, whatever the current scroll. Last
// is written only when a tab fits, so callers give it a starting value.
int TRorIvezEviPager::TabsFitting(int Index, bool Forward, int& Last) const {
  if (Index < 0 || Index >= PageCount()) return 0;
  const vcl::TRect strip = GetTabsRect();
  int x = strip.Left, count = 0;
  for (int i = Index; Forward ? i < PageCount() : i >= 0; i += Forward ? 1 : -1) {
    if (!TabVisibleAt(i)) continue;
    // A tab that ends exactly at the strip's end does not count. In a strip 200 wide, tabs of 60
    // with spacing 4 end at 60, 124, 188 and 252, so three fit.
    if (x + TabWidth(i) >= strip.Right) break;
    ++count;
    Last = i;
    x += TabWidth(i) + spacing_;
  }
  return count;
}

// Visible here means not hidden; the tab may still be scrolled out of the strip. The result is -1
// when there is none.
int TRorIvezEviPager::FirstVisibleTab() const {
  for (int i = 0; i < PageCount(); ++i)
    if (TabVisibleAt(i)) return i;
  return -1;
}

int TRorIvezEviPager::LastVisibleTab() const {
  for (int i = PageCount() - 1; i >= 0; --i)
    if (TabVisibleAt(i)) return i;
  return -1;
}

int TRorIvezEviPager::VisibleTabCount(int From, int To) const {
  int n = 0;
  // The range is cut to the existing pages, so bounds outside the list do no harm.
  for (int i = std::max(0, From); i <= std::min(To, PageCount() - 1); ++i) n += TabVisibleAt(i);
  return n;
}

// Separators appear once the spacing is down to its limit and the margins are no wider than their
// settings. The first visible tab gets none.
bool TRorIvezEviPager::ShowTabSeparator(int Index) const {
  return spacing_ <= tabSettings_.SpacingLimit() && marginLeft_ <= tabSettings_.LeftMargin() &&
         marginRight_ <= tabSettings_.RightMargin() && Index >= 0 && Index < PageCount() &&
         Index != FirstVisibleTab();
}

}  // namespace ribbon
