// Module tags from the Insert panel's palette land where the caret is: at
// the start of the page, in the middle of a paragraph and in a table cell,
// one after another in one session, a tag without parameters and one whose
// parameter dialog is answered; the caret is put there by a click, the
// panel is pinned beside the page by its pin and the tag clicked on it, as
// a user does. The saved page holds each tag at its place.
#include <gtest/gtest.h>

#include "RealWindowRig.h"
#include "core/forms/CustTagEditU.h"
#include "vcl/StdCtrls.h"

using namespace idetest;

TEST(PaletteTags, ATagLandsAtTheCaretAtTheStartInAParagraphAndInACell) {
  struct Row {
    const char* place;
    const char* text;  // the caret goes to its start or end
    bool atEnd;
    const char* tag;   // the palette's caption
    bool dialog;       // the tag asks for its parameters (answered with Ok)
  };
  const Row rows[] = {
      {"start", "first", false, "Else", false},
      {"paragraph", "second", true, "PIN X", true},
      {"cell", "one", true, "EndIF", false},
  };
  RealWindow w;
  ASSERT_EQ(w.Problem(), "");
  const std::string page =
      w.OpenPage("palette.htm",
                 "<html><head><title>Tags</title></head><body><p>first paragraph</p><p>second here</p>"
                 "<table><tr><td>cell one</td><td>cell two</td></tr></table><p>last words</p></body></html>");
  w.PinToolPanel(w.Form()->insertPanel);
  w.Shot("pinned");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.place);
    w.ClickText(row.text, row.atEnd);
    w.Shot(std::string(row.place) + "-caret");
    if (!row.dialog) {
      w.ClickPaletteItem(row.tag);
    } else {
      const bool answered = w.AnswerModalForm(
          "frmCustTagEdit", [&] { w.ClickPaletteItem(row.tag); },
          [&](vcl::TCustomForm* form) {
            w.Shot(std::string(row.place) + "-dialog");
            w.Input().Click(dynamic_cast<core::TfrmCustTagEdit*>(form)->OkButt->Widget());
          });
      EXPECT_TRUE(answered) << "no parameter dialog for " << row.tag;
    }
    w.Shot(std::string(row.place) + "-inserted");
  }
  w.ClickCommand(w.Form()->SaveAct);
  EXPECT_EQ(FlatBody(Slurp(page)),
            "<p> <!--(ELSE)-->first paragraph </p> <p> second<!--(PIN 1)--> here </p> "
            "<table> <tr> <td> cell one<!--(ENDIF)--> </td> <td> cell two </td> </tr> </table> <p> last words </p>");
}
