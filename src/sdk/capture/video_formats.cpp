/*
 * Turns a four-character code into text, lowest byte first, with a question mark for unprintable
 * bytes.
 */
#include "sdk/capture/video_formats.h"

QString FourccText(std::uint32_t fourcc) {
    QString text;
    for (int i = 0; i < 4; ++i) {
        const char c = char((fourcc >> (8 * i)) & 0xff);
        text.append(c >= 32 && c < 127 ? QChar::fromLatin1(c) : QLatin1Char('?'));
    }
    return text.trimmed();
}
