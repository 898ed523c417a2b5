// Snapshots (F8) past the memory set aside for pictures on screen open only after the user agreed:
// the program's memory, not only the picture blocks, stays within that budget until the question.
#include "camera/ui/camera_window_stills.h"
#include "document/image_document.h"
#include "main/when_modal.h"
#include "platform/command_ids.h"
#include "support/live_camera_fixture.h"
#include "view/display_policy.h"
#include "view/image_memory.h"
#include "view/ui/scope_view.h"

#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

constexpr std::uint64_t kMiB = std::uint64_t(1) << 20;

class SnapshotMemoryTest : public LiveCameraFixture {
protected:
    void TearDown() override {
        SetDisplayCopyBudget(savedBudget_);
        // The snapshots are not to be saved: the windows close without the question.
        for (QMdiSubWindow* w : main->mdiArea()->subWindowList())
            if (auto* frame = qobject_cast<CScopeFrame*>(w); frame && frame->View())
                frame->View()->Document().SetImageModified(false);
        LiveCameraFixture::TearDown();
    }
    std::size_t WindowCount() const { return std::size_t(main->mdiArea()->subWindowList().size()); }

    const std::uint64_t savedBudget_ = DisplayCopyBudget();
};

TEST(ImageMemory, ResidentSizeIsTheSecondFieldOfStatmInPages) {
    EXPECT_EQ(ParseResidentBytes("1000 250 30 4 0 60 0\n", 4096), 250u * 4096u);
    EXPECT_EQ(ParseResidentBytes("  7\t3", 4096), 3u * 4096u);
    EXPECT_EQ(ParseResidentBytes("1000", 4096), 0u);
    EXPECT_EQ(ParseResidentBytes("", 4096), 0u);
    EXPECT_EQ(ParseResidentBytes("x 1", 4096), 0u);
    EXPECT_GT(ResidentMemoryBytes(), 0u);
    EXPECT_EQ(ResidentMemoryBytes("/nonexistent/statm"), 0u);
}

TEST_F(SnapshotMemoryTest, TheQuestionComesBeforeTheProgramHoldsMoreThanTheBudget) {
    CameraWindowController* camera = OpenMicroscope();
    ASSERT_NE(camera, nullptr);
    ASSERT_TRUE(camera->stills().CanGrabFrame());
    // Room for a few dozen snapshots of the preview size above what the program holds now.
    const std::uint64_t budget = ResidentMemoryBytes() + 48 * kMiB;
    ASSERT_GT(budget, 48 * kMiB);
    SetDisplayCopyBudget(budget);

    bool asked = false;
    std::uint64_t heldWhenAsked = 0;
    std::size_t windowsWhenAsked = 0;
    WhenModal<QMessageBox>([&](QMessageBox& box) {
        asked = true;
        heldWhenAsked = ResidentMemoryBytes();
        windowsWhenAsked = WindowCount();
        box.button(QMessageBox::No) ? box.button(QMessageBox::No)->click() : box.reject();
    });
    std::uint64_t largestPicture = 0;
    for (int shot = 0; shot < 150 && !asked; ++shot) {
        const std::size_t before = WindowCount();
        RunCommand(cmd::ID_CAPTURE_IMAGE);
        testsupport::WaitFor([&] { return asked || WindowCount() > before; }, 5000);
        testsupport::Pump(); // the new window shows and paints its display copy
        if (auto* frame = qobject_cast<CScopeFrame*>(main->mdiArea()->subWindowList().back()))
            if (const PackedDib* image = frame->View() ? frame->View()->Document().Image() : nullptr)
                largestPicture = std::max<std::uint64_t>(largestPicture, image->size());
    }
    ASSERT_TRUE(asked) << "no question within 150 snapshots";
    ASSERT_GT(largestPicture, 0u);
    // Declined: no window opened for it, and what the program held was within the budget but for
    // the last picture or two, their display copies and what the allocator keeps in hand.
    EXPECT_EQ(WindowCount(), windowsWhenAsked);
    EXPECT_LE(heldWhenAsked, budget + 4 * largestPicture + 16 * kMiB);
}

} // namespace
