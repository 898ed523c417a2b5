#include "main/startup_notices.h"

#include "mainframe/main_host.h"
#include "measure/model/damaged_file_notice.h"
#include "measure/model/user_files.h"
#include "platform/profile.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace {

void ShowWarning(QWidget* parent, const QString& text) {
    qWarning("%s", qPrintable(text)); // also for a terminal or a log when no one sees the box
    QMessageBox box(QMessageBox::Warning, QString(), text, QMessageBox::Ok, parent);
    // Test hook: the smoke tests dismiss the box as they close the main window.
    if (const int ms = qEnvironmentVariableIntValue("SCOPE_QUIT_AFTER_MS"); ms > 0)
        QTimer::singleShot(ms, &box, &QMessageBox::accept);
    box.exec();
}

QString DamagedDataFileText(const QString& keptAs) {
    return lngx_string("ids_datafiledamaged").arg(QDir::toNativeSeparators(keptAs));
}

// Each newly damaged data file, told over the main window.
class WarningNotice final : public DamagedFileNotice {
public:
    void Tell(const QString& keptAs) override {
        TakeDamagedFileNotices(); // told here, not again
        // Told once the loader that found the damage has returned.
        QTimer::singleShot(
            0, qApp, [guard = parent, text = DamagedDataFileText(keptAs)] { ShowWarning(guard, text); });
    }
    QPointer<QWidget> parent;
};

} // namespace

void ShowStartupNotices(QWidget* parent) {
    QStringList lines;
    if (const QString copy = AppProfile().DamagedCopyPath(); !copy.isEmpty())
        lines << lngx_string("ids_settingsdamaged").arg(QDir::toNativeSeparators(copy));
    for (const QString& keptAs : TakeDamagedFileNotices())
        lines << DamagedDataFileText(keptAs);
    static WarningNotice notice;
    notice.parent = parent;
    TheMainHost().Offer<DamagedFileNotice>(&notice);
    if (lines.isEmpty())
        return;
    QTimer::singleShot(0, qApp,
                       [guard = QPointer<QWidget>(parent), text = lines.join(QStringLiteral("\n\n"))] {
                           ShowWarning(guard, text);
                       });
}

void SaveSettingsOrTell() {
    Profile& profile = AppProfile();
    if (!profile.Sync())
        ShowWarning(nullptr,
                    lngx_string("ids_settingsnotsaved").arg(QDir::toNativeSeparators(profile.filePath())));
}
