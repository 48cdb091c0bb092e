#pragma once
// The ribbon's button pictures: each command's freedesktop icon name looked
// up in an icon theme installed with the program's packages, at the
// theme's own pixel sizes (small buttons 16, large ones 24), so nothing is
// scaled. A name the theme lacks gets a drawn picture of its own; the
// disabled pictures are made from the enabled ones.
#include <string>
#include <vector>

namespace vcl {
class TComponent;
class TImageList;
}  // namespace vcl

namespace ide {

// The theme the ribbon draws from.
inline constexpr const char* kRibbonIconTheme = "Tango";
inline constexpr int kSmallPictureSize = 16;
inline constexpr int kLargePictureSize = 24;

// The theme's PNG file for the icon name at exactly that size (or
// hicolor's); empty when there is none.
std::string ThemeIconFile(const std::string& name, int size);

// An image list of one picture size, with a derived list of the same
// pictures for disabled buttons. Pictures are added by icon name; the
// same name added twice answers the same index.
class RibbonPictures {
 public:
  RibbonPictures(vcl::TComponent* Owner, const char* Name, int Size);
  vcl::TImageList* Images() const { return images_; }
  vcl::TImageList* DisabledImages() const { return disabled_; }
  // The index of the icon's picture; label: the command's caption, which
  // the drawn picture of a name the theme lacks shows the start of.
  int Add(const std::string& icon, const std::string& label);
  // Whether the picture at index came from the theme.
  bool FromTheme(int index) const;

 private:
  vcl::TImageList* images_;
  vcl::TImageList* disabled_;
  int size_;
  std::vector<std::string> names_;
  std::vector<bool> fromTheme_;
};

}  // namespace ide
