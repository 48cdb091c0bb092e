// Every test program repeats its failures at the very end of its output.
// The programs run as brief GoogleTest shards beside a great deal of other
// output (fuzz runs, sanitizer reports), and a log that is read only by its
// head and tail would otherwise show "[  PASSED  ] 46 tests." and nothing
// of the one that did not pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

class FailureSummary final : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo& aTest) override {
    current_ = std::string(aTest.test_suite_name()) + "." + aTest.name();
  }
  void OnTestEnd(const ::testing::TestInfo&) override { current_ = "(outside a test)"; }

  // Called with the framework's own lock held: nothing here may ask the
  // framework which test runs.
  void OnTestPartResult(const ::testing::TestPartResult& aResult) override {
    if (!aResult.failed()) return;
    std::string line = current_;
    line += aResult.file_name() ? std::string(" at ") + aResult.file_name() + ":" + std::to_string(aResult.line_number())
                                : std::string();
    std::string message = aResult.message();
    if (message.size() > 2000) message = message.substr(0, 2000) + " [...]";
    failures_.push_back(line + "\n" + message);
  }

  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    if (failures_.empty()) return;
    std::fflush(stdout);
    std::fprintf(stderr, "\n== the failures of this run again (%zu):\n", failures_.size());
    for (const std::string& f : failures_) std::fprintf(stderr, "-- %s\n", f.c_str());
    std::fflush(stderr);
  }

 private:
  std::string current_ = "(outside a test)";
  std::vector<std::string> failures_;
};

const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FailureSummary);
  return true;
}();

}  // namespace
