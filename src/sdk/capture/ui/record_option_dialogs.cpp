// The record option dialogs the preferences pages open: the MP4 options, and the prefix and folder
// of quick recordings.

#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/capture/ui/record_dialogs.h"

#include <QFileDialog>
#include <QInputDialog>

// Uses the application's own profile, so the values are the same ones the record dialog's MP4
// button edits when it is given that profile.
bool vcore_record_options(QWidget* parent) {
    return RunMp4OptionsDialog(parent, AppProfile());
}

// The ok flag, not the text, tells Cancel from OK, so an empty prefix can be stored. Surrounding
// blanks are trimmed first.
bool vcore_record_file_options(QWidget* parent) {
    bool ok = false;
    const QString prefix = QInputDialog::getText(
        parent, QStringLiteral("File Name Options"), QStringLiteral("Prefix of the file names:"),
        QLineEdit::Normal, settings::Get(AppProfile(), settings::kRecordTitle), &ok);
    if (ok)
        settings::Put(AppProfile(), settings::kRecordTitle, prefix.trimmed());
    return ok;
}

// The folder picker has no ok flag; an empty result means it was cancelled, and the stored folder
// stays.
bool vcore_record_dir_options(QWidget* parent) {
    const QString folder = QFileDialog::getExistingDirectory(
        parent, QStringLiteral("Directory Options"), settings::Get(AppProfile(), settings::kRecordFolder));
    if (folder.isEmpty())
        return false;
    settings::Put(AppProfile(), settings::kRecordFolder, folder);
    return true;
}
