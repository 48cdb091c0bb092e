// The batch mode end to end: the real tolvane program, the real image
// builder beside it, no display.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "../TestSupport.h"
#include "../tftp/TftpdPeer.h"
#include "net/UDPServer.h"
#include "rtl/Process.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = TOLVANE_BIN_DIR;
const fs::path kSample = fs::path(TOLVANE_SOURCE_DIR) / "resources" / "sample";

using core_test::Slurp;
using core_test::WriteFile;

struct RunResult {
  unsigned exitCode;
  std::string out;
  std::string err;
};

class BatchProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root_ / "tmp"); }

  // Runs a program with a bare environment: no DISPLAY, no WAYLAND_DISPLAY,
  // its own temporary folder.
  RunResult Exec(const std::string& program, const std::vector<std::string>& args, const fs::path& tmp = {}) {
    rtl::TProcessOptions o;
    o.Program = program;
    o.Arguments = args;
    o.WorkingFolder = root_.string();
    o.Environment = std::vector<std::string>{"PATH=/usr/bin:/bin", "HOME=" + root_.string(),
                                             "TMPDIR=" + (tmp.empty() ? root_ / "tmp" : tmp).string()};
    o.CaptureOutput = true;
    RunResult r;
    r.exitCode = rtl::RunProgram(o, &r.out, &r.err);
    return r;
  }
  RunResult Tolvane(const std::vector<std::string>& args) { return Exec(kBin + "/tolvane", args); }
  RunResult List(const fs::path& image) { return Exec(kBin + "/tamblet", {"--list", image.string()}); }

  core_test::ScratchFolder scratch_{"batch-program"};
  const fs::path root_ = scratch_.Path();
};

std::string SizeLine(const fs::path& f) {
  return f.filename().string() + " " + std::to_string(fs::file_size(f)) + "\n";
}

}  // namespace

TEST_F(BatchProgramTest, VerbPBuildsTheSampleProjectsActiveFiles) {
  const fs::path image = root_ / "out" / "sample.cds";
  RunResult build = Tolvane({"P", (kSample / "sample.PJT").string(), image.string()});
  ASSERT_EQ(build.exitCode, 0u) << build.err;
  EXPECT_EQ(build.err, "");
  RunResult list = List(image);
  ASSERT_EQ(list.exitCode, 0u) << list.err;
  // draft.htm is inactive and stays out.
  EXPECT_EQ(list.out, SizeLine(kSample / "index.htm") + SizeLine(kSample / "logo.png") +
                          SizeLine(kSample / "style.css"));

  // A relative project path and image name, from the sample's parent folder.
  fs::copy(kSample, root_ / "copy");
  rtl::TProcessOptions o;
  o.Program = kBin + "/tolvane";
  o.Arguments = {"-P", "copy/sample.PJT", "rel.cds"};
  o.WorkingFolder = root_.string();
  o.Environment = std::vector<std::string>{"TMPDIR=" + (root_ / "tmp").string()};
  o.CaptureOutput = true;
  EXPECT_EQ(rtl::RunProgram(o), 0u);
  EXPECT_EQ(List(root_ / "rel.cds").out, list.out);
}

TEST_F(BatchProgramTest, VerbDBuildsAFolderAndLeavesItAlone) {
  const fs::path folder = root_ / "web site";
  WriteFile(folder / "index.htm", "<html></html>");
  WriteFile(folder / "pics" / "a.gif", "GIF89a");
  const auto mtime = fs::last_write_time(folder / "index.htm");
  const fs::path image = root_ / "site.cds";
  RunResult build = Tolvane({"+DEBUG_LOG", "D", folder.string(), image.string()});
  ASSERT_EQ(build.exitCode, 0u) << build.err;
  EXPECT_EQ(List(image).out, "index.htm 13\npics/a.gif 6\n");
  EXPECT_EQ(Slurp(folder / "index.htm"), "<html></html>");
  EXPECT_EQ(fs::last_write_time(folder / "index.htm"), mtime);
  EXPECT_EQ(std::distance(fs::recursive_directory_iterator(folder), fs::recursive_directory_iterator()), 3);

  // Named relative to the working folder, as a shell user types them; the
  // builder runs elsewhere and must still find the folder.
  for (const std::string& name : std::vector<std::string>{"web site", "./web site", "../" + root_.filename().string() + "/web site"}) {
    SCOPED_TRACE(name);
    fs::remove(root_ / "rel.cds");
    RunResult rel = Tolvane({"D", name, "rel.cds"});
    ASSERT_EQ(rel.exitCode, 0u) << rel.err;
    EXPECT_EQ(List(root_ / "rel.cds").out, "index.htm 13\npics/a.gif 6\n");
  }
}

TEST_F(BatchProgramTest, FailuresReportTheCauseAndKeepTheOldImage) {
  // A copy of the program with no builder beside it, and one whose builder fails.
  const fs::path lonely = root_ / "lonely";
  fs::create_directories(lonely);
  fs::copy_file(kBin + "/tolvane", lonely / "tolvane");
  const fs::path broken = root_ / "broken";
  fs::create_directories(broken);
  fs::copy_file(kBin + "/tolvane", broken / "tolvane");
  WriteFile(broken / "tamblet", "#!/bin/sh\necho 'out of flash' >&2\nexit 4\n");
  fs::permissions(broken / "tamblet", fs::perms::owner_all);

  const fs::path folder = root_ / "site";
  WriteFile(folder / "index.htm", "x");
  const fs::path badFolder = root_ / "bad";
  WriteFile(badFolder / "my page.htm", "x");
  const fs::path image = root_ / "good.cds";
  const std::string pjt = (kSample / "sample.PJT").string();

  struct Case {
    const char* what;
    std::string program;
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {"missing project", kBin + "/tolvane", {"P", (root_ / "none.PJT").string(), image.string()},
       "Project file not found: " + (root_ / "none.PJT").string()},
      {"missing folder", kBin + "/tolvane", {"D", (root_ / "none").string(), image.string()},
       "Folder not found: " + (root_ / "none").string()},
      {"missing operand", kBin + "/tolvane", {"D", folder.string()}, "Verb D needs a folder and an image file name"},
      {"missing builder, verb P", (lonely / "tolvane").string(), {"P", pjt, image.string()},
       "Image build from project " + pjt + " failed: The image builder could not be started: Cannot run program"},
      {"missing builder, verb D", (lonely / "tolvane").string(), {"D", folder.string(), image.string()},
       "Image build from folder " + folder.string() + " failed: The image builder could not be started"},
      {"builder fails", (broken / "tolvane").string(), {"P", pjt, image.string()},
       "The image builder failed with exit code 4: out of flash"},
      {"builder refuses a name", kBin + "/tolvane", {"D", badFolder.string(), image.string()},
       "the module cannot hold the file \"my page.htm\""},
      {"upload without an image", kBin + "/tolvane", {"U", "127.0.0.1:7137", (root_ / "none.cds").string()},
       "Image file not found: " + (root_ / "none.cds").string()},
      {"upload", kBin + "/tolvane", {"U", "127.0.0.1:7137", image.string()}, "Unable to upload image"},
      // A page given where the project belongs would build an empty image.
      {"a page for a project", kBin + "/tolvane", {"P", (kSample / "index.htm").string(), image.string()},
       "Cannot build an image from " + (kSample / "index.htm").string() + ": it is not a project file"},
      {"a picture for a project", kBin + "/tolvane", {"P", (kSample / "logo.png").string(), image.string()},
       "it is not a project file"},
      {"upload without a port", kBin + "/tolvane", {"U", "127.0.0.5", image.string()},
       "Verb U needs the module's address with its command port, as ADDRESS:PORT: 127.0.0.5"},
      {"upload with an empty port", kBin + "/tolvane", {"U", "127.0.0.5:", image.string()}, "as ADDRESS:PORT"},
      {"upload with a port out of range", kBin + "/tolvane", {"U", "127.0.0.5:70000", image.string()},
       "as ADDRESS:PORT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(image, "the previous good image");
    RunResult r = Exec(c.program, c.args);
    EXPECT_NE(r.exitCode, 0u);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Slurp(image), "the previous good image");
  }

  // Refused before anything is built: no image appears under a new name.
  RunResult page = Tolvane({"P", (kSample / "index.htm").string(), (root_ / "fresh.cds").string()});
  EXPECT_EQ(page.exitCode, 1u);
  EXPECT_FALSE(fs::exists(root_ / "fresh.cds"));
}

// A module emulator program on 127.0.0.1 with the given switches, ready
// once it has written its ready file ("<ip> <command port> <announce
// port>"); stopped with the object.
class ModuleProcess {
 public:
  ModuleProcess(const fs::path& folder, std::vector<std::string> switches) {
    const fs::path ready = folder / "module.ready";
    fs::remove(ready);
    rtl::TProcessOptions o;
    o.Program = kBin + "/module-emulator";
    o.Arguments = {"--ip", "127.0.0.1", "--announce-port", "0", "--ready-file", ready.string()};
    o.Arguments.insert(o.Arguments.end(), switches.begin(), switches.end());
    o.CaptureOutput = true;
    process_ = std::make_unique<rtl::TProcess>(o);
    for (int i = 0; i < 500 && process_->Running() && !fs::exists(ready); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::istringstream(Slurp(ready)) >> ip_ >> port_;
  }
  ~ModuleProcess() { process_->Kill(); }
  std::string Address() const { return ip_ + ":" + port_; }

 private:
  std::unique_ptr<rtl::TProcess> process_;
  std::string ip_, port_;
};

// The verb U against a module on loopback: to a real TFTP server (Debian's
// tftpd-hpa, whose port the module answers) the image arrives whole and
// the program says so, also when an acknowledgement is lost on the way or
// the last block is never acknowledged; a module whose TFTP server does
// not answer, one that refuses the file, and no module at all each end the
// program with a message that says which server failed and how, in bounded
// time, and an exit code that is not 0.
TEST_F(BatchProgramTest, VerbUUploadsToTheModuleAndSaysWhyNot) {
  std::unique_ptr<tftp_test::Tftpd> tftpd;
  try {
    tftpd = std::make_unique<tftp_test::Tftpd>();
  } catch (const std::exception& e) {
    GTEST_SKIP() << e.what();
  }
  const fs::path image = root_ / "pump.cds";
  WriteFile(image, std::string(150000, 'p') + "end");
  const std::string closed = std::to_string(tftp_test::FreeUdpPort("127.0.0.1"));
  // A TFTP server that takes the request and never answers.
  net::TUDPServer deaf;
  deaf.SetBindIP("127.0.0.1");
  deaf.SetActive(true);
  const std::string silent = std::to_string(deaf.Binding().Port);
  struct Case {
    const char* what;
    std::vector<std::string> switches;  // empty: no module at all
    unsigned exitCode;
    std::string out, err;  // parts of what the program writes
    double seconds;        // said within
  } cases[] = {
      {"a real server", {"--tftp-port", std::to_string(tftpd->Port()), "--no-tftp"}, 0, "Uploaded " + image.string(), "", 40},
      // Nothing listens at the module's TFTP port: the system says so at once.
      {"no server",
       {"--tftp-port", closed, "--no-tftp"},
       1,
       "",
       ": The device's TFTP server at 127.0.0.1:" + closed +
           " did not take the image: nothing listens at that port (Connection refused).",
       5},
      // A server that is there but silent is waited for, request sent again.
      {"a silent server",
       {"--tftp-port", silent, "--no-tftp"},
       1,
       "",
       ": The device's TFTP server at 127.0.0.1:" + silent + " did not answer in time (Timeout).",
       40},
      {"the file refused",
       {"--tftp-error-at", "0", "--tftp-error-code", "2", "--tftp-error-message", "Access violation"}, 1, "",
       " refused the image: Access violation", 40},
      // A lost acknowledgement: the block goes again and the image arrives.
      {"an acknowledgement lost mid-way", {"--tftp-drop-ack", "3"}, 0, "Uploaded " + image.string(), "", 40},
      // Silence after the last block is the end of a transfer in TFTP.
      {"no answer to the last block", {"--tftp-silent-last"}, 0, "Uploaded " + image.string(), "", 40},
      // Nothing listens at the address given: the system says so at once.
      {"no module", {}, 1, "", "Unable to connect to the device.", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<ModuleProcess> module;
    std::string address = "127.0.0.1:" + closed;
    if (!c.switches.empty()) {
      module = std::make_unique<ModuleProcess>(root_, c.switches);
      address = module->Address();
    }
    // The command link's local port is fixed (7137): while another program
    // on this machine holds it, the verb cannot start; that run is taken
    // again once the port is free.
    RunResult r;
    double seconds = 0;
    for (int attempt = 0; attempt < 60; ++attempt) {
      const auto start = std::chrono::steady_clock::now();
      r = Tolvane({"U", address, image.string()});
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (r.err.find(":7137): Address already in use") == std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_LT(seconds, c.seconds);
    std::cout << c.what << ": exit " << r.exitCode << " after " << seconds << " s; out: " << r.out << " err: " << r.err
              << std::endl;
  }
  const std::vector<unsigned char> got = tftpd->Received("image.cds", fs::file_size(image));
  EXPECT_EQ(std::string(got.begin(), got.end()), Slurp(image));
}

TEST_F(BatchProgramTest, WithoutAVerbTheUsageIsShown) {
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"p", "x", "y"}, {"+DEBUG_LOG"}}) {
    RunResult r = Tolvane(args);
    EXPECT_EQ(r.exitCode, 2u);
    EXPECT_NE(r.err.find("usage: tolvane D FOLDER IMAGE-FILE"), std::string::npos) << r.err;
  }
}

TEST_F(BatchProgramTest, AnExceptionEndsTheProgramWithItsClassAndMessage) {
  // The temporary folder is a file, so the staging folder cannot be made.
  WriteFile(root_ / "not-a-folder", "x");
  RunResult r = Exec(kBin + "/tolvane", {"P", (kSample / "sample.PJT").string(), (root_ / "o.cds").string()},
               root_ / "not-a-folder");
  EXPECT_EQ(r.exitCode, 1u);
  EXPECT_NE(r.err.find("EdirNotFound: Directory not found: "), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(root_ / "o.cds"));
}
