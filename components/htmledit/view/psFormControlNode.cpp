#include "htmledit/view/psFormControlNode.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "htmledit/doc/psCustomBlocks.h"
#include "htmledit/doc/psDocumentMode.h"
#include "htmledit/doc/psLookupLists.h"
#include "htmledit/doc/psTagParser.h"
#include "htmledit/doc/psTagText.h"
#include "htmledit/doc/psStyleSheets.h"
#include "htmledit/view/psCanvas.h"
#include "htmledit/view/psImageCache.h"
#include "htmledit/view/psTextNode.h"
#include "rtl/CodePages.h"
#include "vcl/Graphics.h"
#include "vcl/Pictures.h"
#include "vcl/TextAdvance.h"

namespace htmlview {

using htmldoc::TpsChunkElement;
using htmldoc::TpsDataChunk;

namespace {

// A browser's controls: their own face at 10 points (13.33 pixels) unless
// the control's own rules size it, a fixed-pitch one in a text area; the
// lengths below are a browser's, in page pixels.
const char kControlFace[] = "Arial";
const char kAreaFace[] = "DejaVu Sans Mono";
constexpr double kControlEm = 40.0 / 3.0;
// The faces' reach above and below the baseline and the proportional
// face's line gap, in em: a browser rounds each to whole pixels.
constexpr double kFaceAscent = 0.905, kFaceDescent = 0.212, kFaceLineGap = 0.033;
constexpr double kAreaAscent = 0.928, kAreaDescent = 0.236;
// A text field: 0.6 em a character and 0.6745 em more (each rounded as a
// browser does), inside a 2-pixel
// border and padding of 1 (above, below) and 2 (beside): 3 above the
// text's line.
constexpr double kFieldEmPerCharacter = 0.6;
constexpr double kFieldEmExtra = 0.6745;
constexpr Integer kFieldInsets = 8;
constexpr Integer kFieldInsetsY = 6;
// A button: 6 pixels of padding beside its label, the same border.
constexpr Integer kButtonInsets = 16;
// A list: a 1-pixel border and the drop arrow's 20 pixels beside the
// widest option; its text's line and 4 more, half of them below its text.
constexpr Integer kSelectInsets = 22;
constexpr Integer kSelectInsetsY = 4;
// A list's border alone, across.
constexpr Integer kSelectBorders = 2;
// A browser's own sizes at its own size: a file chooser (its button and
// the text beside it), a colour's button, a date's and a time's field, a
// slider with its margins (its bottom edge on the baseline).
constexpr Integer kFileWidth = 253;
// A picture a button holds that cannot be shown, each side.
constexpr Integer kMissingPicture = 16;
// The room a picture keeps while it cannot be shown: its frame's colour,
// and how far in from it its mark stands (the frame and a pixel's gap).
const TColor kRoomFrame = 0xC0C0C0;
constexpr Integer kRoomInset = 2;
constexpr Integer kFieldHeight = 21;
constexpr Integer kFieldBelow = 6;
constexpr Integer kColorWidth = 50;
constexpr Integer kColorHeight = 27;
// A dated field: the pattern a browser shows while it is empty, and its
// size (a time's field is taller, for its spin buttons).
struct DatedField {
  const char* Type;
  TpsFormControlLook::TDated Dated;
  const char16_t* Pattern;
  Integer Width, Height, Below;
};
const DatedField kDatedFields[] = {
    {"date", TpsFormControlLook::dtDate, u"mm/dd/yyyy", 125, kFieldHeight, kFieldBelow},
    {"time", TpsFormControlLook::dtTime, u"--:-- --", 104, 24, 7},
    {"datetime-local", TpsFormControlLook::dtDateTime, u"mm/dd/yyyy, --:-- --", 211, kFieldHeight, kFieldBelow},
    {"month", TpsFormControlLook::dtMonth, u"--------- ----", 155, kFieldHeight, kFieldBelow},
    {"week", TpsFormControlLook::dtWeek, u"Week --, ----", 147, kFieldHeight, kFieldBelow},
};

const DatedField* DatedFieldOf(const AnsiString& aType) {
  for (const DatedField& field : kDatedFields)
    if (aType == field.Type) return &field;
  return nullptr;
}

const DatedField& DatedFieldOf(TpsFormControlLook::TDated aDated) {
  for (const DatedField& field : kDatedFields)
    if (field.Dated == aDated) return field;
  return kDatedFields[0];
}
constexpr Integer kRangeWidth = 129;
constexpr Integer kRangeHeight = 16;
constexpr Integer kRangeMargin = 2;
const TColor kTrack = 0xEFEFEF;
// A text area: its lines, a border, padding and room for a scroll bar.
constexpr Integer kAreaInsetsX = 22;
constexpr Integer kAreaInsetsY = 6;
// Its border and padding alone, each way.
constexpr Integer kAreaEdges = 6;
// A check box or radio button: 13 pixels square, with the margins a
// browser gives them (left, top, right, bottom).
constexpr Integer kTickSide = 13;

const TColor kEdge = 0x767676;
const TColor kFace = 0xEFEFEF;
const TColor kField = 0xFFFFFF;
const TColor kChecked = 0xFF7500;  // a browser's accent blue, #0075FF
const TColor kInk = 0x000000;

AnsiString Lower(AnsiString aText) {
  for (char& c : aText)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return aText;
}

// Blanks of a label or an option folded to one and trimmed, as a browser
// shows them.
WideString Folded(const WideString& aText) {
  WideString out;
  bool blank = false;
  for (WideChar c : aText) {
    const bool isBlank = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0xA0;
    if (isBlank) {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += u' ';
    blank = false;
    out += c;
  }
  return out;
}

// The characters from aFrom up to aTo (not included).
WideString CharactersBetween(const TpsChunkElement* aFrom, const TpsChunkElement* aTo) {
  WideString text;
  for (const TpsChunkElement* e = aFrom; e && e != aTo; e = e->Next)
    if (e->Kind == htmldoc::ceChar) text += e->Char;
  return text;
}

// A value as the box shows it: the value's own text, and each page
// producer's tag in it (a settings page's value="<!--(READ IP)-->", held
// as the producer's tag while the page is edited) where it stands in that
// text, never the producer's markup as text.
WideString ValueWithTagsApart(const AnsiString& aValue, std::vector<TpsFormControlLook::TValueTag>& aTags) {
  const auto at = [&](size_t k) { return k < aValue.size() ? static_cast<int>(static_cast<unsigned char>(aValue[k])) : -1; };
  WideString shown;
  size_t from = 0;
  for (size_t k = 0; k < aValue.size(); ++k) {
    if (!htmldoc::OpensProducerTag(at, k)) continue;
    bool stoppedAtLt = false;
    const size_t end = htmldoc::TagEndFrom(at, k, false, stoppedAtLt);
    if (end == htmldoc::kNoTagEnd) continue;
    shown += rtl::ToWide(aValue.substr(from, k - from));
    aTags.push_back({shown.size(), aValue.substr(k, end - k + 1)});
    from = end + 1;
    k = end;
  }
  return shown + rtl::ToWide(aValue.substr(from));
}

// A text area's text as written, its character references read as a
// browser reads them ("&lt;" shows as "<"), its blanks and line breaks
// kept; the first line break, which only follows the tag, dropped (from
// the first piece of the text only).
WideString AreaText(const WideString& aWritten, bool aFirst = true) {
  const WideChar nbsp = static_cast<WideChar>(htmldoc::HtmlCodeTable().GetNbspChar());
  WideString shown;
  size_t from = 0;
  if (aFirst && aWritten.starts_with(u"\r\n")) from = 2;
  else if (aFirst && aWritten.starts_with(u"\n")) from = 1;
  while (from <= aWritten.size()) {
    size_t end = aWritten.find(u'\n', from);
    if (end == WideString::npos) end = aWritten.size();
    TpsDataChunk line;
    line.AddPreformattedTextWithEntities(aWritten.substr(from, end - from));
    for (const TpsChunkElement* e = line.First(); e; e = e->Next)
      if (e->Kind == htmldoc::ceChar) shown += e->Char == nbsp ? u' ' : e->Char;
    if (end < aWritten.size()) shown += u'\n';
    from = end + 1;
  }
  return shown;
}

// A text area's text as AreaText reads it, and each page producer's tag in
// it where it stands in that text: the module fills the tag in as it
// serves the page, so the area shows the tag's picture there, as the
// page's text does.
WideString AreaTextWithTags(const AnsiString& aWritten, std::vector<TpsFormControlLook::TValueTag>& aTags) {
  std::vector<TpsFormControlLook::TValueTag> written;
  const WideString plain = ValueWithTagsApart(aWritten, written);
  WideString shown;
  size_t from = 0;
  for (const TpsFormControlLook::TValueTag& tag : written) {
    shown += AreaText(plain.substr(from, tag.At - from), from == 0);
    aTags.push_back({shown.size(), tag.Text});
    from = tag.At;
  }
  return shown + AreaText(plain.substr(from), from == 0);
}

Integer PositiveAttribute(const htmldoc::TpsMarkupTag& aTag, const char* aName, Integer aDefault) {
  Integer value = 0;
  return aTag.GetAttributeAsInteger(aName, value) && value > 0 ? value : aDefault;
}

bool IsBlank(WideChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0xA0; }

// A button's content from aFrom up to aTo (not included) when it holds a
// picture or marked-up text (bold, italic, underlined): its text runs,
// each in one weight and slant, and pictures in order, the blanks of each
// run folded to one and those at the button's edges dropped. Empty when
// it holds plain text alone.
std::vector<TpsFormControlLook::TPiece> ButtonPieces(const TpsChunkElement* aFrom, const TpsChunkElement* aTo) {
  std::vector<TpsFormControlLook::TPiece> pieces;
  bool marked = false;
  // The markup open around the run being read, counted: "<b><b>x</b>y</b>"
  // keeps y bold.
  Integer bold = 0, italic = 0, underline = 0;
  WideString run;
  const auto flush = [&]() {
    WideString folded;
    bool blank = false;
    for (WideChar c : run) {
      if (IsBlank(c)) {
        blank = true;
        continue;
      }
      if (blank) folded += u' ';
      blank = false;
      folded += c;
    }
    if (blank) folded += u' ';
    if (!folded.empty()) {
      TpsFormControlLook::TPiece piece;
      piece.Text = folded;
      piece.Bold = bold > 0;
      piece.Italic = italic > 0;
      piece.Underline = underline > 0;
      marked = marked || piece.Bold || piece.Italic || piece.Underline;
      pieces.push_back(std::move(piece));
    }
    run.clear();
  };
  for (const TpsChunkElement* e = aFrom; e && e != aTo; e = e->Next) {
    if (e->Kind == htmldoc::ceChar) {
      run += e->Char;
      continue;
    }
    const Byte code = TpsDataChunk::TagCodeOf(e);
    Integer* depth = code == htmldoc::TAG_B || code == htmldoc::TAG_STRONG ? &bold
                     : code == htmldoc::TAG_I || code == htmldoc::TAG_EM   ? &italic
                     : code == htmldoc::TAG_U                               ? &underline
                                                                            : nullptr;
    if (depth && e->Tag->GetTagType() != htmldoc::ttEmpty) {
      flush();
      *depth = std::max<Integer>(0, *depth + (e->Tag->GetTagType() == htmldoc::ttClosing ? -1 : 1));
    } else if (code == htmldoc::TAG_IMG && e->Tag->GetTagType() != htmldoc::ttClosing) {
      flush();
      marked = true;
      TpsFormControlLook::TPiece piece;
      piece.Picture = true;
      piece.Source = e->Tag->GetAttribute("src");
      piece.Width = std::max<Integer>(0, e->Tag->GetWidth());
      piece.Height = std::max<Integer>(0, e->Tag->GetHeight());
      pieces.push_back(std::move(piece));
    }
  }
  flush();
  if (!marked) return {};
  // A blank ending one piece and one starting the next text are one.
  for (size_t i = 0; i + 1 < pieces.size(); ++i)
    if (!pieces[i].Picture && !pieces[i + 1].Picture && !pieces[i].Text.empty() && pieces[i].Text.back() == u' ' &&
        !pieces[i + 1].Text.empty() && pieces[i + 1].Text.front() == u' ')
      pieces[i + 1].Text.erase(0, 1);
  if (!pieces.front().Picture && pieces.front().Text.front() == u' ') pieces.front().Text.erase(0, 1);
  if (!pieces.back().Picture && !pieces.back().Text.empty() && pieces.back().Text.back() == u' ')
    pieces.back().Text.pop_back();
  std::erase_if(pieces, [](const TpsFormControlLook::TPiece& p) { return !p.Picture && p.Text.empty(); });
  return pieces;
}

// Sets the canvas to a control's face at aEm page pixels, and back when it
// goes. The size keeps its fraction (11.5 pixels): the label is drawn at
// the size its box was measured for.
class ControlFont {
 public:
  ControlFont(TpsAbstractCanvas& aCanvas, const char* aFace, double aEm) : FCanvas(aCanvas) {
    FSaved.Assign(aCanvas.GetFont());
    aCanvas.SetFontName(aFace);
    vcl::TFont* font = aCanvas.GetFont();
    font->SetExactHeight(aEm * font->PixelsPerInch() / 96.0);
    aCanvas.SetFontBold(false);
    aCanvas.SetFontItalic(false);
    aCanvas.SetFontColor(kInk);
  }
  ~ControlFont() { FCanvas.GetFont()->Assign(&FSaved); }
  ControlFont(const ControlFont&) = delete;
  ControlFont& operator=(const ControlFont&) = delete;

 private:
  TpsAbstractCanvas& FCanvas;
  vcl::TFont FSaved;
};

Integer TextWidth(TpsAbstractCanvas& aCanvas, const WideString& aText) {
  return aText.empty() ? 0 : aCanvas.GetTextExtent(rtl::ToAnsi(aText)).cx;
}

// A label's width as a browser lays it out: the face's own advances at the
// control's em (13.33 pixels), fractions kept for the caller to round once
// over the whole label. What is drawn measures with TextWidth, in the
// drawn font's whole-pixel advances.
double LabelWidth(TpsAbstractCanvas& aCanvas, const WideString& aText, double aEm) {
  if (aText.empty()) return 0;
  vcl::TFont* font = aCanvas.GetFont();
  return vcl::TextAdvanceAt(*aCanvas.GetCanvas(), *font, aText, aEm * font->PixelsPerInch() / 96.0);
}

// A browser's mark for a picture it could not load, 16 page pixels square
// from (aLeft, aTop) scaled by aPx: a sheet with its top right corner
// folded over, a cloud in its sky above a green hill, its bottom right
// corner torn off.
void PaintMissingPictureMark(TpsAbstractCanvas& aCanvas, Integer aLeft, Integer aTop,
                             const std::function<Integer(Integer)>& aPx) {
  const auto x = [&](Integer aX) { return aLeft + aPx(aX); };
  const auto y = [&](Integer aY) { return aTop + aPx(aY); };
  vcl::TBrush* brush = aCanvas.GetBrush();
  vcl::TPen* pen = aCanvas.GetPen();
  const TColor sheetEdge = 0x8C8C8C, sky = 0xF6E3C9, cloud = 0xFFFFFF, hill = 0x3CA85C, torn = 0xFFFFFF;
  brush->SetStyle(vcl::bsSolid);
  brush->SetColor(sky);
  aCanvas.FillBounds(x(1), y(1), x(14) - 1, y(15) - 1);
  // The hill: the top of a wide ellipse whose lower half lies off the sheet.
  aCanvas.PushClipRectWithin(x(1), y(1), x(14) - 1, y(15) - 1);
  pen->SetWidth(1);
  pen->SetColor(hill);
  brush->SetColor(hill);
  aCanvas.Ellipse(x(-2), y(10), x(12), y(20));
  pen->SetColor(cloud);
  brush->SetColor(cloud);
  aCanvas.Ellipse(x(3), y(4), x(9), y(7));
  aCanvas.PopClipRect();
  brush->SetColor(sheetEdge);
  aCanvas.FrameRect(x(0), y(0), x(15) - 1, y(16) - 1);
  // The folded corner: cut away, then its fold.
  brush->SetColor(0xFFFFFF);
  for (Integer i = 0; i < 4; ++i) aCanvas.FillBounds(x(11 + i), y(0), x(15) - 1, y(1 + i) - 1);
  pen->SetColor(sheetEdge);
  aCanvas.Polyline({{x(10), y(0)}, {x(10), y(5)}, {x(14), y(5)}});
  aCanvas.Polyline({{x(10), y(0)}, {x(14), y(4)}});
  // The tear across the bottom right corner.
  pen->SetColor(torn);
  pen->SetWidth(aPx(2));
  aCanvas.Polyline({{x(8), y(16)}, {x(16), y(8)}});
  pen->SetWidth(1);
}

// The canvas's font (a control's face, set by ControlFont) in the weight,
// slant and underline of a button's run of text.
void SetPieceStyle(TpsAbstractCanvas& aCanvas, const TpsFormControlLook::TPiece& aPiece) {
  vcl::TFontStyles style;
  if (aPiece.Bold) style.Include(vcl::fsBold);
  if (aPiece.Italic) style.Include(vcl::fsItalic);
  if (aPiece.Underline) style.Include(vcl::fsUnderline);
  aCanvas.GetFont()->SetStyle(style);
}

// A picture's size as a browser shows it: the size its attributes give
// (aWidth, aHeight; 0 where none), the other side kept in proportion, else
// the graphic's own; aMissing's sides without a graphic.
vcl::TSize PictureSize(vcl::TGraphic* aGraphic, Integer aWidth, Integer aHeight, Integer aMissing) {
  if (!aGraphic) return {aWidth > 0 ? aWidth : aMissing, aHeight > 0 ? aHeight : aMissing};
  const double gw = aGraphic->Width(), gh = aGraphic->Height();
  if (aWidth > 0 && aHeight > 0) return {aWidth, aHeight};
  if (aWidth > 0) return {aWidth, static_cast<Integer>(std::lround(gh / gw * aWidth))};
  if (aHeight > 0) return {static_cast<Integer>(std::lround(gw / gh * aHeight)), aHeight};
  return {static_cast<Integer>(gw), static_cast<Integer>(gh)};
}

// A proportional line at aEm: the reach above and below rounded each, and
// the line gap with aGap.
Integer LineOf(double aEm, double aAscent, double aDescent, double aGap) {
  return static_cast<Integer>(std::lround(aAscent * aEm) + std::lround(aDescent * aEm) + std::lround(aGap * aEm));
}

// What the control's own rules set (the sheet's for its name and class,
// its style attribute), in page pixels; -1 where they set nothing. A
// browser gives a control none of the line's font size, only its own.
struct OwnStyle {
  double Em = kControlEm;
  Integer Width = -1, Height = -1;
  Integer Margin[4] = {-1, -1, -1, -1};  // left, top, right, bottom
  // The width, each margin: a share of the line's.
  bool WidthShare = false;
  bool MarginShare[4] = {false, false, false, false};
};

// A share of the line's width (aLineWidth page pixels, -1 where not known)
// sizes a control's width and its margins, each of them against the width
// as a browser takes them; a share of a height is of a block's height the
// page leaves to its content, so it is none.
OwnStyle ReadOwnStyle(htmldoc::TpsStyleStack& aStack, Integer aParentFontPixels, Integer aLineWidth) {
  OwnStyle own;
  const auto length = [&](Integer aId, bool aOfWidth, bool* aShare = nullptr) -> Integer {
    const auto* attribute = dynamic_cast<const htmldoc::TpsCSSLengthAttribute*>(aStack.GetOwnAttribute(aId));
    // "auto" is no size of its own.
    const AnsiString text = attribute ? attribute->Text() : AnsiString();
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '.')) return -1;
    if (text.back() == '%') {
      if (!aOfWidth || aLineWidth < 0) return -1;
      if (aShare) *aShare = true;
      return static_cast<Integer>(std::floor(std::atof(text.c_str()) * aLineWidth / 100.0 + 1e-6));
    }
    return std::max<Integer>(0, attribute->GetPixels());
  };
  if (const auto* size = dynamic_cast<const htmldoc::TpsCSSFontSizeAttribute*>(aStack.GetOwnAttribute(htmldoc::CSS_FONT_SIZE))) {
    // Unrounded: a browser sizes a control at 11.5 pixels as such, where
    // the page's own text takes whole pixels.
    const double pixels = size->GetExactPixelSizeFor(aParentFontPixels, 96);
    if (pixels > 0) own.Em = pixels;
  }
  own.Width = length(htmldoc::CSS_WIDTH, true, &own.WidthShare);
  own.Height = length(htmldoc::CSS_HEIGHT, false);
  const Integer sides[4] = {htmldoc::CSS_MARGIN_LEFT, htmldoc::CSS_MARGIN_TOP, htmldoc::CSS_MARGIN_RIGHT,
                            htmldoc::CSS_MARGIN_BOTTOM};
  for (int i = 0; i < 4; ++i) own.Margin[i] = length(sides[i], true, &own.MarginShare[i]);
  return own;
}

// A control's border and padding across, which no width its rules give
// makes narrower.
Integer FrameWidth(TpsFormControlLook::TKind aKind) {
  switch (aKind) {
    case TpsFormControlLook::fcText:
    case TpsFormControlLook::fcPassword: return kFieldInsets;
    case TpsFormControlLook::fcTextArea: return kAreaEdges;
    case TpsFormControlLook::fcSelect: return kSelectBorders;
    case TpsFormControlLook::fcButton: return kButtonInsets;
    default: return 0;
  }
}

// The controls a browser lets a column squeeze to their frame when their
// width is a share of the line: text fields, lists and text areas.
bool ShrinksToItsFrame(TpsFormControlLook::TKind aKind) {
  return aKind == TpsFormControlLook::fcText || aKind == TpsFormControlLook::fcPassword ||
         aKind == TpsFormControlLook::fcTextArea || aKind == TpsFormControlLook::fcSelect;
}

// The room a picture that sends the form keeps while its picture cannot
// be shown: the width and height its rules or attributes ask for (the
// rules first), a side not asked for as long as the other, the picture's
// own shape being unknown. None when neither is asked for.
vcl::TSize MissingPictureRoom(const TpsFormControlLook& aLook, const OwnStyle& aOwn) {
  Integer width = aOwn.Width >= 0 ? aOwn.Width : aLook.PictureWidth;
  Integer height = aOwn.Height >= 0 ? aOwn.Height : aLook.PictureHeight;
  if (width <= 0 && height <= 0) return {0, 0};
  if (width <= 0) width = height;
  if (height <= 0) height = width;
  return {width, height};
}

}  // namespace

TpsFormControlLook ReadFormControl(const TpsChunkElement* aOpen, const TpsChunkElement* aEnd) {
  TpsFormControlLook look;
  const AnsiString& source = aOpen->Tag->CustomSource.Get();
  const AnsiString name = htmldoc::CustomSourceName(source);
  const htmldoc::TpsMarkupTag tag(source, false, false, false);
  using enum TpsFormControlLook::TKind;
  if (name == "input") {
    const AnsiString type = Lower(tag.GetAttribute("type"));
    look.Text = ValueWithTagsApart(tag.GetAttribute("value"), look.ValueTags);
    look.Checked = tag.HasAttribute("checked");
    look.Size = PositiveAttribute(tag, "size", 20);
    if (type == "hidden") {
      look.Kind = fcHidden;
    } else if (type == "password") {
      look.Kind = fcPassword;
    } else if (type == "checkbox") {
      look.Kind = fcCheckBox;
    } else if (type == "radio") {
      look.Kind = fcRadio;
    } else if (type == "image") {
      look.Kind = fcImage;
      look.Source = tag.GetAttribute("src");
      look.PictureWidth = PositiveAttribute(tag, "width", 0);
      look.PictureHeight = PositiveAttribute(tag, "height", 0);
      // Without its picture a browser shows the alternative text, else the
      // name of what the control does.
      look.Text = tag.HasAttribute("alt") ? rtl::ToWide(tag.GetAttribute("alt")) : u"Submit";
    } else if (type == "file") {
      look.Kind = fcFile;
      look.Text = u"No file chosen";
    } else if (type == "range") {
      look.Kind = fcRange;
      // The thumb where the value stands between the bounds (0 and 100
      // unless given), in the middle without a value.
      double low = 0, high = 100, at = 50;
      if (const AnsiString v = tag.GetAttribute("min"); !v.empty()) low = std::atof(v.c_str());
      if (const AnsiString v = tag.GetAttribute("max"); !v.empty()) high = std::atof(v.c_str());
      at = tag.HasAttribute("value") ? std::atof(tag.GetAttribute("value").c_str()) : low + (high - low) / 2;
      look.Position = high > low ? std::clamp((at - low) / (high - low), 0.0, 1.0) : 0.0;
    } else if (type == "color") {
      look.Kind = fcColor;
      const TColor color = htmldoc::ParseCssColor(tag.GetAttribute("value"));
      look.Color = color == vcl::clNone ? 0 : color;
    } else if (const DatedField* dated = DatedFieldOf(type)) {
      look.Kind = fcDate;
      look.Dated = dated->Dated;
      look.Text = dated->Pattern;
    } else if (type == "submit" || type == "reset" || type == "button") {
      look.Kind = fcButton;
      // A browser names the two buttons that act on their own when the
      // page gives no value.
      if (!tag.HasAttribute("value")) look.Text = type == "submit" ? u"Submit" : type == "reset" ? u"Reset" : u"";
    } else {
      look.Kind = fcText;
    }
  } else if (name == "button") {
    look.Kind = fcButton;
    look.Text = Folded(CharactersBetween(aOpen->Next, aEnd));
    look.Pieces = ButtonPieces(aOpen->Next, aEnd);
    look.RunsOn = true;
  } else if (name == "textarea") {
    look.Kind = fcTextArea;
    look.Cols = PositiveAttribute(tag, "cols", 20);
    look.Rows = PositiveAttribute(tag, "rows", 2);
    // Its text as the page wrote it: the list keeps it with its line
    // breaks folded, as other text. A page producer's tag in it (a
    // settings page's <textarea><!--(READ IP)--></textarea>) is held there
    // in the producer's markup while the page is edited; the area shows
    // the tag's picture where it stands, never that markup.
    const AnsiString& written = aOpen->Tag->CustomContent.Get();
    look.Text = !written.empty() ? AreaTextWithTags(written, look.ValueTags) : CharactersBetween(aOpen->Next, aEnd);
  } else {
    look.Kind = fcSelect;
    // Each option's text; the one shown is the last marked selected, else
    // the first.
    Integer shown = -1;
    for (const TpsChunkElement* e = aOpen->Next; e && e != aEnd; e = e->Next) {
      if (!TpsDataChunk::IsCustomOpenTag(e)) continue;
      const AnsiString& optionSource = e->Tag->CustomSource.Get();
      if (htmldoc::CustomSourceName(optionSource) != "option") continue;
      const TpsChunkElement* close = e->Next;
      for (Integer depth = 0; close && close != aEnd; close = close->Next) {
        if (TpsDataChunk::IsCustomOpenTag(close)) ++depth;
        if (TpsDataChunk::IsCustomCloseTag(close) && depth-- == 0) break;
      }
      look.Options.push_back(Folded(CharactersBetween(e->Next, close)));
      if (htmldoc::TpsMarkupTag(optionSource, false, false, false).HasAttribute("selected"))
        shown = static_cast<Integer>(look.Options.size()) - 1;
    }
    if (shown < 0 && !look.Options.empty()) shown = 0;
    if (shown >= 0) look.Text = look.Options[static_cast<size_t>(shown)];
  }
  return look;
}

TpsFormControlNode::TpsFormControlNode(TpsWindow* aWrapper) : TpsDocumentNode(aWrapper) {}

TpsSkinNode* TpsFormControlNode::CreateControlWrapper(TpsChunkElement* aOpen, TpsChunkElement* aEnd,
                                                      TpsDocumentNode* aOwner, Integer aLineWidth) {
  PS_ASSERT(aOpen && aEnd);
  auto wrapper = NewWindow<TpsSkinNode>(aOwner);
  wrapper->Owner = aOwner;
  auto* skin = static_cast<TpsSkinNode*>(aOwner->AddChild(std::move(wrapper)));
  auto* control = static_cast<TpsFormControlNode*>(skin->AddChild(NewWindow<TpsFormControlNode>(skin)));
  control->SourceFirst = aOpen;
  control->SourceLast = aEnd;
  control->FLineWidth = aLineWidth;
  return skin;
}

void TpsFormControlNode::BeforeDestruction() {
  if (TpsImageCache* cache = Editor ? Editor->ImageCache() : nullptr)
    for (const AnsiString& source : FCounted) cache->RemoveUse(source);
  FCounted.clear();
  FGraphic = nullptr;
  FPieceGraphics.clear();
  FOwn.reset();
  TpsDocumentNode::BeforeDestruction();
}

void TpsFormControlNode::LayoutChunk(TpsDataChunk& aChunk) {
  TpsDocumentNode::LayoutChunk(aChunk);
  const TpsChunkElement* first = SourceFirst ? SourceFirst : FOwn ? FOwn->First() : nullptr;
  const TpsChunkElement* last = SourceFirst ? SourceLast : FOwn ? FOwn->Last() : nullptr;
  PS_ASSERT(first && last);
  PrepareStyleStack();
  using enum TpsFormControlLook::TKind;
  FLook = ReadFormControl(first, last);
  TpsAbstractCanvas* canvas = Editor ? Editor->ScreenCanvas() : nullptr;
  FGraphic = nullptr;
  FPieceGraphics.assign(FLook.Pieces.size(), nullptr);
  FValueTagGraphics.clear();
  // The tags of a text field or area: only where characters show are their
  // pictures (a password's are hidden with the rest of its value).
  if (FLook.Kind != fcText && FLook.Kind != fcTextArea) FLook.ValueTags.clear();
  if (TpsImageCache* cache = Editor ? Editor->ImageCache() : nullptr) {
    // The new sources counted before the old ones are let go, so that a
    // picture the control keeps is not dropped from the cache between.
    std::vector<AnsiString> sources;
    if (FLook.Kind == fcImage) sources.push_back(FLook.Source);
    for (const TpsFormControlLook::TPiece& piece : FLook.Pieces)
      if (piece.Picture) sources.push_back(piece.Source);
    std::vector<AnsiString> tagPictures;
    for (const TpsFormControlLook::TValueTag& tag : FLook.ValueTags) {
      tagPictures.push_back(Editor->CustomTagPicture(tag.Text));
      if (!tagPictures.back().empty()) sources.push_back(tagPictures.back());
    }
    for (const AnsiString& source : sources) cache->AddUse(source);
    for (const AnsiString& source : FCounted) cache->RemoveUse(source);
    FCounted = std::move(sources);
    const auto usable = [&](const AnsiString& aSource) -> vcl::TGraphic* {
      vcl::TGraphic* graphic = cache->GetGraphicBySource(aSource);
      return graphic && graphic->Width() > 0 && graphic->Height() > 0 ? graphic : nullptr;
    };
    if (FLook.Kind == fcImage) FGraphic = usable(FLook.Source);
    for (size_t i = 0; i < FLook.Pieces.size(); ++i)
      if (FLook.Pieces[i].Picture) FPieceGraphics[i] = usable(FLook.Pieces[i].Source);
    for (const AnsiString& picture : tagPictures)
      FValueTagGraphics.push_back(picture.empty() ? nullptr : usable(picture));
  }
  OwnStyle own;
  if (htmldoc::TpsStyleSheet* sheet = Editor ? Editor->StyleSheet() : nullptr) {
    StyleStack->BeginLevel();
    for (Integer id : KeptElementStyleIds(Editor, *sheet, first)) StyleStack->PushStyle(id);
    StyleStack->PushSeparator();
    // The line's width in page pixels, as the rules give their lengths.
    const double scale = Editor->PrintScale();
    const Integer lineWidth =
        FLineWidth < 0 ? -1 : scale == 1.0 ? FLineWidth : static_cast<Integer>(std::lround(FLineWidth / scale));
    own = ReadOwnStyle(*StyleStack, canvas ? std::abs(canvas->GetFontHeight()) : 16, lineWidth);
    StyleStack->EndLevel();
  }
  // A page its doctype has laid out by the standards gives a text field
  // and a text area the width and height of their text: border and padding
  // come on top. In quirks mode (no doctype, as the editor's own pages) the
  // rules size their border box, as they size every other control's.
  if (Editor && Editor->DocumentMode() != htmldoc::dmQuirks) {
    const bool field = FLook.Kind == fcText || FLook.Kind == fcPassword;
    const Integer edgesX = field ? kFieldInsets : FLook.Kind == fcTextArea ? kAreaEdges : 0;
    const Integer edgesY = field ? kFieldInsetsY : FLook.Kind == fcTextArea ? kAreaEdges : 0;
    if (own.Width >= 0) own.Width += edgesX;
    if (own.Height >= 0) own.Height += edgesY;
  }
  const double em = own.Em;
  FEm = em;
  const auto px = [this](Integer aPixels) { return Editor ? Editor->DevicePixels(aPixels) : aPixels; };
  // The box, in page pixels, with the rows of it below the baseline, and
  // the margins a browser gives it (left, top, right, bottom).
  Integer w = 0, h = 0, below = 0;
  Integer margin[4] = {0, 0, 0, 0};
  // A text's line in the box, centred in the height its rules give it.
  const auto centred = [&](Integer aInsetsY, Integer aLine, Integer aAscent) {
    if (own.Height >= 0) h = own.Height;
    below = static_cast<Integer>(std::lround(h - aInsetsY / 2.0 - (h - aInsetsY - aLine) / 2.0 - aAscent));
  };
  const Integer ascent = static_cast<Integer>(std::lround(kFaceAscent * em));
  const Integer fieldLine = LineOf(em, kFaceAscent, kFaceDescent, kFaceLineGap);
  switch (FLook.Kind) {
    case fcHidden:
      break;
    case fcText:
    case fcPassword:
      w = static_cast<Integer>(std::floor(kFieldEmPerCharacter * FLook.Size * em + 0.01) +
                               std::lround(kFieldEmExtra * em)) +
          kFieldInsets;
      h = fieldLine + kFieldInsetsY;
      centred(kFieldInsetsY, fieldLine, ascent);
      break;
    case fcCheckBox:
    case fcRadio:
      w = kTickSide;
      h = own.Height >= 0 ? own.Height : kTickSide;
      margin[0] = FLook.Kind == fcRadio ? 5 : 4;
      margin[1] = 3;
      margin[2] = 3;
      // The box's bottom edge stands on the baseline, a check box's bottom
      // margin below it.
      margin[3] = FLook.Kind == fcRadio ? 0 : 3;
      break;
    case fcButton: {
      double label = 0;
      if (FLook.Pieces.empty()) {
        if (canvas) {
          const ControlFont font(*canvas, kControlFace, em);
          label = LabelWidth(*canvas, FLook.Text, em);
        }
        w = static_cast<Integer>(std::lround(label)) + kButtonInsets;
        h = fieldLine + kFieldInsetsY;
        centred(kFieldInsetsY, fieldLine, ascent);
        break;
      }
      // Pictures stand on the label's baseline: the button is as tall as
      // the tallest of them and the text's line (a line of pictures alone
      // has no room below its baseline).
      Integer tallest = 0;
      bool text = false;
      for (size_t i = 0; i < FLook.Pieces.size(); ++i) {
        const TpsFormControlLook::TPiece& piece = FLook.Pieces[i];
        if (piece.Picture) {
          const vcl::TSize size = PictureSize(FPieceGraphics[i], piece.Width, piece.Height, kMissingPicture);
          label += size.cx;
          tallest = std::max(tallest, size.cy);
        } else {
          text = true;
          if (canvas) {
            const ControlFont font(*canvas, kControlFace, em);
            SetPieceStyle(*canvas, piece);
            label += LabelWidth(*canvas, piece.Text, em);
          }
        }
      }
      const Integer descent = fieldLine - ascent;
      w = static_cast<Integer>(std::lround(label)) + kButtonInsets;
      h = kFieldInsetsY + (text ? std::max(tallest, ascent) + descent : tallest);
      below = kFieldInsetsY / 2 + (text ? descent : 0);
      if (own.Height >= 0) {
        below += (own.Height - h) / 2;
        h = own.Height;
      }
      break;
    }
    case fcSelect: {
      double widest = 0;
      if (canvas) {
        const ControlFont font(*canvas, kControlFace, em);
        for (const WideString& option : FLook.Options) widest = std::max(widest, LabelWidth(*canvas, option, em));
      }
      w = static_cast<Integer>(std::lround(widest)) + kSelectInsets;
      h = LineOf(em, kFaceAscent, kFaceDescent, 0) + kSelectInsetsY;
      below = static_cast<Integer>(std::lround(kFaceDescent * em)) + kSelectInsetsY / 2;
      if (own.Height >= 0) {
        below += (own.Height - h) / 2;
        h = own.Height;
      }
      break;
    }
    case fcImage:
      FKeepsRoom = false;
      if (FGraphic) {
        // On the baseline, as a picture of the line.
        const vcl::TSize size = PictureSize(FGraphic, FLook.PictureWidth, FLook.PictureHeight, 0);
        w = size.cx;
        h = size.cy;
      } else if (const vcl::TSize room = MissingPictureRoom(FLook, own); room.cx > 0) {
        // The room its size asks for, bottom on the baseline.
        w = room.cx;
        h = room.cy;
        FKeepsRoom = true;
      } else {
        // A browser's broken-picture mark with the text after it in the
        // control's face, standing on the baseline as a line of text does.
        double label = 8.0 * static_cast<double>(FLook.Text.size());
        if (canvas) {
          const ControlFont font(*canvas, kControlFace, em);
          label = LabelWidth(*canvas, FLook.Text, em);
        }
        w = kMissingPicture + static_cast<Integer>(std::lround(label));
        h = std::max(kMissingPicture, LineOf(em, kFaceAscent, kFaceDescent, 0));
        below = h - ascent;
      }
      break;
    case fcFile:
    case fcColor:
    case fcDate: {
      // A browser's own sizes for these at its size, grown with the em.
      const double scale = em / kControlEm;
      Integer baseW = kFileWidth, baseH = kFieldHeight, baseBelow = kFieldBelow;
      if (FLook.Kind == fcColor) {
        baseW = kColorWidth;
        baseH = kColorHeight;
      } else if (FLook.Kind == fcDate) {
        const DatedField& field = DatedFieldOf(FLook.Dated);
        baseW = field.Width;
        baseH = field.Height;
        baseBelow = field.Below;
      }
      w = static_cast<Integer>(std::lround(baseW * scale));
      h = static_cast<Integer>(std::lround(baseH * scale));
      below = static_cast<Integer>(std::lround(baseBelow * scale));
      break;
    }
    case fcRange:
      w = kRangeWidth;
      h = own.Height >= 0 ? own.Height : kRangeHeight;
      for (Integer& m : margin) m = kRangeMargin;
      break;
    case fcTextArea: {
      // A column is the fixed-pitch face's advance at the control's em, as
      // a label is measured; where that advance is nearer the whole pixel
      // above it, a browser takes the whole pixel (a hair less: 11 pixels'
      // 6.62 makes 40 columns 279, 12 pixels' 7.22 makes them 288).
      double column = 0.6 * em;
      if (canvas) {
        const ControlFont font(*canvas, kAreaFace, em);
        column = LabelWidth(*canvas, u"0", em);
      }
      column = std::max(column, std::round(column) - 1e-3);
      w = static_cast<Integer>(std::floor(FLook.Cols * column)) + kAreaInsetsX;
      h = FLook.Rows * LineOf(em, kAreaAscent, kAreaDescent, 0) + kAreaInsetsY;
      if (own.Height >= 0) h = own.Height;
      // A text area stands on the line's baseline with its bottom edge.
      below = 0;
      break;
    }
  }
  // The narrowest a table's column may make the control, as a browser's
  // width pass counts it: a field, a list or an area whose width is a share
  // of its line gives way down to its own frame; a button with a share
  // keeps the width its label asks for; a width of its own stays whole.
  const Integer frame = FrameWidth(FLook.Kind);
  Integer least = w;
  if (own.Width >= 0) least = std::max(!own.WidthShare ? own.Width : ShrinksToItsFrame(FLook.Kind) ? frame : w, frame);
  // The width and height its rules give are the border box's (those of a
  // standards page's text field and text area made so above), never
  // narrower than its border and padding.
  if (own.Width >= 0 && FLook.Kind != fcHidden) w = std::max(own.Width, frame);
  for (int i = 0; i < 4; ++i)
    if (own.Margin[i] >= 0) margin[i] = own.Margin[i];
  // A margin that is a share of the line has none left in the narrowest.
  const Integer leastMargins = (own.MarginShare[0] ? 0 : margin[0]) + (own.MarginShare[2] ? 0 : margin[2]);
  if (w <= 0 || FLook.Kind == fcHidden) {
    FBox = {0, 0, -1, -1};
    Width = 0;
    Height = 0;
    FBelow = 0;
    FLeastWidth = 0;
  } else {
    FBox = {px(margin[0]), px(margin[1]), px(margin[0]) + px(w) - 1, px(margin[1]) + px(h) - 1};
    Width = px(margin[0] + w + margin[2]);
    Height = px(margin[1] + h + margin[3]);
    FBelow = px(below + margin[3]);
    FLeastWidth = px(least + leastMargins);
  }
  SaveStyleEndState();
  WindowFlags.SetFlag(wfBeingLaidOut, false);
}

void TpsFormControlNode::ReplaceElementsWithPlaceholder(TpsDataChunk& aChunk) {
  PS_ASSERT(SourceFirst && SourceLast && aChunk.ContainsElement(SourceFirst));
  TpsChunkElement* placeholder = htmldoc::NewNodeElement(Parent);
  placeholder->Id = SourceFirst->Id;
  aChunk.InsertElement(placeholder, SourceFirst, false);
  FOwn = aChunk.Extract(SourceFirst, SourceLast);
  SourceFirst = SourceLast = nullptr;
}

std::unique_ptr<TpsDataChunk> TpsFormControlNode::GetChunk(bool aAsCopy) {
  PS_ASSERT(FOwn);
  if (aAsCopy) return FOwn->Clone(false);
  auto chunk = std::move(FOwn);
  FOwn = std::make_unique<TpsDataChunk>();
  return chunk;
}

void TpsFormControlNode::MarkSelected(bool aSelected) {
  PS_ASSERT(FOwn);
  for (TpsChunkElement* e = FOwn->First(); e; e = e->Next) e->SetSelected(aSelected);
}

void TpsFormControlNode::AppendChunkCopy(TpsDataChunk& aOut) {
  PS_ASSERT(FOwn);
  aOut.AppendCopyOf(*FOwn);
}

bool TpsFormControlNode::AppendListRuns(TpsListRuns& aRuns) {
  PS_ASSERT(FOwn);
  return AppendRunsOfList(FOwn.get(), aRuns);
}

void TpsFormControlNode::HandleMessage(TpsMessage& m) {
  TpsDocumentNode::HandleMessage(m);
  if (m.IsHandled()) return;
  // A click puts the caret beside the control, on the side clicked, as
  // beside a picture: what is typed next stands beside it, not in it.
  if (m.Kind == mrPositional && m.Id == psmMouseDown) {
    m.MarkHandled(this);
    auto* line = dynamic_cast<TpsTextNode*>(Parent ? Parent->Owner : nullptr);
    TpsDataChunk* chunk = line ? line->GetLineChunk() : nullptr;
    for (TpsChunkElement* e = chunk ? chunk->First() : nullptr; e; e = e->Next)
      if (e->Kind == htmldoc::ceNode && e->Node == Parent) {
        line->TakeCursorBeside(e, m.X >= Width / 2);
        break;
      }
  }
}

void TpsFormControlNode::PaintKeptRoom(TpsAbstractCanvas& aCanvas, const TpsRect& aBox) {
  const auto px = [this](Integer aPixels) { return Editor ? Editor->DevicePixels(aPixels) : aPixels; };
  aCanvas.PushClipRectWithin(aBox.Left, aBox.Top, aBox.Right, aBox.Bottom);
  // A browser frames the room in silver with a pixel inside, its mark in
  // the corner, while the room holds the mark and the frame (the mark may
  // be cut by the gap); a smaller one shows its text alone.
  const Integer inset = px(kRoomInset);
  Integer left = aBox.Left, top = aBox.Top, markRight = aBox.Left;
  const Integer least = px(kMissingPicture + 2);
  if (aBox.Right - aBox.Left + 1 >= least && aBox.Bottom - aBox.Top + 1 >= least) {
    vcl::TBrush* brush = aCanvas.GetBrush();
    brush->SetStyle(vcl::bsSolid);
    brush->SetColor(kRoomFrame);
    aCanvas.FrameRect(aBox.Left, aBox.Top, aBox.Right, aBox.Bottom);
    left += inset;
    top += inset;
    PaintMissingPictureMark(aCanvas, left, top, px);
    markRight = left + px(kMissingPicture);
  }
  if (!FLook.Text.empty()) {
    // The text's words run on from the mark, each line's top at the
    // previous one's foot, below the mark once one does not fit beside it.
    const ControlFont font(aCanvas, kControlFace, FEm);
    aCanvas.GetBrush()->SetStyle(vcl::bsClear);
    const Integer line = aCanvas.GetTextExtent("Xg").cy;
    const Integer right = aBox.Right + 1 - (markRight > aBox.Left ? inset : 0);
    const Integer space = TextWidth(aCanvas, u" ");
    Integer x = markRight, y = top;
    bool beside = markRight > aBox.Left;
    size_t start = 0;
    while (start < FLook.Text.size()) {
      size_t end = FLook.Text.find(u' ', start);
      if (end == WideString::npos) end = FLook.Text.size();
      const WideString word = FLook.Text.substr(start, end - start);
      const Integer width = TextWidth(aCanvas, word);
      const bool first = x == (beside ? markRight : left);
      if (!first && x + space + width > right) {
        y += beside ? std::max(line, px(kMissingPicture)) : line;
        x = left;
        beside = false;
      } else if (first && beside && x + width > right) {
        y += px(kMissingPicture);
        x = left;
        beside = false;
      } else if (!first) {
        x += space;
      }
      aCanvas.TextOutW(x, y, word);
      x += width;
      start = end + 1;
    }
  }
  aCanvas.PopClipRect();
}

namespace {

// Where a button's label of aWidth starts in aBox: centred, or at the
// padding's start where the room inside is too narrow for it, as a
// browser starts any content that overflows its box.
Integer LabelLeft(const TpsRect& aBox, Integer aWidth, Integer aInset) {
  const Integer room = aBox.Right - aBox.Left + 1;
  return aWidth > room - 2 * aInset ? aBox.Left + aInset : aBox.Left + (room - aWidth) / 2;
}

}  // namespace

void TpsFormControlNode::PaintPieces(TpsAbstractCanvas& aCanvas, const TpsRect& aBox) {
  const auto px = [this](Integer aPixels) { return Editor ? Editor->DevicePixels(aPixels) : aPixels; };
  const ControlFont font(aCanvas, kControlFace, FEm);
  const Integer ascent = aCanvas.GetGlyphReach().Above;
  // The pieces' widths, to centre them in the box.
  std::vector<Integer> widths;
  Integer total = 0;
  for (size_t i = 0; i < FLook.Pieces.size(); ++i) {
    const TpsFormControlLook::TPiece& piece = FLook.Pieces[i];
    if (!piece.Picture) SetPieceStyle(aCanvas, piece);
    const Integer width = piece.Picture ? px(PictureSize(FPieceGraphics[i], piece.Width, piece.Height, kMissingPicture).cx)
                                        : TextWidth(aCanvas, piece.Text);
    widths.push_back(width);
    total += width;
  }
  // The baseline stands where layout put it, above the box's bottom rows.
  const Integer baseline = aBox.Top - FBox.Top + Height - FBelow;
  Integer x = LabelLeft(aBox, total, px(kButtonInsets / 2));
  if (!FLook.RunsOn) aCanvas.PushClipRectWithin(aBox.Left + 1, aBox.Top + 1, aBox.Right - 1, aBox.Bottom - 1);
  aCanvas.GetBrush()->SetStyle(vcl::bsClear);
  for (size_t i = 0; i < FLook.Pieces.size(); ++i) {
    const TpsFormControlLook::TPiece& piece = FLook.Pieces[i];
    if (piece.Picture) {
      const vcl::TSize size = PictureSize(FPieceGraphics[i], piece.Width, piece.Height, kMissingPicture);
      const TpsRect at{x, baseline - px(size.cy), x + widths[i] - 1, baseline - 1};
      if (FPieceGraphics[i]) {
        aCanvas.StretchDraw(at, FPieceGraphics[i]);
      } else {
        aCanvas.GetBrush()->SetStyle(vcl::bsSolid);
        aCanvas.GetBrush()->SetColor(kEdge);
        aCanvas.FrameRect(at.Left, at.Top, at.Right, at.Bottom);
        aCanvas.GetBrush()->SetStyle(vcl::bsClear);
      }
    } else {
      SetPieceStyle(aCanvas, piece);
      aCanvas.TextOutW(x, baseline - ascent, piece.Text);
    }
    x += widths[i];
  }
  if (!FLook.RunsOn) aCanvas.PopClipRect();
}

void TpsFormControlNode::PaintValueWithTags(TpsAbstractCanvas& aCanvas, const TpsRect& aBox, Integer aTextTop) {
  const auto px = [this](Integer aPixels) { return Editor ? Editor->DevicePixels(aPixels) : aPixels; };
  const ControlFont font(aCanvas, kControlFace, FEm);
  aCanvas.PushClipRectWithin(aBox.Left + 1, aBox.Top + 1, aBox.Right - 1, aBox.Bottom - 1);
  Integer x = aBox.Left + 4;
  size_t from = 0;
  const auto textUpTo = [&](size_t aTo) {
    if (aTo <= from) return;
    const WideString run = FLook.Text.substr(from, aTo - from);
    aCanvas.GetBrush()->SetStyle(vcl::bsClear);
    aCanvas.TextOutW(x, aTextTop, run);
    x += TextWidth(aCanvas, run);
    from = aTo;
  };
  for (size_t i = 0; i < FLook.ValueTags.size(); ++i) {
    textUpTo(FLook.ValueTags[i].At);
    vcl::TGraphic* picture = i < FValueTagGraphics.size() ? FValueTagGraphics[i] : nullptr;
    if (!picture) continue;
    // The picture keeps its size, as in the page's text, where its words
    // are read: a field lower than it cuts its top and bottom rows, not
    // its words, centred in the field.
    const Integer w = px(picture->Width()), h = px(picture->Height());
    const Integer top = aBox.Top + (aBox.Bottom - aBox.Top + 1 - h) / 2;
    aCanvas.StretchDraw({x, top, x + w - 1, top + h - 1}, picture);
    x += w;
  }
  textUpTo(FLook.Text.size());
  aCanvas.PopClipRect();
}

void TpsFormControlNode::PaintAreaWithTags(TpsAbstractCanvas& aCanvas, const TpsRect& aBox) {
  const auto px = [this](Integer aPixels) { return Editor ? Editor->DevicePixels(aPixels) : aPixels; };
  const ControlFont font(aCanvas, kAreaFace, FEm);
  aCanvas.PushClipRectWithin(aBox.Left + 1, aBox.Top + 1, aBox.Right - 1, aBox.Bottom - 1);
  const Integer row = px(LineOf(FEm, kAreaAscent, kAreaDescent, 0));
  // Each line from the area's left, as an area without tags draws it; a
  // tag's picture stands where the tag does and pushes the rest of its
  // line on.
  Integer x = aBox.Left + 3, y = aBox.Top + 3;
  WideString run;
  const auto flush = [&]() {
    if (run.empty()) return;
    aCanvas.GetBrush()->SetStyle(vcl::bsClear);
    aCanvas.TextOutW(x, y, run);
    x += TextWidth(aCanvas, run);
    run.clear();
  };
  size_t tag = 0;
  for (size_t i = 0;; ++i) {
    for (; tag < FLook.ValueTags.size() && FLook.ValueTags[tag].At == i; ++tag) {
      flush();
      vcl::TGraphic* picture = tag < FValueTagGraphics.size() ? FValueTagGraphics[tag] : nullptr;
      if (!picture) continue;
      // The picture keeps its size, as in the page's text, where its words
      // are read: a row lower than it cuts its top and bottom rows, not its
      // words, so that it never covers the lines beside it.
      const Integer w = px(picture->Width()), h = px(picture->Height());
      const Integer top = y + (row - h) / 2;
      aCanvas.PushClipRectWithin(x, y, x + w - 1, y + row - 1);
      aCanvas.StretchDraw({x, top, x + w - 1, top + h - 1}, picture);
      aCanvas.PopClipRect();
      x += w;
    }
    if (i >= FLook.Text.size()) break;
    const WideChar c = FLook.Text[i];
    if (c == u'\r') continue;
    if (c == u'\n') {
      flush();
      x = aBox.Left + 3;
      y += row;
      continue;
    }
    run += c;
  }
  flush();
  aCanvas.PopClipRect();
}

void TpsFormControlNode::Paint(TpsAbstractCanvas& aCanvas, bool aPaintChildren) {
  TpsDocumentNode::Paint(aCanvas, aPaintChildren);
  using enum TpsFormControlLook::TKind;
  if (FLook.Kind == fcHidden || FBox.Right < FBox.Left) return;
  const TpsRect at = GetAbsoluteRect();
  const TpsRect box{at.Left + FBox.Left, at.Top + FBox.Top, at.Left + FBox.Right, at.Top + FBox.Bottom};
  // Selected with the text around it: the line's element for it is marked.
  bool selected = false;
  auto* line = dynamic_cast<TpsTextNode*>(Parent ? Parent->Owner : nullptr);
  for (const TpsChunkElement* e = line && line->GetLineChunk() ? line->GetLineChunk()->First() : nullptr; e;
       e = e->Next)
    if (e->Kind == htmldoc::ceNode && e->Node == Parent) {
      selected = e->Selected;
      break;
    }
  const TColor edge = selected && Editor ? Editor->HighlightColor() : kEdge;
  vcl::TBrush* brush = aCanvas.GetBrush();
  vcl::TPen* pen = aCanvas.GetPen();
  const auto fill = [&](const TpsRect& r, TColor aColor) {
    brush->SetStyle(vcl::bsSolid);
    brush->SetColor(aColor);
    aCanvas.FillBounds(r.Left, r.Top, r.Right, r.Bottom);
  };
  const auto frame = [&](const TpsRect& r, TColor aColor) {
    brush->SetStyle(vcl::bsSolid);
    brush->SetColor(aColor);
    aCanvas.FrameRect(r.Left, r.Top, r.Right, r.Bottom);
  };
  const auto text = [&](Integer aX, Integer aY, const WideString& aText, const char* aFace, bool aCut = true) {
    if (aText.empty()) return;
    const ControlFont font(aCanvas, aFace, FEm);
    brush->SetStyle(vcl::bsClear);
    if (aCut) aCanvas.PushClipRectWithin(box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1);
    aCanvas.TextOutW(aX, aY, aText);
    if (aCut) aCanvas.PopClipRect();
  };
  const auto labelTop = [&]() {
    const ControlFont font(aCanvas, kControlFace, FEm);
    return box.Top + (box.Bottom - box.Top + 1 - aCanvas.GetTextExtent("Xg").cy) / 2;
  };
  switch (FLook.Kind) {
    case fcText:
    case fcPassword: {
      fill(box, kField);
      frame(box, edge);
      const WideString shown = FLook.Kind == fcPassword ? WideString(FLook.Text.size(), u'\u2022') : FLook.Text;
      if (FValueTagGraphics.empty()) {
        text(box.Left + 4, labelTop(), shown, kControlFace);
        break;
      }
      PaintValueWithTags(aCanvas, box, labelTop());
      break;
    }
    case fcButton: {
      fill(box, kFace);
      frame(box, edge);
      if (!FLook.Pieces.empty()) {
        PaintPieces(aCanvas, box);
        break;
      }
      Integer width = 0;
      {
        const ControlFont font(aCanvas, kControlFace, FEm);
        width = TextWidth(aCanvas, FLook.Text);
      }
      const Integer inset = Editor ? Editor->DevicePixels(kButtonInsets / 2) : kButtonInsets / 2;
      text(LabelLeft(box, width, inset), labelTop(), FLook.Text, kControlFace, !FLook.RunsOn);
      break;
    }
    case fcSelect: {
      fill(box, kField);
      frame(box, edge);
      text(box.Left + 4, labelTop(), FLook.Text, kControlFace);
      // The drop arrow: a small chevron in the right-hand 20 pixels.
      const Integer cx = box.Right - 9, cy = (box.Top + box.Bottom) / 2;
      pen->SetColor(kInk);
      pen->SetWidth(1);
      aCanvas.Polyline({{cx - 4, cy - 2}, {cx, cy + 2}, {cx + 4, cy - 2}});
      break;
    }
    case fcTextArea: {
      fill(box, kField);
      frame(box, edge);
      if (!FLook.ValueTags.empty()) {
        PaintAreaWithTags(aCanvas, box);
        break;
      }
      // Its lines as written, each from the area's left; a long line is cut
      // at the edge.
      Integer y = box.Top + 3;
      WideString line;
      const auto flush = [&]() {
        text(box.Left + 3, y, line, kAreaFace);
        const Integer row = LineOf(FEm, kAreaAscent, kAreaDescent, 0);
        y += Editor ? Editor->DevicePixels(row) : row;
        line.clear();
      };
      for (WideChar c : FLook.Text) {
        if (c == u'\r') continue;
        if (c == u'\n') {
          flush();
          continue;
        }
        line += c;
      }
      flush();
      break;
    }
    case fcCheckBox: {
      if (FLook.Checked) {
        fill(box, kChecked);
        pen->SetColor(kField);
        pen->SetWidth(2);
        const Integer s = box.Right - box.Left;
        aCanvas.Polyline({{box.Left + s * 2 / 10, box.Top + s / 2},
                          {box.Left + s * 4 / 10, box.Top + s * 3 / 4},
                          {box.Left + s * 8 / 10, box.Top + s * 3 / 10}});
        pen->SetWidth(1);
      } else {
        fill(box, kField);
        frame(box, edge);
      }
      break;
    }
    case fcRadio: {
      pen->SetWidth(1);
      pen->SetColor(FLook.Checked ? kChecked : edge);
      brush->SetStyle(vcl::bsSolid);
      brush->SetColor(kField);
      aCanvas.Ellipse(box.Left, box.Top, box.Right, box.Bottom);
      if (FLook.Checked) {
        pen->SetColor(kChecked);
        brush->SetColor(kChecked);
        aCanvas.Ellipse(box.Left + 3, box.Top + 3, box.Right - 3, box.Bottom - 3);
      }
      break;
    }
    case fcImage: {
      if (FGraphic) {
        aCanvas.StretchDraw(box, FGraphic);
        if (selected) frame(box, edge);
        break;
      }
      if (FKeepsRoom) {
        PaintKeptRoom(aCanvas, box);
        if (selected) frame(box, edge);
        break;
      }
      // No picture: a browser's broken-picture mark at the box's left, the
      // text after it on the baseline.
      if (selected) frame(box, edge);
      aCanvas.PushClipRectWithin(box.Left, box.Top, box.Right, box.Bottom);
      PaintMissingPictureMark(aCanvas, box.Left, box.Top, [this](Integer aPixels) { return Editor ? Editor->DevicePixels(aPixels) : aPixels; });
      aCanvas.PopClipRect();
      if (FLook.Text.empty()) break;
      const ControlFont font(aCanvas, kControlFace, FEm);
      const Integer baseline = box.Top - FBox.Top + Height - FBelow;
      brush->SetStyle(vcl::bsClear);
      aCanvas.PushClipRectWithin(box.Left, box.Top, box.Right, box.Bottom);
      aCanvas.TextOutW(box.Left + (Editor ? Editor->DevicePixels(kMissingPicture) : kMissingPicture),
                       baseline - aCanvas.GetGlyphReach().Above, FLook.Text);
      aCanvas.PopClipRect();
      break;
    }
    case fcFile: {
      // A button to choose with, the text of what is chosen beside it.
      Integer label = 0;
      {
        const ControlFont font(aCanvas, kControlFace, FEm);
        label = TextWidth(aCanvas, u"Choose File");
      }
      const Integer inset = Editor ? Editor->DevicePixels(kButtonInsets) : kButtonInsets;
      const TpsRect button{box.Left, box.Top, std::min(box.Right, box.Left + label + inset - 1), box.Bottom};
      fill(button, kFace);
      frame(button, edge);
      text(button.Left + inset / 2, labelTop(), u"Choose File", kControlFace);
      text(button.Right + 1 + inset / 4, labelTop(), FLook.Text, kControlFace);
      break;
    }
    case fcColor: {
      fill(box, kFace);
      frame(box, edge);
      const Integer dx = (box.Right - box.Left + 1) * 8 / 50, dy = (box.Bottom - box.Top + 1) * 6 / 27;
      const TpsRect swatch{box.Left + dx, box.Top + dy, box.Right - dx, box.Bottom - dy};
      fill(swatch, FLook.Color);
      frame(swatch, kEdge);
      break;
    }
    case fcDate:
      fill(box, kField);
      frame(box, edge);
      text(box.Left + 4, labelTop(), FLook.Text, kControlFace);
      break;
    case fcRange: {
      // The track across the middle, the thumb where the value stands.
      const Integer height = box.Bottom - box.Top + 1, side = std::min<Integer>(height, 16);
      const Integer cy = box.Top + height / 2;
      const TpsRect track{box.Left, cy - 2, box.Right, cy + 1};
      fill(track, kTrack);
      frame(track, edge);
      const Integer span = box.Right - box.Left + 1 - side;
      const Integer x = box.Left + static_cast<Integer>(std::lround(span * FLook.Position));
      pen->SetWidth(1);
      pen->SetColor(kChecked);
      brush->SetStyle(vcl::bsSolid);
      brush->SetColor(kChecked);
      aCanvas.Ellipse(x, cy - side / 2, x + side - 1, cy - side / 2 + side - 1);
      break;
    }
    case fcHidden:
      break;
  }
  brush->SetStyle(vcl::bsSolid);
}

}  // namespace htmlview
