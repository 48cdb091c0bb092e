// The grid's version number and the texts made from it.
#include "grid/GridComponent.h"
#include "rtl/Convert.h"

namespace grid {

namespace {

// Settings files and the about box show the same numbers, so there is one
// packed value; the texts are made from its bytes.
constexpr Cardinal GridVersionPacked = 0x05000600;
constexpr const char* GridVersionDate = "Apr, 2010";

AnsiString GridVersionDotted(Cardinal number) {
  return rtl::IntToStr(static_cast<Integer>(number >> 24)) + "." +
         rtl::IntToStr(static_cast<Integer>((number >> 16) & 0xFF)) + "." +
         rtl::IntToStr(static_cast<Integer>((number >> 8) & 0xFF)) + "." +
         rtl::IntToStr(static_cast<Integer>(number & 0xFF));
}

}  // namespace

Cardinal TVadOdizadEzev::GetVersionNumber() { return GridVersionPacked; }

AnsiString TVadOdizadEzev::GetVersionString() {
  return GridVersionDotted(GetVersionNumber()) + " " + GridVersionDate;
}

AnsiString TVadOdizadEzev::Version() const { return GridVersionDotted(GetVersionNumber()); }

}  // namespace grid
