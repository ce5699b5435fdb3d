/*
 * Checks that the save warning polls the shared save outcome only while its parent is shown, and
 * that a failure noted while the parent is hidden appears as soon as the parent is shown again.
 */
#include "ui/save_warning.h"

#include <gtest/gtest.h>

#include <system_error>

#include "shell/save_outcome.h"
#include "stats_test_support.h"

namespace growdeck {
namespace {

class SaveWarningTest : public testing::Test {
 protected:
  SaveWarningTest() { ensureApplication(); }
  // The noted outcome outlives the fixture, so each test ends by noting a success for the next
  // one.
  ~SaveWarningTest() override { noteSaveOutcome("store.json", {}); }

  QWidget parent;
};

// A hidden window shows no note, so it must not wake the program once a second to look.
TEST_F(SaveWarningTest, LooksAtTheSaveOutcomeOnlyWhileItsParentIsShown) {
  SaveWarning warning(&parent);
  EXPECT_FALSE(warning.polling()) << "the parent has not been shown yet";
  parent.show();
  EXPECT_TRUE(warning.polling());
  parent.hide();
  EXPECT_FALSE(warning.polling());
  parent.show();
  EXPECT_TRUE(warning.polling());
}

TEST_F(SaveWarningTest, AFailureWhileHiddenIsShownWhenTheParentComesBack) {
  SaveWarning warning(&parent);
  parent.show();
  EXPECT_FALSE(warning.isVisible());
  parent.hide();
  noteSaveOutcome("store.json", std::make_error_code(std::errc::no_space_on_device));
  parent.show();
  EXPECT_TRUE(warning.isVisible()) << "shown at once, not at the next look";
  noteSaveOutcome("store.json", {});
  // refresh looks at once instead of waiting for the next poll.
  warning.refresh();
  EXPECT_FALSE(warning.isVisible());
}

}  // namespace
}  // namespace growdeck
