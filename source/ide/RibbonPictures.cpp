/*
 * Collects the ribbon's pictures in two image lists of one size, normal and greyed, and hands out
 * one index that serves both. Add looks for the icon in the theme and draws a lettered tile when
 * no usable file is found. The name list and the theme flags grow in step with the image lists, so
 * the same index fits all four.
 */
#include "ide/RibbonPictures.h"

#include "vcl/Graphics.h"
#include "vcl/IconTheme.h"
#include "vcl/ImgList.h"
#include "vcl/Pictures.h"

namespace ide {

namespace {

// The picture for a name the theme lacks: a tile in a colour of the name's
// own with the label's first letter, so two such commands still differ.
void DrawnPicture(vcl::TBitmap& Picture, const std::string& Icon, const std::string& Label, int Size) {
  Picture.SetPixelFormat(vcl::pf32bit);
  Picture.SetSize(Size, Size);
  unsigned hash = 2166136261u;
  // The same name always gets the same colour. An empty name keeps the start value, and 2166136261
  // % 7 = 2 picks the third colour.
  for (unsigned char c : Icon) hash = (hash ^ c) * 16777619u;
  const vcl::TColor palette[] = {0xB05A2F, 0x3A8A3A, 0x2050C0, 0x8A3F9A, 0x1F8AA0, 0x2070B0, 0x606060};
  const vcl::TColor colour = palette[hash % (sizeof palette / sizeof palette[0])];
  vcl::TCanvas* c = Picture.Canvas();
  c->Brush()->SetColor(colour);
  c->Pen()->SetColor(vcl::clGray);
  c->Rectangle(0, 0, Size, Size);
  std::string letter;
  for (char ch : Label)
    if (ch != '&' && ch != ' ') {
      letter = std::string(1, ch);
      break;
    }
  c->Font()->SetName("DejaVu Sans");
  c->Font()->SetStyle(vcl::TFontStyles{vcl::fsBold});
  // A size of 16 gives -10; the minus sign asks for character height rather than line height.
  c->Font()->SetHeight(-(Size * 2 / 3));
  c->Font()->SetColor(vcl::clWhite);
  c->Brush()->SetStyle(vcl::bsClear);
  const int w = c->TextWidth(letter), h = c->TextHeight(letter);
  c->TextOut((Size - w) / 2, (Size - h) / 2, letter);
}

}  // namespace

std::string ThemeIconFile(const std::string& name, int size) { return vcl::FindThemeIcon(kRibbonIconTheme, name, size); }

// Both lists belong to Owner, which frees them.
RibbonPictures::RibbonPictures(vcl::TComponent* Owner, const char* Name, int Size)
    : images_(new vcl::TImageList(Owner)), disabled_(new vcl::TImageList(Owner)), size_(Size) {
  images_->SetName(Name);
  disabled_->SetName(std::string(Name) + "Disabled");
  for (vcl::TImageList* list : {images_, disabled_}) {
    list->SetWidth(Size);
    list->SetHeight(Size);
  }
}

int RibbonPictures::Add(const std::string& icon, const std::string& label) {
  // A name already added returns its first index, and the new label is ignored.
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == icon) return static_cast<int>(i);
  bool themed = false;
  const std::string file = ThemeIconFile(icon, size_);
  if (!file.empty()) {
    vcl::TPngImage png;
    try {
      png.LoadFromFile(file);
      // A file of another size counts as unusable too, and the tile is drawn instead.
      themed = png.Width() == size_ && png.Height() == size_ && images_->AddPicture(&png) >= 0;
    } catch (const rtl::Exception&) {
      themed = false;  // a damaged file: drawn like a missing one
    }
  }
  if (!themed) {
    vcl::TBitmap drawn;
    DrawnPicture(drawn, icon, label, size_);
    images_->AddPicture(&drawn);
  }
  // Greys the picture just added, which keeps both lists aligned.
  disabled_->AddGreyed(images_, images_->Count() - 1);
  names_.push_back(icon);
  fromTheme_.push_back(themed);
  return static_cast<int>(names_.size() - 1);
}

bool RibbonPictures::FromTheme(int index) const {
  // An index out of range gives false.
  return index >= 0 && static_cast<size_t>(index) < fromTheme_.size() && fromTheme_[static_cast<size_t>(index)];
}

}  // namespace ide
