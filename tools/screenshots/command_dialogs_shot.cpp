// The dialog a menu command opens over a colour picture in the main window: Brightness/Contrast
// (processing) and the RGB histogram segmentation (counting).
#include "shots.h"

#include "main/scope_app.h"
#include "mainframe/ui/mainframe.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "view/ui/scope_frame.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QPixmap>
#include <QTimer>

#include <cmath>
#include <cstdio>

namespace {

// Two soft coloured blobs on a dark ground, so that the dialogs have something to show.
PackedDib ColourPicture() {
    PackedDib image = PackedDib::Create(640, 480, 24);
    for (int y = 0; y < 480; ++y) {
        unsigned char* row = image.topRow(y);
        for (int x = 0; x < 640; ++x) {
            const double a = std::exp(-((x - 200.0) * (x - 200.0) + (y - 240.0) * (y - 240.0)) / 8000.0);
            const double b = std::exp(-((x - 450.0) * (x - 450.0) + (y - 200.0) * (y - 200.0)) / 5000.0);
            row[3 * x + 0] = static_cast<unsigned char>(30 + 200 * b);          // blue
            row[3 * x + 1] = static_cast<unsigned char>(30 + 120 * a + 60 * b); // green
            row[3 * x + 2] = static_cast<unsigned char>(30 + 210 * a);          // red
        }
    }
    return image;
}

unsigned CommandOf(const QString& what) {
    if (what == u"processing-dialog")
        return cmd::ID_PROCESS_BRIGHTNESS_CONTRAST;
    if (what == u"counting-dialog")
        return cmd::ID_COUNT_RGB_HISTOGRAM;
    return 0;
}

} // namespace

bool ShootCommandDialog(const QString& what, const QString& path) {
    const unsigned command = CommandOf(what);
    if (command == 0)
        return false;
    ScopeAppCore core;
    if (!StartProgram(core))
        return false;
    CMainFrame& frame = ShowMainWindow(core, {1200, 800});
    PostScopeMessage(&frame, msg::MSG_OPEN_DIB, 0, 0,
                     MakePayload(std::make_unique<PackedDib>(ColourPicture())));
    WaitUntil([&] { return !frame.mdiArea()->subWindowList().isEmpty(); }, 5000);
    auto* window = qobject_cast<CScopeFrame*>(frame.mdiArea()->activeSubWindow());
    if (!window) {
        std::fprintf(stderr, "screenshots: no image window\n");
        return false;
    }
    bool written = false;
    // The dialogs are modal: each is drawn and closed from inside its own event loop.
    QTimer::singleShot(1000, [&written, &path] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            written = dialog->grab().save(path);
            dialog->reject();
        }
    });
    frame.RunCommand(command);
    if (!written) {
        // A dialog that is not modal (the segmentation's) stays up and is drawn as it is.
        WaitUntil([] { return false; }, 1000);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && qobject_cast<QDialog*>(top))
                written = top->grab().save(path);
    }
    if (!written)
        std::fprintf(stderr, "screenshots: no dialog of %s written to %s\n", qPrintable(what),
                     qPrintable(path));
    SendScopeMessage(window, msg::MSG_CLOSE_FRAME, 0, 0);
    WaitUntil([] { return false; }, 100);
    frame.close();
    core.ExitInstance(0);
    return written;
}
