#pragma once
// The generated page the parse and the open are measured on at sizes from
// 0.5 to 8 MB: the same bytes for a size in every program.
#include <cstddef>
#include <string>

namespace bench {

// A generated page of about aBytes: paragraphs with bold words and module
// tags, a table every tenth block, a picture every fifteenth; the kind of
// page the program opens.
inline std::string MixedPage(size_t aBytes) {
  static const char* const kWords[] = {"module", "reading", "sensor", "temperature", "value",  "the",
                                       "page",   "shows",   "network", "address",    "and",    "every",
                                       "minute", "input",   "output",  "relay",      "switches", "when"};
  unsigned seed = 7;
  const auto sentence = [&](int aWords) {
    std::string out;
    for (int i = 0; i < aWords; ++i) {
      seed = seed * 1103515245u + 12345u;
      if (i) out += ' ';
      out += kWords[(seed >> 16) % (sizeof kWords / sizeof *kWords)];
    }
    return out;
  };
  std::string page = "<html><head><title>Mixed page</title></head><body>\n<h1>Readings</h1>\n";
  for (int block = 1; page.size() < aBytes; ++block) {
    if (block % 25 == 1) page += "<h2>" + sentence(4) + "</h2>\n";
    page += "<p>" + sentence(20) + " <b>" + sentence(3) + "</b> <!--(READ TEMPC" + std::to_string(block % 4) +
            ")--> &deg;C " + sentence(12) + "</p>\n";
    if (block % 10 == 0) {
      page += "<table border=\"1\">\n";
      for (int r = 0; r < 4; ++r) {
        page += "<tr>";
        for (int c = 0; c < 3; ++c) page += "<td>" + sentence(2) + " <!--(PIN " + std::to_string(c) + ")--></td>";
        page += "</tr>\n";
      }
      page += "</table>\n";
    }
    if (block % 15 == 0) page += "<p><img src=\"pic.bmp\" width=\"16\" height=\"16\" alt=\"pic\"> " + sentence(5) + "</p>\n";
  }
  return page + "</body></html>\n";
}

}  // namespace bench
