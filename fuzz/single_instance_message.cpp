// What a second start of the program sends the first over the local socket.
#include "mainframe/single_instance.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QString file;
    if (ParseHandOverMessage(bytes, &file)) {
        // What was accepted goes back the same way.
        QString again;
        if (!ParseHandOverMessage(MakeHandOverMessage(file), &again) || again != file)
            __builtin_trap();
    }
    return 0;
}
