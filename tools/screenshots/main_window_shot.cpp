// The main window as the program starts it, with a picture open, in a UI style; and its dialogs and
// pop-ups drawn on their own.
#include "shots.h"

#include "config/app_identity.h"
#include "controls/ui/color_button.h"
#include "controls/ui/options_tree.h"
#include "image/packed_dib.h"
#include "main/scope_app.h"
#include "main/startup_foundation.h"
#include "mainframe/ui/mainframe.h"
#include "mainframe/ui/toolbar_customize_dlg.h"
#include "mainframe/ui/visual_styles.h"
#include "mainframe/ui/windows_dialog.h"
#include "platform/main_messages.h"
#include "platform/messages.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <cstdio>

namespace {

// Colour steps across and down, so that zoom and colours show.
PackedDib Picture() {
    PackedDib image = PackedDib::Create(640, 480, 24);
    for (int y = 0; y < 480; ++y) {
        std::uint8_t* row = image.topRow(y);
        for (int x = 0; x < 640; ++x) {
            // Scales the column so that 0 gives 0 and 639 gives exactly 255; column 320 gives 127.
            // The row below is scaled the same way over 479.
            row[3 * x] = std::uint8_t(x * 255 / 639);
            row[3 * x + 1] = std::uint8_t(y * 255 / 479);
            // Squares of 40 pixels alternate between 0 and 200: pixel (50, 10) has 1 + 0, which is
            // odd, and gets 200.
            row[3 * x + 2] = std::uint8_t(((x / 40 + y / 40) % 2) * 200);
        }
    }
    return image;
}

// Expects a widget that is already shown. A failed write is reported here, so callers only pass
// the result on.
bool Save(QWidget& widget, const QString& path) {
    WaitUntil([] { return false; }, 400); // layouts and paints settle
    const QPixmap shot = widget.grab();
    if (!shot.save(path)) {
        std::fprintf(stderr, "screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

namespace {
// One flag for the whole process, kept behind a function so that both UseAstronomyConfiguration
// and the configuration loader, which captures nothing, can reach it.
bool& AstronomyConfiguration() {
    static bool astronomy = false;
    return astronomy;
}
} // namespace

// Has to be called before StartProgram, because the loader installed there turns the flag into the
// program's identity. Nothing switches it back, so later starts in the same process would be
// astronomy ones too.
void UseAstronomyConfiguration() {
    AstronomyConfiguration() = true;
}

bool StartProgram(ScopeAppCore& core) {
    // The shot needs no sealed configuration: the identity is the program's default one.
    SetConfigurationLoaderForTesting([] {
        // Read when the loader runs, not when it is installed.
        const bool astronomy = AstronomyConfiguration();
        MutableAppIdentity().productName =
            astronomy ? QStringLiteral("Lumivora Astro") : QStringLiteral("Lumivora");
        MutableAppIdentity().astronomyMode = astronomy;
        return std::optional<QString>();
    });
    // The main frame is checked along with the start itself, because ShowMainWindow and
    // CloseProgram use its pointer without a check. They may be called only after this function
    // has returned true.
    if (!core.InitInstance({QStringLiteral("scope")}) || !core.mainFrame()) {
        std::fprintf(stderr, "screenshots: the program did not start\n");
        return false;
    }
    return true;
}

CMainFrame& ShowMainWindow(ScopeAppCore& core, QSize size) {
    CMainFrame& frame = *core.mainFrame();
    // Leaves a maximised or full-screen state first, so that the size asked for takes effect.
    frame.showNormal();
    frame.resize(size);
    return frame;
}

// Shuts down from the inside out: the image windows, then the main frame, then the program.
// Anything the caller made as a child of the frame must be gone by then.
void CloseProgram(ScopeAppCore& core) {
    CMainFrame& frame = *core.mainFrame();
    // subWindowList returns a list of its own, so windows can close during the loop without
    // disturbing it.
    for (QMdiSubWindow* w : frame.mdiArea()->subWindowList())
        SendScopeMessage(w, msg::MSG_CLOSE_FRAME, 0, 0);
    // Gives the event loop 100 ms to finish closing the image windows before the frame itself is
    // closed.
    WaitUntil([] { return false; }, 100);
    frame.close();
    core.ExitInstance(0);
}

// Starts a complete program for each picture, even when only a dialog or a control is drawn. Each
// branch keeps its widgets in its own scope, so those with the frame as parent are destroyed
// before CloseProgram. A name that matches no branch writes nothing and returns false.
bool ShootMainWindow(const QString& what, int style, const QString& path) {
    ScopeAppCore core;
    if (!StartProgram(core))
        return false;
    CMainFrame& frame = *core.mainFrame();
    // The style is applied before the window is shown and before the picture is opened.
    ApplyUiStyle(style);
    frame.showNormal();
    frame.resize(1200, 800);
    PostScopeMessage(&frame, msg::MSG_OPEN_DIB, 0, 0, MakePayload(std::make_unique<PackedDib>(Picture())));
    // The picture counts as open once the MDI area has a window. After five seconds the shot goes
    // on without one.
    WaitUntil([&] { return !frame.mdiArea()->subWindowList().isEmpty(); }, 5000);
    bool written = false;
    if (what == u"main-window") {
        written = Save(frame, path);
    } else if (what == u"windows-dialog") {
        CMFCWindowsManagerDialogEx dialog(frame.tabGroups(), {}, &frame);
        // Shown with show() and not run modally, so control returns at once and Save can run the
        // event loop and grab the dialog.
        dialog.show();
        written = Save(dialog, path);
    } else if (what == u"customize-dialog") {
        CMFCToolBarsCustomizeDialogEx dialog(frame.menuBar(), frame.mainToolBar(), {}, &frame);
        dialog.show();
        written = Save(dialog, path);
    } else if (what.startsWith(u"options-tree")) {
        // A window of its own, filled with sample entries of the different item and editor kinds;
        // it has no parent and is not tied to the main frame.
        CTreeOptionsCtrl tree;
        QTreeWidgetItem* group = tree.InsertGroupItem(QStringLiteral("Capture"));
        QTreeWidgetItem* all = tree.InsertCheckItem(QStringLiteral("Save automatically"), group, false);
        tree.InsertCheckItem(QStringLiteral("Images"), all, true);
        tree.InsertCheckItem(QStringLiteral("Videos"), all, false);
        tree.SetCheckState(all->child(0), true);
        QTreeWidgetItem* style = tree.InsertGroupItem(QStringLiteral("Names"));
        tree.InsertRadioItem(QStringLiteral("Date and time"), style, true);
        tree.InsertRadioItem(QStringLiteral("Sequence number"), style, false);
        QTreeWidgetItem* program = tree.InsertValueItem(QStringLiteral("External program"));
        tree.SetValueText(program, QStringLiteral("/usr/bin/gimp"));
        tree.AttachFileBrowseEditor(program);
        QTreeWidgetItem* count = tree.InsertValueItem(QStringLiteral("Recent files"));
        tree.SetValueText(count, QStringLiteral("4"));
        // Limits the number to 0 to 16; the sample value 4 lies inside.
        tree.AttachNumberSpinEditor(count, 0, 16);
        QTreeWidgetItem* since = tree.InsertValueItem(QStringLiteral("Since"));
        tree.AttachDateEditor(since, QDate(2026, 12, 14));
        QTreeWidgetItem* address = tree.InsertValueItem(QStringLiteral("Camera address"));
        tree.AttachAddressEditor(address, 0xC0A80A02);
        QTreeWidgetItem* colour = tree.InsertValueItem(QStringLiteral("Grid colour"));
        tree.AttachColourEditor(colour, QColor(0, 200, 120));
        QTreeWidgetItem* note = tree.InsertValueItem(QStringLiteral("Note"));
        tree.AttachMultiLineEditor(note, QStringLiteral("First line\nSecond line"));
        tree.resize(420, 300);
        tree.show();
        // options-tree-date, -colour and -note open those editors; the plain mode the file's.
        tree.setCurrentItem(what == u"options-tree-date"     ? since
                            : what == u"options-tree-colour" ? colour
                            : what == u"options-tree-note"   ? note
                                                             : program);
        written = Save(tree, path);
    } else if (what == u"colour-popup") {
        // Starts black and is set to blue below, before the pop-up opens.
        CColorButton button(QColor(Qt::black), 8, &frame);
        button.move(400, 200);
        button.show();
        button.SetColor(QColor(Qt::blue));
        button.ShowPopup();
        // Without a pop-up the second half is skipped, so nothing is dereferenced and the shot
        // counts as not written.
        written = button.popup() && Save(*button.popup(), path);
    }
    CloseProgram(core);
    return written;
}
