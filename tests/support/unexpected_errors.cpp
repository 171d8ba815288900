// Every test program watches the log: a test that writes an error line it did not expect fails, with
// the lines quoted. A test that provokes errors on purpose (a bad file, a refused call) says so with
// LogCapture::ExpectErrors() on a capture alive while they are written, and checks them itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"

namespace {

class UnexpectedErrorLines : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo& /*info*/) override {
    watch = std::make_unique<engine::LogCapture>();
    watch->PassThrough(true);  // the test's own captures still decide what reaches stderr
  }
  // End events reach listeners in reverse order, so this runs before the result is printed, while the
  // test is still the current one: the failure counts against it.
  void OnTestEnd(const testing::TestInfo& /*info*/) override {
    if (!watch) return;
    std::string unexpected;
    for (const engine::LogLine& line : watch->Lines())
      if (line.level == engine::LogLevel::Error && !line.expected) unexpected += "\n  [error] " + line.text;
    watch.reset();
    if (!unexpected.empty())
      ADD_FAILURE() << "the test wrote error lines it did not expect (LogCapture::ExpectErrors marks expected ones):"
                    << unexpected;
  }

 private:
  std::unique_ptr<engine::LogCapture> watch;
};

const bool kInstalled = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new UnexpectedErrorLines);
  return true;
}();

}  // namespace
