/*
 * Keeps a row of equally sized ARGB pictures and draws them on a canvas. Bitmaps, icons and greyed
 * copies are first turned into one ARGB image with the right alpha and then pass through
 * AddImages, which cuts, stores and announces them. Changes to the pictures, size or background
 * end in Changed, so listeners are told once the new state is in place. Stored images are width_
 * by height_, a rule the size setters keep by emptying the list.
 */
#include "vcl/ImgList.h"

#include <QImage>
#include <QPainter>
#include <vector>

#include "vcl/QtCanvas.h"

namespace vcl {

struct TImageList::Images {
  std::vector<QImage> list;  // ARGB32, width_ by height_
};

TImageList::TImageList(TComponent* owner) : TComponent(owner), images_(std::make_unique<Images>()) {}
// Links may outlive the list; clearing their sender here stops ~TChangeLink from calling into a
// freed list.
TImageList::~TImageList() { DetachChangeLinks(); }

void TImageList::Changed() {
  if (OnChange) OnChange(this);
  NotifyChangeLinks();
}

// Copies size, background and pictures directly and not through the setters, so listeners hear one
// change instead of several. OnChange and the registered links stay those of this list.
void TImageList::Assign(const TPersistent* source) {
  if (auto* other = dynamic_cast<const TImageList*>(source)) {
    if (other == this) return;
    width_ = other->width_;
    height_ = other->height_;
    bkColor_ = other->bkColor_;
    images_->list = other->images_->list;
    Changed();
    return;
  }
  TComponent::Assign(source);
}

void TImageList::SetWidth(Integer w) {
  if (w < 1 || w == width_) return;
  width_ = w;
  Clear();
}

void TImageList::SetHeight(Integer h) {
  if (h < 1 || h == height_) return;
  height_ = h;
  Clear();
}

Integer TImageList::Count() const { return static_cast<Integer>(images_->list.size()); }

void TImageList::SetBkColor(TColor c) {
  if (c == bkColor_) return;
  bkColor_ = c;
  Changed();
}

Integer TImageList::AddImages(const QImage& pixels) {
  if (pixels.isNull()) return -1;
  Integer first = Count();
  // Only whole slices count: a 40-pixel bitmap in a 16-wide list gives 2 images and the last 8
  // columns are dropped. A bitmap narrower than 16 still gives 1, with the rest left transparent.
  Integer slices = std::max(1, pixels.width() / width_);
  for (Integer i = 0; i < slices; ++i) {
    QImage slice(width_, height_, QImage::Format_ARGB32);
    slice.fill(Qt::transparent);
    QPainter p(&slice);
    // Source mode replaces the slice's pixels, alpha included, instead of blending over them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QPoint(0, 0), pixels, QRect(i * width_, 0, width_, height_));
    p.end();
    images_->list.push_back(slice);
  }
  Changed();
  return first;
}

namespace {

// The picture with alpha from a mask (white: transparent) or opaque.
QImage Masked(TBitmap* image, TBitmap* mask) {
  QImage out = image->Pixels().convertToFormat(QImage::Format_ARGB32);
  // Only a 32-bit bitmap has alpha of its own to keep; for other formats the alpha byte is forced
  // to 255 before the mask is applied.
  if (image->PixelFormat() != pf32bit)
    for (int y = 0; y < out.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
      for (int x = 0; x < out.width(); ++x) row[x] |= 0xFF000000;
    }
  if (!mask || mask->Empty()) return out;
  const QImage& m = mask->Pixels();
  for (int y = 0; y < out.height() && y < m.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width() && x < m.width(); ++x)
      if ((m.pixel(x, y) & 0x00FFFFFF) == 0x00FFFFFF) row[x] = 0;
  }
  return out;
}

}  // namespace

Integer TImageList::Add(TBitmap* image, TBitmap* mask) {
  if (!image || image->Empty()) return -1;
  return AddImages(Masked(image, mask));
}

Integer TImageList::AddMasked(TBitmap* image, TColor maskColor) {
  if (!image || image->Empty()) return -1;
  QImage out = Masked(image, nullptr);
  TColor key = maskColor == clDefault ? image->Canvas()->Pixels(0, image->Height() - 1) : maskColor;
  // Pixels are compared by their 24 colour bits, without alpha. A system colour is not an RGB
  // value in itself, so for one the next line replaces k with what ToQColor makes of the full key.
  QRgb k = ToQColor(key & 0x00FFFFFF).rgb() & 0x00FFFFFF;
  if (key & clSystemColor) k = ToQColor(key).rgb() & 0x00FFFFFF;
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((row[x] & 0x00FFFFFF) == k) row[x] = 0;
  }
  return AddImages(out);
}

Integer TImageList::AddIcon(TIcon* icon) { return AddPicture(icon); }

Integer TImageList::AddPicture(TGraphic* picture) {
  if (!picture || picture->Empty() || !picture->Image()) return -1;
  const QImage* image = picture->Image();
  // A picture already of the list's size goes in pixel for pixel.
  QImage sized = image->size() == QSize(width_, height_)
                     ? *image
                     : image->scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return AddImages(sized.convertToFormat(QImage::Format_ARGB32));
}

Integer TImageList::AddGreyed(TImageList* from, Integer index) {
  if (!from || index < 0 || index >= from->Count()) return -1;
  QImage out = from->images_->list[static_cast<size_t>(index)]
                   .scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_ARGB32);
  // Writing through scanLine detaches out from shared data, so the picture in the source list
  // stays as it was even when no scaling was needed.
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb c = row[x];
      // Squeezes 0 to 255 into 128 to 255: black becomes 128 and white 128 + 127 = 255. Below, an
      // alpha of 255 becomes 153, and an alpha of 1 stays 1 where the division alone would give 0.
      const int grey = 128 + qGray(c) / 2;
      // Faint but never gone: a pixel keeps at least a trace of its alpha.
      row[x] = qRgba(grey, grey, grey, qAlpha(c) == 0 ? 0 : std::max(1, qAlpha(c) * 6 / 10));
    }
  }
  return AddImages(out);
}

void TImageList::Replace(Integer index, TBitmap* image, TBitmap* mask) {
  if (index < 0 || index >= Count()) throw EInvalidOperation("Invalid ImageList Index");
  if (!image || image->Empty()) return;
  QImage pixels = Masked(image, mask);
  // Unlike Add, this does no slicing: only the top-left width_ by height_ part is used, and a
  // smaller bitmap leaves the remainder transparent.
  QImage slice(width_, height_, QImage::Format_ARGB32);
  slice.fill(Qt::transparent);
  QPainter p(&slice);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(QPoint(0, 0), pixels, QRect(0, 0, width_, height_));
  p.end();
  images_->list[index] = slice;
  Changed();
}

// Images after the deleted one move down by one, so indices held elsewhere change their meaning.
void TImageList::Delete(Integer index) {
  if (index < 0 || index >= Count()) throw EInvalidOperation("Invalid ImageList Index");
  images_->list.erase(images_->list.begin() + index);
  Changed();
}

void TImageList::Clear() {
  images_->list.clear();
  Changed();
}

void TImageList::GetBitmap(Integer index, TBitmap* bitmap) {
  if (index < 0 || index >= Count()) throw EInvalidOperation("Invalid ImageList Index");
  bitmap->SetPixelFormat(pf32bit);
  bitmap->SetImage(images_->list[index]);
}

namespace {

// The shape of an image (pixels at least half opaque) in one colour.
QImage Shape(const QImage& image, QColor color) {
  QImage out(image.size(), QImage::Format_ARGB32);
  QRgb c = color.rgb() | 0xFF000000;
  for (int y = 0; y < image.height(); ++y) {
    auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < image.width(); ++x) dst[x] = qAlpha(src[x]) >= 128 ? c : 0;
  }
  return out;
}

}  // namespace

void TImageList::Draw(TCanvas* canvas, Integer x, Integer y, Integer index, bool enabled) {
  if (!canvas || index < 0 || index >= Count()) return;
  // Drawing goes through the canvas's picture call so that every kind of
  // canvas (recording ones included) sees it; the bitmap carries the
  // alpha that the image list's transparency needs.
  const QImage& image = images_->list[index];
  TBitmap bmp;
  bmp.SetPixelFormat(pf32bit);
  bmp.SetTransparent(true);
  if (bkColor_ != clNone) {
    QImage flat(image.size(), QImage::Format_ARGB32);
    flat.fill(ToQColor(bkColor_));
    QPainter p(&flat);
    p.drawImage(0, 0, image);
    p.end();
    bmp.SetImage(flat);
    canvas->Draw(x, y, &bmp);
    return;
  }
  if (enabled) {
    bmp.SetImage(image);
    canvas->Draw(x, y, &bmp);
    return;
  }
  // The highlight goes first so that the shadow lies over it; with the offset, a 16 by 16 image
  // can touch 17 by 17 pixels.
  bmp.SetImage(Shape(image, ToQColor(clBtnHighlight)));
  canvas->Draw(x + 1, y + 1, &bmp);
  bmp.SetImage(Shape(image, ToQColor(clBtnShadow)));
  canvas->Draw(x, y, &bmp);
}

}  // namespace vcl
