#pragma once
// The grid's side of drag and drop between windows and programs: its drop
// target (text, rich text, links, one file to import, grid cells in the
// grid's own format, a header column) and its drag source (the selection,
// or a header column). Both hand everything to their grid.
#include "grid/model/GridTypes.h"
#include "vcl/Voedd.h"

namespace grid {

class TVadOdizadEzev;

class TGridDropTarget : public vcl::TVOEDropTarget {
 public:
  explicit TGridDropTarget(TVadOdizadEzev* grid) : grid_(grid) {}
  // The grid is going; a drag still holding the target reaches nothing.
  void Detach() { grid_ = nullptr; }
  TVadOdizadEzev* Grid() const { return grid_; }

 protected:
  void TextDropped(vcl::TPoint pt, const AnsiString& text) override;
  void CellStreamDropped(vcl::TPoint pt, const std::string& stream) override;
  void ColumnDropped(vcl::TPoint pt, Integer column) override;
  void RichTextDropped(vcl::TPoint pt, const AnsiString& text) override;
  void FilesDropped(vcl::TPoint pt, const std::vector<AnsiString>& files) override;
  void URLDropped(vcl::TPoint pt, const AnsiString& url) override;
  void DragMoved(vcl::TPoint pt, bool& allow, vcl::TDropFormats formats) override;
  void DragLeft() override;

 private:
  TVadOdizadEzev* grid_;
};

class TGridDropSource : public vcl::TVOEDropSource {
 public:
  explicit TGridDropSource(TVadOdizadEzev* grid) : grid_(grid) {}
  // The last copy or move effect the target reported.
  Integer LastEffect() const { return lastEffect_; }

 protected:
  void DragEnded() override;
  void EffectChanged(Integer effect) override;
  void DragPolled() override;

 private:
  TVadOdizadEzev* grid_;
  Integer lastEffect_ = vcl::DROPEFFECT_NONE;
};

// Whether a dropped file's name holds mark anywhere, in any case (a
// backup such as "pins.csv.bak" still imports as the table it holds).
bool DroppedFileNameHas(const AnsiString& fileName, const char* mark);

}  // namespace grid
