#include "files/ui/ser_commands.h"

#include "files/image_document.h"
#include "files/ser_file.h"
#include "files/ser_playback.h"
#include "files/ui/file_command_dialogs.h"
#include "files/ui/file_window_access.h"
#include "sdk/lngx/lngx.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QSignalBlocker>
#include <QSlider>

void ShowSerPosition(CScopeView& view) {
    const SerFile* ser = view.Document().Ser();
    if (!ser)
        return;
    if (CScopeFrame* frame = view.Frame(); frame && frame->PlaybackSlider()) {
        const QSignalBlocker quiet(frame->PlaybackSlider());
        frame->PlaybackSlider()->setValue(SerSliderPosition(*ser));
    }
    QueueSerPosition(ser->Index(), std::int64_t(ser->FrameCount()));
}

void StepSerFrame(CScopeView& view, int move) {
    SerFile* ser = view.Document().Ser();
    if (!ser)
        return;
    // A frame that cannot be read leaves the shown one; the counter still follows the index.
    if (PackedDib frame = ser->ReadFrame(move))
        view.SetImage(std::make_unique<PackedDib>(std::move(frame)));
    ShowSerPosition(view);
}

bool DeleteSerFrame(CScopeView& view) {
    SerFile* ser = view.Document().Ser();
    if (!ser || !SerCanDeleteFrame(*ser))
        return false;
    const auto& ask = TheFileCommandDialogs().ask;
    if (ask && ask(lngx_string("ids_pddeletesure"), false) != 1)
        return false;
    if (!ser->DeleteCurrentFrame()) {
        WarnFileCommand(QStringLiteral("%1\n%2").arg(lngx_string("ids_savefilefail2"), view.FilePath()));
        return false;
    }
    if (CScopeFrame* frame = view.Frame()) {
        const QSignalBlocker quiet(frame->PlaybackSlider());
        frame->ShowPlaybackSlider(int(ser->FrameCount()));
    }
    StepSerFrame(view, 1);
    return true;
}
