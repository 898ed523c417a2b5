// Start/Pause of the live camera window: the Pause key's command and the toolbar's button both pause
// running video and start paused video again, the restart telling the main window.

#include "camera/ui/camera_commands.h"
#include "camera/ui/camera_window.h"
#include "mainframe/main_host.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "sdk/capture/vcore.h"
#include "support/live_camera_fixture.h"

#include <gtest/gtest.h>

namespace {

class LivePauseTest : public LiveCameraFixture {};

// Counts the main window's "playing again" notices as they arrive.
class RestartNotices : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == ScopeMessageEvent::EventType()) {
            const auto* message = static_cast<ScopeMessageEvent*>(event);
            count += message->message() == msg::MSG_UPDATE_COMMAND_UI && message->wParam() == 1;
        }
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(LivePauseTest, BothCommandsPauseAndRestartTheVideo) {
    CameraWindowController* camera = OpenMicroscope();
    ASSERT_NE(camera, nullptr);
    HVCORE capture = camera->session().capture;
    RestartNotices restarts;
    main->installEventFilter(&restarts);
    for (unsigned command : {unsigned(cmd::ID_START_PAUSE), unsigned(cmd::ID_PAUSE)}) {
        SCOPED_TRACE(command);
        const CommandRegistration* registration = TheMainHost().FindCommand(command);
        ASSERT_NE(registration, nullptr);
        ASSERT_EQ(vcore_get_state(capture), 2);
        main->RunCommand(command);
        EXPECT_EQ(vcore_get_state(capture), 1);
        const std::uint64_t frames = vcore_frame_count(capture);
        testsupport::Pump();
        EXPECT_TRUE(registration->update().enabled) << "a paused window can be started again";
        main->RunCommand(command);
        EXPECT_EQ(vcore_get_state(capture), 2);
        EXPECT_TRUE(testsupport::WaitFor([&] { return vcore_frame_count(capture) > frames; }));
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(restarts.count, 2);
    main->removeEventFilter(&restarts);
}

} // namespace
