#pragma once
// Text measured as a browser measures it: at an em of any fraction of a
// pixel (a browser's controls are 13.33 pixels), the face's own advances
// added up, neither hinted nor rounded. A canvas's font takes whole pixels
// only, and its hinted advances lose up to half a pixel a character.
#include "vcl/Graphics.h"

namespace vcl {

// The width of text in font's face, weight and slant at an em of pixels
// (the canvas's pixels). The canvas measures it, so a stand-in canvas
// counts its characters as it does for all text.
double TextAdvanceAt(TCanvas& canvas, const TFont& font, const WideString& text, double pixels);

}  // namespace vcl
