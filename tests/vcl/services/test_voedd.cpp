// The drag-and-drop service: what a drag out offers and serves, how a
// foreign object is read, the effect a target chooses, the in-process
// session, and another program's drag reaching a registered window through
// Qt's own drag events.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <functional>

#include <memory>
#include <string>
#include <vector>

#include "rtl/Exceptions.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"
#include "vcl/Voedd.h"

using namespace vcl;

namespace {

// Takes the whole list with one Next call for up to eight entries and keeps the order, which the
// tests compare. Next's own result is not checked, since a list shorter than eight ends early; got
// tells how many entries are filled.
std::vector<TClipboardFormat> Listed(IDataObject& data) {
  std::shared_ptr<IEnumFormatEtc> en;
  EXPECT_EQ(data.EnumFormatEtc(DATADIR_GET, en), S_OK);
  std::vector<TClipboardFormat> out;
  TFormatEtc f[8];
  Cardinal got = 0;
  en->Next(8, f, &got);
  for (Cardinal i = 0; i < got; ++i) out.push_back(f[i].cfFormat);
  return out;
}

// A target that writes down what reaches it.
class TRecordingTarget : public TVOEDropTarget {
 public:
  // One string per callback, in call order, with the payload after the callback's own word.
  // Comparing the whole vector therefore also catches a callback that came twice, too early or not
  // at all.
  std::vector<std::string> log;
  bool refuseMoves = false;

 protected:
  void TextDropped(TPoint, const AnsiString& t) override { log.push_back("text " + t); }
  void CellStreamDropped(TPoint, const std::string& s) override { log.push_back("cells " + s); }
  void ColumnDropped(TPoint, Integer c) override { log.push_back("column " + std::to_string(c)); }
  void RichTextDropped(TPoint, const AnsiString& t) override { log.push_back("rtf " + t); }
  void FilesDropped(TPoint, const std::vector<AnsiString>& files) override {
    std::string s = "files";
    for (const auto& f : files) s += " " + f;
    log.push_back(s);
  }
  void URLDropped(TPoint, const AnsiString& u) override { log.push_back("url " + u); }
  // Takes permission away but never grants it, so an allow that arrives false stays false. The log
  // line is written from the final value: "over refused" can come from refuseMoves or from the
  // caller.
  void DragMoved(TPoint, bool& allow, TDropFormats) override {
    if (refuseMoves) allow = false;
    log.push_back(allow ? "over" : "over refused");
  }
  void DragEntered() override { log.push_back("enter"); }
  void DragLeft() override { log.push_back("leave"); }
};

// Writes down the source's side of a drag, so that the order of polls, effects and the end can be
// checked against the script's steps.
class TRecordingSource : public TVOEDropSource {
 public:
  std::vector<std::string> log;

 protected:
  void DragEnded() override { log.push_back("ended"); }
  void EffectChanged(Integer e) override { log.push_back("effect " + std::to_string(e)); }
  void DragPolled() override { log.push_back("poll"); }
};

// A shown form with one registered panel, which gives the scripts a place that takes drops and a
// place beside it that does not. The registration lasts as long as the struct.
struct TDropWindows {
  TForm* form;
  TPanel* panel;
  // Shared with the registration, so a test can read the log and change refuseMoves while the
  // panel is registered.
  std::shared_ptr<TRecordingTarget> target = std::make_shared<TRecordingTarget>();
  TDropWindows() {
    form = new TForm(Application, 0);
    form->SetBounds(40, 40, 300, 200);
    panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(10, 10, 200, 100);
    form->Show();
    EXPECT_EQ(RegisterDragDrop(panel, target), S_OK);
  }
  ~TDropWindows() {
    // Revoked before the form goes, while the panel pointer that names the registration still
    // points to a live panel.
    RevokeDragDrop(panel);
    Free(form);
  }
  TPoint Inside() const { return panel->ClientToScreen({20, 20}); }
  // The panel covers 10 to 210 across and 10 to 110 down, so (250, 150) is on the form but past
  // the panel's right and bottom edges.
  TPoint Outside() const { return form->ClientToScreen({250, 150}); }
};

}  // namespace

TEST(DragDropSource, OffersAndServesItsFormats) {
  SetOleRichTextEnabled(false);
  // The length is given because cell data is raw bytes, not a terminated string. The served block
  // puts a four-byte count, low byte first, before these four bytes, which makes eight.
  auto cells = std::make_shared<const std::string>("\x01\x02zz", 4);
  // The -1 stands for no column. The list then ends with the cells format, while the object below,
  // with column 3 and no cells, ends with the column format.
  TSourceDataObject text("a\tb", "{\\rtf1 x}", -1, cells);
  // Rich text is listed although the switch is off here. Listing and serving are separate: the
  // cases below show that the same object refuses the format until the switch is on.
  EXPECT_EQ(Listed(text), (std::vector<TClipboardFormat>{CF_TEXT, CF_UNICODETEXT, CF_RICHTEXT(), CF_GRIDCELLS()}));
  TSourceDataObject column("", "", 3, nullptr);
  EXPECT_EQ(Listed(column), (std::vector<TClipboardFormat>{CF_TEXT, CF_UNICODETEXT, CF_RICHTEXT(), CF_GRIDCOLUMN()}));

  struct Case {
    IDataObject* object;
    TClipboardFormat format;
    bool rtf;
    HRESULT query;
    // The exact bytes expected, terminators included: "a", tab, "b" is 4 bytes as CF_TEXT and 8 as
    // CF_UNICODETEXT. It is not looked at when the query is to fail.
    std::string block;
  } cases[] = {
      {&text, CF_TEXT, false, S_OK, std::string("a\tb\0", 4)},
      {&text, CF_UNICODETEXT, false, S_OK, std::string("a\0\t\0b\0\0\0", 8)},
      {&text, CF_RICHTEXT(), false, DV_E_FORMATETC, ""},
      {&text, CF_RICHTEXT(), true, S_OK, std::string("{\\rtf1 x}\0", 10)},
      {&text, CF_GRIDCELLS(), false, S_OK, std::string("\x04\0\0\0\x01\x02zz", 8)},
      {&text, CF_GRIDCOLUMN(), false, DV_E_FORMATETC, ""},
      {&column, CF_GRIDCOLUMN(), false, S_OK, std::string("\x03\0\0\0", 4)},
      // A column drag lists the text formats but serves none.
      {&column, CF_TEXT, false, DV_E_FORMATETC, ""},
  };
  for (const Case& c : cases) {
    // Set before each query because the object reads the switch when asked, not when built: two
    // rows ask the same object for rich text and get different answers.
    SetOleRichTextEnabled(c.rtf);
    TFormatEtc f{c.format};
    EXPECT_EQ(c.object->QueryGetData(f), c.query) << GetClipboardFormatName(c.format);
    TStgMedium m;
    EXPECT_EQ(c.object->GetData(f, m), c.query);
    if (c.query == S_OK) {
      // An assertion that stops the test, since the next line dereferences the handle.
      ASSERT_NE(m.hGlobal, nullptr);
      EXPECT_EQ(*m.hGlobal, c.block) << GetClipboardFormatName(c.format);
      EXPECT_EQ(m.tymed, TYMED_HGLOBAL);
    } else {
      EXPECT_EQ(m.hGlobal, nullptr);
    }
  }
  // The switch is global and outlives the test, so it is put back to off for whatever runs next.
  SetOleRichTextEnabled(false);
  TFormatEtc other{CF_TEXT};
  // The same format was served above with its default aspect, so this refusal comes from the
  // aspect alone.
  other.dwAspect = 4;
  EXPECT_EQ(text.QueryGetData(other), DV_E_FORMATETC);
  TStgMedium m;
  EXPECT_EQ(text.SetData(TFormatEtc{CF_TEXT}, m), DV_E_FORMATETC);
  EXPECT_EQ(text.GetDataHere(TFormatEtc{CF_TEXT}, m), DV_E_FORMATETC);
  EXPECT_EQ(text.DAdvise(), OLE_E_ADVISENOTSUPPORTED);
  std::shared_ptr<IEnumFormatEtc> none;
  EXPECT_EQ(text.EnumFormatEtc(DATADIR_SET, none), E_NOTIMPL);
  EXPECT_EQ(none, nullptr);

  // Next, Skip, Reset and Clone over the list.
  std::shared_ptr<IEnumFormatEtc> en;
  text.EnumFormatEtc(DATADIR_GET, en);
  TFormatEtc f[3];
  Cardinal got = 0;
  // The list has four entries. Three are asked for and three are there, so the answer is S_OK and
  // one entry is left.
  EXPECT_EQ(en->Next(3, f, &got), S_OK);
  EXPECT_EQ(got, 3u);
  std::shared_ptr<IEnumFormatEtc> copy;
  en->Clone(copy);
  // One entry is left for three asked: S_FALSE, but got is 1 and f[0] is valid. A caller must go
  // by the count and not drop the entries because of the result.
  EXPECT_EQ(en->Next(3, f, &got), S_FALSE);
  EXPECT_EQ(got, 1u);
  EXPECT_EQ(f[0].cfFormat, CF_GRIDCELLS());
  // Five is more than the whole list, so Skip falls short wherever the clone stands and leaves it
  // at the end. The next call finds nothing until Reset goes back to CF_TEXT.
  EXPECT_EQ(copy->Skip(5), S_FALSE);
  EXPECT_EQ(copy->Next(1, f, &got), S_FALSE);
  EXPECT_EQ(copy->Reset(), S_OK);
  EXPECT_EQ(copy->Next(1, f, &got), S_OK);
  EXPECT_EQ(f[0].cfFormat, CF_TEXT);
}

TEST(DragDropReader, ReadsForeignObjectsAndRefusesOnesWithoutFormats) {
  TBlockDataObject files({{CF_HDROP, BuildDropFilesBlock({"/tmp/a b.csv", "/tmp/\xC3\xA9t\xC3\xA9.xls"})},
                          {CF_GRIDCOLUMN(), std::string("\x07\0\0\0", 4)},
                          {CF_GRIDCELLS(), std::string("\x09\0\0\0abc", 7)},
                          {CF_TEXT, std::string("hello\0junk", 10)}});
  auto shared = std::make_shared<TBlockDataObject>(files.Blocks());
  TEnumFormats r(shared);
  // The result is a set of flags joined by "or", one for each of the four blocks the object
  // carries.
  EXPECT_EQ(r.ListedFormats(), dfFiles | dfColumn | dfCells | dfText);
  EXPECT_EQ(r.GetFileList(), (std::vector<AnsiString>{"/tmp/a b.csv", "/tmp/\xC3\xA9t\xC3\xA9.xls"}));
  EXPECT_EQ(r.GetInteger(CF_GRIDCOLUMN()), 7);
  std::string stream;
  // A count past the block reads what the block holds.
  EXPECT_TRUE(r.GetStream(CF_GRIDCELLS(), stream));
  // The block's count says 9 but only three bytes follow it, so the stream is cut to those three.
  EXPECT_EQ(stream, "abc");
  // The block is ten bytes long; the text ends at its first NUL, and the bytes after it are left
  // out.
  EXPECT_EQ(r.GetText(CF_TEXT), "hello");
  // A format the object does not carry is no error: text comes back empty, an integer as -1 and a
  // stream as false.
  EXPECT_EQ(r.GetText(CF_URL()), "");
  EXPECT_EQ(r.GetInteger(CF_URL()), -1);
  EXPECT_FALSE(r.GetStream(CF_URL(), stream));

  // Builds the file list with the flag off. The reader is given nothing but the object, so it has
  // to learn the kind of list from the block itself.
  auto narrow = std::make_shared<TBlockDataObject>(
      std::vector<std::pair<TClipboardFormat, std::string>>{{CF_HDROP, BuildDropFilesBlock({"x.csv", "y"}, false)}});
  EXPECT_EQ(TEnumFormats(narrow).GetFileList(), (std::vector<AnsiString>{"x.csv", "y"}));

  auto blind = std::make_shared<TBlockDataObject>(
      std::vector<std::pair<TClipboardFormat, std::string>>{{CF_TEXT, "x"}}, false);
  // Caught by hand instead of with EXPECT_THROW because the message is checked too. Only its
  // beginning is compared; what follows the bracket is left open.
  try {
    TEnumFormats bad(blind);
    FAIL() << "an object without a format enumerator is refused";
  } catch (const rtl::EAssertionFailed& e) {
    EXPECT_EQ(e.Message().rfind("Cannot get the format enumerator (", 0), 0u) << e.Message();
  }
  // Entering a target with it raises the same.
  TRecordingTarget t;
  Integer effect = DROPEFFECT_COPY;
  EXPECT_THROW(t.DragEnter(blind, MK_LBUTTON, {0, 0}, effect), rtl::EAssertionFailed);
}

TEST(DragDropTarget, AcceptsByFormatAndChoosesTheEffect) {
  using Blocks = std::vector<std::pair<TClipboardFormat, std::string>>;
  // The three accept flags belong to the target, while rtf is the global switch. In most refused
  // rows the other flags stay on, so the refusal can only come from the one that matches the
  // format; cells pass with everything off.
  struct Case {
    const char* name;
    Blocks blocks;
    bool acceptText, acceptFiles, acceptUrls, rtf;
    bool accepted;
  } cases[] = {
      {"text", {{CF_TEXT, "t"}}, true, true, true, false, true},
      {"text refused", {{CF_TEXT, "t"}}, false, true, true, false, false},
      {"files", {{CF_HDROP, BuildDropFilesBlock({"a"})}}, true, true, true, false, true},
      {"files refused", {{CF_HDROP, BuildDropFilesBlock({"a"})}}, true, false, true, false, false},
      {"rich text with the switch off", {{CF_RICHTEXT(), "r"}}, true, true, true, false, false},
      {"rich text with the switch on", {{CF_RICHTEXT(), "r"}}, true, true, true, true, true},
      {"link", {{CF_URL(), "u"}}, false, false, true, false, true},
      {"link refused", {{CF_URL(), "u"}}, true, true, false, false, false},
      {"cells with everything off", {{CF_GRIDCELLS(), "c"}}, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    SetOleRichTextEnabled(c.rtf);
    TRecordingTarget t;
    t.AcceptText = c.acceptText;
    t.AcceptFiles = c.acceptFiles;
    t.AcceptURLs = c.acceptUrls;
    // The variable carries two meanings: going in, the effects the source allows; coming out, the
    // one the target chose. With both allowed and no key held, that is a move.
    Integer effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    t.DragEnter(std::make_shared<TBlockDataObject>(c.blocks), MK_LBUTTON, {0, 0}, effect);
    EXPECT_EQ(t.Accepted(), c.accepted) << c.name;
    EXPECT_EQ(effect, c.accepted ? DROPEFFECT_MOVE : DROPEFFECT_NONE) << c.name;
  }
  SetOleRichTextEnabled(false);

  TRecordingTarget t;
  auto data = std::make_shared<TBlockDataObject>(Blocks{{CF_TEXT, "t"}});
  Integer effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  t.DragEnter(data, MK_LBUTTON | MK_CONTROL, {0, 0}, effect);
  EXPECT_EQ(effect, DROPEFFECT_COPY) << "Ctrl copies";
  // Filled in again before each call, since the call before has overwritten it with its choice.
  // DragOver gets no data object and works from what DragEnter found.
  effect = DROPEFFECT_COPY;
  t.DragOver(MK_LBUTTON, {0, 0}, effect);
  EXPECT_EQ(effect, DROPEFFECT_COPY) << "a source that allows no move";
  // The format is still accepted; the false answer from DragMoved is enough to bring the effect
  // down to none.
  t.refuseMoves = true;
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  t.DragOver(MK_LBUTTON, {0, 0}, effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);

  // A drop: a column goes alone; cells before rich text before text; files
  // and links besides; the link's text is the object's CF_TEXT.
  SetOleRichTextEnabled(true);
  auto everything = std::make_shared<TBlockDataObject>(Blocks{{CF_TEXT, std::string("plain\0", 6)},
                                                              {CF_RICHTEXT(), "{\\rtf1}"},
                                                              {CF_URL(), "http://x/"},
                                                              {CF_HDROP, BuildDropFilesBlock({"f.csv"})}});
  TRecordingTarget d;
  effect = DROPEFFECT_MOVE;
  d.DragEnter(everything, MK_LBUTTON, {0, 0}, effect);
  d.Drop(everything, 0, {0, 0}, effect);
  // No "over" appears, because neither DragEnter nor Drop asks DragMoved.
  EXPECT_EQ(d.log, (std::vector<std::string>{"enter", "rtf {\\rtf1}", "files f.csv", "url plain"}));
  SetOleRichTextEnabled(false);
  d.log.clear();
  // Dropped again without a new DragEnter: the switch is read at the drop, so the same object now
  // gives its plain text.
  d.Drop(everything, 0, {0, 0}, effect);
  EXPECT_EQ(d.log, (std::vector<std::string>{"text plain", "files f.csv", "url plain"}));
  auto column = std::make_shared<TBlockDataObject>(
      Blocks{{CF_TEXT, "t"}, {CF_GRIDCOLUMN(), std::string("\x02\0\0\0", 4)}, {CF_HDROP, BuildDropFilesBlock({"a"})}});
  d.log.clear();
  // The target was last entered with the other object, so the formats must come from the object
  // handed to Drop. The text and file blocks beside the column are passed over.
  d.Drop(column, 0, {0, 0}, effect);
  EXPECT_EQ(d.log, (std::vector<std::string>{"column 2"}));
}

TEST(DragDropSession, WalksRegisteredWindowsAndEndsByReleaseOrEscape) {
  TDropWindows w;
  TRecordingSource source;
  // A step is a point, then the keys, then Escape. Leaving the keys out keeps the button down, and
  // 0 releases it.
  QueueDragScript({{w.Outside()}, {w.Inside()}, {w.Inside()}, {w.Inside(), 0}});
  Integer effect = 0;
  EXPECT_EQ(BeginTextDrag(&source, "moved", "", effect, DROPEFFECT_COPY | DROPEFFECT_MOVE, nullptr), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_MOVE);
  // The first step meets no target, the second enters the panel, the third moves over it and the
  // fourth drops.
  EXPECT_EQ(w.target->log, (std::vector<std::string>{"enter", "over", "text moved"}));
  // Each held step gives a poll and then the effect: 0 outside, 2 (move) on entering and again on
  // moving. At the release "ended" comes before the last poll, and no effect follows.
  EXPECT_EQ(source.log, (std::vector<std::string>{"poll", "effect 0", "poll", "effect 2", "poll", "effect 2", "ended",
                                                  "poll"}));
  // The drag has used up its script, so no step is left over for the next one.
  EXPECT_FALSE(DragScriptQueued());

  // Escape: the target is left, nothing dropped.
  w.target->log.clear();
  QueueDragScript({{w.Inside()}, {w.Inside(), MK_LBUTTON, true}});
  EXPECT_EQ(BeginTextDrag(&source, "x", "", effect, DROPEFFECT_COPY, nullptr), DRAGDROP_S_CANCEL);
  EXPECT_EQ(w.target->log, (std::vector<std::string>{"enter", "leave"}));

  // A target whose last answer was no effect is left, and the drag counts
  // as cancelled.
  w.target->log.clear();
  w.target->refuseMoves = true;
  // Two held steps are needed: entering does not ask DragMoved, so the refusal comes with the
  // second, and the release then finds no effect.
  QueueDragScript({{w.Inside()}, {w.Inside()}, {w.Inside(), 0}});
  EXPECT_EQ(BeginTextDrag(&source, "x", "", effect, DROPEFFECT_COPY, nullptr), DRAGDROP_S_CANCEL);
  EXPECT_EQ(w.target->log, (std::vector<std::string>{"enter", "over refused", "leave"}));
  w.target->refuseMoves = false;

  // Released outside every target.
  w.target->log.clear();
  QueueDragScript({{w.Outside()}, {w.Outside(), 0}});
  // The allowed effects come before the result here, the other way round from BeginTextDrag.
  EXPECT_EQ(BeginColumnDrag(&source, 1, DROPEFFECT_MOVE, effect), DRAGDROP_S_CANCEL);
  EXPECT_TRUE(w.target->log.empty());

  // Revoked: the window takes no more drags.
  EXPECT_EQ(RegisterDragDrop(w.panel, w.target), DRAGDROP_E_ALREADYREGISTERED);
  EXPECT_EQ(RevokeDragDrop(w.panel), S_OK);
  EXPECT_EQ(RevokeDragDrop(w.panel), DRAGDROP_E_NOTREGISTERED);
  EXPECT_EQ(RunForeignDrag(std::make_shared<TBlockDataObject>(
                               std::vector<std::pair<TClipboardFormat, std::string>>{{CF_TEXT, "t"}}),
                           {{w.Inside()}, {w.Inside(), 0}}, DROPEFFECT_COPY, effect),
            DRAGDROP_S_DROP);
  // The result above says drop although no target took the data, so here the effect is what tells
  // that nothing happened.
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  EXPECT_TRUE(w.target->log.empty());
  // Registered again so that the destructor of w finds the panel as its constructor left it.
  EXPECT_EQ(RegisterDragDrop(w.panel, w.target), S_OK);
}

// Another program's drag as Qt delivers it to the window.
TEST(DragDropDesktop, QtDragsReachTheTargetInTheirFormats) {
  TDropWindows w;
  QWidget* widget = w.panel->Widget();
  ASSERT_NE(widget, nullptr);
  // Qt offers drags only to widgets that accept drops, so registering the target has to leave this
  // on.
  EXPECT_TRUE(widget->acceptDrops());
  struct Case {
    const char* name;
    // A function rather than ready data, because QMimeData cannot be copied; each row fills a
    // fresh object.
    std::function<void(QMimeData&)> fill;
    bool rtf;
    // The link row sets only a URL yet expects it as text as well. The file row sets both and
    // expects the file alone. The cells block is a count of 2, then "ok".
    std::vector<std::string> log;
  } cases[] = {
      {"text", [](QMimeData& m) { m.setText(QString::fromUtf8("caf\xC3\xA9\tb")); }, false,
       {"enter", "over", "text caf\xC3\xA9\tb"}},
      {"rich text", [](QMimeData& m) {
         m.setText("plain");
         m.setData("text/rtf", "{\\rtf1 bold}");
       },
       true, {"enter", "over", "rtf {\\rtf1 bold}"}},
      {"a link from a browser", [](QMimeData& m) { m.setUrls({QUrl("https://example.org/a?b=1")}); }, false,
       {"enter", "over", "text https://example.org/a?b=1", "url https://example.org/a?b=1"}},
      {"a file whose text repeats it", [](QMimeData& m) {
         m.setUrls({QUrl::fromLocalFile("/tmp/pins.csv")});
         m.setText("file:///tmp/pins.csv");
       },
       false, {"enter", "over", "files /tmp/pins.csv"}},
      {"grid cells under their private type", [](QMimeData& m) {
         m.setData("application/x-clipboard-format;name=\"TVadOdizadEzev Cells\"", QByteArray("\x02\0\0\0ok", 6));
       },
       false, {"enter", "over", "cells ok"}},
  };
  const QPoint local(20, 20);
  for (const Case& c : cases) {
    SetOleRichTextEnabled(c.rtf);
    w.target->log.clear();
    // The events below keep only a pointer to this object, so it has to outlive all three.
    QMimeData mime;
    c.fill(mime);
    QDragEnterEvent enter(local, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    EXPECT_TRUE(enter.isAccepted()) << c.name;
    // Ctrl is held for this event only. The drop below comes without it and ends as a move, so the
    // action is worked out anew from each event's own modifiers.
    QDragMoveEvent move(local, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(widget, &move);
    EXPECT_TRUE(move.isAccepted()) << c.name;
    EXPECT_EQ(move.dropAction(), Qt::CopyAction) << c.name << ": Ctrl copies";
    // The button is already up when a drop arrives, hence NoButton.
    QDropEvent drop(QPointF(local), Qt::CopyAction | Qt::MoveAction, &mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
    EXPECT_TRUE(drop.isAccepted()) << c.name;
    EXPECT_EQ(drop.dropAction(), Qt::MoveAction) << c.name;
    EXPECT_EQ(w.target->log, c.log) << c.name;
  }
  SetOleRichTextEnabled(false);

  // Refused moves are ignored, so Qt shows no drop there.
  w.target->log.clear();
  w.target->refuseMoves = true;
  QMimeData mime;
  mime.setText("t");
  QDragEnterEvent enter(local, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  QDragMoveEvent move(local, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  EXPECT_FALSE(move.isAccepted());
  // A target that refused the move was still entered, so it must also hear that the drag has left.
  QDragLeaveEvent leave;
  QApplication::sendEvent(widget, &leave);
  EXPECT_EQ(w.target->log, (std::vector<std::string>{"enter", "over refused", "leave"}));
}
