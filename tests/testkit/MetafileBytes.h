/*
 * Builds metafile images in memory as byte strings, without calling any graphics API. Both writers
 * work alike: the drawing methods lay out their parameters with PutLe and end in Raw, which puts
 * the record's size and type in front and appends the result to records_. Calls chain, and their
 * order is the playing order. Bytes() computes the headers from what has gathered so far and
 * changes nothing, so it can be called again after more records. The two formats differ in units:
 * the 16-bit one counts sizes in words and mostly stores parameters last to first, the 32-bit one
 * counts bytes and stores them in natural order.
 */
#pragma once
// Windows metafiles (.wmf) and enhanced metafiles (.emf) written record by
// record, for tests that read and draw them. Each writer appends records;
// Bytes() gives the whole file with its headers and the closing record.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace testkit {

// Appends the low bytes of v, least significant first, and drops the rest: 0x020B in 2 bytes
// becomes 0B 02. A negative number cast to an unsigned type keeps its two's complement form, so -1
// in 2 bytes is FF FF. At most 8 bytes can be asked for, as the shift must stay below 64.
inline void PutLe(std::string& s, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A COLORREF: 0x00BBGGRR.
constexpr uint32_t ColorRef(int r, int g, int b) {
  return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}

// A bottom-up 24-bit device-independent bitmap (header and pixels) of
// w x h, rows[y][x] as 0xRRGGBB from the top row down.
inline std::string Dib24(const std::vector<std::vector<uint32_t>>& rows) {
  // The first row sets the width, and the pixel loop reads that many entries from every row, so no
  // row may be shorter. No rows at all give a bare 40-byte header of size 0 x 0.
  const int h = static_cast<int>(rows.size()), w = h ? static_cast<int>(rows[0].size()) : 0;
  // Rows in a bitmap are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and a stride of
  // 12, while 4 pixels take exactly 12.
  const int stride = (w * 3 + 3) / 4 * 4;
  std::string s;
  PutLe(s, 40, 4);
  PutLe(s, static_cast<uint32_t>(w), 4);
  // A positive height is what marks the rows as bottom-up, so it has to agree with the loop below
  // that starts at the last row.
  PutLe(s, static_cast<uint32_t>(h), 4);
  PutLe(s, 1, 2);
  PutLe(s, 24, 2);
  PutLe(s, 0, 4);
  PutLe(s, static_cast<uint32_t>(stride * h), 4);
  PutLe(s, 3780, 4);
  PutLe(s, 3780, 4);
  PutLe(s, 0, 4);
  PutLe(s, 0, 4);
  for (int y = h - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < w; ++x) {
      const uint32_t c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
      // Pixels are stored blue, green, red. The input has blue in its low byte, the reverse of a
      // ColorRef, so the two kinds of colour value cannot be exchanged.
      row += static_cast<char>(c & 0xFF);
      row += static_cast<char>((c >> 8) & 0xFF);
      row += static_cast<char>((c >> 16) & 0xFF);
    }
    row.resize(static_cast<size_t>(stride), '\0');
    s += row;
  }
  return s;
}

// Gathers 16-bit records and wraps them in Bytes(). Created objects carry no index in their
// records: a player gives each the lowest free slot of its table, so the numbers for Select and
// Delete follow from the order of creations and deletions.
class WmfWriter {
 public:
  // A placeable file: its bounding box in logical units and the units per
  // inch.
  void Placeable(int16_t left, int16_t top, int16_t right, int16_t bottom, uint16_t inch) {
    placeable_ = true;
    box_[0] = left;
    box_[1] = top;
    box_[2] = right;
    box_[3] = bottom;
    inch_ = inch;
  }

  // A record of 16-bit parameter words (in the file's order).
  WmfWriter& Record(uint16_t function, std::initializer_list<int> words) {
    std::string params;
    // The cast keeps the low 16 bits, so negative coordinates and a relative RestoreDC(-1) come
    // out as signed words.
    for (int w : words) PutLe(params, static_cast<uint16_t>(w), 2);
    return Raw(function, params);
  }
  // A record with these parameter bytes (padded to whole words).
  WmfWriter& Raw(uint16_t function, std::string params) {
    // Padding comes before the size is taken, since the size is in whole words. It includes the 3
    // words of the size and function fields: SetWindowOrg has 4 parameter bytes and gives 3 + 2 =
    // 5.
    if (params.size() % 2) params += '\0';
    std::string r;
    PutLe(r, 3 + params.size() / 2, 4);
    PutLe(r, function, 2);
    records_ += r + params;
    maxRecord_ = std::max<size_t>(maxRecord_, 3 + params.size() / 2);
    return *this;
  }
  static std::string Color(uint32_t c) {
    std::string s;
    PutLe(s, c, 4);
    return s;
  }

  // The parameters go in last to first, y before x here and bottom, right, top, left for the boxes
  // below, as the format stores them.
  WmfWriter& SetWindowOrg(int x, int y) { return Record(0x020B, {y, x}); }
  WmfWriter& SetWindowExt(int x, int y) { return Record(0x020C, {y, x}); }
  WmfWriter& SetMapMode(int mode) { return Record(0x0103, {mode}); }
  WmfWriter& SetBkMode(int mode) { return Record(0x0102, {mode}); }
  WmfWriter& SetTextColor(uint32_t c) { return Raw(0x0209, Color(c)); }
  WmfWriter& SetPolyFillMode(int mode) { return Record(0x0106, {mode}); }
  // style 0 solid, 5 null.
  WmfWriter& CreatePen(int style, int width, uint32_t c) {
    std::string p;
    PutLe(p, static_cast<uint16_t>(style), 2);
    PutLe(p, static_cast<uint16_t>(width), 2);
    // The pen's width is stored as a point; only its x counts, and y is filler that keeps the
    // colour at its place.
    PutLe(p, 0, 2);
    return Raw(0x02FA, p + Color(c));
  }
  // style 0 solid, 1 null.
  WmfWriter& CreateBrush(int style, uint32_t c) {
    std::string p;
    PutLe(p, static_cast<uint16_t>(style), 2);
    p += Color(c);
    PutLe(p, 0, 2);
    return Raw(0x02FC, p);
  }
  WmfWriter& CreateFont(int height, int weight, const std::string& face) {
    std::string p;
    PutLe(p, static_cast<uint16_t>(height), 2);
    PutLe(p, 0, 2);  // width
    PutLe(p, 0, 2);  // escapement
    PutLe(p, 0, 2);  // orientation
    PutLe(p, static_cast<uint16_t>(weight), 2);
    p += std::string(8, '\0');  // italic .. pitch and family
    p += face;
    p += '\0';
    return Raw(0x02FB, p);
  }
  WmfWriter& Select(int index) { return Record(0x012D, {index}); }
  WmfWriter& Delete(int index) { return Record(0x01F0, {index}); }
  WmfWriter& MoveTo(int x, int y) { return Record(0x0214, {y, x}); }
  WmfWriter& LineTo(int x, int y) { return Record(0x0213, {y, x}); }
  WmfWriter& Rectangle(int l, int t, int r, int b) { return Record(0x041B, {b, r, t, l}); }
  WmfWriter& Ellipse(int l, int t, int r, int b) { return Record(0x0418, {b, r, t, l}); }
  WmfWriter& RoundRect(int l, int t, int r, int b, int w, int h) { return Record(0x061C, {h, w, b, r, t, l}); }
  WmfWriter& Poly(uint16_t function, const std::vector<std::pair<int, int>>& points, int count = -1) {
    std::string p;
    // A count of zero or more is written as given, even if it disagrees with the points. The
    // record's size still follows the bytes really there, so a test can make a record whose count
    // claims too much or too little.
    PutLe(p, static_cast<uint16_t>(count < 0 ? static_cast<int>(points.size()) : count), 2);
    for (auto [x, y] : points) {
      PutLe(p, static_cast<uint16_t>(x), 2);
      PutLe(p, static_cast<uint16_t>(y), 2);
    }
    return Raw(function, p);
  }
  WmfWriter& Polygon(const std::vector<std::pair<int, int>>& points) { return Poly(0x0324, points); }
  WmfWriter& Polyline(const std::vector<std::pair<int, int>>& points) { return Poly(0x0325, points); }
  WmfWriter& PolyPolygon(const std::vector<std::vector<std::pair<int, int>>>& polys) {
    std::string p;
    PutLe(p, static_cast<uint16_t>(polys.size()), 2);
    // All the counts come before the first point, hence two passes. Two triangles give 2, 3, 3 and
    // then six points: 30 bytes, a record of 18 words.
    for (const auto& poly : polys) PutLe(p, static_cast<uint16_t>(poly.size()), 2);
    for (const auto& poly : polys)
      for (auto [x, y] : poly) {
        PutLe(p, static_cast<uint16_t>(x), 2);
        PutLe(p, static_cast<uint16_t>(y), 2);
      }
    return Raw(0x0538, p);
  }
  WmfWriter& TextOut(int x, int y, const std::string& text) {
    std::string p;
    PutLe(p, static_cast<uint16_t>(text.size()), 2);
    p += text;
    // The text is padded here because y and x follow it and must start on a word; the padding in
    // Raw would come only after them. The count above stays the unpadded length, 3 for "abc".
    if (text.size() % 2) p += '\0';
    PutLe(p, static_cast<uint16_t>(y), 2);
    PutLe(p, static_cast<uint16_t>(x), 2);
    return Raw(0x0521, p);
  }
  WmfWriter& SaveDC() { return Record(0x001E, {}); }
  WmfWriter& RestoreDC(int n) { return Record(0x0127, {n}); }
  // StretchDIB: the bitmap's source rectangle onto the destination.
  WmfWriter& StretchDib(int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh, const std::string& dib) {
    std::string p;
    PutLe(p, 0x00CC0020, 4);  // SRCCOPY
    // Again last to first: the leading 0 says that the colour table holds RGB values, then come
    // the source's height, width, y and x and the destination's in the same order.
    for (int w : {0, sh, sw, sy, sx, dh, dw, dy, dx}) PutLe(p, static_cast<uint16_t>(w), 2);
    return Raw(0x0F43, p + dib);
  }

  // The object count goes into the header as given and is not derived from the Create calls, so a
  // test that keeps more than 8 objects at once passes its own number.
  std::string Bytes(int objects = 8) const {
    std::string s;
    if (placeable_) {
      std::string h;
      PutLe(h, 0x9AC6CDD7, 4);
      PutLe(h, 0, 2);
      for (int16_t v : box_) PutLe(h, static_cast<uint16_t>(v), 2);
      PutLe(h, inch_, 2);
      PutLe(h, 0, 4);
      // The checksum is the XOR of the ten 16-bit words before it (20 bytes). The bytes pass
      // through uint8_t because a negative char would otherwise spread its sign over the high
      // byte.
      uint16_t sum = 0;
      for (size_t i = 0; i < h.size(); i += 2)
        sum ^= static_cast<uint16_t>(static_cast<uint8_t>(h[i]) | (static_cast<uint8_t>(h[i + 1]) << 8));
      PutLe(h, sum, 2);
      s += h;
    }
    // The explicit length is needed because the text holds zero bytes; without it the string would
    // end after the first one. It is a record of 3 words with function 0.
    const std::string eof = std::string("\x03\x00\x00\x00\x00\x00", 6);
    PutLe(s, 1, 2);       // in memory
    PutLe(s, 9, 2);       // header words
    PutLe(s, 0x0300, 2);  // version
    // The file size in words covers the 9-word header, the records and the closing record, but not
    // the placeable header. With no records it is 9 + 3 = 12.
    PutLe(s, 9 + (records_.size() + eof.size()) / 2, 4);
    PutLe(s, static_cast<uint16_t>(objects), 2);
    PutLe(s, maxRecord_, 4);
    PutLe(s, 0, 2);
    return s + records_ + eof;
  }

 private:
  bool placeable_ = false;
  int16_t box_[4] = {0, 0, 0, 0};
  uint16_t inch_ = 0;
  std::string records_;
  // Starts at 3 because the closing record, which does not pass through Raw, is that long.
  size_t maxRecord_ = 3;
};

// Gathers 32-bit records and counts them for the header. Unlike in WmfWriter, the records that
// create objects name their own index, which Select and Delete then use; index 0 belongs to the
// metafile itself.
class EmfWriter {
 public:
  // The frame in hundredths of a millimetre; the reference device's size
  // in pixels and millimetres (96 per inch unless given).
  EmfWriter(int frameRight, int frameBottom, int deviceW = 960, int deviceH = 960, int mmW = 254, int mmH = 254)
      : frame_{0, 0, frameRight, frameBottom}, device_{deviceW, deviceH}, mm_{mmW, mmH} {}

  EmfWriter& Record(uint32_t type, std::initializer_list<int64_t> values) {
    std::string p;
    // Values come as 64-bit numbers so that signed coordinates and unsigned colours fit one list;
    // the low 4 bytes are written.
    for (int64_t v : values) PutLe(p, static_cast<uint64_t>(v), 4);
    return Raw(type, p);
  }
  EmfWriter& Raw(uint32_t type, std::string params, int64_t size = -1) {
    while (params.size() % 4) params += '\0';
    std::string r;
    PutLe(r, type, 4);
    // The size is in bytes and includes the 8 of type and size, so two 32-bit values give 16. A
    // size passed in replaces only the number written, not the data, which lets a test make a
    // record that lies about its length.
    PutLe(r, static_cast<uint64_t>(size < 0 ? static_cast<int64_t>(8 + params.size()) : size), 4);
    records_ += r + params;
    ++count_;
    return *this;
  }

  EmfWriter& SetMapMode(int mode) { return Record(17, {mode}); }
  EmfWriter& SetWindowExt(int x, int y) { return Record(9, {x, y}); }
  EmfWriter& SetWindowOrg(int x, int y) { return Record(10, {x, y}); }
  EmfWriter& SetViewportExt(int x, int y) { return Record(11, {x, y}); }
  EmfWriter& SetViewportOrg(int x, int y) { return Record(12, {x, y}); }
  EmfWriter& SetBkMode(int mode) { return Record(18, {mode}); }
  EmfWriter& SetTextColor(uint32_t c) { return Record(24, {c}); }
  // The header built by Bytes() declares 16 handles, slot 0 included, so indexes from 1 to 15
  // agree with it.
  EmfWriter& CreatePen(int index, int style, int width, uint32_t c) { return Record(38, {index, style, width, 0, c}); }
  EmfWriter& CreateBrush(int index, int style, uint32_t c) { return Record(39, {index, style, c, 0}); }
  EmfWriter& Select(int64_t index) { return Record(37, {index}); }
  EmfWriter& Delete(int index) { return Record(40, {index}); }
  EmfWriter& MoveTo(int x, int y) { return Record(27, {x, y}); }
  EmfWriter& LineTo(int x, int y) { return Record(54, {x, y}); }
  EmfWriter& Rectangle(int l, int t, int r, int b) { return Record(43, {l, t, r, b}); }
  EmfWriter& Ellipse(int l, int t, int r, int b) { return Record(42, {l, t, r, b}); }
  EmfWriter& SaveDC() { return Record(33, {}); }
  EmfWriter& RestoreDC(int n) { return Record(34, {n}); }
  // Polygon16 (86), Polyline16 (87), PolyBezier16 (85), PolyBezierTo16
  // (88); count defaults to the points given.
  EmfWriter& Poly16(uint32_t type, const std::vector<std::pair<int, int>>& points, int64_t count = -1) {
    std::string p(16, '\0');  // bounds
    // As in WmfWriter::Poly, a given count is written unchecked; a negative one stands for the
    // number of points.
    PutLe(p, static_cast<uint64_t>(count < 0 ? static_cast<int64_t>(points.size()) : count), 4);
    for (auto [x, y] : points) {
      PutLe(p, static_cast<uint16_t>(x), 2);
      PutLe(p, static_cast<uint16_t>(y), 2);
    }
    return Raw(type, p);
  }
  // Polygon (3), Polyline (4) with 32-bit points.
  EmfWriter& Poly32(uint32_t type, const std::vector<std::pair<int, int>>& points) {
    std::string p(16, '\0');
    PutLe(p, points.size(), 4);
    for (auto [x, y] : points) {
      PutLe(p, static_cast<uint32_t>(x), 4);
      PutLe(p, static_cast<uint32_t>(y), 4);
    }
    return Raw(type, p);
  }
  // PolyPolygon16 with the counts as given (they may claim more than there is).
  EmfWriter& PolyPolygon16(const std::vector<std::vector<std::pair<int, int>>>& polys,
                           std::vector<uint32_t> counts = {}) {
    std::string p(16, '\0');
    // The total is that of the points really written, even when the counts given claim something
    // else. An empty list of counts is the same as none given.
    size_t total = 0;
    for (const auto& poly : polys) total += poly.size();
    if (counts.empty())
      for (const auto& poly : polys) counts.push_back(static_cast<uint32_t>(poly.size()));
    PutLe(p, counts.size(), 4);
    PutLe(p, total, 4);
    for (uint32_t c : counts) PutLe(p, c, 4);
    for (const auto& poly : polys)
      for (auto [x, y] : poly) {
        PutLe(p, static_cast<uint16_t>(x), 2);
        PutLe(p, static_cast<uint16_t>(y), 2);
      }
    return Raw(91, p);
  }
  EmfWriter& CreateFont(int index, int height, int weight, const std::u16string& face) {
    std::string p;
    PutLe(p, static_cast<uint32_t>(index), 4);
    PutLe(p, static_cast<uint32_t>(height), 4);
    PutLe(p, 0, 4);
    PutLe(p, 0, 4);
    PutLe(p, 0, 4);
    PutLe(p, static_cast<uint32_t>(weight), 4);
    p += std::string(8, '\0');
    std::u16string name = face;
    // The face name is a fixed field of 32 UTF-16 units: a shorter name is filled with zeros, a
    // longer one is cut and then has no closing zero.
    name.resize(32, u'\0');
    for (char16_t c : name) PutLe(p, c, 2);
    return Raw(82, p);
  }
  // ExtTextOutW at (x, y); nChars is the count the record claims.
  EmfWriter& TextOut(int x, int y, const std::u16string& text, int64_t nChars = -1) {
    std::string p(16, '\0');   // bounds
    PutLe(p, 1, 4);            // graphics mode
    PutLe(p, 0, 4);            // scales
    PutLe(p, 0, 4);
    PutLe(p, static_cast<uint32_t>(x), 4);
    PutLe(p, static_cast<uint32_t>(y), 4);
    PutLe(p, static_cast<uint64_t>(nChars < 0 ? static_cast<int64_t>(text.size()) : nChars), 4);
    // Offsets count from the start of the record: 8 bytes of type and size plus 68 of fixed fields
    // make 76. A field added or removed here would have to change this number.
    PutLe(p, 76, 4);  // the string right after this fixed part
    PutLe(p, 0, 4);   // options
    p += std::string(16, '\0');
    PutLe(p, 0, 4);   // no advances
    for (char16_t c : text) PutLe(p, c, 2);
    return Raw(84, p);
  }
  // StretchDIBits of a whole bitmap (header and pixels as Dib24 gives).
  EmfWriter& StretchDib(int dx, int dy, int dw, int dh, int sw, int sh, const std::string& dib) {
    std::string p(16, '\0');
    for (int v : {dx, dy, 0, 0, sw, sh}) PutLe(p, static_cast<uint32_t>(v), 4);
    // The bitmap's header starts after 8 bytes of type and size and 72 of fixed fields, and its
    // pixels 40 bytes later. The dib must hold at least those 40 bytes, or the pixel size below
    // wraps around.
    const uint32_t offBmi = 80, cbBmi = 40;
    PutLe(p, offBmi, 4);
    PutLe(p, cbBmi, 4);
    PutLe(p, offBmi + cbBmi, 4);
    PutLe(p, dib.size() - cbBmi, 4);
    PutLe(p, 0, 4);           // RGB colours
    PutLe(p, 0x00CC0020, 4);  // SRCCOPY
    // The destination's size comes last in this record, apart from its position at the front.
    PutLe(p, static_cast<uint32_t>(dw), 4);
    PutLe(p, static_cast<uint32_t>(dh), 4);
    return Raw(81, p + dib);
  }

  std::string Bytes() const {
    std::string eof;
    PutLe(eof, 14, 4);
    PutLe(eof, 20, 4);
    PutLe(eof, 0, 4);
    PutLe(eof, 16, 4);
    // The closing record repeats its size of 20 as its last field, so that a reader can find it
    // from the end of the file.
    PutLe(eof, 20, 4);
    std::string h;
    PutLe(h, 1, 4);
    // The header's own size, which has to match the fields written below up to the device's
    // millimetres.
    PutLe(h, 88, 4);
    for (int v : {0, 0, 0, 0}) PutLe(h, static_cast<uint32_t>(v), 4);  // bounds
    // With the default device, 960 pixels over 254 mm, a frame of 2540 (25.4 mm) is 96 pixels
    // wide.
    for (int v : frame_) PutLe(h, static_cast<uint32_t>(v), 4);
    h += " EMF";
    PutLe(h, 0x10000, 4);
    PutLe(h, 88 + records_.size() + eof.size(), 4);
    // Raw counts only the records added through it; the 2 are the header and the closing record.
    PutLe(h, count_ + 2, 4);
    PutLe(h, 16, 2);  // handles
    PutLe(h, 0, 2);
    PutLe(h, 0, 4);
    PutLe(h, 0, 4);
    PutLe(h, 0, 4);
    PutLe(h, static_cast<uint32_t>(device_[0]), 4);
    PutLe(h, static_cast<uint32_t>(device_[1]), 4);
    PutLe(h, static_cast<uint32_t>(mm_[0]), 4);
    PutLe(h, static_cast<uint32_t>(mm_[1]), 4);
    return h + records_ + eof;
  }

 private:
  int frame_[4];
  int device_[2];
  int mm_[2];
  std::string records_;
  uint32_t count_ = 0;
};

}  // namespace testkit
