#pragma once
// Whole pages from a grammar of real tags, each input byte picking the next
// piece: heads with and without their closing tags, DOCTYPEs, meta and
// link tags, paragraphs and items left open, tables, pre blocks with inline
// elements and line breaks, pictures with empty alt texts, empty elements
// holding only an id, module tags, stray and crossed closing tags. The
// page-save fuzz target and the editor's page-trip test share it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace htmledittest {

inline const char* const kPageHeads[] = {
    "<html><head><title>T</title></head>",
    "<html><head><title>Pins</title>",
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>T</title></head>",
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<HTML><HEAD><TITLE>Old</TITLE></HEAD>",
    "<html><head><title>T</title></head><meta name=\"readonly\" content=\"false\">",
    "<html><head><style>p { color: red }</style><link rel=\"help\" href=\"h.htm\"></head>",
    "",
};

inline const char* const kPagePieces[] = {
    "<p>", "</p>", "<P>", "</P>", "text ", "more text", " ", "\n", "<br>", "<BR>", "<br />", "</br>",
    "<b>", "</b>", "<i>", "</i>", "<span>", "</span>", "<span id=\"s\">", "<a id=\"t\"></a>", "<a name=\"n\"></a>",
    "<a href=\"#t\">", "</a>", "<img src=\"x.png\" alt=\"\">", "<img src=\"y.png\" alt=\"Y\" />",
    "<ul>", "</ul>", "<ol>", "</ol>", "<li>", "</li>", "<table>", "</table>", "<tr>", "</tr>", "<td>", "</td>",
    "<th>", "<h1>", "</h1>", "<h2>", "</h2>", "<div>", "</div>", "<blockquote>", "</blockquote>",
    "<pre>", "</pre>", "<pre><span></span><span class=\"k\">Key</span>: v\n<span class=\"k\">Other</span>\n</pre>",
    "<dl><dt><a id=\"d\"></a>Term</dt><dd>Text</dd></dl>", "<center>", "</center>", "<font color=red>",
    "</font>", "<!--(READ TEMPC0)-->", "<!--(PIN 3)-->", "<!-- a comment -->", "&nbsp;", "&amp;", "&lt;",
    "<input type=text name=q>", "<form action=x>", "</form>", "<script>var a = 1 < 2;</script>", "\t",
};

// The body's content stands in a division, as the main window's marker
// divisions hold it.
inline std::string PageFrom(const uint8_t* aData, size_t aSize) {
  std::string page = kPageHeads[aData[0] % (sizeof kPageHeads / sizeof kPageHeads[0])];
  page += aData[0] & 0x80 ? "<BODY BGCOLOR=white><div id=\"body\">" : "<body><div id=\"body\">";
  for (size_t i = 1; i < aSize; ++i) page += kPagePieces[aData[i] % (sizeof kPagePieces / sizeof kPagePieces[0])];
  page += "</div id=\"body-end\">";
  if (aSize % 3 != 0) page += "</body></html>";
  return page;
}

}  // namespace htmledittest
