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

    // The caption of the page the sheet shows when something opens it ("" when no sheet came up),
    // checked against the page widget the caption belongs to while the sheet is up.
    QString PageShownBy(const std::function<void()>& open) {
        QString caption;
        WhenModal<CMeasureOptionsSheet>([&caption](CMeasureOptionsSheet& sheet) {
            const QWidget* shown = sheet.stack->currentWidget();
            const std::pair<const QWidget*, const char*> pages[] = {
                {sheet.general, "ids_opt_general"},
                {sheet.lengthUnit, "ids_opt_lengthunit"},
                {sheet.angleUnit, "ids_opt_angleunit"},
                {sheet.measureList, "ids_opt_measurelist"},
                {sheet.objectPage, "ids_opt_object"}};
            for (const auto& [page, key] : pages)
                if (page && page == shown && sheet.pages->currentItem() &&
                    sheet.pages->currentItem()->text() == lngx_string(key))
                    caption = QString::fromLatin1(key);
            sheet.reject();
        });
        open();
        testsupport::Pump();
        return caption;
    }
    // The measurement sheet's pane (by its name: the class has no meta-object of its own), made when
    // View > Measurement Sheet first shows it.
    MeasurePane* pane() {
        const auto find = [this] { return main().findChild<QWidget*>(QStringLiteral("measurePane")); };
        if (!find())
            Run(cmd::ID_VIEW_MEASURE_SHEET);
        return static_cast<MeasurePane*>(find());
    }
};

TEST_F(MeasureOptionsPagesTest, UnitCommandsAreEnabledAndOpenTheirPages) {
    main().RefreshCommandStates();
    for (unsigned id : {cmd::ID_CUSTOMIZE_UNITS, cmd::ID_ANGLE_UNIT}) {
        ASSERT_NE(main().action(id), nullptr) << id;
        EXPECT_TRUE(main().action(id)->isEnabled()) << id << " has a handler";
    }
    EXPECT_EQ(PageShownBy([&] { Run(cmd::ID_MEASURE_OPTIONS); }), u"ids_opt_general");
    EXPECT_EQ(PageShownBy([&] { main().action(cmd::ID_CUSTOMIZE_UNITS)->trigger(); }), u"ids_opt_lengthunit");
    EXPECT_EQ(PageShownBy([&] { main().action(cmd::ID_ANGLE_UNIT)->trigger(); }), u"ids_opt_angleunit");
}

TEST_F(MeasureOptionsPagesTest, PaneOptionsButtonOpensTheObjectPage) {
    ASSERT_NE(pane(), nullptr);
    QAction* options = nullptr;
    for (QAction* a : pane()->toolbar().actions())
        if (a->text() == lngx_string("ids_settings"))
            options = a;
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(PageShownBy([&] { options->trigger(); }), u"ids_opt_object");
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
    ASSERT_NE(pane(), nullptr);
    QHeaderView* header = pane()->table().horizontalHeader();
    EXPECT_EQ(PageShownBy([&] { emit header->customContextMenuRequested(QPoint(4, 4)); }),
              u"ids_opt_measurelist");
    EXPECT_TRUE(chosen) << "the header menu offers Select...";
}

} // namespace
