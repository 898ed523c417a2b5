/*
 * Drives the measurement pane through real Qt widgets and checks its rows, the layer's selection,
 * the clipboard and the exported files. The base fixture draws three objects and makes their set
 * active; the pane is then built on top of that and destroyed first. Two hooks stand in for the
 * user and the browser: one counts the yes/no questions and gives a prepared answer, the other
 * collects the pages that would be opened. Tests that switch the active set also call Reload
 * themselves. Later cases cover column presets, composite objects, style colours and the pane's
 * menu.
 */
#include "measure/model/layer_selection_ops.h"
#include "measure/panes/column_presets.h"
#include "measure/panes/ui/column_preset_manager.h"
#include "measure/panes/ui/measure_list_model.h"
#include "measure/panes/ui/measure_pane.h"
#include "measure/panes/ui/measure_pane_colours.h"
#include "measure/panes/ui/pane_menu.h"
#include "measure_fixture.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QUrl>

namespace {

class MeasurePaneTest : public MeasureLayerFixture {
protected:
    void SetUp() override {
        // Runs first because it resets the hooks and the column layout and draws the objects that
        // the new pane shows.
        MeasureLayerFixture::SetUp();
        pane = std::make_unique<MeasurePane>(nullptr);
        // Returning true reports the page as opened, so exports succeed without starting a
        // browser.
        pane->SetUrlOpenerForTesting([this](const QUrl& url) {
            opened.push_back(url.toLocalFile());
            return true;
        });
        pane->resize(800, 300);
        pane->show();
        asked = 0;
        LayerHooks().askYesNo = [this](const char*) {
            ++asked;
            return answer;
        };
    }
    void TearDown() override {
        // The pane goes before the base class clears the active set and the hooks, so it does not
        // react to that.
        pane.reset();
        MeasureLayerFixture::TearDown();
    }
    int Rows() { return pane->model().rowCount(); }
    QString Cell(int row, int column) { return pane->model().index(row, column).data().toString(); }
    // The selection model promises no particular order, so the rows are sorted before they are
    // compared.
    std::vector<int> SelectedRows() {
        std::vector<int> rows;
        for (const QModelIndex& i : pane->table().selectionModel()->selectedRows())
            rows.push_back(i.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    std::unique_ptr<MeasurePane> pane;
    int asked = 0;
    bool answer = true;
    QStringList opened;
};

TEST_F(MeasurePaneTest, ListFollowsAddDeleteAndTheActiveSet) {
    ASSERT_EQ(Rows(), 3);
    EXPECT_EQ(Cell(0, 1), QStringLiteral("Line, \"one\""));
    Draw(DT_LINE, {5, 5}, {5, 45}, QStringLiteral("four"));
    ASSERT_EQ(Rows(), 4);
    EXPECT_EQ(Cell(3, 0), QStringLiteral("4"));
    EXPECT_EQ(Cell(3, 1), QStringLiteral("four"));
    SelectWithGroup(set, At(0), false);
    DeleteSelection(set);
    ASSERT_EQ(Rows(), 3);
    // The first object's row is gone and the others have moved up.
    EXPECT_EQ(Cell(0, 1), QStringLiteral("Zelle <a> & b\nzwei"));
    // Another image becomes active: its (empty) layer shows; the set going away empties the list.
    {
        LayerSet other(nullptr, {});
        other.AddLayer(nullptr);
        SetActiveLayerSet(&other);
        pane->Reload(); // what the module's refresher does
        EXPECT_EQ(Rows(), 0);
    }
    SetActiveLayerSet(&set);
    pane->Reload();
    EXPECT_EQ(Rows(), 3);
}

TEST_F(MeasurePaneTest, SelectionGoesBothWays) {
    SelectWithGroup(set, At(2), false);
    EXPECT_EQ(SelectedRows(), std::vector<int>{2});
    // Now the other direction: selecting a row in the table changes the layer's selection.
    pane->table().selectRow(1);
    ASSERT_EQ(set.selection().selected.size(), 1u);
    EXPECT_EQ(set.selection().selected.front(), At(1));
    // visualRect gives viewport coordinates, so the click is sent to the viewport and not to the
    // table itself.
    QTest::mouseClick(pane->table().viewport(), Qt::LeftButton, {},
                      pane->table().visualRect(pane->model().index(0, 1)).center());
    EXPECT_EQ(set.selection().selected.front(), At(0));
    EXPECT_EQ(SelectedRows(), std::vector<int>{0});
}

TEST_F(MeasurePaneTest, DeleteAsksAndCtrlCCopiesRows) {
    pane->table().selectRow(1);
    pane->table().setFocus();
    answer = false;
    // The same key is pressed twice with different answers. The count in asked shows that the
    // question comes each time, and the rows show that the answer is obeyed.
    QTest::keyClick(&pane->table(), Qt::Key_Delete);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Rows(), 3) << "No keeps the objects";
    answer = true;
    QTest::keyClick(&pane->table(), Qt::Key_Delete);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Rows(), 2);
    // The middle object has just been deleted, so row 1 is the former third object and is numbered
    // 2.
    pane->table().selectRow(1);
    QTest::keyClick(&pane->table(), Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2);
    // The first copied line holds the captions; the rows follow, with tabs between the cells.
    EXPECT_TRUE(lines[0].startsWith(pane->model().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString()));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("2\tGröße µm"))) << lines[1].toStdString();
}

TEST_F(MeasurePaneTest, HidingAColumnAndUnitChanges) {
    const int columns = pane->model().columnCount();
    pane->SetColumnShown(1, false);
    EXPECT_EQ(pane->model().columnCount(), columns - 1);
    // With the name column hidden, its neighbour moves to position 1 and shows something else
    // there.
    EXPECT_NE(Cell(0, 1), QStringLiteral("Line, \"one\""));
    pane->SetColumnShown(1, true);
    EXPECT_EQ(pane->model().columnCount(), columns);
    // A new number of decimals changes the texts of the same rows.
    int length = -1;
    // The position is looked up by code because it depends on which columns are visible.
    for (int c = 0; c < columns; ++c)
        if (pane->model().columns()[std::size_t(c)].code == 5)
            length = c;
    ASSERT_GE(length, 0);
    const QString before = Cell(0, length);
    int changed = 0;
    QObject::connect(&pane->model(), &QAbstractItemModel::dataChanged, [&] { ++changed; });
    Options().decimals = 0;
    // Writing the option alone tells nobody; the event makes the list drop its old texts and
    // announce changed data, without adding or removing rows.
    BroadcastMeasureEvent(&set, MeasureEvent::DecimalsChanged, nullptr);
    EXPECT_GE(changed, 1);
    EXPECT_EQ(Rows(), 3);
    EXPECT_NE(Cell(0, length), before);
}

// Rows keep their texts between repaints: a changed object must still show its new texts, and the
// other rows keep theirs.
TEST_F(MeasurePaneTest, AChangedObjectsRowShowsItsNewTexts) {
    // Reading the cells first makes the list store their texts, so the later checks would catch
    // one that was not renewed.
    ASSERT_EQ(Cell(0, 1), QStringLiteral("Line, \"one\""));
    const QString third = Cell(2, 1);
    At(0)->SetName(QStringLiteral("renamed"));
    // Tells the list about the new name, so that it renews this object's row.
    At(0)->NotifyChanged(true);
    EXPECT_EQ(Cell(0, 1), QStringLiteral("renamed"));
    EXPECT_EQ(Cell(2, 1), third);
    // Highlighting a row changes its background, not its texts.
    pane->model().SetHotRow(0);
    EXPECT_EQ(Cell(0, 1), QStringLiteral("renamed"));
    EXPECT_TRUE(pane->model().index(0, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(pane->model().index(1, 1).data(Qt::BackgroundRole).isValid());
}

} // namespace

namespace {

TEST_F(MeasurePaneTest, PresetsAddApplyRenameRemove) {
    // Presets and custom columns are kept in global lists, so they are emptied here and again at
    // the end.
    MeasureLists().presets.clear();
    MeasureLists().columns.clear();
    const int columns = pane->model().columnCount();
    // Spaces around the name are removed before it is stored.
    ASSERT_TRUE(pane->AddPreset(QStringLiteral(" all ")));
    EXPECT_EQ(MeasureLists().presets.back().name, QStringLiteral("all"));
    // Hiding two columns before the second preset is saved makes the presets differ by exactly two
    // columns, which the counts below follow.
    pane->SetColumnShown(4, false);
    pane->SetColumnShown(5, false);
    ASSERT_TRUE(pane->AddPreset(QStringLiteral("short")));
    ASSERT_EQ(MeasureLists().presets.size(), 2u);
    EXPECT_EQ(pane->model().columnCount(), columns - 2);
    ASSERT_TRUE(pane->ApplyPreset(0));
    EXPECT_EQ(pane->model().columnCount(), columns);
    ASSERT_TRUE(pane->ApplyPreset(1));
    EXPECT_EQ(pane->model().columnCount(), columns - 2);

    // A custom column made after the preset comes in hidden at the end.
    MeasureLists().columns.push_back({"{c1}", QStringLiteral("Mine"), false});
    ASSERT_TRUE(pane->ApplyPreset(0));
    // Making a preset from the current layout is a way to read what ApplyPreset did, including the
    // hidden columns that the model does not show.
    const ColumnPreset made = MakeColumnPreset(Measure().columns, {}, MeasureLists(), 96);
    EXPECT_EQ(made.columns.back().guid, "{c1}");
    EXPECT_EQ(made.columns.back().visible, 0);
    MeasureLists().columns.clear();

    // A preset without the row number first is refused, one naming a column twice too.
    ColumnPreset broken = MeasureLists().presets[0];
    // Puts the row number second, which must make the preset invalid.
    std::swap(broken.columns[0], broken.columns[1]);
    EXPECT_FALSE(ValidateColumnPreset(broken, MeasureLists(), 96));
    ColumnPreset twice = MeasureLists().presets[0];
    twice.columns.push_back(twice.columns[3]);
    EXPECT_FALSE(ValidateColumnPreset(twice, MeasureLists(), 96));
    // A custom column with no guid goes; over 128 columns keep the first 128.
    ColumnPreset pruned = MeasureLists().presets[0];
    // An entry of kind 128 with an empty guid is dropped and the preset is still accepted:
    // validation repairs its argument as well as judging it.
    pruned.columns.push_back({128, 96, 1, {}});
    const std::size_t before = pruned.columns.size();
    ASSERT_TRUE(ValidateColumnPreset(pruned, MeasureLists(), 96));
    EXPECT_EQ(pruned.columns.size(), before - 1);
    ColumnPreset wide = MeasureLists().presets[0];
    // These 200 custom columns are unknown to the saved preset. Validation adds such columns to
    // it, and here that reaches the limit, so the result has exactly kColumnSlots entries.
    for (int i = 0; i < 200; ++i)
        MeasureLists().columns.push_back({"{g" + std::to_string(i) + "}", QStringLiteral("c"), false});
    ASSERT_TRUE(ValidateColumnPreset(wide, MeasureLists(), 96));
    EXPECT_EQ(wide.columns.size(), std::size_t(kColumnSlots));
    MeasureLists().columns.clear();

    ColumnPresetManager manager(MeasureLists().presets, nullptr);
    EXPECT_FALSE(manager.Rename(1, QStringLiteral("all"))) << "a name in use";
    EXPECT_TRUE(manager.Rename(1, QStringLiteral("short"))) << "its own name";
    EXPECT_TRUE(manager.Rename(1, QStringLiteral("brief")));
    EXPECT_EQ(manager.presets()[1].name, QStringLiteral("brief"));
    EXPECT_EQ(manager.list().count(), 2);
    // Removing the first preset moves "brief" from index 1 to index 0.
    manager.Remove(0);
    ASSERT_EQ(manager.presets().size(), 1u);
    EXPECT_EQ(manager.presets()[0].name, QStringLiteral("brief"));
    MeasureLists().presets.clear();
}

} // namespace

namespace {

TEST_F(MeasurePaneTest, ExportsFromThePaneAndTheirButtons) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.csv"));
    ASSERT_TRUE(pane->ExportCsv(path, false));
    ASSERT_TRUE(pane->ExportCsv(path, true));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One caption line, three rows from the first write and three from the append. The break
    // inside the second object's name is a bare line feed, so it does not count.
    EXPECT_EQ(file.readAll().count("\r\n"), 1 + 3 + 3);
    const QString page = pane->ExportHtml();
    ASSERT_FALSE(page.isEmpty());
    // The page reached the opener once, under the path that the export returned.
    EXPECT_EQ(opened, QStringList{page});
    EXPECT_TRUE(QFile::remove(page));
    // With no object the export buttons are off.
    int enabled = 0;
    // Separators are actions too, so they are left out of the count; each enabled button adds one.
    for (QAction* a : pane->toolbar().actions())
        enabled += a->isEnabled() && !a->isSeparator();
    SelectAllInLayer(set);
    DeleteSelection(set);
    int after = 0;
    for (QAction* a : pane->toolbar().actions())
        after += a->isEnabled() && !a->isSeparator();
    // Four buttons depend on there being objects; the others stay enabled.
    EXPECT_EQ(after, enabled - 4);
}

// The page is titled by the picture's own window, not by the main window around it.
TEST_F(MeasurePaneTest, HtmlPageTakesThePicturesTitle) {
    QMainWindow mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("Main window"));
    auto* area = new QMdiArea;
    mainWindow.setCentralWidget(area);
    auto* picture = new QWidget;
    QMdiSubWindow* frame = area->addSubWindow(picture);
    // Qt shows "[*]" in a title as the sign for unsaved changes. It is a placeholder and must not
    // reach the page.
    frame->setWindowTitle(QStringLiteral("cells.tif[*]"));
    // Declared after the main window, so the set is destroyed before the picture widget it points
    // to.
    LayerSet shown{picture, {}};
    shown.SetImageRect({0, 0, 400, 300});
    shown.AddLayer(nullptr);
    SetActiveLayerSet(&shown);
    pane->Reload(); // what the module's refresher does
    const QString page = pane->ExportHtml();
    // The fixture's set becomes active again and the pane reloads, so the checks that follow do
    // not leave the pane on a set that ends with this test.
    SetActiveLayerSet(&set);
    pane->Reload();
    ASSERT_FALSE(page.isEmpty());
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray html = file.readAll();
    EXPECT_TRUE(html.contains("<title>cells.tif</title>")) << html.left(300).toStdString();
    file.close();
    QFile::remove(page);

    // An unsaved picture's window carries the sign after the name; the page keeps the name only.
    frame->setWindowTitle(QStringLiteral("0001*"));
    SetActiveLayerSet(&shown);
    pane->Reload();
    const QString unsaved = pane->ExportHtml();
    SetActiveLayerSet(&set);
    pane->Reload();
    ASSERT_FALSE(unsaved.isEmpty());
    QFile again(unsaved);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_TRUE(again.readAll().contains("<title>0001</title>"));
    again.close();
    QFile::remove(unsaved);
}

} // namespace

namespace {

class MeasurePaneSwitches : public MeasurePaneTest {
protected:
    // Tells only whether the row has a background of its own; the colour is not compared.
    QString RowBackground(int row) {
        return pane->model().index(row, 0).data(Qt::BackgroundRole).isValid() ? QStringLiteral("hot")
                                                                              : QString();
    }
};

TEST_F(MeasurePaneSwitches, HighlightFollowsTheSelectionAndItsToggle) {
    // Set explicitly because the first trigger below has to switch highlighting off.
    Options().autoHilight = true;
    SelectWithGroup(set, At(2), false);
    EXPECT_EQ(pane->model().hotRow(), 2);
    EXPECT_EQ(RowBackground(2), QStringLiteral("hot"));
    pane->highlightAction()->trigger();
    EXPECT_FALSE(Options().autoHilight);
    EXPECT_EQ(pane->model().hotRow(), -1) << "off clears the hot row at once";
    SelectWithGroup(set, At(1), false);
    EXPECT_EQ(pane->model().hotRow(), -1);
    // Object 1 was selected while highlighting was off, so its row has to come from the present
    // selection and not from a new selection event.
    pane->highlightAction()->trigger();
    EXPECT_TRUE(pane->highlightAction()->isChecked());
    EXPECT_EQ(pane->model().hotRow(), 1) << "on marks the most recently selected object's row";
}

TEST_F(MeasurePaneSwitches, SubobjectsToggleRelaysTheListAndTellsTheApplication) {
    Options().showSubobj = true;
    // A complete composite of objects 0 and 1. Adding it directly to the layer announces nothing,
    // so the pane is reloaded by hand.
    set.currentLayer()->groups().push_back({"{type}", true, {At(0), At(1)}, QStringLiteral("Pair"), {}});
    pane->Reload();
    // Three objects and one row for the composite, which stands right after its members: 0, 1,
    // Pair, 2.
    ASSERT_EQ(Rows(), 4);
    EXPECT_EQ(Cell(2, 1), QStringLiteral("Pair"));
    std::vector<int> codes;
    const QMetaObject::Connection application =
        QObject::connect(&TheMeasureEvents(), &MeasureEvents::forApplication,
                         [&](MeasureEvent code, QObject*, const void*) { codes.push_back(int(code)); });
    pane->subobjectsAction()->trigger();
    // The slot writes to the local codes and has no context object that would end it, so it is
    // disconnected by hand.
    QObject::disconnect(application);
    EXPECT_FALSE(Options().showSubobj);
    EXPECT_EQ(codes, std::vector<int>{int(MeasureEvent::ListLayoutChanged)});
    // The members are hidden, which leaves the composite and the free object, and the numbering
    // closes up to 1 and 2.
    ASSERT_EQ(Rows(), 2);
    EXPECT_EQ(Cell(0, 1), QStringLiteral("Pair"));
    EXPECT_EQ(Cell(1, 0), QStringLiteral("2"));
    // A click on the composite object's row selects its members.
    pane->SelectRows({0});
    EXPECT_EQ(set.selection().selected.size(), 2u);
    pane->subobjectsAction()->trigger();
    EXPECT_EQ(Rows(), 4);
    set.currentLayer()->groups().clear();
}

} // namespace

namespace {

TEST_F(MeasurePaneTest, RowsWaitWhileACompositeObjectIsDrawn) {
    Options().showSubobj = true;
    // The list of object types is global, so a copy is kept and put back at the end.
    const std::list<CustomObjectType> savedTypes = MeasureLists().objectTypes;
    MeasureLists().objectTypes = {{"{TWO-POINTS}", QStringLiteral("Two points"), {DT_POINT, DT_POINT}}};
    // Composite drawing runs through the global tools here, not the fixture's own, so their object
    // hooks are installed first.
    DrawingTools& drawing = TheDrawingTools();
    drawing.InstallObjectHooks();
    drawing.StartObjectType("{TWO-POINTS}");
    drawing.LButtonDown(set, {200, 200}, 0);
    drawing.LButtonUp(set);
    // The layer already holds the first point as a fourth shape while the list still shows three
    // rows.
    ASSERT_EQ(set.currentLayer()->shapes().size(), 4u);
    EXPECT_EQ(Rows(), 3) << "the first member waits for its object";
    drawing.LButtonDown(set, {220, 210}, 0);
    drawing.LButtonUp(set);
    ASSERT_EQ(set.currentLayer()->groups().size(), 1u);
    // Three earlier rows, two points and one row for the composite make six.
    EXPECT_EQ(Rows(), 6) << "both members and the object's own row once it is complete";
    // Leaving the composite tool: a pasted or drawn object shows at once again.
    drawing.SetDrawType(DT_SELECT);
    Draw(DT_LINE, {5, 5}, {5, 45}, QStringLiteral("after"));
    EXPECT_EQ(Rows(), 7);
    set.currentLayer()->groups().clear();
    MeasureLists().objectTypes = savedTypes;
}

} // namespace

namespace {

TEST_F(MeasurePaneTest, AStyleChangeAsksForTheStylesColours) {
    int changes = 0;
    // Replaces the fixture's pane. The third link is called when the pane wants its colours
    // renewed, and the test counts those calls.
    pane = std::make_unique<MeasurePane>(nullptr, MeasurePaneLinks{{}, {}, [&] { ++changes; }});
    // The palette belongs to the whole application, so it is kept and restored for later tests.
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, QColor(0xF0, 0xF0, 0xF0));
    dark.setColor(QPalette::Mid, QColor(Qt::black));
    QApplication::setPalette(dark);
    // Lets change events that are still queued reach the pane before the calls are counted.
    QApplication::processEvents();
    EXPECT_GE(changes, 1);
    const MeasurePaneColours colours = CurrentMeasurePaneColours();
    // The list's colours come from the application palette: Window gives the background,
    // WindowText the text and Mid the lines.
    EXPECT_EQ(colours.background, QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(colours.text, QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(colours.line, QColor(Qt::black));
    ColourMeasureList(pane->table(), colours);
    EXPECT_EQ(pane->table().palette().color(QPalette::Base), colours.background);
    EXPECT_EQ(pane->table().palette().color(QPalette::Text), colours.text);
    // The pane's callback refers to the local changes, so the pane has to go before this test
    // returns; TearDown would be too late.
    pane.reset();
    QApplication::setPalette(saved);
}

} // namespace

namespace {

TEST(PaneMenu, ChecksThePanesStateAndActsOnIt) {
    QMainWindow window;
    auto* dock = new QDockWidget(QStringLiteral("pane"), &window);
    window.addDockWidget(Qt::BottomDockWidgetArea, dock);
    // The caller owns the returned menu.
    std::unique_ptr<QMenu> menu(MakePaneMenu(*dock));
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    // The dock starts out docked, so Floating is unchecked and Docking is checked. The actions
    // come in the order Floating, Docking, Hide.
    EXPECT_FALSE(actions[0]->isChecked());
    EXPECT_TRUE(actions[1]->isChecked());
    actions[0]->trigger();
    EXPECT_TRUE(dock->isFloating());
    actions[1]->trigger();
    EXPECT_FALSE(dock->isFloating());
    // The window is shown so that the dock is visible before Hide is triggered.
    window.show();
    actions[2]->trigger();
    EXPECT_TRUE(dock->isHidden());
}

TEST(PaneMenu, TakesTheTranslatedLabelsOutsideEnglish) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("de")));
    QFile lang(dir.filePath(QStringLiteral("de/panes.lang")));
    ASSERT_TRUE(lang.open(QIODevice::WriteOnly));
    // The docking text is left out on purpose, to see what happens to a label without a
    // translation.
    lang.write("ids_panefloating = Schwebend\nids_panehide = Ausblenden\n");
    lang.close();
    // Each call builds a fresh menu with the English labels, because localizing replaces the texts
    // in place and a second run would no longer find them.
    auto labels = [](const char* language, const QString& folder) {
        lngx_init(folder, QString::fromLatin1(language));
        QMenu menu;
        for (const char* text : {"&Floating", "&Docking", "&Hide"})
            menu.addAction(QString::fromLatin1(text));
        LocalizePaneMenu(menu);
        QStringList texts;
        for (QAction* a : menu.actions())
            texts << a->text();
        return texts;
    };
    EXPECT_EQ(labels("de", dir.path()), (QStringList{QStringLiteral("Schwebend"), QStringLiteral("&Docking"),
                                                     QStringLiteral("Ausblenden")}))
        << "a missing translation keeps the built-in label";
    // The same folder with English selected leaves the labels alone. Coming last, this call also
    // leaves English as the language for later tests.
    EXPECT_EQ(labels("en", dir.path()), (QStringList{QStringLiteral("&Floating"), QStringLiteral("&Docking"),
                                                     QStringLiteral("&Hide")}));
}

} // namespace
