// Linked into every test program: for the whole run the opener is a
// recorder, so a test that reaches it without putting in its own still
// starts no desktop program, and fails.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "support/opener_recorder.h"

namespace ux::testing {
namespace {

class OpenerBackstop : public ::testing::Environment {
 public:
  void SetUp() override {
    char pattern[] = "/tmp/ux-opener-backstop-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    recorder_ = std::make_unique<OpenerRecorder>(folder_);
  }
  void TearDown() override {
    if (!recorder_) return;
    for (const std::string& line : recorder_->Lines())
      ADD_FAILURE() << "opened without a recorder of its own: " << line;
    recorder_.reset();
    std::system(("rm -rf '" + folder_ + "'").c_str());
  }

 private:
  std::string folder_;
  std::unique_ptr<OpenerRecorder> recorder_;
};

[[maybe_unused]] ::testing::Environment* const kBackstop =
    ::testing::AddGlobalTestEnvironment(new OpenerBackstop);

}  // namespace
}  // namespace ux::testing
