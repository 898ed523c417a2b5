// The automatic-naming dialogs the camera window opens: the time-lapse dialog and the sequence
// options (RGB24, microscope mode).
#include "shots.h"

#include "camera/ui/auto_dlg.h"
#include "camera/ui/sequence_options.h"
#include "platform/profile.h"
#include "sdk/lngx/lngx.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

bool ShootNamingDialog(const QString& what, const QString& path) {
    QTemporaryDir dir;
    SetAppProfile(std::make_unique<Profile>(dir.path() + QStringLiteral("/shot.conf")));
    LoadProgramTranslation();
    std::unique_ptr<QDialog> dialog;
    if (what == u"time-lapse-dialog")
        dialog = std::make_unique<CAutoDlg>(false);
    else if (what == u"sequence-options")
        dialog = std::make_unique<CSequenceOptionsDlg>(0, false);
    if (!dialog) {
        std::fprintf(stderr, "screenshots: no naming dialog called %s\n", qPrintable(what));
        return false;
    }
    dialog->show();
    WaitUntil([&] { return dialog->isVisible(); }, 2000);
    WaitUntil([] { return false; }, 300); // let the style finish painting
    return dialog->grab().save(path);
}
