// Drawing checked as a table: each case draws on a fresh canvas, then the
// listed pixels must hold the listed colours.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <vector>

#include "vcl/Graphics.h"

namespace testkit {

struct Px {
  vcl::Integer x, y;
  vcl::TColor color;
};

struct PixelCase {
  const char* name;
  std::function<void(vcl::TCanvas*)> draw;
  std::vector<Px> expect;
};

// `fresh` gives each case a new canvas, or a bitmap that holds one, owned
// while its pixels are read; `beforeReading` undoes what would hide pixels
// from reading.
template <class Fresh>
void CheckPixelCases(const std::vector<PixelCase>& cases, Fresh fresh,
                     const std::function<void(vcl::TCanvas*)>& beforeReading = {}) {
  for (const PixelCase& k : cases) {
    SCOPED_TRACE(k.name);
    auto surface = fresh();
    vcl::TCanvas* canvas = nullptr;
    if constexpr (std::is_base_of_v<vcl::TCanvas, std::remove_pointer_t<decltype(surface.get())>>)
      canvas = surface.get();
    else
      canvas = surface->Canvas();
    k.draw(canvas);
    if (beforeReading) beforeReading(canvas);
    for (const Px& p : k.expect)
      EXPECT_EQ(canvas->Pixels(p.x, p.y), p.color) << "at " << p.x << "," << p.y << " of " << k.name;
  }
}

}  // namespace testkit
