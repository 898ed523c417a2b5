/*
 * Checks two parts of the main window's logic without a window: the word of activity bits that
 * tells listeners of its changes, and the rules for closing image windows. The closing tests set
 * up a FakeHost, call CloseImageWindows and look at what stays open, was saved or was asked.
 * CloseImageWindows drives the host through its overrides, while the answer in force travels
 * beside them: SendClose reads it from CurrentPromptSaveAnswer. That answer outlives a call, so
 * two tests check that it is back at None afterwards.
 */
#include "mainframe/activity.h"
#include "mainframe/close_windows.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Keeps the calls in order, so a test can check how many came as well as what they carried.
struct RecordingDialog : ActivityListener {
    std::vector<std::pair<bool, std::uint32_t>> calls;
    void OnActivityFlags(bool set, std::uint32_t bits) override { calls.emplace_back(set, bits); }
};

TEST(Activity, SetsClearsAndNotifiesEveryGroupButTheCameraList) {
    RecordingDialog list, exposure, color;
    // The first two groups differ only in their listener and place, yet list must hear nothing:
    // the first place is the one passed over. Color stands in two groups, but the one with count 0
    // is skipped, so two Set calls give it two notices and not four.
    std::vector<ActivityTaskGroup> groups = {
        {1, &list}, {1, &exposure}, {0, &color}, {2, nullptr}, {1, &color}};
    ActivityWord w;
    // Recording is 1 and time lapse 8, so the word becomes 9, and 8 once recording is cleared.
    // Listeners get the bits that were passed, here 1, not the word that results.
    w.Set(true, ActivityRecording | ActivityTimeLapse, groups);
    EXPECT_EQ(w.value(), 9u);
    w.Set(false, ActivityRecording, groups);
    EXPECT_EQ(w.value(), 8u);
    EXPECT_TRUE(list.calls.empty());
    ASSERT_EQ(exposure.calls.size(), 2u);
    EXPECT_EQ(exposure.calls[1], (std::pair<bool, std::uint32_t>{false, 1}));
    EXPECT_EQ(color.calls.size(), 2u); // the empty group is skipped, the last one is not
}

TEST(Activity, AnnouncedBitsNotifyEvenWithoutChange) {
    RecordingDialog d;
    // The first group is passed over in any case, so the listener has to stand in the second.
    std::vector<ActivityTaskGroup> groups = {{1, nullptr}, {1, &d}};
    ActivityWord w;
    w.Set(false, 64, groups);
    w.Set(false, 64, groups);
    EXPECT_EQ(w.value(), 0u);
    EXPECT_EQ(d.calls.size(), 2u);
}

TEST(CloseRules, ModifiedForClose) {
    EXPECT_TRUE(IsViewModifiedForClose(ViewImageModified, 0, true));
    EXPECT_TRUE(IsViewModifiedForClose(ViewMeasurementsModified, 0, false));
    EXPECT_FALSE(IsViewModifiedForClose(ViewMeasurementsModified, 5, true)); // astronomy ignores it
    // A layers file excuses changed measurements while the second argument is 0; with 1 they count
    // again.
    EXPECT_FALSE(IsViewModifiedForClose(ViewMeasurementsModified | ViewHasLayersFile, 0, false));
    EXPECT_TRUE(IsViewModifiedForClose(ViewMeasurementsModified | ViewHasLayersFile, 1, false));
    EXPECT_FALSE(IsViewModifiedForClose(0, 3, false));
}

// Children 1..n (1 topmost); modified ones keep their flag until they close. The answer to a
// child's own question is given per child: true saves (or discards) and closes, false cancels.
class FakeHost : public CloseWindowsHost {
public:
    std::vector<ChildId> open;
    std::map<ChildId, bool> modified;
    // A child without an entry reads as false, so its own question counts as cancelled unless the
    // test says otherwise.
    std::map<ChildId, bool> ownQuestionCloses;
    // Taken from the front, one for each prompt. Once they run out the answer is Cancel, so one
    // prompt too many shows up as windows left open.
    std::vector<PromptSaveAnswer> answers;
    int prompts = 0;
    bool batchResult = false;
    std::vector<ChildId> saved;
    std::vector<PromptSaveAnswer> answerSeenByClose;

    // Returned by value, so a caller can walk the list while SendClose erases from the host's own.
    std::vector<ChildId> ListChildren() override { return open; }
    bool IsModified(ChildId c) override { return modified[c]; }
    void SendClose(ChildId c) override {
        const PromptSaveAnswer a = CurrentPromptSaveAnswer();
        answerSeenByClose.push_back(a);
        if (modified[c]) {
            if (a == PromptSaveAnswer::Yes || a == PromptSaveAnswer::YesToAll)
                saved.push_back(c);
            else if (a == PromptSaveAnswer::None && !ownQuestionCloses[c])
                return; // its own question was cancelled
            else if (a == PromptSaveAnswer::BatchSave && modified[c])
                return; // not saved by the batch: stays
        }
        // Unmodified children get here, and so do modified ones under No, NoToAll or even Cancel.
        // The host does not guard against Cancel: CloseImageWindows must not send a close to a
        // modified child then.
        std::erase(open, c);
    }
    PromptSaveAnswer RunPromptSaveDialog() override {
        ++prompts;
        const PromptSaveAnswer a = answers.empty() ? PromptSaveAnswer::Cancel : answers.front();
        if (!answers.empty())
            answers.erase(answers.begin());
        return a;
    }
    // Success clears the flags, which lets SendClose close these children under BatchSave; failure
    // leaves them set, and they stay.
    bool BatchSaveViews(const std::vector<ChildId>& views) override {
        if (batchResult)
            for (ChildId v : views)
                modified[v] = false;
        return batchResult;
    }
};

TEST(CloseAll, OneModifiedWindowAsksItsOwnQuestion) {
    FakeHost h;
    h.open = {1, 2, 3};
    h.modified[2] = true;
    h.ownQuestionCloses[2] = true;
    CloseImageWindows(h, 0);
    EXPECT_EQ(h.prompts, 0);
    EXPECT_TRUE(h.open.empty());
    EXPECT_EQ(CurrentPromptSaveAnswer(), PromptSaveAnswer::None);
}

TEST(CloseAll, CancelledOwnQuestionKeepsTheWindow) {
    FakeHost h;
    h.open = {1, 2};
    h.modified[1] = true;
    CloseImageWindows(h, 0);
    EXPECT_EQ(h.open, (std::vector<ChildId>{1}));
}

// Yes saves and closes 1, leaving 3 as the last modified window. It gets no prompt but its own
// question under None, which is why saved holds 1 alone.
TEST(CloseAll, YesSavesTopmostThenTheLastAsksByItself) {
    FakeHost h;
    h.open = {1, 2, 3};
    h.modified[1] = h.modified[3] = true;
    h.ownQuestionCloses[3] = true;
    h.answers = {PromptSaveAnswer::Yes};
    CloseImageWindows(h, 0);
    EXPECT_EQ(h.prompts, 1);
    EXPECT_EQ(h.saved, (std::vector<ChildId>{1}));
    EXPECT_TRUE(h.open.empty());
}

TEST(CloseAll, YesRepeatsThePromptWhileTwoRemain) {
    FakeHost h;
    h.open = {1, 2, 3};
    h.modified[1] = h.modified[2] = h.modified[3] = true;
    h.answers = {PromptSaveAnswer::No, PromptSaveAnswer::Cancel};
    CloseImageWindows(h, 0);
    EXPECT_EQ(h.prompts, 2);
    EXPECT_EQ(h.open, (std::vector<ChildId>{2, 3}));
    EXPECT_EQ(CurrentPromptSaveAnswer(), PromptSaveAnswer::None);
}

// One answer is queued for two modified windows; a second prompt would get Cancel and leave a
// window open.
TEST(CloseAll, YesToAllAndNoToAllCloseEverything) {
    for (PromptSaveAnswer a : {PromptSaveAnswer::YesToAll, PromptSaveAnswer::NoToAll}) {
        FakeHost h;
        h.open = {1, 2, 3};
        h.modified[1] = h.modified[2] = true;
        h.answers = {a};
        CloseImageWindows(h, 0);
        EXPECT_TRUE(h.open.empty());
        EXPECT_EQ(h.saved.size(), a == PromptSaveAnswer::YesToAll ? 2u : 0u);
    }
}

TEST(CloseAll, FailedBatchSaveLeavesExactlyTheModifiedWindows) {
    FakeHost h;
    h.open = {1, 2, 3, 4};
    h.modified[2] = h.modified[4] = true;
    h.answers = {PromptSaveAnswer::BatchSave};
    CloseImageWindows(h, 0);
    EXPECT_EQ(h.open, (std::vector<ChildId>{2, 4}));

    FakeHost ok;
    ok.open = {1, 2, 3};
    ok.modified[1] = ok.modified[2] = true;
    ok.batchResult = true;
    ok.answers = {PromptSaveAnswer::BatchSave};
    CloseImageWindows(ok, 0);
    EXPECT_TRUE(ok.open.empty());
}

// Window 2 is the only modified one, but as it is kept it calls for no question.
TEST(CloseAll, KeepsTheGivenWindowEvenWhenModified) {
    FakeHost h;
    h.open = {1, 2, 3};
    h.modified[2] = true;
    CloseImageWindows(h, 2);
    EXPECT_EQ(h.open, (std::vector<ChildId>{2}));
    EXPECT_EQ(h.prompts, 0);
}

// Window 2 is unmodified and closes even though the prompt was cancelled.
TEST(CloseAll, CancelKeepsAllModifiedWindows) {
    FakeHost h;
    h.open = {1, 2, 3};
    h.modified[1] = h.modified[3] = true;
    h.answers = {PromptSaveAnswer::Cancel};
    CloseImageWindows(h, 0);
    EXPECT_EQ(h.open, (std::vector<ChildId>{1, 3}));
}

} // namespace
