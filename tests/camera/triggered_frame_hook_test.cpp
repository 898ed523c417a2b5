/*
 * Checks that frames reported by the capture library are saved only for the camera and trigger
 * mode in the published snapshot. The first test calls the hook directly with substitute services
 * and counts what is queued. The second opens a camera window and follows real files: the window's
 * status tick publishes the trigger state, the hook runs for live frames, and the save queue
 * writes them.
 */
#include "camera/capture_library.h"
#include "camera/triggered_frame_saver.h"
#include "files/save_queue.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "support/live_camera_fixture.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::WaitFor;

// The handles are made-up addresses that are only compared, as the substitute grab ignores the
// snapshot. Of the three calls only the one with the published handle queues a frame; another
// camera and a null handle queue nothing.
TEST(TriggeredFrameHook, OnlyFramesOfTheSavingCameraAreQueued) {
    const auto saving = reinterpret_cast<HVCORE>(0x10), other = reinterpret_cast<HVCORE>(0x20);
    TriggeredSaveSnapshot s;
    s.usbCamera = true;
    s.capture = saving;
    s.trigger.mode = TriggerMode::External;
    s.sequenceMode = SequenceMode::SaveToDisk;
    PublishTriggeredSaveSnapshot(s);
    int queued = 0;
    TriggeredSaveServices services;
    services.queueHasRoom = [] { return true; };
    services.grab = [](const TriggeredSaveSnapshot&, FrameMetadata*) { return PackedDib::Create(4, 4, 24); };
    services.queue = [&](QueuedFrame, const SaveJobSettings&) { ++queued; };
    OnCaptureLibraryFrame(saving, services);
    OnCaptureLibraryFrame(other, services);
    OnCaptureLibraryFrame(nullptr, services);
    EXPECT_EQ(queued, 1);
    PublishTriggeredSaveSnapshot({});
}

// The capture library started as the camera module starts it calls the hook for every live frame.
class TriggeredFrameHookTest : public LiveCameraFixture {
protected:
    // Order matters: saving is switched off first, because frames still arrive while the camera is
    // open and could refill the queue after the wait. The profile entries are removed so that
    // later tests do not inherit them.
    void TearDown() override {
        CurrentTriggerState() = TriggerState{};
        PublishTriggeredSaveSnapshot({});
        TheSaveQueue().WaitUntilWritten();
        AppProfile().RemoveKey(QStringLiteral("Auto"), QStringLiteral("Path"));
        AppProfile().RemoveKey(QStringLiteral("Auto"), QStringLiteral("seqmode"));
        LiveCameraFixture::TearDown();
    }
};

TEST_F(TriggeredFrameHookTest, ATriggeredFrameReachingTheHookIsSavedToDisk) {
    QTemporaryDir dir;
    settings::Put(AppProfile(), settings::kAutoFolder, dir.path());
    settings::Put(AppProfile(), settings::kSequenceMode, int(SequenceMode::SaveToDisk));
    CameraWindowController* c = OpenMicroscope();
    ASSERT_NE(c, nullptr);
    CurrentTriggerState().mode = TriggerMode::External;
    c->OnTimer(CameraTimer::Status); // the window publishes what the capture thread may read
    ASSERT_TRUE(CurrentTriggeredSaveSnapshot().capture == c->session().capture);
    // Each poll first lets the queue finish, then looks for a file, since a triggered frame may
    // not have arrived yet on the first tries.
    EXPECT_TRUE(WaitFor([&] {
        TheSaveQueue().WaitUntilWritten();
        return !QDir(dir.path()).entryList(QDir::Files).isEmpty();
    }));
    // Back in video mode nothing more is saved (a frame already on its way may still land).
    CurrentTriggerState() = TriggerState{};
    // Resetting the trigger state is not enough: the hook goes by the snapshot, which this tick
    // publishes anew.
    c->OnTimer(CameraTimer::Status);
    HVCORE capture = c->session().capture;
    const auto WaitFrames = [&](std::uint64_t count) {
        const std::uint64_t start = vcore_frame_count(capture);
        return WaitFor([&] { return vcore_frame_count(capture) >= start + count; });
    };
    // Two more frames give one that was already on its way time to be queued, and only then is the
    // number of files taken. The three frames after that must add none.
    ASSERT_TRUE(WaitFrames(2));
    TheSaveQueue().WaitUntilWritten();
    const qsizetype saved = QDir(dir.path()).entryList(QDir::Files).size();
    ASSERT_TRUE(WaitFrames(3));
    TheSaveQueue().WaitUntilWritten();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), saved);
    EXPECT_TRUE(failures.empty());
}

} // namespace
