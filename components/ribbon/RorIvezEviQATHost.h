#pragma once
// What a toolbar button asks of the quick access toolbar it stands on: the
// styler it paints with, whether the bar draws on glass (the button then
// paints through GDI+), whether the bar sits below the ribbon, its image
// lists, the inner rectangle a button's height follows, and the closing of
// its overflow selector.
#include "vcl/Types.h"

namespace vcl {
class TImageList;
}

namespace ribbon {

class TCustomRorIvezEviStyler;

class IQATButtonHost {
 public:
  virtual ~IQATButtonHost() = default;
  virtual TCustomRorIvezEviStyler* HostStyler() const = 0;
  virtual bool HostOnGlass() const = 0;
  virtual bool HostBelowRibbon() const = 0;
  virtual vcl::TImageList* HostImages() const = 0;
  virtual vcl::TImageList* HostDisabledImages() const = 0;
  virtual vcl::TRect HostInnerRect() const = 0;
  // Closes the selector window of the items that did not fit.
  virtual void HostHideOverflow() = 0;
};

}  // namespace ribbon
