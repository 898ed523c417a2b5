// The main window's commands while a modal dialog runs over it: Image > Surface Plot... is up, so
// Process > Filter... and Range... are grey (as a menu shows them without being opened again) and a
// press on them starts nothing; once the dialog closes they are enabled and act on the picture.

#include "counting/ui/surface_dialog.h"
#include "platform/command_ids.h"
#include "processing/ui/filter_sheet.h"
#include "processing/ui/level_dialogs.h"
#include "support/picture_app_fixture.h"
#include "when_modal.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

namespace {

class ModalCommandStatesTest : public PictureAppFixture {
protected:
    ModalCommandStatesTest() : PictureAppFixture("ScopeModalCommandStatesTest") {}
};

struct PressUnderModal {
    unsigned command;
    bool shownEnabled = true;    // the entry as it stands, no menu opened
    bool enabledOnOpen = true;   // the entry as a menu opened now shows it
    bool openedSomething = true; // a press put another modal window up
};

TEST_F(ModalCommandStatesTest, SurfacePlotGreysFilterAndRangeUntilItCloses) {
    ASSERT_TRUE(OpenPicture(QStringLiteral("colour.tif")));
    ASSERT_TRUE(Enabled(cmd::ID_IMAGE_SURFACE_PLOT));
    ASSERT_TRUE(Enabled(cmd::ID_PROCESS_FILTER));
    ASSERT_TRUE(Enabled(cmd::ID_PROCESS_RANGE));

    std::vector<PressUnderModal> presses{{cmd::ID_PROCESS_FILTER}, {cmd::ID_PROCESS_RANGE}};
    bool surfaceShown = false;
    WhenModal<C3DDlg>([&](C3DDlg& surface) {
        surfaceShown = true;
        for (PressUnderModal& press : presses) {
            QAction* entry = main().action(press.command);
            ASSERT_TRUE(entry);
            press.shownEnabled = entry->isEnabled();
            press.enabledOnOpen = Enabled(press.command);
            // Whatever the press opens over the surface plot is closed again, so the test goes on.
            QTimer guard;
            bool opened = false;
            QObject::connect(&guard, &QTimer::timeout, [&] {
                if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &surface) {
                    opened = true;
                    modal->close();
                }
            });
            guard.start(20);
            entry->trigger();
            guard.stop();
            press.openedSomething = opened || QApplication::activeModalWidget() != &surface;
        }
        surface.reject();
    });
    Run(cmd::ID_IMAGE_SURFACE_PLOT);

    ASSERT_TRUE(surfaceShown);
    for (const PressUnderModal& press : presses) {
        SCOPED_TRACE(press.command);
        EXPECT_FALSE(press.shownEnabled);
        EXPECT_FALSE(press.enabledOnOpen);
        EXPECT_FALSE(press.openedSomething);
        // Back without a menu opening: the entry is as its rule says once the dialog has gone.
        EXPECT_TRUE(main().action(press.command)->isEnabled());
    }

    // The commands act on the picture again: each opens its dialog on it.
    bool filterOpened = false;
    WhenModal<FilterSheet>([&](FilterSheet& sheet) {
        filterOpened = true;
        sheet.reject();
    });
    main().action(cmd::ID_PROCESS_FILTER)->trigger();
    bool rangeOpened = false;
    WhenModal<RangeDialog>([&](RangeDialog& range) {
        rangeOpened = true;
        range.reject();
    });
    main().action(cmd::ID_PROCESS_RANGE)->trigger();
    EXPECT_TRUE(filterOpened);
    EXPECT_TRUE(rangeOpened);
}

} // namespace
