/*
 * Drives the layer pane, its list model and the layer dialogs against one shared layer set, then
 * two scale bar dialogs on their own. The list puts the background in row 0, so row r stands for
 * layer r - 1, and a current index of -1 means the background. Changes are made through the model,
 * the pane's commands or a dialog's accept(), and then read back from the layer set. Replaced
 * hooks and a queued click answer the questions that would otherwise wait for a user.
 */
#include "measure/objects/units.h"
#include "measure/panes/properties/layer_naming.h"
#include "measure/panes/properties/ui/layer_dialogs.h"
#include "measure/panes/properties/ui/layer_pane.h"
#include "measure/panes/properties/ui/object_dialogs.h"
#include "platform/command_ids.h"
#include "properties_fixture.h"
#include "sdk/lngx/lngx.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

class LayerPaneTest : public PropertiesFixture {
protected:
    void SetUp() override {
        PropertiesFixture::SetUp();
        // A null name makes a layer without a name of its own, which the list shows with the
        // default text.
        set.AddLayer(nullptr);
        const QString cells = QStringLiteral("Cells");
        set.AddLayer(&cells); // three layers, the last current
        pane = std::make_unique<CLayerPane>(nullptr);
        pane->resize(300, 300);
        pane->show();
        // Questions put through this hook get a yes without any dialog. The duplicate name
        // question does not come this way, so its test answers a real message box.
        LayerHooks().askYesNo = [](const char*) { return true; };
    }
    void TearDown() override {
        // The pane goes before the base class tears down what it displays.
        pane.reset();
        PropertiesFixture::TearDown();
    }
    LayerListModel& model() { return pane->list().layerModel(); }
    void SelectRow(int row) { pane->list().selectRow(row); }
    bool Enabled(unsigned id) { return pane->action(id)->isEnabled(); }
    // Column 0 is the visibility box and column 1 the current layer box; the name is in column 2.
    // A cell without check data converts to 0 and so reads as Unchecked.
    Qt::CheckState Box(int row, int column) {
        return Qt::CheckState(model().index(row, column).data(Qt::CheckStateRole).toInt());
    }

    std::unique_ptr<CLayerPane> pane;
};

TEST_F(LayerPaneTest, RowsAreLayersPlusTheBackground) {
    ASSERT_EQ(model().rowCount(), 4);
    EXPECT_EQ(model().index(0, 2).data().toString(), GetBackgroundLayerName());
    EXPECT_EQ(model().index(3, 2).data().toString(), QStringLiteral("Cells"));
    EXPECT_EQ(model().index(1, 2).data().toString(), lngx_string("ids_noname"));
    set.AddLayer(nullptr);
    EXPECT_EQ(model().rowCount(), 5);
    // The layer just added has index 3 and sits in row 4. Another layer is made current first, so
    // the one removed is not the current one.
    set.SetCurrentLayer(0);
    SelectRow(4);
    ASSERT_TRUE(set.RemoveLayer(3));
    EXPECT_EQ(model().rowCount(), 4);
    EXPECT_EQ(pane->list().SelectedRow(), -1) << "a removal leaves no selection";
    RenameLayer(set, 0, QStringLiteral("Renamed"), {});
    EXPECT_EQ(model().rowCount(), 4);
    EXPECT_EQ(model().index(1, 2).data().toString(), QStringLiteral("Renamed"));
    // Without an active set even the background row is gone.
    SetActiveLayerSet(nullptr);
    EXPECT_EQ(model().rowCount(), 0);
}

TEST_F(LayerPaneTest, BoxesShowAndHideAndMakeCurrent) {
    EXPECT_EQ(Box(0, 0), Qt::Checked) << "the background is always shown";
    EXPECT_EQ(Box(3, 1), Qt::Checked);
    ASSERT_TRUE(model().setData(model().index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_FALSE(set.layers()[0]->visible);
    EXPECT_EQ(Box(1, 0), Qt::Unchecked);
    EXPECT_FALSE(model().flags(model().index(0, 0)) & Qt::ItemIsUserCheckable);
    ASSERT_TRUE(model().setData(model().index(0, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(set.currentIndex(), -1) << "the background's box means no current layer";
    EXPECT_EQ(Box(0, 1), Qt::Checked);
    // Layer 0 was hidden above, so making it current also has to show it again.
    ASSERT_TRUE(model().setData(model().index(1, 1), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(set.currentIndex(), 0);
    EXPECT_TRUE(set.layers()[0]->visible) << "a current layer is shown";
}

TEST_F(LayerPaneTest, ToolbarFollowsTheSelectedRow) {
    SelectRow(0);
    EXPECT_TRUE(Enabled(cmd::ID_LAYER_PANE_NEW));
    EXPECT_FALSE(Enabled(cmd::ID_LAYER_PANE_REMOVE));
    EXPECT_FALSE(Enabled(cmd::ID_LAYER_PANE_SHOW_HIDE));
    EXPECT_FALSE(Enabled(cmd::ID_LAYER_PANE_RENAME));
    EXPECT_TRUE(Enabled(cmd::ID_LAYER_PANE_CURRENT));
    pane->MakeCurrent();
    EXPECT_EQ(set.currentIndex(), -1);
    // MakeCurrent on the background row left no current layer, so one is set again; index 2 is row
    // 3.
    set.SetCurrentLayer(2);
    SelectRow(3);
    EXPECT_FALSE(Enabled(cmd::ID_LAYER_PANE_REMOVE)) << "the current layer's row";
    EXPECT_FALSE(Enabled(cmd::ID_LAYER_PANE_SHOW_HIDE));
    EXPECT_TRUE(Enabled(cmd::ID_LAYER_PANE_RENAME));
    SelectRow(2);
    EXPECT_TRUE(Enabled(cmd::ID_LAYER_PANE_REMOVE));
    // Row 2 is layer 1, which is not current and can therefore be hidden and then removed.
    pane->ToggleLayer();
    EXPECT_FALSE(set.layers()[1]->visible);
    pane->RemoveLayer();
    EXPECT_EQ(set.layers().size(), 2u);
}

TEST_F(LayerPaneTest, DeleteRemovesTheSelectedLayerAndCtrlCCopiesItsName) {
    SelectRow(3);
    QTest::keyClick(&pane->list(), Qt::Key_C, Qt::ControlModifier);
    // The row is copied as its three cells joined by tabs, and the two box columns have no text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("\t\tCells"));
    SelectRow(1);
    QTest::keyClick(&pane->list(), Qt::Key_Delete);
    EXPECT_EQ(set.layers().size(), 2u);
    EXPECT_EQ(model().rowCount(), 3);
}

TEST_F(LayerPaneTest, ContextMenuEnablesByTheRowUnderTheCursor) {
    QMenu* menu = pane->list().ContextMenuFor(3); // the current layer
    auto enabled = [menu](unsigned id) {
        for (QAction* a : menu->actions())
            if (a->data().toUInt() == id)
                return a->isEnabled();
        // An id that is not in the menu counts as disabled.
        return false;
    };
    EXPECT_FALSE(enabled(cmd::ID_LAYER_REMOVE));
    // Unlike the toolbar button, the menu entry stays enabled on the current layer's row.
    EXPECT_TRUE(enabled(cmd::ID_LAYER_LIST_SHOW_HIDE));
    EXPECT_TRUE(enabled(cmd::ID_LAYER_RENAME));
    // The returned menu is ignored and the lambda keeps reading the first pointer, so this relies
    // on the list updating one and the same menu.
    pane->list().ContextMenuFor(0);
    EXPECT_FALSE(enabled(cmd::ID_LAYER_RENAME));
    EXPECT_TRUE(enabled(cmd::ID_LAYER_CURRENT));
    EXPECT_TRUE(enabled(cmd::ID_LAYER_NEW));
}

TEST_F(LayerPaneTest, CurrentDialogOfferTheBackgroundFirst) {
    set.SetCurrentLayer(-1);
    CLayerChoiceDlg current(CLayerChoiceDlg::Purpose::Current, set);
    EXPECT_EQ(current.list().count(), 4);
    EXPECT_EQ(current.list().currentIndex(), 0) << "no current layer preselects the background";
    current.accept();
    EXPECT_EQ(current.chosenIndex(), -1);
    CLayerChoiceDlg again(CLayerChoiceDlg::Purpose::Current, set);
    // This list starts with the background, so entry 2 is layer 1. The Remove list below has no
    // background entry, and its entry 0 is layer 0.
    again.list().setCurrentIndex(2);
    again.accept();
    EXPECT_EQ(again.chosenIndex(), 1);
    CLayerChoiceDlg remove(CLayerChoiceDlg::Purpose::Remove, set);
    EXPECT_EQ(remove.list().count(), 3);
    remove.accept();
    EXPECT_EQ(remove.chosenIndex(), 0);
    // With no layers there is nothing to choose, and accept() leaves -1. For the Current purpose
    // the same value means the background.
    LayerSet empty(nullptr, {});
    CLayerChoiceDlg none(CLayerChoiceDlg::Purpose::Remove, empty);
    none.accept();
    EXPECT_EQ(none.chosenIndex(), -1);
}

TEST_F(LayerPaneTest, ShowHideDialogAnnouncesEveryOtherLayerOnOk) {
    CLayerManageDlg dialog(set);
    dialog.Toggle(2); // the current layer never toggles
    EXPECT_TRUE(dialog.flags()[2]);
    dialog.Toggle(0);
    EXPECT_FALSE(dialog.flags()[0]);
    EXPECT_TRUE(set.layers()[0]->visible) << "nothing changes before OK";
    // Drop the events recorded so far, so that only those sent by accept() are counted.
    codes.clear();
    dialog.accept();
    EXPECT_FALSE(set.layers()[0]->visible);
    // Layers 0 and 1 are both announced although only layer 0 changed; the current layer is left
    // out.
    EXPECT_EQ(CountCode(MeasureEvent::LayerVisibility), 2);
}

TEST_F(LayerPaneTest, NameDialogRenamesItsLayerAndAsksOnADuplicate) {
    int asked = 0;
    CLayerNameDlg dialog(CLayerNameDlg::Mode::Layer, &set, 0, QString());
    EXPECT_TRUE(dialog.edit().text().isEmpty()) << "a layer with only its default name";
    dialog.edit().setText(QStringLiteral("Cells"));
    // The duplicate question is a message box; answer No from the event loop.
    QTimer::singleShot(0, [&asked] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                ++asked;
                box->button(QMessageBox::No)->click();
            }
    });
    // accept() stays inside the message box until it is answered, so the click has to be queued
    // beforehand. If no box came up, asked would still be 0.
    dialog.accept();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(set.layers()[0]->name().isEmpty()) << "No keeps the old name";
}

TEST(ObjectDialogs, ScaleBarLengthRefusesZeroAndPixelsTheirRange) {
    QStringList shown;
    CScalebarlenDlg length(0);
    length.showMessage = [&shown](const QString& m) { shown << m; };
    // With the pixel unit the dialog opens with no unit chosen, so pick one and let the length
    // alone decide the outcome.
    if (length.units().currentIndex() < 0)
        length.units().setCurrentIndex(1);
    length.edit().setText(QStringLiteral("0"));
    length.accept();
    // Rejected is also a dialog's initial result, so the recorded message is what proves that the
    // zero was refused.
    EXPECT_EQ(length.result(), QDialog::Rejected);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], lngx_string("ids_inputv"));
    // Spaces around the number are accepted.
    length.edit().setText(QStringLiteral(" 25 "));
    length.accept();
    EXPECT_EQ(length.result(), QDialog::Accepted);
    EXPECT_GT(length.metres(), 0);

    CScalebarpxdlg pixels(100);
    pixels.showMessage = [&shown](const QString& m) { shown << m; };
    // 10001 lies just above the largest accepted value, 10000, and 9 is below the smallest.
    for (const char* refused : {"9", "10001"}) {
        pixels.edit().setText(QString::fromLatin1(refused));
        pixels.accept();
        EXPECT_EQ(pixels.result(), QDialog::Rejected) << refused;
    }
    // Both dialogs write to the same list: one message for the zero length and two for the pixel
    // counts.
    EXPECT_EQ(shown.size(), 3);
    pixels.edit().setText(QStringLiteral("10000"));
    pixels.accept();
    EXPECT_EQ(pixels.result(), QDialog::Accepted);
    EXPECT_EQ(pixels.pixels(), 10000);
}

TEST(ObjectDialogs, WithThePixelUnitNoUnitIsChosenAndOkWaits) {
    // The length unit is shared beyond this dialog, so it is put back at the end for the tests
    // that follow.
    const int saved = CurrentLengthUnit();
    SetCurrentLengthUnit(0);
    CScalebarlenDlg dialog(0);
    EXPECT_EQ(dialog.units().currentIndex(), -1);
    EXPECT_FALSE(dialog.ok().isEnabled());
    dialog.edit().setText(QStringLiteral("5"));
    EXPECT_FALSE(dialog.ok().isEnabled());
    // A length alone does not enable OK; choosing the unit as well does.
    dialog.units().setCurrentIndex(0);
    EXPECT_TRUE(dialog.ok().isEnabled());
    SetCurrentLengthUnit(saved);
}

} // namespace
