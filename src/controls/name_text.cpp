/*
 * Stateless helpers that clean typed names, join list cells into clipboard text and turn a
 * keyboard speed into a timer period.
 */
#include "controls/name_text.h"

QString TrimmedName(const QString& typed) {
    return typed.trimmed();
}

QString ValidatedName(const QString& typed, int capacity) {
    QString name = typed.trimmed();
    // A capacity of 0 or less means no limit; a capacity of 1 leaves an empty name.
    if (capacity > 0 && name.size() > capacity - 1)
        name.truncate(capacity - 1);
    return name;
}

QString RowsClipboardText(const std::vector<QStringList>& rows, int columnCount) {
    constexpr int kCellLimit = 4096;
    if (columnCount <= 0)
        return {};
    QString text;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (r > 0)
            text += QStringLiteral("\r\n");
        for (int c = 0; c < columnCount; ++c) {
            if (c > 0)
                text += u'\t';
            if (c < rows[r].size())
                text += rows[r].at(c).left(kCellLimit);
        }
    }
    return text;
}

int RepeatPeriodMs(int keyboardSpeed) {
    if (keyboardSpeed < 0 || keyboardSpeed > 31)
        return 250;
    // Speed 0 gives 10000 / 25 = 400 ms, speed 31 gives 10000 / 335 = 29 ms.
    return 10000 / (keyboardSpeed * 10 + 25);
}
