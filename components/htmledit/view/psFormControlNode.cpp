#include "htmledit/view/psFormControlNode.h"

#include <algorithm>
#include <cmath>

#include "htmledit/doc/psCustomBlocks.h"
#include "htmledit/doc/psTagParser.h"
#include "htmledit/doc/psTagText.h"
#include "htmledit/view/psCanvas.h"
#include "htmledit/view/psTextNode.h"
#include "rtl/CodePages.h"
#include "vcl/Graphics.h"

namespace htmlview {

using htmldoc::TpsChunkElement;
using htmldoc::TpsDataChunk;

namespace {

// A browser's controls: their own face at 10 points (13.33 pixels), a
// fixed-pitch one in a text area; the lengths below are a browser's for
// that size, in page pixels.
constexpr Integer kControlPoints = 10;
const char kControlFace[] = "Arial";
const char kAreaFace[] = "DejaVu Sans Mono";
// A text field: 0.6 em a character and 0.675 em more, inside a 2-pixel
// border and padding of 1 (above, below) and 2 (beside).
constexpr double kFieldEmPerCharacter = 0.6;
constexpr double kFieldEmExtra = 0.675;
constexpr double kControlEm = 40.0 / 3.0;
constexpr Integer kFieldInsets = 8;
constexpr Integer kFieldHeight = 21;
constexpr Integer kFieldBelow = 6;
// A button: 6 pixels of padding beside its label, the same border.
constexpr Integer kButtonInsets = 16;
// A list: a 1-pixel border and the drop arrow's 20 pixels beside the
// widest option.
constexpr Integer kSelectInsets = 22;
constexpr Integer kSelectHeight = 19;
constexpr Integer kSelectBelow = 4;
// A text area: 15 pixels a row, a border, padding and room for a scroll bar.
constexpr Integer kAreaRow = 15;
constexpr Integer kAreaInsetsX = 22;
constexpr Integer kAreaInsetsY = 6;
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

// A value as the box shows it: a module tag in it (a settings page's
// value="<!--(READ IP)-->", held as the page producer's tag while the page
// is edited) is filled in by the module as it serves the page, so the box
// shows the value's own text around it, never the producer's markup.
AnsiString WithoutProducerTags(const AnsiString& aValue) {
  const auto at = [&](size_t k) { return k < aValue.size() ? static_cast<int>(static_cast<unsigned char>(aValue[k])) : -1; };
  AnsiString shown;
  for (size_t k = 0; k < aValue.size(); ++k) {
    if (htmldoc::OpensProducerTag(at, k)) {
      bool stoppedAtLt = false;
      const size_t end = htmldoc::TagEndFrom(at, k, false, stoppedAtLt);
      if (end != htmldoc::kNoTagEnd) {
        k = end;
        continue;
      }
    }
    shown += aValue[k];
  }
  return shown;
}

Integer PositiveAttribute(const htmldoc::TpsMarkupTag& aTag, const char* aName, Integer aDefault) {
  Integer value = 0;
  return aTag.GetAttributeAsInteger(aName, value) && value > 0 ? value : aDefault;
}

// Sets the canvas to a control's face, and back when it goes.
class ControlFont {
 public:
  ControlFont(TpsAbstractCanvas& aCanvas, const char* aFace) : FCanvas(aCanvas) {
    FSaved.Assign(aCanvas.GetFont());
    aCanvas.SetFontName(aFace);
    aCanvas.GetFont()->SetSize(kControlPoints);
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

}  // namespace

TpsFormControlLook ReadFormControl(const TpsChunkElement* aOpen, const TpsChunkElement* aEnd) {
  TpsFormControlLook look;
  const AnsiString& source = aOpen->Tag->CustomSource.Get();
  const AnsiString name = htmldoc::CustomSourceName(source);
  const htmldoc::TpsMarkupTag tag(source, false, false, false);
  using enum TpsFormControlLook::TKind;
  if (name == "input") {
    const AnsiString type = Lower(tag.GetAttribute("type"));
    const WideString value = rtl::ToWide(WithoutProducerTags(tag.GetAttribute("value")));
    look.Text = value;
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
  } else if (name == "textarea") {
    look.Kind = fcTextArea;
    look.Cols = PositiveAttribute(tag, "cols", 20);
    look.Rows = PositiveAttribute(tag, "rows", 2);
    // Its text as the page wrote it: the list keeps it with its line
    // breaks folded, as other text.
    const AnsiString& written = aOpen->Tag->CustomContent.Get();
    look.Text = !written.empty() ? rtl::ToWide(written) : CharactersBetween(aOpen->Next, aEnd);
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
                                                      TpsDocumentNode* aOwner) {
  PS_ASSERT(aOpen && aEnd);
  auto wrapper = NewWindow<TpsSkinNode>(aOwner);
  wrapper->Owner = aOwner;
  auto* skin = static_cast<TpsSkinNode*>(aOwner->AddChild(std::move(wrapper)));
  auto* control = static_cast<TpsFormControlNode*>(skin->AddChild(NewWindow<TpsFormControlNode>(skin)));
  control->SourceFirst = aOpen;
  control->SourceLast = aEnd;
  return skin;
}

void TpsFormControlNode::BeforeDestruction() {
  FOwn.reset();
  TpsDocumentNode::BeforeDestruction();
}

void TpsFormControlNode::LayoutChunk(TpsDataChunk& aChunk) {
  TpsDocumentNode::LayoutChunk(aChunk);
  const TpsChunkElement* first = SourceFirst ? SourceFirst : FOwn ? FOwn->First() : nullptr;
  const TpsChunkElement* last = SourceFirst ? SourceLast : FOwn ? FOwn->Last() : nullptr;
  PS_ASSERT(first && last);
  PrepareStyleStack();
  FLook = ReadFormControl(first, last);
  TpsAbstractCanvas* canvas = Editor ? Editor->ScreenCanvas() : nullptr;
  const auto px = [this](Integer aPixels) { return Editor ? Editor->DevicePixels(aPixels) : aPixels; };
  Integer w = 0, h = 0, left = 0, top = 0, right = 0;
  FBelow = 0;
  using enum TpsFormControlLook::TKind;
  switch (FLook.Kind) {
    case fcHidden:
      break;
    case fcText:
    case fcPassword:
      w = px(static_cast<Integer>(std::lround((kFieldEmPerCharacter * FLook.Size + kFieldEmExtra) * kControlEm)) +
             kFieldInsets);
      h = px(kFieldHeight);
      FBelow = px(kFieldBelow);
      break;
    case fcCheckBox:
    case fcRadio:
      w = h = px(kTickSide);
      left = px(FLook.Kind == fcRadio ? 5 : 4);
      top = px(3);
      right = px(3);
      // The box's bottom edge stands on the baseline, a check box's bottom
      // margin below it.
      FBelow = FLook.Kind == fcRadio ? 0 : px(3);
      Height = top + h + FBelow;
      break;
    case fcButton: {
      Integer label = 0;
      if (canvas) {
        const ControlFont font(*canvas, kControlFace);
        label = TextWidth(*canvas, FLook.Text);
      }
      w = label + px(kButtonInsets);
      h = px(kFieldHeight);
      FBelow = px(kFieldBelow);
      break;
    }
    case fcSelect: {
      Integer widest = 0;
      if (canvas) {
        const ControlFont font(*canvas, kControlFace);
        for (const WideString& option : FLook.Options) widest = std::max(widest, TextWidth(*canvas, option));
      }
      w = widest + px(kSelectInsets);
      h = px(kSelectHeight);
      FBelow = px(kSelectBelow);
      break;
    }
    case fcTextArea: {
      // The face's advance at the control's 13.33 pixels, measured three
      // times as large: the surface sets whole pixels only.
      double column = 8.0;
      if (canvas) {
        const ControlFont font(*canvas, kAreaFace);
        canvas->GetFont()->SetHeight(-static_cast<Integer>(std::lround(3 * kControlEm)));
        column = canvas->GetTextExtent(AnsiString(100, '0')).cx / 300.0;
        if (Editor) column *= Editor->PrintScale();
      }
      w = static_cast<Integer>(std::floor(FLook.Cols * column)) + px(kAreaInsetsX);
      h = px(kAreaRow * FLook.Rows + kAreaInsetsY);
      // A text area stands on the line's baseline with its bottom edge.
      FBelow = 0;
      break;
    }
  }
  FBox = {left, top, left + w - 1, top + h - 1};
  Width = w > 0 ? left + w + right : 0;
  if (FLook.Kind != fcCheckBox && FLook.Kind != fcRadio) Height = h;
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
  const auto text = [&](Integer aX, Integer aY, const WideString& aText, const char* aFace) {
    if (aText.empty()) return;
    const ControlFont font(aCanvas, aFace);
    brush->SetStyle(vcl::bsClear);
    aCanvas.PushClipRectWithin(box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1);
    aCanvas.TextOutW(aX, aY, aText);
    aCanvas.PopClipRect();
  };
  const auto labelTop = [&]() {
    const ControlFont font(aCanvas, kControlFace);
    return box.Top + (box.Bottom - box.Top + 1 - aCanvas.GetTextExtent("Xg").cy) / 2;
  };
  switch (FLook.Kind) {
    case fcText:
    case fcPassword: {
      fill(box, kField);
      frame(box, edge);
      const WideString shown = FLook.Kind == fcPassword ? WideString(FLook.Text.size(), u'\u2022') : FLook.Text;
      text(box.Left + 4, labelTop(), shown, kControlFace);
      break;
    }
    case fcButton: {
      fill(box, kFace);
      frame(box, edge);
      Integer width = 0;
      {
        const ControlFont font(aCanvas, kControlFace);
        width = TextWidth(aCanvas, FLook.Text);
      }
      text(box.Left + (box.Right - box.Left + 1 - width) / 2, labelTop(), FLook.Text, kControlFace);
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
      // Its lines as written, each from the area's left; a long line is cut
      // at the edge.
      Integer y = box.Top + 3;
      WideString line;
      const auto flush = [&]() {
        text(box.Left + 3, y, line, kAreaFace);
        y += Editor ? Editor->DevicePixels(kAreaRow) : kAreaRow;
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
    case fcHidden:
      break;
  }
  brush->SetStyle(vcl::bsSolid);
}

}  // namespace htmlview
