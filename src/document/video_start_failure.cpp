#include "document/video_start_failure.h"

#include "sdk/lngx/lngx.h"

QString VideoStartFailureText(std::uint32_t code, const QString& sourceName, const QString& detail) {
    if (code == 0x80040256u) // a stream: data came, no picture decoded in time
        return QStringLiteral("%1\n%2").arg(lngx_string("ids_streamnopicture").arg(detail), sourceName);
    const char* key = "ids_videofilestartfail";
    if (code == 0x80040216u)
        key = "ids_filenofound";
    else if (code == 0x8004022Fu || code == 0x80040240u || code == 0x80040265u)
        key = "ids_videofileformat";
    else if (code == 0x800705B4u) // a stream: nothing answered in time
        key = "ids_streamnoanswer";
    else if (code == 0x8007274Du) // a stream: the connection was refused
        key = "ids_streamrefused";
    return QStringLiteral("%1\n%2").arg(lngx_string(key), sourceName);
}
