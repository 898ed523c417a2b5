// The measurement objects' dialogs in the running program: Measure > Scale Bar asks the bar's
// length in the real dialog and adds the bar, and the property pane's edit button opens a text
// box's own text dialog.
#include "mainframe/ui/mainframe.h"
#include "measure/model/layer_selection_ops.h"
#include "measure/model/layer_set.h"
#include "measure/objects/scalebar_shape.h"
#include "measure/objects/text_shape.h"
#include "measure/panes/properties/ui/object_dialogs.h"
#include "measure/panes/properties/ui/property_list.h"
#include "measure/panes/properties/ui/property_pane.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/pane_ids.h"
#include "sdk/imagefile/fotrix.h"
#include "support/picture_app_fixture.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"
#include "when_modal.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QStandardItem>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using testsupport::Pump;
using testsupport::WaitFor;

class MeasureObjectDialogsTest : public PictureAppFixture {
protected:
    // The string is handed to the shared fixture, and both tests open their pictures through that
    // fixture.
    MeasureObjectDialogsTest() : PictureAppFixture("ScopeMeasureObjectDialogsTest") {}
};

TEST_F(MeasureObjectDialogsTest, ScaleBarAsksItsPixelLengthAndAddsTheBar) {
    CScopeView* view = OpenPicture(QStringLiteral("bar.tif"), 320, 240, 90);
    ASSERT_NE(view, nullptr);
    QString proposed;
    // Set up before the command runs: the dialog is modal, so nothing after Run is reached until
    // this handler has closed it. The proposed length is read before setText replaces it,
    // otherwise the check for 100 would see 150.
    WhenModal<CScalebarpxdlg>([&proposed](CScalebarpxdlg& dialog) {
        proposed = dialog.edit().text();
        dialog.edit().setText(QStringLiteral("150"));
        dialog.accept();
    });
    Run(cmd::ID_MEASURE_SCALE_BAR);
    EXPECT_EQ(proposed, QStringLiteral("100"));
    // The test adds no layer itself, so a current layer must exist once the command has run. It
    // has to hold exactly one shape, which makes front() the new bar.
    CLayer* layer = view->Document().Layers().currentLayer();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->shapes().size(), 1u);
    auto* bar = dynamic_cast<Scalebar*>(layer->shapes().front().get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->pixelLength, 150);

    // The same command again, now cancelled. The layer still holds the bar from the first run, so
    // the count must stay at 1 rather than drop to 0 or reach 2.
    WhenModal<CScalebarpxdlg>([](CScalebarpxdlg& dialog) { dialog.reject(); });
    Run(cmd::ID_MEASURE_SCALE_BAR);
    EXPECT_EQ(layer->shapes().size(), 1u) << "Cancel adds nothing";
}

TEST_F(MeasureObjectDialogsTest, ThePropertyPanesEditButtonOpensTheTextDialog) {
    CScopeView* view = OpenPicture(QStringLiteral("bar.tif"), 320, 240, 90);
    ASSERT_NE(view, nullptr);
    LayerSet& set = view->Document().Layers();
    set.AddLayer(nullptr);
    auto made = std::make_unique<Text>(POINT{20, 20});
    made->text = QStringLiteral("first");
    made->bounds = {20, 20, 120, 60};
    made->complete = true;
    // Taken before the move, which leaves made null. The layer set owns the shape from then on,
    // and this pointer only observes it.
    Text* text = made.get();
    set.AddShapeToCurrentLayer(std::move(made));
    // The message is posted, not handled on the spot, so Pump has to run before the pane is
    // searched for.
    PostScopeMessage(&main(), msg::MSG_SHOW_PANE, pane::Properties);
    Pump();
    // The pane has no meta-object of its own: found by its C++ type.
    CPropertyPane* pane = nullptr;
    for (QWidget* w : main().findChildren<QWidget*>())
        if (auto* found = dynamic_cast<CPropertyPane*>(w))
            pane = found;
    ASSERT_NE(pane, nullptr);
    SelectWithGroup(set, text, false);
    Pump();
    CPropertyList& list = pane->list();
    ASSERT_TRUE(list.shown() == CPropertyList::Shown::Object);
    QStandardItem* button = nullptr;
    const auto& items = list.keptItems();
    // The tag is built from the item's position in keptItems, not from its id: if id 16 stands at
    // index 3, the button's tag is Property + 3.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].id == 16) // the text
            button = list.FindByTag(CPropertyList::Appearance, GridTag::Property + unsigned(i));
    ASSERT_NE(button, nullptr);

    QString shown;
    WhenModal<CTextDlg>([&shown](CTextDlg& dialog) {
        shown = dialog.text();
        dialog.edit().setPlainText(QStringLiteral("second\nline"));
        dialog.accept();
    });
    list.PressButton(button);
    // Waits for the text to change instead of checking at once, so the edit may arrive after
    // PressButton returns. The replacement must therefore differ from "first".
    ASSERT_TRUE(WaitFor([&] { return text->text != QStringLiteral("first"); }, 5000));
    EXPECT_EQ(shown, QStringLiteral("first"));
    EXPECT_EQ(text->text, QStringLiteral("second\nline"));
}

} // namespace
