/*
 * Writes the samples of a line profile as columns of numbers, either to a text file or to a
 * workbook. Both take the brightness from ProfileBrightness with the same maximum, so the two
 * exports agree. The text can leave channels out, while the workbook holds all four.
 */
#include "counting/profile_export.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include "counting/workbook_writing.h"

QByteArray ProfileExportText(const std::vector<ProfileSample>& samples, int maximum,
                             const ProfileTextChannels& channels) {
    QByteArray text;
    // Four values of three digits, three tabs and CR LF make 17 bytes; five-digit values need 25,
    // and the array then grows by itself.
    text.reserve(qsizetype(samples.size()) * 20);
    for (const ProfileSample& s : samples) {
        QByteArray line;
        const auto add = [&line](bool on, int value) {
            if (!on)
                return;
            // The tab goes before a value and not after it, so a channel that is switched off
            // leaves no stray tab at either end.
            if (!line.isEmpty())
                line += '\t';
            line += QByteArray::number(value);
        };
        add(channels.red, s.red);
        add(channels.green, s.green);
        add(channels.blue, s.blue);
        add(channels.brightness, ProfileBrightness(s, maximum));
        text += line;
        text += "\r\n";
    }
    return text;
}

bool WriteProfileText(const QString& path, const std::vector<ProfileSample>& samples, int maximum,
                      const ProfileTextChannels& channels, QString* why) {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file that commit() moves over the target, so a failed export
    // leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(ProfileExportText(samples, maximum, channels)) < 0 ||
        !file.commit()) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool WriteProfileWorkbook(const QString& path, const std::vector<ProfileSample>& samples, int maximum,
                          QString* why) {
    return WriteWorkbook(
        path,
        [&](lxw_worksheet* sheet) {
            lxw_row_t row = 0;
            for (const ProfileSample& s : samples) {
                worksheet_write_number(sheet, row, 0, s.red, nullptr);
                worksheet_write_number(sheet, row, 1, s.green, nullptr);
                worksheet_write_number(sheet, row, 2, s.blue, nullptr);
                worksheet_write_number(sheet, row, 3, ProfileBrightness(s, maximum), nullptr);
                ++row;
            }
        },
        why);
}
