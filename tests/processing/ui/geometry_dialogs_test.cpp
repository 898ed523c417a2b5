// Image > Rotate... and Image > Image Size... as a user meets them: OK waits for a choice (a
// direction or an angle; a size kept in proportion), and the interpolation chosen with OK is kept in
// the processing settings and offered again the next time.

#include "controls/ui/num_edit.h"
#include "mainframe/ui/mainframe.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "processing/ui/auto_clipping.h"
#include "processing/ui/geometry_dialogs.h"
#include "support/main_app_fixture.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <functional>

namespace {

// These tests open the modal dialogs through their menu commands and drive them from inside the
// running event loop. SetUp puts a 400 x 300 picture of 24 bits in an image window and keeps its
// view in view_. RunWithDialog starts a command and hands the open dialog to the test's step,
// which has to close it. Once the command has returned, the tests read the result from the view's
// document and the kept method through Stored.
class GeometryDialogsTest : public MainAppFixture {
protected:
    GeometryDialogsTest() : MainAppFixture("ScopeGeometryDialogsTest") {}

    void SetUp() override {
        MainAppFixture::SetUp();
        auto* frame = qobject_cast<CScopeFrame*>(main().CreateChildFrame(ChildFrameClass::ImageFrame, 130));
        ASSERT_NE(frame, nullptr);
        frame->View()->AttachImage(std::make_unique<PackedDib>(PackedDib::Create(400, 300, 24)));
        main().mdiArea()->setActiveSubWindow(frame);
        testsupport::Pump();
        view_ = frame->View();
    }
    // The timer has to be set before Run, because Run does not return while the modal dialog is
    // open; the dialog's own event loop then fires it. For the same reason the captured locals are
    // still alive when the step runs. A step that left the dialog open would keep Run waiting.
    template <class Dialog> void RunWithDialog(unsigned id, std::function<void(Dialog&)> step) {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
                seen = true;
                step(*dialog);
            }
        });
        Run(id);
        ASSERT_TRUE(seen) << "the dialog opened";
    }
    static QPushButton* Ok(QDialog& dialog) {
        return dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    }
    // Gives -1 when the profile cannot be opened, which equals no index the tests expect, so a
    // missing profile fails the check.
    static int Stored(const settings::IntKey& key) {
        const auto profile = OpenProcessingProfile();
        return profile ? settings::Get(*profile, key) : -1;
    }

    CScopeView* view_ = nullptr;
};

TEST_F(GeometryDialogsTest, ImageSizeOffersOkForAProportionalSizeAndKeepsTheMethod) {
    RunWithDialog<ImageSizeDialog>(cmd::ID_IMAGE_SIZE, [](ImageSizeDialog& dialog) {
        EXPECT_FALSE(Ok(dialog)->isEnabled());
        dialog.Constrain()->setChecked(false);
        // A width of 200 with the height still at 300 breaks the picture's 4 : 3. Checking
        // Constrain again pulls the height to 200 * 300 / 400 = 150.
        dialog.WidthEdit()->setValue(200);
        EXPECT_FALSE(Ok(dialog)->isEnabled()) << "a size out of proportion";
        dialog.Constrain()->setChecked(true);
        EXPECT_TRUE(Ok(dialog)->isEnabled());
        EXPECT_EQ(dialog.HeightEdit()->value(), 150);
        dialog.findChild<QPushButton*>(QStringLiteral("1019"))->click(); // Reset
        EXPECT_FALSE(Ok(dialog)->isEnabled());
        EXPECT_EQ(dialog.WidthEdit()->value(), 400);
        // The height leads this time: 60 * 400 / 300 = 80.
        dialog.HeightEdit()->setValue(60);
        EXPECT_EQ(dialog.WidthEdit()->value(), 80);
        dialog.findChild<QComboBox*>(QStringLiteral("1153"))->setCurrentIndex(1); // bicubic
        Ok(dialog)->click();
    });
    EXPECT_EQ(view_->Document().Image()->width(), 80);
    EXPECT_EQ(Stored(settings::kImageScaleMethod), 1);
    RunWithDialog<ImageSizeDialog>(cmd::ID_IMAGE_SIZE, [](ImageSizeDialog& dialog) {
        EXPECT_EQ(dialog.Method(), 1) << "offered again";
        dialog.findChild<QComboBox*>(QStringLiteral("1153"))->setCurrentIndex(0);
        dialog.reject();
    });
    EXPECT_EQ(Stored(settings::kImageScaleMethod), 1) << "Cancel keeps nothing";
}

// The side that follows keeps the proportions with its fraction cut off, whichever side is typed.
TEST_F(GeometryDialogsTest, ImageSizeCutsTheFollowedSidesFraction) {
    struct Case {
        bool typeWidth;
        int typed, followed;
    };
    const Case cases[] = {
        {true, 101, 75},   // 75.75
        {true, 103, 77},   // 77.25
        {true, 1, 1},      // 0.75 would leave no row
        {false, 76, 101},  // 101.33
        {false, 299, 398}, // 398.67
        {true, 400, 300},
    };
    RunWithDialog<ImageSizeDialog>(cmd::ID_IMAGE_SIZE, [&](ImageSizeDialog& dialog) {
        for (const Case& c : cases) {
            QSpinBox* typed = c.typeWidth ? dialog.WidthEdit() : dialog.HeightEdit();
            QSpinBox* followed = c.typeWidth ? dialog.HeightEdit() : dialog.WidthEdit();
            typed->setValue(c.typed);
            EXPECT_EQ(followed->value(), c.followed) << c.typed;
        }
        // The last case left the picture's own 400 x 300, at which the test above finds OK
        // disabled, so a new width is typed before the click: 101 * 300 / 400 = 75.75, cut to 75.
        dialog.WidthEdit()->setValue(101);
        Ok(dialog)->click();
    });
    EXPECT_EQ(view_->Document().Image()->width(), 101);
    // A DIB's height is negative when its rows run top down, so the sign is dropped.
    EXPECT_EQ(std::abs(view_->Document().Image()->height()), 75);
}

TEST_F(GeometryDialogsTest, RotateWaitsForADirectionOrAnAngleAndKeepsTheQuality) {
    RunWithDialog<RotateDialog>(cmd::ID_ROTATE_ARBITRARY, [](RotateDialog& dialog) {
        EXPECT_FALSE(Ok(dialog)->isEnabled()) << "CW is checked but not chosen";
        dialog.findChild<QRadioButton*>(QStringLiteral("1171"))->click();
        EXPECT_TRUE(Ok(dialog)->isEnabled());
        // A quarter turn makes 400 x 300 into 300 x 400; the width is checked below with a
        // tolerance of 2 pixels.
        dialog.AngleEdit()->setText(QStringLiteral("90"));
        dialog.findChild<QComboBox*>(QStringLiteral("1051"))->setCurrentIndex(1);
        Ok(dialog)->click();
    });
    EXPECT_NEAR(view_->Document().Image()->width(), 300, 2);
    EXPECT_EQ(Stored(settings::kRotateQuality), 1);
    RunWithDialog<RotateDialog>(cmd::ID_ROTATE_ARBITRARY, [](RotateDialog& dialog) {
        EXPECT_EQ(dialog.Interpolation(), 1);
        dialog.reject();
    });
}

} // namespace
