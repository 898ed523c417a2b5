#include "measure/panes/utf8_text.h"

#include <QStringEncoder>

void AppendUtf8(std::string& out, QStringView text) {
    const std::size_t at = out.size();
    out.resize(at + std::size_t(text.size()));
    char* to = out.data() + at;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            // Not ASCII: the encoder takes the whole text (at most 3 bytes per UTF-16 unit).
            out.resize(at + std::size_t(text.size()) * 3);
            QStringEncoder utf8(QStringEncoder::Utf8);
            char* end = utf8.appendToBuffer(out.data() + at, text);
            out.resize(std::size_t(end - out.data()));
            return;
        }
        *to++ = char(c.unicode());
    }
}
