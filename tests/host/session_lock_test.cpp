// Whether the session is locked, from what the desktop's lock reporters said and answered.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/session_lock.h"

namespace growdeck {
namespace {

using R = LockReporter;

// One thing a reporter does: tell by itself, be asked (the ticket is kept under a name), or
// answer the question kept under that name. `changed` and `locked` are what must follow.
struct Step {
  // Said passes the value to state.said, Asked keeps the ticket from state.asked under its
  // question number, and Answered hands that kept ticket back to state.answered.
  enum Kind { Said, Asked, Answered } kind;
  R reporter;
  std::optional<bool> value;
  // An index into the test's four tickets, so 0 to 3; the cases name their questions 1 and 2, and
  // an answer to a number never asked carries ticket 0.
  int question;
  // What said or answered must return; for an Asked step the loop leaves changed false, so it must
  // be false there.
  bool changed;
  bool locked;
};

Step said(R reporter, std::optional<bool> value, bool changed, bool locked) {
  return {Step::Said, reporter, value, 0, changed, locked};
}
// Changed is fixed at false because the return of asked is a ticket, not a change, and is never
// compared.
Step asked(R reporter, int question, bool locked) {
  return {Step::Asked, reporter, std::nullopt, question, false, locked};
}
Step answered(R reporter, int question, std::optional<bool> value, bool changed, bool locked) {
  return {Step::Answered, reporter, value, question, changed, locked};
}

// The name becomes the test's suffix through the lambda at the instantiation, so it must stay
// unique and made only of letters, digits and underscores.
struct Case {
  std::string name;
  std::vector<Step> steps;
};

class SessionLockSequences : public ::testing::TestWithParam<Case> {};

TEST_P(SessionLockSequences, LockedFollowsWhatTheReportersSay) {
  SessionLockState state;
  EXPECT_FALSE(state.locked()) << "with no reporter the session is never locked";
  // Indexed by question number; slots never asked stay 0.
  std::vector<unsigned> tickets(4, 0);
  for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
    const Step& step = GetParam().steps[i];
    bool changed = false;
    switch (step.kind) {
      case Step::Said: changed = state.said(step.reporter, step.value); break;
      case Step::Asked: tickets[step.question] = state.asked(step.reporter); break;
      // The ticket, not the question number, decides whether the answer is the latest for its
      // reporter.
      case Step::Answered: changed = state.answered(step.reporter, tickets[step.question], step.value); break;
    }
    // The step index tells which step of a sequence went wrong.
    EXPECT_EQ(changed, step.changed) << "step " << i;
    EXPECT_EQ(state.locked(), step.locked) << "step " << i;
  }
}

// For OnlyTheLatestQuestionsAnswerCounts: asking twice makes the first ticket stale, so its true
// answer changes nothing and leaves the session unlocked; the answer to question 2 then locks it
// and reports a change.
INSTANTIATE_TEST_SUITE_P(
    Cases, SessionLockSequences,
    ::testing::Values(
        Case{"OneReporterLocksAndUnlocks",
             {said(R::FreedesktopScreenSaver, true, true, true), said(R::FreedesktopScreenSaver, true, false, true),
              said(R::FreedesktopScreenSaver, false, true, false)}},
        Case{"LockedUntilEveryReporterSaysUnlocked",
             {said(R::Logind, true, true, true), said(R::GnomeScreenSaver, true, false, true),
              said(R::Logind, false, false, true), said(R::GnomeScreenSaver, false, true, false)}},
        Case{"AReporterThatLeavesNoLongerHoldsTheLock",
             {said(R::GnomeScreenSaver, true, true, true), said(R::GnomeScreenSaver, std::nullopt, true, false),
              said(R::Logind, false, false, false)}},
        Case{"AnAnswerLocksAndAFailedOneCountsAsGone",
             {asked(R::Logind, 1, false), answered(R::Logind, 1, true, true, true), asked(R::Logind, 2, true),
              answered(R::Logind, 2, std::nullopt, true, false)}},
        Case{"AnAnswerOvertakenByAToldChangeIsDropped",
             {asked(R::FreedesktopScreenSaver, 1, false), said(R::FreedesktopScreenSaver, true, true, true),
              answered(R::FreedesktopScreenSaver, 1, false, false, true)}},
        Case{"OnlyTheLatestQuestionsAnswerCounts",
             {asked(R::FreedesktopScreenSaver, 1, false), asked(R::FreedesktopScreenSaver, 2, false),
              answered(R::FreedesktopScreenSaver, 1, true, false, false),
              answered(R::FreedesktopScreenSaver, 2, true, true, true)}},
        Case{"QuestionsToOneReporterLeaveTheOthersAnswersAlone",
             {asked(R::GnomeScreenSaver, 1, false), asked(R::Logind, 2, false), said(R::Logind, false, false, false),
              answered(R::GnomeScreenSaver, 1, true, true, true), answered(R::Logind, 2, true, false, true)}},
        Case{"ATellingAfterAnOvertakenQuestionStillCounts",
             {asked(R::Logind, 1, false), said(R::Logind, true, true, true), asked(R::Logind, 2, true),
              answered(R::Logind, 1, false, false, true), answered(R::Logind, 2, false, true, false)}}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace growdeck
