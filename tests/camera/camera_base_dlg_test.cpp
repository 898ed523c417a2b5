#include "camera/ui/camera_base_dlg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

struct Placed {
    int id;
    Anchor anchor;
    QRect rect;
};

// A dialog 200 wide with one control per anchor kind.
class AnchorDialog : public CCameraBaseDlg {
public:
    AnchorDialog(const CameraContext& context, const std::vector<Placed>& controls)
        : CCameraBaseDlg(context) {
        resize(200, 120);
        for (const Placed& p : controls) {
            auto* control = new QLineEdit(this);
            control->setObjectName(QString::number(p.id));
            control->setGeometry(p.rect);
            AddAnchors({{p.id, p.anchor}});
        }
    }
    void Relayout() override {
        ++relayouts;
        CCameraBaseDlg::Relayout();
    }
    int relayouts = 0;
};

const std::vector<Placed> kControls = {
    {1170, Anchor::Stretch, {10, 10, 120, 20}},       {1180, Anchor::Right, {150, 10, 40, 20}},
    {1158, Anchor::LeftHalf, {10, 40, 85, 20}},       {1164, Anchor::RightHalf, {105, 40, 85, 20}},
    {1316, Anchor::Center, {70, 70, 60, 20}},         {1144, Anchor::RightFixed, {150, 70, 40, 20}},
    {1177, Anchor::RightOfCentre, {120, 95, 70, 20}}, {1000, Anchor::None, {10, 95, 50, 20}},
};

struct Expected {
    int id;
    QRect rect;
};

TEST(CameraBaseDlg, WideningBy40MovesAnchoredControls) {
    CameraContext context;
    AnchorDialog dialog(context, kControls);
    dialog.show();
    dialog.InitDialogLayout(nullptr);
    dialog.resize(240, 120);
    const Expected expected[] = {
        {1170, {10, 10, 160, 20}},  // a stretched slider grows by 40
        {1180, {190, 10, 40, 20}},  // a value label moves right by 40
        {1158, {10, 40, 105, 20}},  // left of a pair grows by 20
        {1164, {125, 40, 105, 20}}, // right of a pair moves by 20 and grows by 20
        {1316, {90, 70, 60, 20}},   // stays centred
        {1144, {190, 70, 40, 20}},
        {1177, {160, 95, 70, 20}}, // follows the right edge, the centre is left of it
        {1000, {10, 95, 50, 20}},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(dialog.Control(e.id)->geometry(), e.rect) << e.id;
    EXPECT_EQ(dialog.relayouts, 1);
}

TEST(CameraBaseDlg, SameWidthAndNarrowing) {
    CameraContext context;
    AnchorDialog dialog(context, kControls);
    dialog.show();
    dialog.resize(300, 120); // before layout: ignored
    EXPECT_EQ(dialog.relayouts, 0);
    dialog.resize(200, 120);
    dialog.InitDialogLayout(nullptr);
    dialog.resize(200, 140); // the same width moves nothing
    EXPECT_EQ(dialog.relayouts, 0);
    dialog.resize(100, 120);
    EXPECT_EQ(dialog.relayouts, 1);
    // Narrowed by 100: the right-of-centre control stops at the centre (50), its right edge follows.
    EXPECT_EQ(dialog.Control(1177)->geometry(), QRect(50, 95, 40, 20));
    EXPECT_EQ(dialog.Control(1180)->geometry(), QRect(50, 10, 40, 20));
}

TEST(CameraBaseDlg, HidingClearsFocusAndKeysDoNotClose) {
    CameraContext context;
    AnchorDialog dialog(context, kControls);
    dialog.show();
    dialog.activateWindow();
    dialog.Control(1170)->setFocus();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &escape);
    EXPECT_TRUE(dialog.isVisible());
    dialog.hide();
    EXPECT_FALSE(dialog.Control(1170)->hasFocus());
    EXPECT_FALSE(dialog.isAncestorOf(QApplication::focusWidget()));
}

} // namespace
