// The image cache: one element per source, ids that keep growing, room
// made from images no longer shown, resized variants asked for once.
#include <gtest/gtest.h>

#include "htmledit/doc/psTagParser.h"
#include "htmledit/view/psImageCache.h"
#include "vcl/Pictures.h"

namespace {

using namespace htmlview;

// The size is how a test recognises which bitmap came back. A null graphic in place of this one
// makes an element whose image is still missing.
std::unique_ptr<vcl::TGraphic> Picture(Integer w = 4, Integer h = 3) { return std::make_unique<vcl::TBitmap>(w, h); }

TEST(ImageCache, SourcesAreCachedOnceAndComparedExactly) {
  TpsImageCache cache;
  EXPECT_EQ(cache.Capacity(), 40);
  EXPECT_EQ(cache.AddImage("a.png", Picture(), nullptr), 0);
  // A repeated source is refused with -1 and uses up no id: the next add gets 1, and three calls
  // leave a count of 2.
  EXPECT_EQ(cache.AddImage("a.png", Picture(), nullptr), -1);
  EXPECT_EQ(cache.AddImage("A.png", nullptr, nullptr), 1);
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_TRUE(cache.Contains("A.png"));
  EXPECT_EQ(cache.GetImageID("A.png"), 1);
  EXPECT_EQ(cache.GetImageID("b.png"), -1);
  EXPECT_EQ(cache.IndexOfId(1), 1);
  EXPECT_NE(cache.GetGraphicBySource("a.png"), nullptr);
  // Null here means only that no graphic is stored yet. The source is in the cache, so a caller
  // that must tell the two apart asks Contains or GetImageID.
  EXPECT_EQ(cache.GetGraphicByID(1), nullptr);
  TpsImageCacheElement e;
  ASSERT_TRUE(cache.FindBySource("a.png", e));
  EXPECT_EQ(e.Id, 0);
  EXPECT_EQ(e.Graphic->Width(), 4);
  EXPECT_FALSE(cache.GetImageByID(7, e));
}

TEST(ImageCache, GetImageOutsideTheElementsRaises) {
  TpsImageCache cache;
  cache.AddImage("a", nullptr, nullptr);
  TpsImageCacheElement e;
  cache.GetImage(0, e);
  EXPECT_EQ(e.Source, "a");
  try {
    // Count() is 1 here, the first index past the end. EXPECT_THROW checks only the exception's
    // type, so the message needs this try block.
    cache.GetImage(cache.Count(), e);
    FAIL();
  } catch (const rtl::EListError& x) {
    EXPECT_EQ(x.Message(), "TpsImageCache.GetImage: List index out of bounds!");
  }
  EXPECT_THROW(cache.GetImage(-1, e), rtl::EListError);
}

TEST(ImageCache, MissingImagesTagsAndGraphicsStoredLater) {
  TpsImageCache cache;
  htmldoc::TpsMarkupTag tag("<img src=\"x.png\" width=\"30\">");
  cache.AddImage("x.png", nullptr, &tag);
  cache.AddImage("y.png", nullptr, nullptr);
  cache.AddImage("z.png", nullptr, nullptr);
  // An element counts as missing while it has no graphic, whether or not a tag was stored with it.
  EXPECT_EQ(cache.GetMissingImageIDs(), (std::vector<Integer>{0, 1, 2}));
  TpsImageCacheElement e;
  cache.GetImageByID(0, e);
  ASSERT_NE(e.Tag, nullptr);
  EXPECT_EQ(e.Tag->GetAttribute("width"), "30");
  cache.SetGraphicByID(0, Picture());
  cache.GetImageByID(0, e);
  EXPECT_EQ(e.Tag, nullptr);  // dropped once a graphic is stored
  auto picture = std::make_unique<vcl::TPicture>();
  // The temporary bitmap is destroyed at the end of this statement, so nothing later may rely on
  // the pointer passed here.
  picture->SetGraphic(Picture(9, 9).get());
  cache.SetPictureByID(1, std::move(picture));
  cache.GetImageByID(1, e);
  ASSERT_TRUE(e.Picture);
  EXPECT_EQ(e.Graphic, e.Picture->Graphic());
  // Id 0 was filled by a graphic and id 1 by a picture; either takes an element off the missing
  // list.
  EXPECT_EQ(cache.GetMissingImageIDs(), (std::vector<Integer>{2}));
  cache.SetGraphicByID(42, Picture());  // unknown: nothing
  // Replacing drops the picture, the reload flag and the variants.
  cache.SetReloadFlag("y.png", true);
  // The flag is set by source and read by id; y.png was the second one added, so its id is 1.
  EXPECT_TRUE(cache.GetReloadFlag(1));
  EXPECT_TRUE(cache.ReplaceGraphic("y.png", Picture(2, 2)));
  cache.GetImageByID(1, e);
  EXPECT_EQ(e.Picture, nullptr);
  EXPECT_EQ(e.Graphic->Width(), 2);
  EXPECT_FALSE(e.ReloadPending);
  EXPECT_FALSE(cache.ReplaceGraphic("none", Picture()));
  EXPECT_EQ(cache.GetSource(2), "z.png");
}

TEST(ImageCache, AFullCacheEvictsTheFirstImageNoLongerShown) {
  TpsImageCache cache;
  for (int i = 0; i < 40; ++i) {
    const AnsiString src = "img" + std::to_string(i);
    cache.AddImage(src, nullptr, nullptr);
    // Adding and removing a use leaves the count at 0 but marks the image as once shown. Without
    // this pair the images would count as never shown, and the cache would grow instead of
    // evicting.
    cache.AddUse(src);
    cache.RemoveUse(src);
  }
  EXPECT_EQ(cache.AddImage("new", nullptr, nullptr), 40);
  EXPECT_EQ(cache.Count(), 40);
  EXPECT_EQ(cache.Capacity(), 40);
  EXPECT_FALSE(cache.Contains("img0"));
  // GetSource takes an index, not an id. Evicting img0 moves the others down by one, so the new
  // element has id 40 but index 39.
  EXPECT_EQ(cache.GetSource(39), "new");
  EXPECT_EQ(cache.GetSource(0), "img1");
}

TEST(ImageCache, AFullCacheOfImagesNeverShownGrows) {
  TpsImageCache cache;
  for (int i = 0; i < 40; ++i) cache.AddImage("img" + std::to_string(i), nullptr, nullptr);
  // One shown now is kept too.
  cache.AddUse("img3");
  // With no use ever ended there is nothing to evict, so the capacity goes from 40 to 41 rather
  // than the add failing.
  EXPECT_EQ(cache.AddImage("new", nullptr, nullptr), 40);
  EXPECT_EQ(cache.Capacity(), 41);
  EXPECT_EQ(cache.Count(), 41);
  EXPECT_TRUE(cache.Contains("img0"));
}

TEST(ImageCache, ResizedVariantsAreAskedForOnceAndCounted) {
  TpsImageCache cache;
  int asked = 0;
  cache.OnRequestResizedGraphic = [&](TpsImageCache*, const AnsiString&, Integer w, Integer h) {
    ++asked;
    return Picture(w, h);
  };
  cache.AddImage("a", Picture(100, 100), nullptr);
  // An unknown source yields null without calling the handler; asked is still 1 after the first
  // real request below.
  EXPECT_EQ(cache.GetResizedGraphic("none", 10, 10), nullptr);
  cache.AddUse("a");
  vcl::TGraphic* first = cache.GetResizedGraphic("a", 50, 40);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Width(), 50);
  EXPECT_EQ(cache.GetResizedGraphic("a", 50, 40), first);
  EXPECT_EQ(asked, 1);
  TpsImageCacheElement e;
  cache.FindBySource("a", e);
  ASSERT_EQ(e.ResizedGraphics->GetCount(), 1);
  EXPECT_EQ(e.ResizedGraphics->GetItem(0)->UseCount, 2);
  // Each GetResizedGraphic counts one use of the variant, even when it returns an existing one, so
  // two requests need two releases.
  cache.ReleaseResizedGraphic("a", 50, 40);
  cache.ReleaseResizedGraphic("a", 50, 40);
  // The element fetched before the releases shows the new count, so its variant list is shared
  // with the cache and not a snapshot.
  EXPECT_EQ(e.ResizedGraphics->GetItem(0)->UseCount, 0);
  // As many variants as uses: the first unused one makes room.
  vcl::TGraphic* second = cache.GetResizedGraphic("a", 20, 20);
  ASSERT_TRUE(second);
  EXPECT_EQ(asked, 2);
  cache.FindBySource("a", e);
  ASSERT_EQ(e.ResizedGraphics->GetCount(), 1);
  EXPECT_EQ(e.ResizedGraphics->GetItem(0)->Width, 20);
}

TEST(ImageCache, DocumentGraphicsListsTheImagesInUse) {
  TpsImageCache cache;
  for (const char* s : {"a", "b", "c", "d"}) cache.AddImage(s, Picture(), nullptr);
  cache.AddUse("b");
  cache.AddUse("c");
  cache.AddUse("d");
  cache.AddUse("d");
  TpsDocumentGraphics graphics(&cache);
  // Image a has no use and is left out; d has two uses but is listed once.
  EXPECT_EQ(graphics.GetCount(), 3);
  TpsDocumentGraphic g;
  graphics.GetGraphic(0, g);
  EXPECT_EQ(g.Source, "b");
  EXPECT_NE(g.Graphic, nullptr);
  // An index past the end raises nothing, unlike GetImage, but it must clear the result: g still
  // holds b from the call before.
  graphics.GetGraphic(5, g);
  EXPECT_EQ(g.Source, "");
  EXPECT_EQ(g.Graphic, nullptr);
  cache.Clear();
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_EQ(graphics.GetCount(), 0);
  // Clear starts the ids again at 0, whereas eviction lets them run on.
  EXPECT_EQ(cache.AddImage("again", nullptr, nullptr), 0);
  cache.DeleteElement(0);
  EXPECT_EQ(cache.Count(), 0);
}

}  // namespace

namespace {

// Pictures of another folder: what no node shows goes; what a node still
// shows stays for that node's release only, and a new element of the same
// source is asked for afresh.
TEST(ImageCache, RetiredPicturesAreNotFoundAndGoWithTheirLastUse) {
  TpsImageCache cache;
  cache.OnRequestResizedGraphic = [](TpsImageCache*, const AnsiString&, Integer w, Integer h) { return Picture(w, h); };
  cache.AddImage("shown.png", Picture(5, 5), nullptr);
  cache.AddImage("unused.png", Picture(), nullptr);
  cache.AddUse("shown.png");
  ASSERT_NE(cache.GetResizedGraphic("shown.png", 2, 2), nullptr);
  cache.Retire();
  // The count still includes the retired element, although no lookup by source finds it.
  EXPECT_EQ(cache.Count(), 1);
  EXPECT_FALSE(cache.Contains("shown.png"));
  EXPECT_FALSE(cache.Contains("unused.png"));
  EXPECT_EQ(cache.GetGraphicBySource("shown.png"), nullptr);

  // The next page's picture of the same name is a new, missing element.
  const Integer fresh = cache.AddImage("shown.png", nullptr, nullptr);
  EXPECT_GE(fresh, 0);
  EXPECT_EQ(cache.GetMissingImageIDs(), std::vector<Integer>{fresh});
  // The old node releases what it counted: the retired element, not the new one.
  cache.ReleaseResizedGraphic("shown.png", 2, 2);
  // This last use takes the retired element away, bringing the count from 2 back to 1.
  cache.RemoveUse("shown.png");
  EXPECT_EQ(cache.Count(), 1);
  TpsImageCacheElement e;
  ASSERT_TRUE(cache.FindBySource("shown.png", e));
  EXPECT_EQ(e.Id, fresh);
  EXPECT_EQ(e.UseCount, 0);
  // The new element counts its own uses from here.
  cache.AddUse("shown.png");
  cache.RemoveUse("shown.png");
  ASSERT_TRUE(cache.FindBySource("shown.png", e));
  EXPECT_EQ(e.UseCount, 0);
  // The highest count stays at 1 after the use has ended, which tells an image once shown from one
  // never shown.
  EXPECT_EQ(e.MaxUseCount, 1);
}

}  // namespace
