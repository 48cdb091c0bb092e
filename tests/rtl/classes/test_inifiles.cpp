/*
 * Checks how INI files are read, written and rewritten, mostly by running one test body over both
 * classes that Kinds() returns, through their common base class. Files are largely compared byte
 * for byte, so line ends, blank lines and the order of entries are part of what is fixed here.
 * Shared bodies call UpdateFile before they look at the disk, since one of the classes keeps its
 * changes in memory until then. Tests about the moment of saving use one class directly.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "TempDir.h"
#include "rtl/Exceptions.h"
#include "rtl/Files.h"
#include "rtl/IniFiles.h"
#include "rtl/StringList.h"

using namespace rtl;

namespace {

// The expectations of the first test are tied to the contents of this file, so the two have to
// change together.
const AnsiString kFixture = AnsiString(TOLVANE_TEST_DATA) + "/rtl/windows.ini";

// Both INI classes go through the same checks; the in-memory one writes on
// UpdateFile, the other at once.
struct IniKind {
  // More than a label for traces: it also names the output file in the round-trip test and picks
  // the expected exception class in the failed-write test.
  const char* name;
  // The caller owns the returned object. Opening works for a file that does not exist yet, which
  // several tests rely on.
  std::function<std::unique_ptr<TCustomIniFile>(const AnsiString&)> open;
};

std::vector<IniKind> Kinds() {
  return {
      {"TMemIniFile", [](const AnsiString& f) { return std::make_unique<TMemIniFile>(f); }},
      {"TIniFile", [](const AnsiString& f) { return std::make_unique<TIniFile>(f); }},
  };
}

// Copies the list into a vector, so that a whole list can be compared in one check and is printed
// in full when it differs.
std::vector<AnsiString> Lines(const TStrings& s) {
  std::vector<AnsiString> out;
  for (Integer i = 0; i < s.Count(); ++i) out.push_back(s[i]);
  return out;
}

}  // namespace

TEST(IniFiles, ReadsAFileWrittenOnAWindowsDesktop) {
  for (const IniKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    auto ini = kind.open(kFixture);
    struct Case {
      const char* section;
      const char* key;
      const char* expected;
    };
    // Section and key are looked up without regard to letter case or outer spaces. "<default>"
    // marks a value that was not found; "Empty" gives "" instead, because a key with nothing
    // behind it is still present. A comment line cannot be fetched as a key.
    const std::vector<Case> strings = {
        {"Main Window", "Left", "120"},
        {"main window", "LEFT", "120"},
        {"MAIN WINDOW", "width", "640"},
        {" Main Window ", " Top ", "80"},
        {"Main Window", "Caption", "Caf\xc3\xa9 du port"},  // Windows-1252 byte
        {"udp.settings", "ANNOUNCE.PORT", "7124"},           // the first of two wins
        {"UDP.SETTINGS", "rcv.announce.port", "7123"},
        {"UDP.Settings", "Empty", ""},
        {"Recent", "file0", "C:\\web\\site\\project1.PJT"},  // "[ Recent ]"
        {"Main Window", "Missing", "<default>"},
        {"No Such Section", "Left", "<default>"},
        {"UDP.Settings", "; ports of discovery", "<default>"},
    };
    for (const Case& c : strings) {
      SCOPED_TRACE(AnsiString(c.section) + "/" + c.key);
      EXPECT_EQ(ini->ReadString(c.section, c.key, "<default>"), c.expected);
    }
    struct IntCase {
      const char* key;
      Integer def;
      Integer expected;
    };
    // Text that is no whole number gives the default: "Ratio" holds 2.5, so 3 comes back. An empty
    // value gives the default here too (42), unlike in ReadString.
    const std::vector<IntCase> ints = {
        {"Announce.port", 0, 7124}, {"Hex", 0, 31}, {"Bad", -1, -1},
        {"Empty", 42, 42},          {"Absent", 7, 7}, {"Ratio", 3, 3},
    };
    for (const IntCase& c : ints) {
      SCOPED_TRACE(c.key);
      EXPECT_EQ(ini->ReadInteger("UDP.Settings", c.key, c.def), c.expected);
    }
    EXPECT_TRUE(ini->ReadBool("Main Window", "Maximized", false));
    EXPECT_TRUE(ini->ReadBool("Main Window", "Absent", true));
    // An empty value falls back to the default for booleans as well.
    EXPECT_FALSE(ini->ReadBool("UDP.Settings", "Empty", false));
    EXPECT_DOUBLE_EQ(ini->ReadFloat("UDP.Settings", "Ratio", 0), 2.5);
    EXPECT_DOUBLE_EQ(ini->ReadFloat("UDP.Settings", "Bad", 1.25), 1.25);

    EXPECT_TRUE(ini->SectionExists("recent"));
    // The whole section name must match; sharing the beginning with "Recent" is not enough.
    EXPECT_FALSE(ini->SectionExists("Recent Files"));
    EXPECT_TRUE(ini->ValueExists("main window", "CAPTION"));
    EXPECT_FALSE(ini->ValueExists("main window", "Nope"));

    // The same list is filled three times and compared in full each time, so every one of these
    // calls must replace the old contents and not append to them.
    TStringList list;
    ini->ReadSections(list);
    EXPECT_EQ(Lines(list), (std::vector<AnsiString>{"Main Window", "UDP.Settings", "Recent"}));
    ini->ReadSection("udp.settings", list);
    // "announce.PORT" repeats the first name: one value, listed once.
    EXPECT_EQ(Lines(list), (std::vector<AnsiString>{"Announce.port", "Rcv.Announce.Port", "Empty",
                                                    "Hex", "Bad", "Ratio"}));
    // Names come back in the spelling of the file, not in that of the request, each joined to its
    // value by a bare "=".
    ini->ReadSectionValues("Main Window", list);
    EXPECT_EQ(Lines(list), (std::vector<AnsiString>{"Left=120", "Top=80", "Width=640",
                                                    "Caption=Caf\xc3\xa9 du port", "Maximized=1"}));
  }
}

TEST(IniFiles, ReadingCreatesNothing) {
  rtl_test::TempDir dir;
  for (const IniKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    // Not even the folder exists, so a stray save would have to create "sub" or raise, and either
    // would fail the test.
    AnsiString path = dir / "sub/never.ini";
    auto ini = kind.open(path);
    EXPECT_EQ(ini->ReadString("a", "b", "def"), "def");
    EXPECT_FALSE(ini->SectionExists("a"));
    TStringList list;
    ini->ReadSections(list);
    EXPECT_EQ(list.Count(), 0);
    // Removing something that is not there must not cause a save, which matters most for the class
    // that saves at once.
    ini->EraseSection("a");
    ini->DeleteKey("a", "b");
    EXPECT_FALSE(FileExists(path));
    EXPECT_FALSE(DirectoryExists(dir / "sub"));
  }
  EXPECT_TRUE(rtl_test::Listing(dir.Path()).empty());
}

TEST(IniFiles, WriteThenReadRoundTrips) {
  rtl_test::TempDir dir;
  for (const IniKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    // One file for each class, so the second does not start from what the first has written.
    AnsiString path = dir / (AnsiString(kind.name) + ".ini");
    {
      auto ini = kind.open(path);
      ini->WriteString("PROJECT", "NUM.FILES", "2");
      ini->WriteString("FILES", "FILE.0.Name", "..\\img\\a.gif");
      ini->WriteBool("FILES", "FILE.0.ACTIVE", true);
      ini->WriteBool("FILES", "FILE.0.OPEN", false);
      ini->WriteInteger("udp.settings", "Announce.port", -7124);
      ini->WriteFloat("SIM.SECTION", "Volts", 3.3);
      // The outer spaces go into the file as given but are trimmed on reading, so this comes back
      // as "padded = value". The name ends at the first "=", which leaves the second one in the
      // value.
      ini->WriteString("SIM.SECTION", "Text", "  padded = value  ");
      ini->WriteString("SIM.SECTION", "Utf8", "\xe2\x82\xac \xc3\xa4");
      // Replaces the value alone: section and key keep the spelling of their first write, as the
      // expected bytes show with "[PROJECT]" and "NUM.FILES=3".
      ini->WriteString("project", "num.files", "3");  // replaces, whatever the case
      ini->UpdateFile();
    }
    // A blank line separates a new section from the one before it; none follows the last.
    EXPECT_EQ(rtl_test::ReadBytes(path),
              "[PROJECT]\r\n"
              "NUM.FILES=3\r\n"
              "\r\n"
              "[FILES]\r\n"
              "FILE.0.Name=..\\img\\a.gif\r\n"
              "FILE.0.ACTIVE=1\r\n"
              "FILE.0.OPEN=0\r\n"
              "\r\n"
              "[udp.settings]\r\n"
              "Announce.port=-7124\r\n"
              "\r\n"
              "[SIM.SECTION]\r\n"
              "Volts=3.3\r\n"
              "Text=  padded = value  \r\n"
              "Utf8=\xe2\x82\xac \xc3\xa4\r\n");
    // Each file is read by both classes, four combinations in all, so neither can depend on a
    // format of its own.
    for (const IniKind& reader : Kinds()) {
      SCOPED_TRACE(reader.name);
      auto ini = reader.open(path);
      EXPECT_EQ(ini->ReadInteger("Project", "Num.Files", 0), 3);
      EXPECT_EQ(ini->ReadString("files", "file.0.name", ""), "..\\img\\a.gif");
      EXPECT_TRUE(ini->ReadBool("FILES", "FILE.0.ACTIVE", false));
      EXPECT_FALSE(ini->ReadBool("FILES", "FILE.0.OPEN", true));
      EXPECT_EQ(ini->ReadInteger("UDP.Settings", "announce.port", 0), -7124);
      EXPECT_DOUBLE_EQ(ini->ReadFloat("sim.section", "volts", 0), 3.3);
      EXPECT_EQ(ini->ReadString("sim.section", "text", ""), "padded = value");
      EXPECT_EQ(ini->ReadString("sim.section", "utf8", ""), "\xe2\x82\xac \xc3\xa4");
    }
  }
}

// A name written twice in a file (by hand, or by another program) is one
// value: listed once, at its first place, with its first line's value; read,
// written and read again, the values come back the same and in the same order.
TEST(IniFiles, ARepeatedNameIsOneValueReadWrittenAndReadAgain) {
  rtl_test::TempDir dir;
  // In the third case "[s]" holds b=2 and "[S]" holds b=9 and a=1. Both headings count as one
  // section, the first b wins and a joins behind it, which gives b=2, a=1.
  struct Case {
    const char* what;
    const char* text;
    std::vector<AnsiString> values;  // the section's values, read
  } cases[] = {
      {"repeated after another name", "[s]\r\na=1\r\nb=2\r\na=3\r\n", {"a=1", "b=2"}},
      {"repeated in another letter case", "[s]\r\nKey=x\r\nc=4\r\nKEY=y\r\n", {"Key=x", "c=4"}},
      {"repeated in a second section of the same name", "[s]\r\nb=2\r\n[t]\r\nz=0\r\n[S]\r\nb=9\r\na=1\r\n",
       {"b=2", "a=1"}},
      {"three times", "[s]\r\nn=1\r\nn=2\r\nm=0\r\nn=3\r\n", {"n=1", "m=0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const IniKind& kind : Kinds()) {
      SCOPED_TRACE(kind.name);
      const AnsiString first = dir / "first.ini", second = dir / "second.ini";
      rtl_test::WriteBytes(first, c.text);
      // Both classes use the same path, and a file left over from the round before would already
      // contain the names and their order.
      rtl::DeleteFile(second);
      TStringList names, values;
      {
        auto ini = kind.open(first);
        ini->ReadSection("s", names);
        ini->ReadSectionValues("s", values);
      }
      EXPECT_EQ(Lines(values), c.values);
      // Fatal on purpose, since the steps below index names and the expected values together.
      ASSERT_EQ(names.Count(), static_cast<Integer>(c.values.size()));
      {
        auto in = kind.open(first);
        auto out = kind.open(second);
        // Copies by name, in the listed order, so the second file gets its order from ReadSection.
        for (Integer i = 0; i < names.Count(); ++i) out->WriteString("s", names[i], in->ReadString("s", names[i], ""));
        out->UpdateFile();
      }
      TStringList again;
      kind.open(second)->ReadSectionValues("s", again);
      EXPECT_EQ(Lines(again), c.values);

      // Written in place, the name keeps its first place and one value.
      {
        auto ini = kind.open(first);
        ini->WriteString("s", names[0], "new");
        ini->UpdateFile();
      }
      TStringList rewritten;
      kind.open(first)->ReadSectionValues("s", rewritten);
      std::vector<AnsiString> expected = c.values;
      // Just the first entry changes; the others must keep their values and places.
      expected[0] = AnsiString(names[0]) + "=new";
      EXPECT_EQ(Lines(rewritten), expected);
      // When the first and last position agree, the text occurs once. The write therefore has to
      // remove later lines of the same spelling; hiding them on reading would not be enough.
      EXPECT_EQ(rtl_test::ReadBytes(first).find(AnsiString(names[0]) + "="),
                rtl_test::ReadBytes(first).rfind(AnsiString(names[0]) + "="));
    }
  }
}

TEST(IniFiles, RewriteKeepsCommentsOrderAndUntouchedLines) {
  rtl_test::TempDir dir;
  for (const IniKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    AnsiString path = dir / "edit.ini";
    // The line ends are LF here and CR LF in the result, so saving converts untouched lines as
    // well, while their inner spacing, as in "  x = 1", stays.
    rtl_test::WriteBytes(path,
                         "; head comment\n"
                         "[B]\n"
                         "  x = 1\n"
                         "; about y\n"
                         "y=2\n"
                         "\n"
                         "[A]\n"
                         "z=3\n"
                         "[Gone]\n"
                         "q=0\n"
                         "[C]\n"
                         "w = 4\n");
    {
      // The calls use other letter cases than the file. The entries must still be found, and the
      // file's own spelling is kept: the result has "y=20", not "Y=20".
      auto ini = kind.open(path);
      ini->WriteString("b", "Y", "20");     // changed in place
      ini->WriteString("B", "new", "n");    // appended after the last line of [B]
      ini->WriteString("a", "z2", "3b");    // appended to [A]
      ini->EraseSection("GONE");
      ini->DeleteKey("c", "W");
      ini->WriteString("D", "k", "v");      // a new section at the end
      ini->UpdateFile();
    }
    // "new=n" goes before the blank line that closes [B], not after it. [Gone] disappears with its
    // entries, but [C] keeps its heading although its last key was deleted.
    EXPECT_EQ(rtl_test::ReadBytes(path),
              "; head comment\r\n"
              "[B]\r\n"
              "  x = 1\r\n"
              "; about y\r\n"
              "y=20\r\n"
              "new=n\r\n"
              "\r\n"
              "[A]\r\n"
              "z=3\r\n"
              "z2=3b\r\n"
              "[C]\r\n"
              "\r\n"
              "[D]\r\n"
              "k=v\r\n");
  }
}

TEST(IniFiles, UnchangedRewriteKeepsEveryLine) {
  rtl_test::TempDir dir;
  struct Case {
    const char* what;
    AnsiString stored, rewritten;
  };
  // Lines that are neither heading nor entry, such as "junk line", survive. In the last row the
  // lone byte E9 is not valid UTF-8, so it is read as Windows-1252 and stored as the two bytes C3
  // A9.
  const std::vector<Case> cases = {
      {"CR LF kept byte for byte", "; c\r\n[A]\r\n k = v \r\n\r\njunk line\r\n[B]\r\nx=1\r\n",
       "; c\r\n[A]\r\n k = v \r\n\r\njunk line\r\n[B]\r\nx=1\r\n"},
      {"LF becomes CR LF", "[A]\nk=v\n", "[A]\r\nk=v\r\n"},
      {"last line without a line end", "[A]\r\nk=v", "[A]\r\nk=v\r\n"},
      {"Windows-1252 stored as UTF-8", "[A]\r\nk=Caf\xe9\r\n", "[A]\r\nk=Caf\xc3\xa9\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnsiString path = dir / "same.ini";
    rtl_test::WriteBytes(path, c.stored);
    TMemIniFile ini(path);
    // Saves although nothing was changed; if it skipped the write, the rows whose two texts differ
    // would fail.
    ini.UpdateFile();
    EXPECT_EQ(rtl_test::ReadBytes(path), c.rewritten);
  }
}

TEST(IniFiles, MemIniFileWritesOnlyOnUpdate) {
  rtl_test::TempDir dir;
  AnsiString path = dir / "mem.ini";
  rtl_test::WriteBytes(path, "[s]\r\nk=old\r\n");
  TMemIniFile ini(path);
  ini.WriteString("s", "k", "new");
  // The disk still has the old value while the object already answers with the new one.
  EXPECT_EQ(rtl_test::ReadBytes(path), "[s]\r\nk=old\r\n");
  EXPECT_EQ(ini.ReadString("s", "k", ""), "new");
  ini.UpdateFile();
  EXPECT_EQ(rtl_test::ReadBytes(path), "[s]\r\nk=new\r\n");

  TStringList lines;
  // The lines come without line ends. They are a copy: what is added to them below reaches the
  // object through SetStrings.
  ini.GetStrings(lines);
  EXPECT_EQ(Lines(lines), (std::vector<AnsiString>{"[s]", "k=new"}));
  lines.Add("[t]");
  lines.Add("a = b");
  ini.SetStrings(lines);
  // The new lines are parsed like those of a file, so "a = b" is found as "A" in "T", with the
  // spaces around "=" gone.
  EXPECT_EQ(ini.ReadString("T", "A", ""), "b");
  ini.Clear();
  EXPECT_FALSE(ini.SectionExists("s"));
}

TEST(IniFiles, IniFileSeesChangesMadeBehindItsBack) {
  rtl_test::TempDir dir;
  AnsiString path = dir / "shared.ini";
  // One object stays open for the whole test, since the point is what it does after the file has
  // changed.
  TIniFile ini(path);
  ini.WriteString("s", "a", "1");
  EXPECT_EQ(rtl_test::ReadBytes(path), "[s]\r\na=1\r\n");
  // Another writer replaces the file; the next read and write see it.
  rtl_test::WriteBytes(path, "[s]\r\na=2\r\nb=x\r\n");
  EXPECT_EQ(ini.ReadString("s", "a", ""), "2");
  // The write must start from the file as it is now. Saving remembered contents would lose b=x and
  // set a back to 1.
  ini.WriteString("s", "c", "3");
  EXPECT_EQ(rtl_test::ReadBytes(path), "[s]\r\na=2\r\nb=x\r\nc=3\r\n");
}

TEST(IniFiles, FailedWriteRaisesAndLeavesTheOldFileWhole) {
  // Root ignores permission bits, so the failure is made another way that
  // stops root too: a file-size limit smaller than the new contents, as a
  // full disk would.
  rtl_test::TempDir dir;
  const AnsiString original = "[s]\r\nk=old\r\n";
  // At 4096 bytes this exceeds the limit of 1024 set below.
  const AnsiString longValue(4096, 'v');
  for (const IniKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    AnsiString path = dir / "guarded.ini";
    rtl_test::WriteBytes(path, original);
    auto ini = kind.open(path);
    {
      // Holds until the end of this block, so the limit is gone before the file is checked and
      // before the next round writes its own copy.
      rtl_test::FileSizeLimit limit(1024);
      ASSERT_TRUE(limit.Ok());
      try {
        // Both calls stand in the try because the classes fail at different points: TIniFile
        // already in WriteString, TMemIniFile in UpdateFile.
        ini->WriteString("s", "k", longValue);
        ini->UpdateFile();
        // Not fatal, so the checks on the old file and on the second class still run.
        ADD_FAILURE() << "the write did not raise";
      } catch (const Exception& e) {
        EXPECT_NE(e.Message().find(path), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("File too large"), std::string::npos) << e.Message();
        // The path and the system's reason must be in the message for both classes, but the
        // exception class differs, which is why the base class is caught and the name compared.
        if (AnsiString(kind.name) == "TIniFile")
          EXPECT_STREQ(e.ClassName(), "EIniFileException");
        else
          EXPECT_STREQ(e.ClassName(), "EFCreateError");
      }
    }
    EXPECT_EQ(rtl_test::ReadBytes(path), original);
    // No temporary file is left behind.
    EXPECT_EQ(rtl_test::Listing(dir.Path()), (std::vector<std::string>{"guarded.ini"}));
  }

  // A folder that does not exist: nothing to keep, but the write raises.
  for (const IniKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    // Stands outside the EXPECT_THROW: opening must succeed, and the write has to be what raises.
    auto ini = kind.open(dir / "missing/x.ini");
    EXPECT_THROW(
        {
          ini->WriteString("s", "k", "v");
          ini->UpdateFile();
        },
        Exception);
  }
}

TEST(IniFiles, WriteIntoReadOnlyFolderRaisesAndLeavesTheOldFileWhole) {
  if (::geteuid() == 0)
    GTEST_SKIP() << "root writes into read-only folders; the file-size limit test covers root";
  rtl_test::TempDir dir;
  const AnsiString original = "[s]\r\nk=old\r\n";
  AnsiString path = dir / "locked.ini";
  for (const IniKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    // Has to come before the chmod. The folder is made writable again at the end of each round, so
    // the second class can start afresh.
    rtl_test::WriteBytes(path, original);
    // Takes write permission from the folder while the file keeps its own mode. The save must fail
    // all the same, so it has to depend on making a new entry in the folder and not on writing
    // into the existing file.
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    auto ini = kind.open(path);
    try {
      ini->WriteString("s", "k", "new");
      ini->UpdateFile();
      ADD_FAILURE() << "the write did not raise";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(path), std::string::npos) << e.Message();
      EXPECT_NE(e.Message().find("Permission denied"), std::string::npos) << e.Message();
    }
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(rtl_test::ReadBytes(path), original);
    // Neither attempt may leave a temporary file beside the original.
    EXPECT_EQ(rtl_test::Listing(dir.Path()), (std::vector<std::string>{"locked.ini"}));
  }
}

TEST(IniFiles, WriteKeepsPermissionBits) {
  rtl_test::TempDir dir;
  AnsiString path = dir / "mode.ini";
  rtl_test::WriteBytes(path, "[s]\r\n");
  ::chmod(path.c_str(), 0640);
  TIniFile ini(path);
  // Saves at once, so no UpdateFile is needed before the mode is read. The mode must survive even
  // if the save puts a new file in place of the old one.
  ini.WriteString("s", "k", "v");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask drops the file-type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}
