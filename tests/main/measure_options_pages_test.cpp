// The measurement options sheet opens on the page of the command that asks for it: Units >
// Customize Units... on Length Unit, Units > Angle Unit... on Angle Unit, the measurement pane's
// options button on Object and the list header's Select... on Measurement List.

#include "measure/model/ui/measure_list_page.h"
#include "measure/model/ui/measure_options_sheet.h"
#include "measure/model/ui/unit_dialogs.h"
#include "measure/panes/ui/measure_pane.h"
#include "platform/command_ids.h"
#include "sdk/lngx/lngx.h"
#include "support/main_app_fixture.h"
#include "when_modal.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

namespace {

class MeasureOptionsPagesTest : public MainAppFixture {
protected:
    MeasureOptionsPagesTest() : MainAppFixture("MeasureOptionsPagesTest") {}

    // The page the sheet shows when something opens it; null when no sheet came up.
    QWidget* PageShownBy(const std::function<void()>& open, QString* caption = nullptr) {
        QWidget* shown = nullptr;
        WhenModal<CMeasureOptionsSheet>([&](CMeasureOptionsSheet& sheet) {
            shown = sheet.stack->currentWidget();
            if (caption && sheet.pages->currentItem())
                *caption = sheet.pages->currentItem()->text();
            sheet.reject();
        });
        open();
        testsupport::Pump();
        return shown;
    }
    MeasurePane& pane() {
        auto* pane = main().findChild<MeasurePane*>();
        EXPECT_NE(pane, nullptr);
        return *pane;
    }
};

template <class Page> Page* SheetPage(QWidget* shown) {
    return shown ? qobject_cast<Page*>(shown) : nullptr;
}

TEST_F(MeasureOptionsPagesTest, UnitCommandsAreEnabledAndOpenTheirPages) {
    main().RefreshCommandStates();
    for (unsigned id : {cmd::ID_CUSTOMIZE_UNITS, cmd::ID_ANGLE_UNIT}) {
        ASSERT_NE(main().action(id), nullptr) << id;
        EXPECT_TRUE(main().action(id)->isEnabled()) << id << " has a handler";
    }
    EXPECT_NE(SheetPage<CGeneralOptionsPage>(PageShownBy([&] { Run(cmd::ID_MEASURE_OPTIONS); })), nullptr);
    EXPECT_NE(
        SheetPage<CLengthUnitPage>(PageShownBy([&] { main().action(cmd::ID_CUSTOMIZE_UNITS)->trigger(); })),
        nullptr);
    EXPECT_NE(SheetPage<CAunitPage>(PageShownBy([&] { main().action(cmd::ID_ANGLE_UNIT)->trigger(); })),
              nullptr);
}

TEST_F(MeasureOptionsPagesTest, PaneOptionsButtonOpensTheObjectPage) {
    QAction* options = nullptr;
    for (QAction* a : pane().toolbar().actions())
        if (a->text() == lngx_string("ids_settings"))
            options = a;
    ASSERT_NE(options, nullptr);
    QString caption;
    EXPECT_NE(PageShownBy([&] { options->trigger(); }, &caption), nullptr);
    EXPECT_EQ(caption, lngx_string("ids_opt_object"));
}

TEST_F(MeasureOptionsPagesTest, ListHeaderSelectOpensTheMeasurementListPage) {
    // The header's menu is up in its own loop: choose Select... there, as a user would.
    bool chosen = false;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&chosen, poll] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll->stop();
        poll->deleteLater();
        if (auto* select = menu->findChild<QAction*>(QString::number(cmd::ID_MEASURE_LIST_SELECT_COLUMNS))) {
            chosen = true;
            menu->close();
            select->trigger();
        }
    });
    poll->start(20);
    QHeaderView* header = pane().table().horizontalHeader();
    QWidget* shown = PageShownBy([&] { emit header->customContextMenuRequested(QPoint(4, 4)); });
    EXPECT_TRUE(chosen) << "the header menu offers Select...";
    EXPECT_NE(SheetPage<CMeasureListPage>(shown), nullptr);
}

} // namespace
