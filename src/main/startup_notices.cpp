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

// What the user is to know of a settings file that opening could not mend; empty when nothing.
QString SettingsFileText(const Profile& profile) {
    const SettingsFileCheck& check = profile.FileCheck();
    switch (check.problem) {
    case SettingsFileProblem::None:
        return {};
    case SettingsFileProblem::TooLarge:
        return lngx_string("ids_settingstoolarge").arg(QDir::toNativeSeparators(check.keptAs));
    case SettingsFileProblem::Unusable:
        return lngx_string("ids_settingsunusable").arg(QDir::toNativeSeparators(profile.filePath()));
    case SettingsFileProblem::NotWritable:
        return lngx_string("ids_settingsreadonly").arg(QDir::toNativeSeparators(profile.filePath()));
    }
    return {};
}

// Saving was never possible and the user was told so at start-up: not again at exit.
bool SavingWasToldImpossible(const Profile& profile) {
    const SettingsFileProblem problem = profile.FileCheck().problem;
    return problem == SettingsFileProblem::Unusable || problem == SettingsFileProblem::NotWritable;
}

} // namespace

void ShowStartupNotices(QWidget* parent) {
    QStringList lines;
    if (const QString copy = AppProfile().DamagedCopyPath(); !copy.isEmpty())
        lines << lngx_string("ids_settingsdamaged").arg(QDir::toNativeSeparators(copy));
    if (const QString text = SettingsFileText(AppProfile()); !text.isEmpty())
        lines << text;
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
    if (!profile.Sync() && !SavingWasToldImpossible(profile))
        ShowWarning(nullptr,
                    lngx_string("ids_settingsnotsaved").arg(QDir::toNativeSeparators(profile.filePath())));
}
