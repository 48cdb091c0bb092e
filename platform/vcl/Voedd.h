#pragma once
// Drag and drop between windows and programs in the desktop's terms: a
// drop target registered on a window, told of a drag's entry, moves, exit
// and drop with the key state, the screen point and the effects; a drag
// source polled during the drag and told of the target's feedback; a data
// object offering several numbered formats (vcl/Clipbrd.h), and the reader
// of a foreign object's formats.
//
// Formats meet the desktop's types so:
// - CF_TEXT (UTF-8) and CF_UNICODETEXT (UTF-16LE with its zero unit) are
//   text/plain;charset=utf-8;
// - "Rich Text Format" is text/rtf (application/rtf read too);
// - "UniformResourceLocator" is the http and https entries of
//   text/uri-list, CF_HDROP (a DROPFILES block) its local files;
// - other registered names travel under private types of their own.
//
// A drag out of the program runs Qt's drag; tests and the program's own
// scripted drags run an in-process session instead (QueueDragScript),
// which walks the registered targets as the desktop's drag would.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Clipbrd.h"
#include "vcl/Types.h"
#include "vcl/UxTheme.h"

namespace vcl {

class TWinControl;

inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
inline constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
inline constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
inline constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100);
inline constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101);
inline constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102);
inline constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064);
inline constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = static_cast<HRESULT>(0x80040003);

inline constexpr Integer DROPEFFECT_NONE = 0;
inline constexpr Integer DROPEFFECT_COPY = 1;
inline constexpr Integer DROPEFFECT_MOVE = 2;
inline constexpr Integer DROPEFFECT_LINK = 4;

inline constexpr Cardinal DATADIR_GET = 1;
inline constexpr Cardinal DATADIR_SET = 2;
inline constexpr Cardinal DVASPECT_CONTENT = 1;
inline constexpr Cardinal TYMED_HGLOBAL = 1;

struct TFormatEtc {
  TClipboardFormat cfFormat = 0;
  const void* ptd = nullptr;  // target device; always none here
  Cardinal dwAspect = DVASPECT_CONTENT;
  Integer lindex = -1;
  Cardinal tymed = TYMED_HGLOBAL;
};

// A medium handed out by GetData: the global block's bytes.
struct TStgMedium {
  Cardinal tymed = 0;
  std::shared_ptr<const std::string> hGlobal;
  const void* pUnkForRelease = nullptr;
};

class IEnumFormatEtc {
 public:
  virtual ~IEnumFormatEtc() = default;
  // Up to count entries from the position on; S_OK when all were filled.
  virtual HRESULT Next(Cardinal count, TFormatEtc* out, Cardinal* fetched) = 0;
  virtual HRESULT Skip(Cardinal count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(std::shared_ptr<IEnumFormatEtc>& out) = 0;
};

class IDataObject {
 public:
  virtual ~IDataObject() = default;
  virtual HRESULT GetData(const TFormatEtc& format, TStgMedium& medium) = 0;
  virtual HRESULT GetDataHere(const TFormatEtc& format, TStgMedium& medium) = 0;
  virtual HRESULT QueryGetData(const TFormatEtc& format) = 0;
  virtual HRESULT GetCanonicalFormatEtc(const TFormatEtc& in, TFormatEtc& out) = 0;
  virtual HRESULT SetData(const TFormatEtc& format, const TStgMedium& medium) = 0;
  virtual HRESULT EnumFormatEtc(Cardinal direction, std::shared_ptr<IEnumFormatEtc>& out) = 0;
  virtual HRESULT DAdvise() = 0;
  virtual HRESULT DUnadvise() = 0;
  virtual HRESULT EnumDAdvise(const void** out) = 0;
};

// The formats a drag lists, as the drop target records them.
using TDropFormats = Integer;
inline constexpr TDropFormats dfText = 1;
inline constexpr TDropFormats dfFiles = 2;
inline constexpr TDropFormats dfColumn = 4;
inline constexpr TDropFormats dfRichText = 8;
inline constexpr TDropFormats dfURL = 16;
inline constexpr TDropFormats dfCells = 32;

// The registered numbers of the four named formats. They are registered at
// first use by either side, so the first drag out of the program already
// offers all of its formats.
TClipboardFormat CF_RICHTEXT();
TClipboardFormat CF_GRIDCOLUMN();
TClipboardFormat CF_GRIDCELLS();
TClipboardFormat CF_URL();

// The process-wide rich-text switch: rich text is offered and accepted only
// while it is on (off at start; the last one to set it decides).
bool OleRichTextEnabled();
void SetOleRichTextEnabled(bool on);

// A DROPFILES block: its 20-byte header, then the names zero-terminated,
// wide (UTF-16LE) or narrow (UTF-8), and an empty name at the end.
std::string BuildDropFilesBlock(const std::vector<AnsiString>& names, bool wide = true);

// The enumerator of a source data object: CF_TEXT, CF_UNICODETEXT,
// "Rich Text Format", then "Grid Column" when there is a column and
// "TVadOdizadEzev Cells" when there are cells.
class TSourceEnumFormatEtc : public IEnumFormatEtc {
 public:
  TSourceEnumFormatEtc(bool hasColumn, bool hasCells, Cardinal position = 0);
  HRESULT Next(Cardinal count, TFormatEtc* out, Cardinal* fetched) override;
  HRESULT Skip(Cardinal count) override;
  HRESULT Reset() override;
  HRESULT Clone(std::shared_ptr<IEnumFormatEtc>& out) override;

 private:
  std::vector<TClipboardFormat> list_;
  bool hasColumn_, hasCells_;
  Cardinal position_;
};

// What a drag out of the program carries: text, rich text, a column index
// (-1 none) and a cell stream (none when absent).
class TSourceDataObject : public IDataObject {
 public:
  TSourceDataObject(AnsiString text, AnsiString richText, Integer column,
                    std::shared_ptr<const std::string> cellStream);
  HRESULT GetData(const TFormatEtc& format, TStgMedium& medium) override;
  HRESULT GetDataHere(const TFormatEtc& format, TStgMedium& medium) override;
  HRESULT QueryGetData(const TFormatEtc& format) override;
  HRESULT GetCanonicalFormatEtc(const TFormatEtc& in, TFormatEtc& out) override;
  HRESULT SetData(const TFormatEtc& format, const TStgMedium& medium) override;
  HRESULT EnumFormatEtc(Cardinal direction, std::shared_ptr<IEnumFormatEtc>& out) override;
  HRESULT DAdvise() override;
  HRESULT DUnadvise() override;
  HRESULT EnumDAdvise(const void** out) override;

 private:
  AnsiString text_, richText_;
  Integer column_;
  std::shared_ptr<const std::string> cells_;
};

// The reader of a foreign data object, made for one entry or drop.
class TEnumFormats {
 public:
  TEnumFormats() = default;
  explicit TEnumFormats(const std::shared_ptr<IDataObject>& data) { SetDataObject(data); }
  // Raises the assertion "Cannot get the format enumerator" when the object
  // gives no enumerator.
  void SetDataObject(const std::shared_ptr<IDataObject>& data);
  void Restart();
  // The next listed format into Current(); false at the end.
  bool Advance();
  const TFormatEtc& Current() const { return current_; }
  bool Valid() const { return valid_; }
  // Walks the enumerator from its start to the format.
  bool HasFormat(TClipboardFormat format);
  // The found format's block (asked for as TYMED_HGLOBAL); false when the
  // object does not give it.
  bool GetMedium(Cardinal tymed, TStgMedium& medium);
  // A fetch that fails gives -1, an empty text or no stream.
  Integer GetInteger(TClipboardFormat format);
  // The bytes of a stream block: its first 32-bit value is their count.
  bool GetStream(TClipboardFormat format, std::string& stream);
  // Up to the first zero.
  AnsiString GetText(TClipboardFormat format);
  // The names of a CF_HDROP block.
  std::vector<AnsiString> GetFileList();
  // Which of the six formats the object lists.
  TDropFormats ListedFormats();

 private:
  std::shared_ptr<IDataObject> data_;
  std::shared_ptr<IEnumFormatEtc> enum_;
  TFormatEtc current_;
  bool valid_ = false;
  Integer steps_ = 0;
};

// A window's drop target; the drop handlers and feedback are virtual.
class TVOEDropTarget {
 public:
  virtual ~TVOEDropTarget() = default;
  // effect comes in as the source's allowed effects and goes out as the
  // effect chosen (NONE when refused); all four answer S_OK.
  HRESULT DragEnter(const std::shared_ptr<IDataObject>& data, Integer keyState, TPoint pt, Integer& effect);
  HRESULT DragOver(Integer keyState, TPoint pt, Integer& effect);
  HRESULT DragLeave();
  HRESULT Drop(const std::shared_ptr<IDataObject>& data, Integer keyState, TPoint pt, Integer& effect);

  bool AcceptText = true;
  bool AcceptFiles = true;
  bool AcceptURLs = true;
  bool Accepted() const { return accepted_; }
  TDropFormats Formats() const { return formats_; }

 protected:
  // Points are on the screen.
  virtual void TextDropped(TPoint, const AnsiString&) {}
  virtual void CellStreamDropped(TPoint, const std::string&) {}
  virtual void ColumnDropped(TPoint, Integer) {}
  virtual void RichTextDropped(TPoint, const AnsiString&) {}
  virtual void FilesDropped(TPoint, const std::vector<AnsiString>&) {}
  virtual void URLDropped(TPoint, const AnsiString&) {}
  virtual void DragMoved(TPoint, bool&, TDropFormats) {}
  virtual void DragEntered() {}
  virtual void DragLeft() {}

 private:
  Integer ChooseEffect(Integer keyState, Integer allowed) const;
  bool accepted_ = false;
  TDropFormats formats_ = 0;
};

// A drag's source; the polls and feedback are virtual.
class TVOEDropSource {
 public:
  virtual ~TVOEDropSource() = default;
  // Escape cancels; a released left button drops (DragEnded first);
  // DragPolled comes last in every case.
  HRESULT QueryContinueDrag(bool escapePressed, Integer keyState);
  HRESULT GiveFeedback(Integer effect);
  bool NoAccept() const { return noAccept_; }

 protected:
  virtual void DragEnded() {}
  virtual void EffectChanged(Integer) {}
  virtual void DragPolled() {}

 private:
  bool noAccept_ = false;
};

// Registers the target on the window (made if needed); the window then
// takes drags from the desktop and from in-process sessions.
HRESULT RegisterDragDrop(TWinControl* window, const std::shared_ptr<TVOEDropTarget>& target);
HRESULT RevokeDragDrop(TWinControl* window);
// The target registered on the window; null when none.
std::shared_ptr<TVOEDropTarget> RegisteredDropTarget(TWinControl* window);

// Runs a drag to its end: DRAGDROP_S_DROP with the target's effect, or
// DRAGDROP_S_CANCEL (effect NONE).
HRESULT DoDragDrop(const std::shared_ptr<IDataObject>& data, TVOEDropSource* source, Integer okEffects,
                   Integer& effect);
// A drag of text, rich text and an optional cell stream; DRAGDROP_S_CANCEL
// also when the target's last feedback was no effect.
HRESULT BeginTextDrag(TVOEDropSource* source, const AnsiString& text, const AnsiString& richText, Integer& effect,
                      Integer okEffects, std::shared_ptr<const std::string> cellStream);
HRESULT BeginColumnDrag(TVOEDropSource* source, Integer column, Integer okEffects, Integer& effect);

// One step of an in-process drag: the pointer's screen point and key state
// (MK_LBUTTON while the button is held; a step without it drops), or
// Escape.
struct TDragStep {
  TPoint Screen;
  Integer KeyState = 0x0001;
  bool Escape = false;
};
// The next DoDragDrop walks these steps instead of running the desktop's
// drag; the pointer is put at each step's point before the source is
// polled. Steps that end without a release or Escape cancel.
void QueueDragScript(std::vector<TDragStep> steps);
bool DragScriptQueued();
// A drag from another program: the same walk with a foreign object.
HRESULT RunForeignDrag(const std::shared_ptr<IDataObject>& data, const std::vector<TDragStep>& steps,
                       Integer okEffects, Integer& effect);

// A data object holding fixed blocks by format, listed in their order (for
// drags of foreign data and for tests). Without an enumerator it answers
// EnumFormatEtc with E_NOTIMPL.
class TBlockDataObject : public IDataObject {
 public:
  explicit TBlockDataObject(std::vector<std::pair<TClipboardFormat, std::string>> blocks, bool enumerable = true);
  HRESULT GetData(const TFormatEtc& format, TStgMedium& medium) override;
  HRESULT GetDataHere(const TFormatEtc&, TStgMedium&) override { return DV_E_FORMATETC; }
  HRESULT QueryGetData(const TFormatEtc& format) override;
  HRESULT GetCanonicalFormatEtc(const TFormatEtc&, TFormatEtc& out) override;
  HRESULT SetData(const TFormatEtc&, const TStgMedium&) override { return DV_E_FORMATETC; }
  HRESULT EnumFormatEtc(Cardinal direction, std::shared_ptr<IEnumFormatEtc>& out) override;
  HRESULT DAdvise() override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT DUnadvise() override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT EnumDAdvise(const void** out) override;
  const std::vector<std::pair<TClipboardFormat, std::string>>& Blocks() const { return blocks_; }

 private:
  std::vector<std::pair<TClipboardFormat, std::string>> blocks_;
  bool enumerable_;
};

}  // namespace vcl
