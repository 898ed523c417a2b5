// The camera service dialogs: the Space-held gate, the service dialog's switches in their order and
// masks, and vendor requests against the simulated camera (hex fields read strictly, the buffer's
// pairs, IN answers shown, failures named).

#include "camera/typed_unsigned.h"
#include "camera/ui/camera_notice.h"
#include "camera/ui/service_dialogs.h"
#include "sdk/camera/sdk_private_flags.h"
#include "sdk/camera/sim_camera.h"
#include "sdk/capture/vcore_service.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// sendEvent delivers the key before it returns, so a check of SpaceKeyHeld() can stand right after
// the call. It doesn't take ownership, which is why the event may live on the stack.
void Space(QWidget* target, QEvent::Type type) {
    QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(target, &event);
}

// Blanks around a number are dropped and a text of blanks counts as Empty, but a sign or a stray
// letter makes the whole text NotANumber. 4294967296 is one more than 32 bits can hold and is
// refused, not wrapped to 0.
TEST(TypedUnsigned, ReadsStrictly) {
    struct Case {
        const char* text;
        int base;
        TypedField field;
        std::uint32_t value;
    } cases[] = {
        {" 12 ", 10, TypedField::Number, 12},
        {"", 10, TypedField::Empty, 0},
        {"   ", 16, TypedField::Empty, 0},
        {"12a", 10, TypedField::NotANumber, 0},
        {"-1", 10, TypedField::NotANumber, 0},
        {"+1", 10, TypedField::NotANumber, 0},
        {"1ff", 16, TypedField::Number, 0x1ff},
        {"0a1B", 16, TypedField::Number, 0xa1b},
        {"4294967296", 10, TypedField::NotANumber, 0},
        {"g", 16, TypedField::NotANumber, 0},
    };
    for (const Case& c : cases) {
        // No case expects 99, so the second check proves that the function writes 0 even when it
        // finds no number.
        std::uint32_t value = 99;
        EXPECT_EQ(ReadTypedUnsigned(QString::fromLatin1(c.text), c.base, &value), c.field) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

// The result has exactly the requested length: short text is padded with zero bytes and long text
// is cut. " abc " with length 2 loses its blanks, then ab gives 0xab and the lone c gives 0xc0.
TEST(TypedUnsigned, VendorBufferPairs) {
    struct Case {
        const char* text;
        std::size_t length;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"0a1B", 4, {0x0a, 0x1b, 0x00, 0x00}},
        {" abc ", 2, {0xab, 0xc0}},      // a last single character fills a high nibble
        {"zz1", 2, {0x00, 0x10}},        // no hex digit: a nibble of 0
        {"0102030405", 2, {0x01, 0x02}}, // what has no place in the buffer is not used
        {"", 3, {0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VendorRequestBytes(QString::fromLatin1(c.text), c.length), c.bytes) << c.text;
}

class ServiceDialogTest : public ::testing::Test {
protected:
    // The handler captures this and collects each notice's text, so a test can count the messages
    // and compare them.
    void SetUp() override {
        WatchSpaceKey();
        SetCameraNoticeHandlerForTesting(
            [this](QWidget*, QMessageBox::Icon, const QString& text) { notices.push_back(text); });
    }
    // The handler goes first because it points into this fixture, which is about to be destroyed.
    // The other calls put back library settings that outlive a dialog and would otherwise carry
    // over into the next test.
    void TearDown() override {
        SetCameraNoticeHandlerForTesting({});
        DllputPrivateFlag(0, ~0u);
        Orvipan_PriFlag(0, ~0u);
        vcore_factorymode(false);
        vcore_set_framerate(0, 100);
        vcore_put_demosaic(0);
    }
    // Finds a control by its object name, which is the decimal control id. The result is null when
    // no child has both that name and the type T.
    template <class T> static T* Control(QWidget* dialog, int id) {
        return dialog->findChild<T*>(QString::number(id));
    }
    std::vector<QString> notices;
};

// Tries the same call without and then with Space held. RunServiceDialog blocks while its dialog
// is open, so the closing has to be arranged before each call.
TEST_F(ServiceDialogTest, OpensOnlyWhileSpaceIsHeld) {
    QWidget window;
    bool opened = false;
    // A dialog that opens is closed again at once; the flag tells that it opened.
    auto closeAnyDialog = [&] {
        // A zero timer fires from whichever event loop runs next. With a dialog open that is the
        // dialog's own loop, and reject() lets RunServiceDialog return; without one it waits for
        // processEvents().
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = true;
                dialog->reject();
            }
        });
    };
    closeAnyDialog();
    RunServiceDialog(&window, {});
    // Uses up the pending timer of the refused attempt. Left queued, it would fire during the
    // second attempt, and a dialog that had opened wrongly without being modal would go unseen
    // here.
    QApplication::processEvents();
    EXPECT_FALSE(opened) << "Ctrl+Alt+Shift+S without Space";
    Space(&window, QEvent::KeyPress);
    EXPECT_TRUE(SpaceKeyHeld());
    // The first timer was single-shot and is spent, so the second attempt needs its own, or the
    // dialog would stay open and hang the test.
    closeAnyDialog();
    RunServiceDialog(&window, {});
    EXPECT_TRUE(opened);
    Space(&window, QEvent::KeyRelease);
    EXPECT_FALSE(SpaceKeyHeld());
}

// Walks through the levels 2, 1, 2, 0 in an order that matters, since each result depends on the
// bits left by the step before. Every step builds a new dialog, which has to take its state from
// the libraries.
TEST_F(ServiceDialogTest, DebugLevelsKeepTheirMasks) {
    {
        CSecretDlg dialog;
        Control<QComboBox>(&dialog, 1147)->setCurrentIndex(2); // Verbose
        dialog.Apply();
    }
    EXPECT_EQ(DllgetPrivateFlag(), UsbSdkFlag::DebugVerbose);
    // The mask limits the comparison to the debug bits, because the network flag word also carries
    // others, such as FactoryMode.
    EXPECT_EQ(Orvipan_get_PriFlag() & 0x18, NetworkSdkFlag::DebugVerbose);
    EXPECT_TRUE(Tivlan_get_debug());
    {
        CSecretDlg dialog;
        EXPECT_EQ(Control<QComboBox>(&dialog, 1147)->currentIndex(), 2) << "read back from the flags";
        Control<QComboBox>(&dialog, 1147)->setCurrentIndex(1); // Error clears verbose in both
        dialog.Apply();
    }
    EXPECT_EQ(DllgetPrivateFlag(), UsbSdkFlag::DebugError);
    EXPECT_EQ(Orvipan_get_PriFlag() & 0x18, NetworkSdkFlag::DebugError);
    {
        CSecretDlg dialog;
        Control<QComboBox>(&dialog, 1147)->setCurrentIndex(2); // Verbose leaves the error bits
        dialog.Apply();
    }
    EXPECT_EQ(DllgetPrivateFlag(), UsbSdkFlag::DebugError | UsbSdkFlag::DebugVerbose);
    {
        CSecretDlg dialog;
        Control<QComboBox>(&dialog, 1147)->setCurrentIndex(0);
        dialog.Apply();
    }
    EXPECT_EQ(DllgetPrivateFlag(), 0u);
    EXPECT_FALSE(Tivlan_get_debug());
}

// Apply() reports whether factory mode changed, not whether anything was written: the first call
// returns true, and the second, with the same controls, returns false.
TEST_F(ServiceDialogTest, FactoryModeFrameRateAndDemosaicReachTheLibraries) {
    CSecretDlg dialog;
    EXPECT_TRUE(Control<QRadioButton>(&dialog, 1197)->isChecked()) << "factory mode starts off";
    Control<QRadioButton>(&dialog, 1207)->setChecked(true);
    Control<QSpinBox>(&dialog, 1039)->setValue(15);
    Control<QSpinBox>(&dialog, 1041)->setValue(150);
    Control<QComboBox>(&dialog, 1143)->setCurrentIndex(1);
    EXPECT_TRUE(dialog.Apply()) << "factory mode changed";
    EXPECT_TRUE(vcore_factorymode_on());
    EXPECT_EQ(Orvipan_get_PriFlag() & NetworkSdkFlag::FactoryMode, NetworkSdkFlag::FactoryMode);
    unsigned limit = 0, baseline = 0;
    vcore_get_framerate(&limit, &baseline);
    EXPECT_EQ(limit, 15u);
    EXPECT_EQ(baseline, 150u);
    EXPECT_EQ(CurrentDemosaicMethod(), DemosaicMethod::Vng);
    EXPECT_FALSE(dialog.Apply()) << "unchanged the second time";
}

// Runs one dialog through a chain of requests. Fields that a step doesn't set keep what the
// previous step left in them, so the order of the steps is part of the test.
TEST_F(ServiceDialogTest, VendorRequestsGoToTheCameraAndShowItsAnswer) {
    SimulatedCamera camera(SimulatedCamera::MicroscopeModel(), SimSceneKind::MicroscopeSlide);
    CVenReqDlg dialog(&camera);
    auto* direction = Control<QComboBox>(&dialog, 1143);
    auto set = [&](int id, const char* text) {
        Control<QLineEdit>(&dialog, id)->setText(QString::fromLatin1(text));
    };
    auto result = [&] { return Control<QLabel>(&dialog, 1141)->text(); };
    // OUT: four bytes from "0a1B" to request 0x1ff (its low byte), index 2.
    set(1039, "1ff");
    set(1041, "2");
    set(1050, "0");
    set(1057, "4");
    set(1044, "0a1B");
    dialog.Send();
    EXPECT_EQ(result(), QStringLiteral("HRESULT: OK"));
    // IN of the same request reads them back.
    direction->setCurrentIndex(1);
    set(1057, "10");
    // More bytes are asked for than the four stored, so the length field must come back as 4, the
    // count that really moved.
    dialog.Send();
    EXPECT_EQ(Control<QLineEdit>(&dialog, 1044)->text(), QStringLiteral("0a1b0000"));
    EXPECT_EQ(Control<QLineEdit>(&dialog, 1057)->text(), QStringLiteral("4"));
    // Reads the same bytes past the dialog, straight from the camera's port, to show that the OUT
    // request reached the camera and the dialog isn't just echoing its own text.
    std::uint8_t direct[4] = {};
    std::uint32_t moved = 0;
    ASSERT_EQ(camera.ports().VendorRequest(false, 0xff, 1, 2, 0, direct, 4, &moved), 0);
    EXPECT_EQ(moved, 4u);
    // The firmware version: three bytes.
    set(1039, "1");
    set(1041, "0");
    set(1057, "8");
    dialog.Send();
    EXPECT_EQ(Control<QLineEdit>(&dialog, 1057)->text(), QStringLiteral("3"));
    EXPECT_EQ(Control<QLineEdit>(&dialog, 1044)->text(), QStringLiteral("01abff"));
    // A request the camera refuses empties the buffer and says FAIL.
    set(1039, "7");
    // The buffer still shows 01abff from the version request, so an empty field afterwards proves
    // that the failure cleared it.
    dialog.Send();
    EXPECT_EQ(result(), QStringLiteral("HRESULT: FAIL"));
    EXPECT_TRUE(Control<QLineEdit>(&dialog, 1044)->text().isEmpty());
    // A field that is not hexadecimal stops the request with its message.
    set(1041, "12g");
    dialog.Send();
    // Exactly one notice also shows that the refused request before it reported its failure in the
    // result label alone.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], lngx_string("ids_inputv"));
}

} // namespace
