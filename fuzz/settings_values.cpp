// The settings file as it may be found: mended on opening, every value read back as text, number
// and binary block (and the binary blocks decoded as the ruler's grid lines and the measurement
// table's column layout), and the recent-file list built from it into menu texts.
#include "fuzz_input_file.h"

#include "files/recent_file_list.h"
#include "measure/model/column_layout.h"
#include "platform/profile.h"
#include "platform/profile_repair.h"
#include "view/grid_lines.h"

#include <QFile>
#include <QGuiApplication>

// The program reads its settings with its application object running, and a stored value may be a
// picture (a @Variant of a pixmap), which can only be made then.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Mending what it mended changes nothing more.
    const IniRepair once = RepairIniText(QByteArrayView(data, qsizetype(size)));
    if (RepairIniText(once.text).damaged())
        __builtin_trap();

    const auto path = WriteFuzzInput(data, size, ".conf");
    const QString name = QFile::decodeName(QByteArray(path.c_str()));
    QFile::remove(name + QStringLiteral(".bad"));
    Profile profile(name);
    for (const QString& section : profile.Sections()) {
        for (const QString& key : profile.Keys(section)) {
            QByteArray bytes;
            if (profile.GetBinary(section, key, &bytes))
                (void)GridLinesFromBytes(bytes);
            (void)profile.GetString(section, key);
            (void)profile.FindInt(section, key);
        }
    }
    MeasureColumnTable table;
    (void)LoadColumnLayout(table, profile, UserLists{}, 96);
    CRecentFileListEx recent(profile);
    recent.ReadList();
    (void)recent.MenuLabels(QStringLiteral("/tmp"));
    for (int i = 0; i < recent.GetSize(); ++i)
        (void)RecentFileDisplayName(recent[i], QStringLiteral("/"), CRecentFileListEx::kMaxDisplayLength);
    return 0;
}
