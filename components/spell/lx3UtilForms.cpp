/*
 * Positions forms on a monitor by their outer window, adding the frame extents around the client
 * bounds, and probes windows for rich-edit behaviour. PlaceFormNearRect picks a spot beside the
 * rectangle and hands it to KeepFormOnMonitor, which has the last word on the position. The
 * monitor is the one under the form's present bounds, not under the target.
 */
#include "spell/lx3UtilForms.h"

#include <algorithm>

#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/WinApi.h"
#include "vcl/WindowFrame.h"

namespace spell {

namespace {
vcl::TRect MonitorOf(const vcl::TCustomForm* form) { return vcl::Screen->MonitorBoundsRect(form->BoundsRect()); }
}  // namespace

vcl::TRect FormScreenRect(vcl::TCustomForm* form) {
  const vcl::TRect e = vcl::FormFrameExtents(form);
  const vcl::TRect b = form->BoundsRect();
  return {b.Left - e.Left, b.Top - e.Top, b.Right + e.Right, b.Bottom + e.Bottom};
}

void KeepFormOnMonitor(vcl::TCustomForm* form, Integer left, Integer top) {
  if (!form) return;
  vcl::InitApplication();
  const vcl::TRect m = MonitorOf(form);
  const vcl::TRect e = vcl::FormFrameExtents(form);
  // The window's outer edges, the title bar first.
  left = std::max(left, m.Left + e.Left);
  top = std::max(top, m.Top + e.Top);
  // Comes after the left and top clamps, so the far edge wins when the window does not fit.
  if (left + form->Width() + e.Right > m.Right) left = m.Right - e.Right - form->Width();
  if (top + form->Height() + e.Bottom > m.Bottom) top = m.Bottom - e.Bottom - form->Height();
  form->SetBounds(left, top, form->Width(), form->Height());
}

void PlaceFormNearRect(vcl::TCustomForm* form, const vcl::TRect& rect, bool horizontal, bool vertical) {
  if (!form) return;
  vcl::InitApplication();
  const vcl::TRect m = MonitorOf(form);
  const vcl::TRect e = vcl::FormFrameExtents(form);
  const Integer outerWidth = e.Left + form->Width() + e.Right;
  const Integer outerHeight = e.Top + form->Height() + e.Bottom;
  Integer left = form->Left();
  Integer top = form->Top();
  // Below the rectangle the title bar comes first; above it the lower
  // border ends at the rectangle's top.
  if (horizontal) left = (rect.Left + outerWidth <= m.Right ? rect.Left : m.Right - outerWidth) + e.Left;
  // With rect 980 to 1000, a monitor bottom of 1080, an outer height of 200 and a title bar of 30,
  // 1200 does not fit: top becomes 810 and the window spans 780 to 980.
  if (vertical) top = rect.Bottom + outerHeight <= m.Bottom ? rect.Bottom + e.Top : rect.Top - outerHeight + e.Top;
  KeepFormOnMonitor(form, left, top);
}

bool IsRichEditControl(vcl::HWND window) {
  // No selection has these values; a window that ignores the message leaves both at -2.
  vcl::TCharRange range{-2, -2};
  vcl::SendMessage(window, vcl::EM_EXGETSEL, 0, reinterpret_cast<vcl::LPARAM>(&range));
  return range.cpMin != -2 || range.cpMax != -2;
}

}  // namespace spell
