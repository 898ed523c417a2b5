#include "files/ui/ser_commands.h"

#include "document/image_document.h"
#include "document/image_window.h"
#include "files/ser_file.h"
#include "files/ser_playback.h"
#include "files/ui/file_command_dialogs.h"
#include "files/ui/file_window_access.h"
#include "sdk/lngx/lngx.h"

namespace {

SerFile* SerOf(ImageWindow& window) {
    return window.Document().Ser();
}

} // namespace

void ShowSerPosition(ImageWindow& window) {
    const SerFile* ser = SerOf(window);
    if (!ser)
        return;
    window.ShowPlaybackPosition(int(ser->FrameCount()), SerSliderPosition(*ser));
    QueueSerPosition(ser->Index(), std::int64_t(ser->FrameCount()));
}

void StepSerFrame(ImageWindow& window, int move) {
    SerFile* ser = SerOf(window);
    if (!ser)
        return;
    ImageDocument& document = window.Document();
    // Every frame is read into the window's one picture: stepping and sliding make no new picture, and
    // the display copy rebuilt for it reuses its memory too. Zoom, scroll position, selection and
    // measurements stay. The counter follows the index even when the frame cannot be read.
    if (PackedDib* shown = document.ImageForWriting()) {
        if (ser->ReadFrameInto(move, *shown))
            document.PixelsChanged();
    } else if (PackedDib frame = ser->ReadFrame(move)) {
        window.SetImage(std::make_unique<PackedDib>(std::move(frame)));
    }
    ShowSerPosition(window);
}

bool DeleteSerFrame(ImageWindow& window) {
    SerFile* ser = SerOf(window);
    if (!ser || !SerCanDeleteFrame(*ser))
        return false;
    const auto& ask = TheFileCommandDialogs().ask;
    if (ask && ask(lngx_string("ids_pddeletesure"), false) != 1)
        return false;
    if (!ser->DeleteCurrentFrame()) {
        WarnFileCommand(
            QStringLiteral("%1\n%2").arg(lngx_string("ids_savefilefail2"), window.Document().Path()));
        return false;
    }
    StepSerFrame(window, 1); // shows the slider's new range
    return true;
}
