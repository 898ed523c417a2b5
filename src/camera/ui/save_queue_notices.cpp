#include "camera/ui/save_queue_notices.h"

#include "camera/ui/camera_host_services.h"
#include "camera/ui/camera_window.h"
#include "camera/ui/camera_window_time_lapse.h"
#include "files/save_failure.h"
#include "files/save_job_writer.h"
#include "files/save_queue.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>

#include <memory>

SaveFailureSink::SaveFailureSink() {
    // Writers emit on their own threads; the failure reaches the sink on the user-interface thread.
    connect(&TheSaveFailures(), &SaveFailures::failed, this, &SaveFailureSink::OnSaveFailed,
            Qt::QueuedConnection);
}

void SaveFailureSink::OnSaveFailed(const QString& path, int writeError) {
    // A time lapse pauses on its first failed frame and asks once; the frames queued behind it fail
    // quietly.
    CameraWindowController* camera = CameraWindowController::Current();
    if (!camera || !camera->timeLapse().OnSaveFailed(path, writeError))
        CameraWindowController::ShowFailure(SaveFailureText(path, writeError));
}

void DrainSaveQueueWithNotice(const std::function<void(std::size_t unfinished)>& notice) {
    if (notice) {
        TheSaveQueue().Drain(notice);
        return;
    }
    std::unique_ptr<QLabel> label;
    TheSaveQueue().Drain([&label](std::size_t unfinished) {
        if (unfinished == 0) {
            label.reset();
            return;
        }
        if (!label) {
            label = std::make_unique<QLabel>();
            label->setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
            label->setMargin(16);
        }
        label->setText(lngx_string("ids_savequeuedrain").arg(unfinished));
        label->show();
        // Failure boxes of the last frames and the notice itself need the event loop.
        QApplication::processEvents();
    });
    QApplication::processEvents();
}
