/*
 * Drives the property pane as a user would: select shapes, edit cells, press buttons, then look at
 * both the grid and the shapes. A selection event makes the list choose a subject (one object, a
 * pair, a composite or nothing) and fill its groups; an edit goes through the cell to the object,
 * and the corrected value comes back to the cell. Tests compare item pointers to tell an update in
 * place from a rebuild. Dialogs are replaced by callbacks, and button presses are queued, so
 * events have to be processed before their effect can be checked.
 */
#include "controls/ui/color_button.h"
#include "measure/model/layer_selection_ops.h"
#include "measure/objects/text_shape.h"
#include "measure/panes/properties/group_results.h"
#include "measure/panes/properties/property_item_table.h"
#include "measure/panes/properties/ui/layer_pane.h"
#include "measure/panes/properties/ui/properties_module.h"
#include "measure/panes/properties/ui/property_list.h"
#include "measure/panes/properties/ui/property_pane.h"
#include "properties_fixture.h"
#include "sdk/lngx/lngx.h"

#include <QFile>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

namespace {

class PropertyPaneTest : public PropertiesFixture {
protected:
    void SetUp() override {
        PropertiesFixture::SetUp();
        pane = std::make_unique<CPropertyPane>(nullptr);
        PropertyListDialogs dialogs;
        // The callback records the name offered to the user and returns nameAnswer at once, so no
        // modal dialog blocks the test.
        dialogs.askName = [this](QWidget*, const QString& name) -> std::optional<QString> {
            shownName = name;
            return nameAnswer;
        };
        dialogs.askCsvPath = [this] { return csvPath; };
        dialogs.editObject = [this](Shape&) {
            ++edits;
            return false;
        };
        list().SetDialogs(dialogs);
        pane->resize(300, 500);
        // The pane has to be visible, since a hidden one drops its rows.
        pane->show();
    }
    void TearDown() override {
        // The pane goes first, while the set and shapes it shows still exist.
        pane.reset();
        PropertiesFixture::TearDown();
    }
    CPropertyList& list() { return pane->list(); }
    int Rows(int group) { return list().RowCount(group); }
    // Finds a row by item kind instead of by position. The tag of an item is GridTag::Property
    // plus its index in keptItems, so the third kept item has Property + 2. Returns null if the
    // shown object has no such item.
    QStandardItem* ItemOfKind(int kind) {
        const auto& items = list().keptItems();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].id == kind)
                return list().FindByTag(CPropertyList::Appearance, GridTag::Property + unsigned(i));
        return nullptr;
    }

    std::unique_ptr<CPropertyPane> pane;
    // Left empty it means Cancel; a value means the user confirmed that name.
    std::optional<QString> nameAnswer;
    QString shownName;
    QString csvPath;
    int edits = 0;
};

TEST_F(PropertyPaneTest, EachSubjectBuildsItsGroups) {
    Poly* poly = AddPolygon(6);
    struct Case {
        Shape* shape;
        int coordinateRows;
    };
    // The first two shapes have four coordinate rows, whereas a polygon has three whatever its
    // size: the point number, then x and y of that point.
    for (const Case& c : {Case{At(0), 4}, Case{At(1), 4}, Case{poly, 3}}) {
        SelectWithGroup(set, c.shape, false);
        EXPECT_EQ(list().shown(), CPropertyList::Shown::Object);
        EXPECT_GT(Rows(CPropertyList::Appearance), 0);
        EXPECT_GT(Rows(CPropertyList::Calculation), 0);
        EXPECT_EQ(Rows(CPropertyList::Coordinates), c.coordinateRows);
        EXPECT_EQ(list().Caption(list().ValueAt(CPropertyList::Appearance, 0)), GetPropertyItemCaption(23));
    }
    SelectOnly({At(0), At(2)});
    EXPECT_EQ(list().shown(), CPropertyList::Shown::Pair);
    // A pair has no appearance or coordinates of its own, so only the calculation group gets rows.
    EXPECT_EQ(Rows(CPropertyList::Appearance), 0);
    EXPECT_GT(Rows(CPropertyList::Calculation), 0) << "two lines have relation rows";
    EXPECT_EQ(Rows(CPropertyList::Coordinates), 0);
    SelectOnly({});
    EXPECT_EQ(list().shown(), CPropertyList::Shown::Nothing);
    EXPECT_EQ(Rows(CPropertyList::Calculation), 0);
}

TEST_F(PropertyPaneTest, ReselectingTheShownObjectKeepsItsItems) {
    SelectWithGroup(set, At(0), false);
    QStandardItem* first = list().ValueAt(CPropertyList::Appearance, 0);
    // Collapsing a group leaves a trace that a rebuild would wipe out. If the group is still
    // closed after selecting the object again, its rows were kept.
    list().collapse(list().Group(CPropertyList::Coordinates)->index());
    SelectWithGroup(set, At(0), false);
    EXPECT_EQ(list().ValueAt(CPropertyList::Appearance, 0), first);
    EXPECT_FALSE(list().isExpanded(list().Group(CPropertyList::Coordinates)->index()));
    SelectWithGroup(set, At(1), false);
    EXPECT_EQ(list().shownShape(), At(1));
}

TEST_F(PropertyPaneTest, CompositeFoundByItsMembersInAnyOrder) {
    AddComposite({At(0), At(1)}, QStringLiteral("Cell"));
    // The members are given in the reverse of their stored order, so matching must not depend on
    // the order of selection.
    SelectOnly({At(1), At(0)});
    ASSERT_EQ(list().shown(), CPropertyList::Shown::Composite);
    EXPECT_EQ(Rows(CPropertyList::Appearance), 1) << "only its name";
    EXPECT_EQ(Rows(CPropertyList::Coordinates), 0);
    QStandardItem* name = list().ValueAt(CPropertyList::Appearance, 0);
    SelectOnly({At(0), At(1)});
    // The second selection has the other order again, and the unchanged item pointer shows that it
    // was recognised as the composite already on display.
    EXPECT_EQ(list().ValueAt(CPropertyList::Appearance, 0), name) << "the same composite is not rebuilt";
    // A plain group of two shows the pair instead.
    set.currentLayer()->groups().front().typeGuid.clear();
    SelectOnly({At(0), At(1)});
    EXPECT_EQ(list().shown(), CPropertyList::Shown::Pair);
}

TEST_F(PropertyPaneTest, AnUnrelatedPairIsRememberedWithAnEmptyGrid) {
    Text* text = new Text({5, 5});
    text->complete = true;
    // The layer takes over the text; the raw pointer stays usable for selecting it because the
    // layer keeps the shape.
    set.currentLayer()->AddShape(std::unique_ptr<Shape>(text));
    SelectOnly({At(1), text});
    ASSERT_EQ(list().shown(), CPropertyList::Shown::Pair);
    // No relation exists for this pair, but the list must still remember the pair as its subject,
    // or selecting it again would look like a change from nothing.
    EXPECT_EQ(Rows(CPropertyList::Calculation), 0);
    SelectOnly({At(1), text});
    EXPECT_EQ(list().shown(), CPropertyList::Shown::Pair);
}

TEST_F(PropertyPaneTest, WidthIsClampedAndShownClamped) {
    SelectWithGroup(set, At(0), false);
    QStandardItem* width = ItemOfKind(PropertyKind::LineWidth);
    ASSERT_TRUE(width);
    list().EditCell(width, 12);
    // The object, the cell's number and its text are checked one by one, as each could keep the
    // typed 12 while the others show 8.
    EXPECT_EQ(At(0)->pen.lopnWidth.x, 8);
    EXPECT_EQ(width->data(GridRole::Value).toInt(), 8);
    EXPECT_EQ(width->text(), QStringLiteral("8"));
}

TEST_F(PropertyPaneTest, AutomaticColourStoresTheDefault) {
    SelectWithGroup(set, At(0), false);
    QStandardItem* colour = ItemOfKind(PropertyKind::LineColour);
    ASSERT_TRUE(colour);
    const unsigned automatic = colour->data(GridRole::AutomaticColour).toUInt();
    // A different colour is set first, so that going back to the automatic one is a visible change
    // even if the line had it from the start.
    list().EditCell(colour, 0x00FF00);
    EXPECT_EQ(At(0)->pen.lopnColor, 0x00FF00u);
    list().EditCell(colour, -1);
    // The marker -1 must not reach the pen; the colour the item names as automatic is stored in
    // its place.
    EXPECT_EQ(At(0)->pen.lopnColor, automatic);
}

TEST_F(PropertyPaneTest, TheColourEditorIsTheSharedColourButton) {
    SelectWithGroup(set, At(0), false);
    QStandardItem* colour = ItemOfKind(PropertyKind::LineColour);
    ASSERT_TRUE(colour);
    list().setCurrentIndex(colour->index());
    // Opening the editor creates the button as a child of the viewport, which is where it can be
    // found. Its signal is then emitted by hand in place of picking a colour.
    list().edit(colour->index());
    auto* button = list().viewport()->findChild<CColorButton*>();
    ASSERT_TRUE(button);
    emit button->colorChosen(QColor(0, 0, 255));
    // Blue is 0x0000FF when written as red, green, blue, but the pen keeps red in the lowest byte,
    // so it becomes 0xFF0000. The cell's text uses the usual #RRGGBB order.
    EXPECT_EQ(At(0)->pen.lopnColor, 0xFF0000u) << "stored as the objects keep colours (red lowest)";
    EXPECT_EQ(colour->text(), QStringLiteral("#0000FF"));
}

TEST_F(PropertyPaneTest, LabelTypeNoneStoresContentZero) {
    SelectWithGroup(set, At(0), false);
    QStandardItem* label = ItemOfKind(PropertyKind::LabelType);
    ASSERT_TRUE(label);
    // None is the last option, so its index depends on the kind of shape and is taken from the
    // list.
    const int last = int(label->data(GridRole::Options).toStringList().size()) - 1;
    list().EditCell(label, last);
    EXPECT_EQ(At(0)->labelType, 0);
}

TEST_F(PropertyPaneTest, CoordinatesAreKeptInsideTheImage) {
    SelectWithGroup(set, At(0), false);
    QStandardItem* x = list().ValueAt(CPropertyList::Coordinates, 0);
    ASSERT_EQ(char(x->data(GridRole::Axis).toInt()), 'X');
    list().EditCell(x, -50);
    // The cell shows the corrected 0 and not the typed -50, matching what the shape's geometry
    // reports below.
    EXPECT_EQ(x->data(GridRole::Value).toInt(), 0);
    ShapeGeometry geometry;
    At(0)->GetGeometry(geometry);
    EXPECT_EQ(geometry.x1, 0) << "the left edge is stored";
}

TEST_F(PropertyPaneTest, PointNumberIsBroughtIntoTheList) {
    Poly* poly = AddPolygon(5);
    SelectWithGroup(set, poly, false);
    QStandardItem* number = list().ValueAt(CPropertyList::Coordinates, 0);
    ASSERT_EQ(char(number->data(GridRole::Axis).toInt()), 'N');
    list().EditCell(number, 0);
    // Point numbers start at 1, so 0 is raised to 1 and the next two rows show outer[0].
    EXPECT_EQ(number->data(GridRole::Value).toInt(), 1);
    EXPECT_EQ(list().ValueAt(CPropertyList::Coordinates, 1)->data(GridRole::Value).toInt(),
              int(poly->outer[0].x));
    list().EditCell(number, 9);
    // With five vertices 9 becomes 5, and number n stands for outer[n - 1], here outer[4].
    EXPECT_EQ(number->data(GridRole::Value).toInt(), 5);
    EXPECT_EQ(list().ValueAt(CPropertyList::Coordinates, 2)->data(GridRole::Value).toInt(),
              int(poly->outer[4].y));
    // Moving the fifth vertex moves the polygon's point.
    list().EditCell(list().ValueAt(CPropertyList::Coordinates, 1), 123);
    EXPECT_EQ(poly->outer[4].x, 123);
    EXPECT_EQ(number->data(GridRole::Value).toInt(), 5) << "the shown point stays";
}

TEST_F(PropertyPaneTest, SegmentActionWritesItsCsvAndTheListShowsItsFirstOption) {
    Poly* poly = AddPolygon(4);
    SelectWithGroup(set, poly, false);
    QStandardItem* segments = nullptr;
    for (int r = 0; r < Rows(CPropertyList::Calculation); ++r)
        if (GridCell(list().ValueAt(CPropertyList::Calculation, r)->data(GridRole::Cell).toInt()) ==
            GridCell::Segment)
            segments = segments ? segments : list().ValueAt(CPropertyList::Calculation, r);
    ASSERT_TRUE(segments);
    QTemporaryDir dir;
    csvPath = dir.filePath(QStringLiteral("lengths.csv"));
    // Options 0 to 3 are the four lengths, so choosing one only looks at a value and must not
    // write a file.
    list().EditCell(segments, 1); // a value: nothing
    EXPECT_FALSE(QFile::exists(csvPath));
    // The actions begin right after the four values, so 4 is the first and 5 the CSV export.
    list().EditCell(segments, 4 + 1); // the CSV action
    EXPECT_TRUE(QFile::exists(csvPath));
    // The row goes back to its first option after an action, so it shows a length again and the
    // same action can be chosen once more.
    EXPECT_EQ(segments->data(GridRole::Value).toInt(), 0);
}

TEST_F(PropertyPaneTest, RenamingToTheSameNameSendsNothing) {
    SelectWithGroup(set, At(0), false);
    codes.clear();
    nameAnswer = At(0)->name();
    // The button only queues its request; the dialog callback runs when the events are processed.
    list().PressButton(list().ValueAt(CPropertyList::Appearance, 0));
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownName, At(0)->name());
    // The callback was reached, as shownName proves, but an unchanged name must not be announced.
    EXPECT_EQ(CountCode(MeasureEvent::ShapeRenamed), 0);
    nameAnswer = QStringLiteral("Renamed");
    list().PressButton(list().ValueAt(CPropertyList::Appearance, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(At(0)->name(), QStringLiteral("Renamed"));
    EXPECT_EQ(CountCode(MeasureEvent::ShapeRenamed), 1);
    // The cell shows the caption made from the name, not the name itself, so the expected text is
    // built in the same way.
    const QString caption = MakeTextCaption(QStringLiteral("Renamed"), false);
    EXPECT_EQ(list().ValueAt(CPropertyList::Appearance, 0)->text(), caption);
}

TEST_F(PropertyPaneTest, ClickingTheNameButtonOpensTheNameDialogOnce) {
    SelectWithGroup(set, At(0), false);
    QStandardItem* name = list().ValueAt(CPropertyList::Appearance, 0);
    const QRect cell = list().visualRect(name->index());
    ASSERT_FALSE(cell.isEmpty());
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {},
                      QPoint(cell.center().x() - 30, cell.center().y()));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownName.isNull()) << "beside the button nothing opens";
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownName, At(0)->name());
    // nameAnswer was never set, so the callback returned nothing, and the name must stay as it
    // was.
    EXPECT_EQ(At(0)->name(), QStringLiteral("Line, \"one\"")) << "Cancel changes nothing";
}

TEST_F(PropertyPaneTest, ACompositeNameIsCappedAndReachesTheLayersGroup) {
    ShapeGroup& group = AddComposite({At(0), At(1)}, QStringLiteral("Cell"));
    SelectOnly({At(0), At(1)});
    // 300 characters are more than a group name may hold, so the stored name ends up exactly at
    // the limit.
    nameAnswer = QString(300, QLatin1Char('n'));
    codes.clear();
    // Calls the handler directly, without the button's queue, so no events need processing.
    list().OnEditNameRequest();
    EXPECT_EQ(group.name.size(), kGroupNameMaxUnits);
    EXPECT_EQ(CountCode(MeasureEvent::ShapeRenamed), 1);
}

TEST_F(PropertyPaneTest, AQueuedRequestActsOnNothingOnceTheObjectIsGone) {
    SelectWithGroup(set, At(2), false);
    nameAnswer = QStringLiteral("late");
    list().PressButton(list().ValueAt(CPropertyList::Appearance, 0));
    // The object is deleted between the press and the processing, so the queued request has to
    // look again at what is shown instead of relying on the shape it was made for.
    DeleteSelection(set);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownName.isEmpty()) << "no dialog for a deleted object";
    EXPECT_EQ(list().shown(), CPropertyList::Shown::Nothing);
}

TEST_F(PropertyPaneTest, HidingAndShowingRebuilds) {
    AddComposite({At(0), At(1)}, QStringLiteral("Cell"));
    SelectOnly({At(0), At(1)});
    // Hiding empties the grid and the kept items, but the selection stays in the set, so showing
    // the pane can find the composite again without a new event.
    pane->hide();
    EXPECT_EQ(Rows(CPropertyList::Appearance), 0);
    EXPECT_TRUE(list().keptItems().empty());
    pane->show();
    EXPECT_EQ(list().shown(), CPropertyList::Shown::Composite);
    EXPECT_EQ(Rows(CPropertyList::Appearance), 1);
}

TEST_F(PropertyPaneTest, MovingTheObjectUpdatesValuesInPlace) {
    SelectWithGroup(set, At(0), false);
    QStandardItem* x = list().ValueAt(CPropertyList::Coordinates, 0);
    const int before = x->data(GridRole::Value).toInt();
    // The shape is moved directly, not through the grid, so the pane learns of it from the
    // announcement alone. Because the layout is unchanged, the same item must take the new value,
    // 7 higher.
    At(0)->Editing().Move({7, 0}, kMoveFlagEndDrag);
    EXPECT_EQ(list().ValueAt(CPropertyList::Coordinates, 0), x) << "same layout, written in place";
    EXPECT_EQ(x->data(GridRole::Value).toInt(), before + 7);
}

} // namespace

namespace {

TEST_F(PropertyPaneTest, PaneColoursReachTheListsAndTheGridsGroupRows) {
    // One group exists before the colours are set and one is added after, since recolouring
    // existing rows and remembering colours for later rows are separate steps.
    QStandardItem* before = list().AddGroup(QStringLiteral("before"));
    CLayerPane layers(nullptr);
    MeasurePropertiesModule module;
    const MeasurePaneColours colours{QColor(Qt::yellow), QColor(Qt::darkBlue), QColor(Qt::darkGreen)};
    module.ColourPanes(&layers, pane.get(), colours);
    // The palette colours the ordinary rows of both lists; group rows carry their own brushes on
    // the items and are checked separately.
    for (const QPalette& palette : {list().palette(), layers.list().palette()}) {
        EXPECT_EQ(palette.color(QPalette::Base), colours.background);
        EXPECT_EQ(palette.color(QPalette::Text), colours.text);
    }
    EXPECT_EQ(before->background().color(), colours.line);
    EXPECT_EQ(before->foreground().color(), colours.text);
    QStandardItem* after = list().AddGroup(QStringLiteral("after"));
    EXPECT_EQ(after->background().color(), colours.line) << "groups made later too";
    // A group row spans two columns, and the second has its own item, which would stay uncoloured
    // if only column 0 were set.
    EXPECT_EQ(list().gridModel().item(after->row(), 1)->background().color(), colours.line);
}

} // namespace
