#pragma once
// The view node of a form control of the page (a text field, a check box,
// a radio button, a button, a list to choose from, a text area). It sits
// inside a wrapper (a skin node) that is a child of the text line, as an
// inline picture's does, and stands in the line's list for the control's
// whole custom pair, its content (a list's options, an area's text, a
// button's label) with it: the caret goes before or after the control,
// never into what it does not show. It is drawn as a browser draws the
// control, in a browser's size, not as a live control: the document keeps
// the tags as they were written.
#include <memory>
#include <vector>

#include "htmledit/doc/psDataChunk.h"
#include "htmledit/view/psDocumentNode.h"

namespace htmlview {

// What a control shows and how big it is, read from its custom pair.
struct TpsFormControlLook {
  enum TKind : Byte {
    fcText,
    fcPassword,
    fcCheckBox,
    fcRadio,
    fcButton,
    fcSelect,
    fcTextArea,
    fcHidden,
    // A picture that sends the form; a file chooser (a button and the
    // text beside it); a slider; a colour's swatch on a button; a date, a
    // time, both, a month or a week with the field's pattern.
    fcImage,
    fcFile,
    fcRange,
    fcColor,
    fcDate,
  };
  TKind Kind = fcText;
  // What a dated field asks for: each has its own pattern and size.
  enum TDated : Byte { dtDate, dtTime, dtDateTime, dtMonth, dtWeek };
  TDated Dated = dtDate;
  // The value, the label, the chosen option or the area's text.
  WideString Text;
  // The application's own tags a text field's value or a text area's text
  // holds (a settings page's value="<!--(READ IP)-->", a page producer's
  // tag while the page is edited), each with the place in Text it stands
  // at: the control shows the application's picture of the tag there, as
  // the page's text does.
  struct TValueTag {
    size_t At = 0;
    AnsiString Text;
  };
  std::vector<TValueTag> ValueTags;
  bool Checked = false;
  // Text fields: the characters wide; areas: the columns and rows.
  Integer Size = 20;
  Integer Cols = 20;
  Integer Rows = 2;
  // A list: its options' texts (its width is the widest's).
  std::vector<WideString> Options;
  // A picture: its source and the size its attributes give (0 where none).
  AnsiString Source;
  Integer PictureWidth = 0;
  Integer PictureHeight = 0;
  // A button holding pictures or marked-up text: its content in order,
  // each piece a run of its text (blanks folded) in the run's weight and
  // slant, or a picture (its source and the size its attributes give, 0
  // where none). Empty for a button of plain text alone.
  struct TPiece {
    WideString Text;
    AnsiString Source;
    bool Picture = false;
    Integer Width = 0;
    Integer Height = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
  };
  std::vector<TPiece> Pieces;
  // A button element's label runs on past its box where the box is too
  // narrow for it, as a browser lets any element's content overflow; an
  // input's label is cut at its border.
  bool RunsOn = false;
  // A colour's swatch; a slider's thumb, a share of its track from 0 to 1.
  TColor Color = 0;
  double Position = 0.5;
};

// The sheet's rules a kept element (a custom pair's opening tag) is styled
// by: for its name, its class and its style attribute, in that order.
std::vector<Integer> KeptElementStyleIds(IpsEditorHost* aEditor, const htmldoc::TpsStyleSheet& aSheet,
                                         const htmldoc::TpsChunkElement* aOpen);

// The look of the control from aOpen (its opening custom tag) up to aEnd
// (its closing one).
TpsFormControlLook ReadFormControl(const htmldoc::TpsChunkElement* aOpen, const htmldoc::TpsChunkElement* aEnd);

class TpsFormControlNode : public TpsDocumentNode {
 public:
  explicit TpsFormControlNode(TpsWindow* aWrapper);

  // A wrapper, a child of aOwner (the line), with a new control node for
  // the pair from aOpen to aEnd of the list being laid out.
  // aLineWidth is the widest the line can be, in the surface's pixels: a
  // share of it ("50%") sizes the control.
  static TpsSkinNode* CreateControlWrapper(htmldoc::TpsChunkElement* aOpen, htmldoc::TpsChunkElement* aEnd,
                                           TpsDocumentNode* aOwner, Integer aLineWidth);

  void HandleMessage(TpsMessage& aMessage) override;
  void Paint(TpsAbstractCanvas& aCanvas, bool aPaintChildren) override;
  std::unique_ptr<htmldoc::TpsDataChunk> GetChunk(bool aAsCopy) override;
  void AppendChunkCopy(htmldoc::TpsDataChunk& aOut) override;
  bool AppendListRuns(TpsListRuns& aRuns) override;
  const htmldoc::TpsChunkElement* FirstChunkElement(std::unique_ptr<htmldoc::TpsDataChunk>& aKeep) override {
    aKeep = GetChunk(true);
    return aKeep ? aKeep->First() : nullptr;
  }
  // Sizes the control from its pair; aChunk is not read.
  void LayoutChunk(htmldoc::TpsDataChunk& aChunk) override;
  // The pair in aChunk (the line's list) becomes one placeholder for the
  // wrapper; the node keeps the pair's elements.
  void ReplaceElementsWithPlaceholder(htmldoc::TpsDataChunk& aChunk);
  // The rows of the box below the line's baseline (a text's descent, a
  // check box's margin).
  Integer Below() const { return FBelow; }
  const TpsFormControlLook& Look() const { return FLook; }
  // The narrowest a table's column may make it, margins included, in the
  // surface's pixels (0 for a control that takes no room).
  Integer LeastWidth() const { return FLeastWidth; }
  // The box inside the margins, relative to the node.
  const TpsRect& Box() const { return FBox; }
  // The selection takes the control whole or leaves it: its own elements
  // carry the mark, so a copy holds the control and a deletion takes it.
  void MarkSelected(bool aSelected);

 protected:
  void BeforeDestruction() override;

 private:
  // A button's pictures and text runs, centred in aBox on its baseline.
  void PaintPieces(TpsAbstractCanvas& aCanvas, const TpsRect& aBox);
  // A text field's value with the application's pictures of its tags
  // where they stand, each its own size, the value's text around them on
  // the line at aTextTop, all cut at the field's border.
  void PaintValueWithTags(TpsAbstractCanvas& aCanvas, const TpsRect& aBox, Integer aTextTop);
  void PaintAreaWithTags(TpsAbstractCanvas& aCanvas, const TpsRect& aBox);
  // A picture not shown in the room its size keeps: frame, mark and text.
  void PaintKeptRoom(TpsAbstractCanvas& aCanvas, const TpsRect& aBox);

 private:
  // The pair's elements: the document's while laid out, then its own.
  htmldoc::TpsChunkElement* SourceFirst = nullptr;
  htmldoc::TpsChunkElement* SourceLast = nullptr;
  std::unique_ptr<htmldoc::TpsDataChunk> FOwn;
  TpsFormControlLook FLook;
  // The box inside the margins, relative to the node.
  TpsRect FBox{0, 0, -1, -1};
  Integer FBelow = 0;
  Integer FLeastWidth = 0;
  // The widest its line can be, the surface's pixels (-1: not known).
  Integer FLineWidth = -1;
  // Its text's size, page pixels to the em.
  double FEm = 40.0 / 3.0;
  // A picture that sends the form, not shown, keeps the room its size asks
  // for (its mark and text drawn inside a frame), not a line's of text.
  bool FKeepsRoom = false;
  // The pictures' graphics from the editor's cache (the control's, or a
  // button's pieces' in order), each source counted as one use while the
  // node lives.
  vcl::TGraphic* FGraphic = nullptr;
  std::vector<vcl::TGraphic*> FPieceGraphics;
  // The application's pictures of the tags in a field's value, in order
  // (nullptr where it shows none).
  std::vector<vcl::TGraphic*> FValueTagGraphics;
  std::vector<AnsiString> FCounted;
};

}  // namespace htmlview
