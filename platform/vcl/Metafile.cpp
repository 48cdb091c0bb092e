/*
 * Records drawing calls as a list of device-unit records and plays them back, scaled, into a
 * rectangle of another canvas; a picture loaded from a stream is held by a TMetafilePlayer
 * instead. A TMetafileCanvas turns calls into records through Add, with scaled coordinates and
 * copies of its pen, brush and font, and hands the list to its TMetafile when it is destroyed. The
 * metafile then holds either records or a file, and Play branches on which. Image() renders either
 * kind into the cached rendered_, so whatever changes content or size must reset rendered_ before
 * calling Changed().
 */
#include "vcl/Metafile.h"

#include <QImage>
#include <cmath>

#include "rtl/CodePages.h"
#include "vcl/MetafilePlayer.h"
#include "vcl/QtCanvas.h"
#include "vcl/Regions.h"

namespace vcl {

// Add receives these as plain ints, and Play's switch has one case for each, so a new operation
// needs both a recording method and a case there.
enum class TMetafileOp {
  FillRect, FrameRect, Rectangle, Line, Text, SetPixel, RoundRect, Ellipse, Polygon, Polyline, Arc,
  FocusRect, SaveDC, RestoreDC, IntersectClip, ExcludeClip, SelectClip, Picture, Blit, BrushCopy, AlphaBlend
};

// One call in device units, with the pen, brush and font it was made with.
struct TMetafileRecord {
  TMetafileOp Op{};
  // The layout depends on Op: four edges for rectangles, x, y and colour for SetPixel, x and y
  // pairs for polygons, the raw level for RestoreDC. Play reads by position without checking the
  // count.
  std::vector<Integer> Args;
  TPen Pen;
  TBrush Brush;
  TFont Font;  // height in device units
  // Text: the characters, the device left of each, the baseline cell's top
  // and height, whether the cell was filled first.
  WideString Text;
  // One entry for each character that SplitTextCharacters finds in Text. Play splits Text again
  // and indexes this list with the result, so the two must stay in step.
  std::vector<Integer> Lefts;
  bool FillCell = false;
  TRect Cell;
  // Clipping regions: the rectangles, or none (clipping removed).
  std::vector<TRect> Region;
  // Tells a removed clip (false) from a region that has no rectangles (true with Region empty),
  // which lets nothing through.
  bool HasRegion = false;
  // Pictures and copies: the pixels taken when the call was made.
  std::shared_ptr<TBitmap> Bitmap;
  Cardinal Rop = 0;
  TColor Transparent = clNone;
  Byte Alpha = 255;
};

// --- The metafile ---

TMetafile::TMetafile() = default;
TMetafile::~TMetafile() = default;

// Copies both kinds of content, of which at most one is set. The cached bitmap is not copied but
// rendered again on demand; sources of other types go to the base class.
void TMetafile::Assign(const TPersistent* source) {
  if (auto* m = dynamic_cast<const TMetafile*>(source)) {
    width_ = m->width_;
    height_ = m->height_;
    records_ = m->records_;  // records never change once made, so they are shared
    file_ = m->file_;
    transparent_ = m->transparent_;
    rendered_.reset();
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

// The size plays no part: a metafile with records but a width of 0 is not empty, though Play draws
// nothing for it.
bool TMetafile::Empty() const { return records_.empty() && !file_; }

// Records keep their coordinates, and the width is what Play divides by, so a change rescales
// them. Played into a rectangle 200 wide, x = 50 lands at 100 when the width is 100, and at 50
// when it is 200.
void TMetafile::SetWidth(Integer w) {
  if (w == width_) return;
  width_ = w;
  rendered_.reset();
  Changed();
}

void TMetafile::SetHeight(Integer h) {
  if (h == height_) return;
  height_ = h;
  rendered_.reset();
  Changed();
}

// Drops the content but keeps the width, the height and the transparent flag.
void TMetafile::Clear() {
  records_.clear();
  file_.reset();
  rendered_.reset();
  Changed();
}

// Replaces the content rather than adding to it, and makes the metafile opaque, undoing what an
// earlier LoadFromStream set.
void TMetafile::TakeRecords(std::vector<std::shared_ptr<TMetafileRecord>> records) {
  records_ = std::move(records);
  file_.reset();
  transparent_ = false;
  rendered_.reset();
  Changed();
}

// Consumes everything from the stream's position to its end, so the picture must be the last thing
// in the stream.
void TMetafile::LoadFromStream(rtl::TStream& stream) {
  const rtl::Int64 size = stream.Size() - stream.Position();
  std::vector<Byte> bytes(size > 0 ? static_cast<size_t>(size) : 0);
  if (!bytes.empty()) stream.ReadBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
  AnsiString error;
  std::shared_ptr<const TMetafilePlayer> file = TMetafilePlayer::Read(bytes.data(), bytes.size(), &error);
  if (!file) throw EInvalidGraphic(error);
  // Members are touched only after the bytes have been parsed, so a picture that is refused leaves
  // the old content in place.
  records_.clear();
  file_ = std::move(file);
  width_ = file_->Width();
  height_ = file_->Height();
  // A file draws only where its records draw.
  transparent_ = true;
  rendered_.reset();
  Changed();
}

// Writes the player's own bytes, so a size changed through SetWidth or SetHeight is not saved with
// them.
void TMetafile::SaveToStream(rtl::TStream& stream) {
  if (!file_) throw EInvalidGraphicOperation("Recorded metafiles cannot be saved");
  const std::vector<Byte>& bytes = file_->Bytes();
  stream.WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
}

// Null when either side is not positive. The pointer leads into rendered_ and dangles after the
// next change of content or size, so callers must not keep it.
const QImage* TMetafile::Image() {
  if (width_ <= 0 || height_ <= 0) return nullptr;
  if (!rendered_) {
    if (file_) {
      // rendered_ is set before anything is drawn, so a call of Image() from within Play would
      // find it instead of starting another rendering.
      rendered_ = std::make_unique<TBitmap>();
      rendered_->SetPixelFormat(pf32bit);
      rendered_->SetSize(width_, height_);
      rendered_->Pixels().fill(Qt::transparent);
      rendered_->Canvas()->StretchDraw(Bounds(0, 0, width_, height_), this);
    } else {
      rendered_ = std::make_unique<TBitmap>(width_, height_);
      Play(rendered_->Canvas(), Bounds(0, 0, width_, height_));
    }
  }
  return &rendered_->Pixels();
}

namespace {

// Device units of the metafile to the target rectangle of a play.
struct PlayMapping {
  TRect target;
  double sx = 1, sy = 1;
  // Rounds to the nearest unit and then adds the target's offset: with target.Left = 10 and sx =
  // 0.5, x = 25 gives 12.5, rounded to 13, so 23.
  Integer X(Integer x) const { return target.Left + static_cast<Integer>(std::lround(x * sx)); }
  Integer Y(Integer y) const { return target.Top + static_cast<Integer>(std::lround(y * sy)); }
  // Edges are mapped one by one instead of scaling the width, so rectangles that shared an edge
  // when recorded still share it after rounding.
  TRect Rect(const TRect& r) const { return {X(r.Left), Y(r.Top), X(r.Right), Y(r.Bottom)}; }
  TRect RectOf(const std::vector<Integer>& a, size_t i = 0) const {
    return {X(a[i]), Y(a[i + 1]), X(a[i + 2]), Y(a[i + 3])};
  }
  TPoint Point(Integer x, Integer y) const { return {X(x), Y(y)}; }
};


// Gives the canvas the record's pen, brush and font, then adjusts the canvas's own pen and font so
// that the shared record stays as it was. Pen width follows the horizontal scale and is at least
// 1: width 1 at 0.25 rounds to 0 and becomes 1.
void ApplyState(TCanvas* c, const TMetafileRecord& r, const PlayMapping& m) {
  c->SetPen(&r.Pen);
  if (m.sx != 1.0) c->Pen()->SetWidth(std::max(1, static_cast<Integer>(std::lround(r.Pen.Width() * m.sx))));
  c->SetBrush(&r.Brush);
  c->SetFont(&r.Font);
  if (m.sy != 1.0) {
    const Integer h = r.Font.Height();
    const Integer scaled = static_cast<Integer>(std::lround(std::abs(h) * m.sy));
    // The sign of a font height says whether it measures the characters or the whole cell, so only
    // the magnitude is scaled: -12 at 0.5 becomes -6.
    c->Font()->SetHeight(h < 0 ? -std::max(1, scaled) : std::max(1, scaled));
  }
}

}  // namespace

// Draws nothing for a null canvas, an empty target or a metafile without size; the last check also
// keeps the scale's divisors from being zero. For records, the canvas gets back its clipping, pen,
// brush and font at the end.
void TMetafile::Play(TCanvas* canvas, const TRect& r) {
  if (!canvas || r.IsEmpty() || width_ <= 0 || height_ <= 0) return;
  if (file_) {
    if (canvas->Surface()) {
      SurfacePainter p(*canvas->Surface());
      file_->Play(*p, QRectF(r.Left, r.Top, r.Width(), r.Height()));
    } else if (const QImage* pixels = Image()) {
      // A canvas without pixels of its own (one that records what it is
      // given) takes the picture as a bitmap.
      TBitmap copy;
      copy.SetPixelFormat(pf32bit);
      copy.SetImage(*pixels);
      copy.SetTransparent(true);
      canvas->StretchDraw(r, &copy);
    }
    return;
  }
  // A metafile 200 wide played into a rectangle 100 wide gets sx = 0.5; the two directions scale
  // independently.
  PlayMapping m{r, double(r.Width()) / width_, double(r.Height()) / height_};
  TPen pen;
  TBrush brush;
  TFont font;
  pen.Assign(canvas->Pen());
  brush.Assign(canvas->Brush());
  font.Assign(canvas->Font());
  // Saved before the clip to r is set, so that restoring this level removes the clip again. It is
  // also the offset for save levels in the recording.
  const Integer base = canvas->SaveDC();
  canvas->IntersectClipRect(r);
  for (const auto& rec : records_) {
    const TMetafileRecord& x = *rec;
    const auto& a = x.Args;
    // Every record brings its complete state, so nothing left by the one before matters, such as
    // the clear brush that Text leaves behind.
    ApplyState(canvas, x, m);
    switch (x.Op) {
      case TMetafileOp::FillRect: canvas->FillRect(m.RectOf(a)); break;
      case TMetafileOp::FrameRect: canvas->FrameRect(m.RectOf(a)); break;
      case TMetafileOp::Rectangle: canvas->Rectangle(m.RectOf(a)); break;
      case TMetafileOp::Line:
        canvas->MoveTo(m.X(a[0]), m.Y(a[1]));
        canvas->LineTo(m.X(a[2]), m.Y(a[3]));
        break;
      case TMetafileOp::Text: {
        if (x.FillCell) canvas->FillRect(m.Rect(x.Cell));
        // The cell is filled first, with the record's brush; the brush is then cleared so that one
        // character's background cannot cover its neighbour.
        canvas->Brush()->SetStyle(bsClear);
        const Integer top = m.Y(x.Cell.Top);
        const auto chars = SplitTextCharacters(x.Text);
        for (size_t i = 0; i < chars.size(); ++i)
          canvas->TextOutW(m.X(x.Lefts[i]), top, x.Text.substr(chars[i].Index, chars[i].Length));
        break;
      }
      // The colour travelled through Args as an Integer. Only the position is scaled, so it
      // remains a single pixel at any scale.
      case TMetafileOp::SetPixel: canvas->SetPixels(m.X(a[0]), m.Y(a[1]), static_cast<TColor>(a[2])); break;
      case TMetafileOp::RoundRect:
        // The corner sizes are lengths, not positions, so they are scaled without the target's
        // offset.
        canvas->RoundRect(m.X(a[0]), m.Y(a[1]), m.X(a[2]), m.Y(a[3]), static_cast<Integer>(std::lround(a[4] * m.sx)),
                          static_cast<Integer>(std::lround(a[5] * m.sy)));
        break;
      case TMetafileOp::Ellipse: canvas->Ellipse(m.RectOf(a)); break;
      case TMetafileOp::Polygon:
      case TMetafileOp::Polyline: {
        std::vector<TPoint> pts;
        for (size_t i = 0; i + 1 < a.size(); i += 2) pts.push_back(m.Point(a[i], a[i + 1]));
        if (x.Op == TMetafileOp::Polygon) {
          canvas->Polygon(pts);
        } else {
          canvas->Polyline(pts);
        }
        break;
      }
      case TMetafileOp::Arc:
        canvas->Arc(m.X(a[0]), m.Y(a[1]), m.X(a[2]), m.Y(a[3]), m.X(a[4]), m.Y(a[5]), m.X(a[6]), m.Y(a[7]));
        break;
      case TMetafileOp::FocusRect: canvas->DrawFocusRect(m.RectOf(a)); break;
      case TMetafileOp::SaveDC: canvas->SaveDC(); break;
      // Negative levels are relative and pass unchanged. Positive ones were counted from the start
      // of the recording and are shifted past the saves already on this canvas: with base 3,
      // recorded level 1 becomes 4.
      case TMetafileOp::RestoreDC: canvas->RestoreDC(a[0] < 0 ? a[0] : base + a[0]); break;
      case TMetafileOp::IntersectClip: canvas->IntersectClipRect(m.RectOf(a)); break;
      case TMetafileOp::ExcludeClip: canvas->ExcludeClipRect(m.RectOf(a)); break;
      case TMetafileOp::SelectClip: {
        // A region never reaches outside the rectangle played into.
        TRegion region(r);
        // Without a recorded region the clip opens up to all of r, not to the whole canvas.
        if (x.HasRegion) {
          TRegion mapped;
          for (const TRect& b : x.Region) mapped = mapped.Union(TRegion(m.Rect(b)));
          region = region.Intersect(mapped);
        }
        canvas->SelectClipRegion(&region);
        break;
      }
      case TMetafileOp::Picture: canvas->StretchDraw(m.RectOf(a), x.Bitmap.get()); break;
      case TMetafileOp::Blit:
        canvas->BlitFrom(m.RectOf(a), x.Bitmap->Canvas(), Bounds(0, 0, x.Bitmap->Width(), x.Bitmap->Height()), x.Rop,
                         x.Transparent);
        break;
      case TMetafileOp::BrushCopy:
        canvas->BrushCopy(m.RectOf(a), x.Bitmap.get(), Bounds(0, 0, x.Bitmap->Width(), x.Bitmap->Height()),
                          x.Transparent);
        break;
      case TMetafileOp::AlphaBlend:
        canvas->AlphaBlendFrom(m.RectOf(a), x.Bitmap->Canvas(), Bounds(0, 0, x.Bitmap->Width(), x.Bitmap->Height()),
                               x.Alpha);
        break;
    }
  }
  // Also discards saves that the recording made and did not restore.
  canvas->RestoreDC(base);
  canvas->SetPen(&pen);
  canvas->SetBrush(&brush);
  canvas->SetFont(&font);
}

// --- The recording canvas ---

TMetafileCanvas::TMetafileCanvas(TMetafile* metafile, TCanvas* referenceDevice) : metafile_(metafile) {
  // The reference device supplies only the font resolution here.
  if (referenceDevice) Font()->SetPixelsPerInch(referenceDevice->Font()->PixelsPerInch());
}

// The metafile receives its picture here and not earlier, so the canvas must be destroyed before
// the metafile is played, and the metafile must outlive the canvas.
TMetafileCanvas::~TMetafileCanvas() {
  if (metafile_) metafile_->TakeRecords(std::move(records_));
}

// Returns the previous mode, or 0 for an unsupported one, which leaves the current mode in place.
Integer TMetafileCanvas::SetMapMode(Integer mode) {
  if (mode != MM_TEXT && mode != MM_ANISOTROPIC) return 0;
  const Integer old = mapMode_;
  mapMode_ = mode;
  return old;
}

TPoint TMetafileCanvas::ToDevice(TPoint p) const { return {ScaleX(p.X), ScaleY(p.Y)}; }

// Logical to device units: with a window extent of 1000 and a viewport extent of 600, 25 becomes
// 15. A window extent of 0 leaves values unscaled instead of dividing by zero, and the product is
// formed in double so that it cannot overflow an Integer.
Integer TMetafileCanvas::ScaleX(Integer v) const {
  if (mapMode_ != MM_ANISOTROPIC || windowExt_.cx == 0) return v;
  return static_cast<Integer>(std::lround(double(v) * viewportExt_.cx / windowExt_.cx));
}

Integer TMetafileCanvas::ScaleY(Integer v) const {
  if (mapMode_ != MM_ANISOTROPIC || windowExt_.cy == 0) return v;
  return static_cast<Integer>(std::lround(double(v) * viewportExt_.cy / windowExt_.cy));
}

TRect TMetafileCanvas::DeviceRect(const TRect& r) const {
  return {ScaleX(r.Left), ScaleY(r.Top), ScaleX(r.Right), ScaleY(r.Bottom)};
}

// Appends a record with the current pen, brush and font, copied so that later changes to the
// canvas do not reach it. args must already be in device units, while pen width and font height
// are scaled here. The returned record is the one in the list, and callers use it to fill in text,
// region or bitmap.
std::shared_ptr<TMetafileRecord> TMetafileCanvas::Add(int op, std::vector<Integer> args) {
  auto r = std::make_shared<TMetafileRecord>();
  r->Op = static_cast<TMetafileOp>(op);
  r->Args = std::move(args);
  r->Pen.Assign(Pen());
  r->Pen.SetWidth(std::max(1, ScaleX(Pen()->Width())));
  r->Brush.Assign(Brush());
  r->Font.Assign(Font());
  const Integer h = Font()->Height();
  r->Font.SetHeight(h < 0 ? -std::max(1, ScaleY(-h)) : std::max(1, ScaleY(h)));
  records_.push_back(r);
  Changed();
  return r;
}

namespace {
// The order Left, Top, Right, Bottom is the one PlayMapping::RectOf reads.
std::vector<Integer> Args(const TRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }
constexpr int Op(TMetafileOp op) { return static_cast<int>(op); }
}  // namespace

void TMetafileCanvas::FillRect(const TRect& r) { Add(Op(TMetafileOp::FillRect), Args(DeviceRect(r))); }
void TMetafileCanvas::FrameRect(const TRect& r) { Add(Op(TMetafileOp::FrameRect), Args(DeviceRect(r))); }
void TMetafileCanvas::Rectangle(Integer x1, Integer y1, Integer x2, Integer y2) {
  Add(Op(TMetafileOp::Rectangle), Args(DeviceRect({x1, y1, x2, y2})));
}

// Both ends go into the record, so playing does not depend on an earlier MoveTo. The pen position
// itself stays in logical units.
void TMetafileCanvas::LineTo(Integer x, Integer y) {
  TPoint from = ToDevice(PenPos()), to = ToDevice({x, y});
  Add(Op(TMetafileOp::Line), {from.X, from.Y, to.X, to.Y});
  TCanvas::MoveTo(x, y);
}

void TMetafileCanvas::TextOutW(Integer x, Integer y, const WideString& text) {
  // Each character's place comes from its logical advance, so the page
  // keeps the layout it was measured with at any scale.
  auto r = Add(Op(TMetafileOp::Text), {});
  r->Text = text;
  Integer left = 0;
  for (const TTextCharacter& c : SplitTextCharacters(text)) {
    // The running sum is scaled, not each advance, so rounding errors do not build up: from x = 10
    // with advances 7 and 5, the places 10, 17 and 22 are each rounded once.
    r->Lefts.push_back(ScaleX(x + left));
    left += TCanvas::TextExtentW(text.substr(c.Index, c.Length)).cx;
  }
  const Integer height = TCanvas::TextExtentW(u"").cy;
  r->Cell = DeviceRect(Bounds(x, y, left, height));
  r->FillCell = Brush()->Style() != bsClear;
  // The pen ends up behind the text, in logical units like the advances.
  TCanvas::MoveTo(x + left, y);
}

void TMetafileCanvas::TextOut(Integer x, Integer y, const AnsiString& text) { TextOutW(x, y, rtl::Utf8ToWide(text)); }

// The whole rectangle is filled while the brush is still set; the brush is then cleared so that
// TextOutW records no cell fill of its own. The save and restore around it confine the clip to
// this text.
void TMetafileCanvas::TextRect(const TRect& r, Integer x, Integer y, const AnsiString& text) {
  SaveDC();
  IntersectClipRect(r);
  if (Brush()->Style() != bsClear) FillRect(r);
  TBrushStyle style = Brush()->Style();
  Brush()->SetStyle(bsClear);
  TextOutW(x, y, rtl::Utf8ToWide(text));
  Brush()->SetStyle(style);
  RestoreDC(-1);
}

// A recording has no pixels to read back.
TColor TMetafileCanvas::Pixels(Integer, Integer) { return CLR_INVALID; }

void TMetafileCanvas::SetPixels(Integer x, Integer y, TColor color) {
  TPoint p = ToDevice({x, y});
  Add(Op(TMetafileOp::SetPixel), {p.X, p.Y, static_cast<Integer>(color)});
}

void TMetafileCanvas::RoundRect(Integer x1, Integer y1, Integer x2, Integer y2, Integer cw, Integer ch) {
  TRect d = DeviceRect({x1, y1, x2, y2});
  Add(Op(TMetafileOp::RoundRect), {d.Left, d.Top, d.Right, d.Bottom, ScaleX(cw), ScaleY(ch)});
}

void TMetafileCanvas::Ellipse(Integer x1, Integer y1, Integer x2, Integer y2) {
  Add(Op(TMetafileOp::Ellipse), Args(DeviceRect({x1, y1, x2, y2})));
}

// Points are flattened to x, y pairs, which Play puts together again.
void TMetafileCanvas::Polygon(const std::vector<TPoint>& points) {
  std::vector<Integer> a;
  for (const TPoint& p : points) {
    TPoint d = ToDevice(p);
    a.insert(a.end(), {d.X, d.Y});
  }
  Add(Op(TMetafileOp::Polygon), std::move(a));
}

void TMetafileCanvas::Polyline(const std::vector<TPoint>& points) {
  std::vector<Integer> a;
  for (const TPoint& p : points) {
    TPoint d = ToDevice(p);
    a.insert(a.end(), {d.X, d.Y});
  }
  Add(Op(TMetafileOp::Polyline), std::move(a));
}

void TMetafileCanvas::Arc(Integer x1, Integer y1, Integer x2, Integer y2, Integer x3, Integer y3, Integer x4,
                          Integer y4) {
  TRect b = DeviceRect({x1, y1, x2, y2});
  TPoint p3 = ToDevice({x3, y3}), p4 = ToDevice({x4, y4});
  Add(Op(TMetafileOp::Arc), {b.Left, b.Top, b.Right, b.Bottom, p3.X, p3.Y, p4.X, p4.Y});
}

void TMetafileCanvas::DrawFocusRect(const TRect& r) { Add(Op(TMetafileOp::FocusRect), Args(DeviceRect(r))); }

// Records nothing, so a flood fill does not appear when the metafile is played.
void TMetafileCanvas::FloodFill(Integer, Integer, TColor, TFillStyle) {}

Integer TMetafileCanvas::SaveDC() {
  Add(Op(TMetafileOp::SaveDC), {});
  return ++saveLevel_;
}

// Checks the level against the saves recorded so far and records nothing if it is out of range.
// With three saves open, -1 means level 3 and leaves two, -3 means level 1 and leaves none, and -4
// or 0 is refused. The level is stored as given, since Play treats the two signs differently.
bool TMetafileCanvas::RestoreDC(Integer level) {
  Integer absolute = level < 0 ? saveLevel_ + level + 1 : level;
  if (absolute < 1 || absolute > saveLevel_) return false;
  Add(Op(TMetafileOp::RestoreDC), {level});
  saveLevel_ = absolute - 1;
  return true;
}

void TMetafileCanvas::IntersectClipRect(const TRect& r) {
  Add(Op(TMetafileOp::IntersectClip), Args(DeviceRect(r)));
}

void TMetafileCanvas::ExcludeClipRect(const TRect& r) { Add(Op(TMetafileOp::ExcludeClip), Args(DeviceRect(r))); }

void TMetafileCanvas::SelectClipRegion(const TRegion* region) {
  auto r = Add(Op(TMetafileOp::SelectClip), {});
  r->HasRegion = region != nullptr;
  if (region)
    for (const TRect& b : region->Rects()) r->Region.push_back(DeviceRect(b));
}

namespace {

// A copy of what a graphic draws, at its own size, transparency kept.
std::shared_ptr<TBitmap> Snapshot(TGraphic* graphic) {
  auto bmp = std::make_shared<TBitmap>();
  bmp->SetPixelFormat(pf32bit);
  bmp->SetSize(graphic->Width(), graphic->Height());
  // Parts the graphic does not paint must stay transparent, so the bitmap is cleared before
  // drawing.
  bmp->Pixels().fill(Qt::transparent);
  bmp->Canvas()->StretchDraw(Bounds(0, 0, graphic->Width(), graphic->Height()), graphic);
  bmp->SetTransparent(graphic->Transparent());
  return bmp;
}

// The pixels of a canvas's rectangle.
std::shared_ptr<TBitmap> Snapshot(TCanvas* source, const TRect& r) {
  auto bmp = std::make_shared<TBitmap>(r.Width(), r.Height());
  bmp->Canvas()->CopyRect(Bounds(0, 0, r.Width(), r.Height()), source, r);
  return bmp;
}

}  // namespace

// The pixels are taken now, so the graphic may change or be freed afterwards. They are kept at the
// graphic's own size, and scaling waits until the record is played.
void TMetafileCanvas::StretchDraw(const TRect& r, TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  Add(Op(TMetafileOp::Picture), Args(DeviceRect(r)))->Bitmap = Snapshot(graphic);
}

void TMetafileCanvas::BlitFrom(const TRect& dest, TCanvas* source, const TRect& sourceRect, Cardinal rop,
                               TColor transparent) {
  if (dest.IsEmpty()) return;
  auto r = Add(Op(TMetafileOp::Blit), Args(DeviceRect(dest)));
  // Play uses the bitmap of a Blit record without a null check, so a call without a source gets a
  // 1 by 1 bitmap in its place.
  r->Bitmap = source && !sourceRect.IsEmpty() ? Snapshot(source, sourceRect) : std::make_shared<TBitmap>(1, 1);
  r->Rop = rop;
  r->Transparent = transparent;
}

// The brush this copy works with is the one Add stored in the record.
void TMetafileCanvas::BrushCopy(const TRect& dest, TBitmap* source, const TRect& sourceRect, TColor transparent) {
  if (!source || source->Empty() || dest.IsEmpty() || sourceRect.IsEmpty()) return;
  auto r = Add(Op(TMetafileOp::BrushCopy), Args(DeviceRect(dest)));
  r->Bitmap = Snapshot(source->Canvas(), sourceRect);
  r->Transparent = transparent;
}

void TMetafileCanvas::AlphaBlendFrom(const TRect& dest, TCanvas* source, const TRect& sourceRect, Byte alpha) {
  if (!source || dest.IsEmpty() || sourceRect.IsEmpty()) return;
  auto r = Add(Op(TMetafileOp::AlphaBlend), Args(DeviceRect(dest)));
  r->Bitmap = Snapshot(source, sourceRect);
  r->Alpha = alpha;
}

void TMetafileCanvas::DrawThemePart(const char*, Integer, Integer, const TRect&, const TRect*) {}

// --- Mapping calls ---

Integer SetMapMode(TCanvas* canvas, Integer mode) {
  // Any other canvas, or a null one, has no mapping here and yields 0, the same answer as for a
  // refused mode.
  auto* m = dynamic_cast<TMetafileCanvas*>(canvas);
  return m ? m->SetMapMode(mode) : 0;
}

// Affects only calls made afterwards, since existing records are already in device units. old may
// be null; it is left untouched when the canvas is not a recording one.
bool SetWindowExtEx(TCanvas* canvas, Integer cx, Integer cy, TSize* old) {
  auto* m = dynamic_cast<TMetafileCanvas*>(canvas);
  if (!m) return false;
  if (old) *old = m->WindowExt();
  m->SetWindowExt({cx, cy});
  return true;
}

// The counterpart for the device side of the ratio; neither extent has an effect until the mode is
// MM_ANISOTROPIC.
bool SetViewportExtEx(TCanvas* canvas, Integer cx, Integer cy, TSize* old) {
  auto* m = dynamic_cast<TMetafileCanvas*>(canvas);
  if (!m) return false;
  if (old) *old = m->ViewportExt();
  m->SetViewportExt({cx, cy});
  return true;
}

}  // namespace vcl
