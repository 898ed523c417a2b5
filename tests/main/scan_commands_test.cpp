// Twain: Select Device and Acquire from the main window, with SANE's test device standing in for a
// scanner: the choice is kept, each sheet of the feeder opens a window, Acquire waits for camera
// windows, and a missing scanner is said plainly.

#include "mainframe/main_host.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "support/main_app_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class ScanCommandsTest : public MainAppFixture {
protected:
    ScanCommandsTest() : MainAppFixture("ScopeScanTest", false) {}
    // What SANE's dll.conf names when the application starts.
    virtual QByteArray Devices() const { return "test\n"; }
    void SetUp() override {
        UseDevices(Devices());
        MainAppFixture::SetUp();
        ASSERT_TRUE(StartApplication());
    }
    void UseDevices(const QByteArray& dllConf) {
        // SANE reads SANE_CONFIG_DIR once a process; dll.conf in it at every start.
        static QTemporaryDir config;
        QFile f(config.filePath(QStringLiteral("dll.conf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(dllConf);
        f.close();
        qputenv("SANE_CONFIG_DIR", config.path().toUtf8());
    }
    // Runs the command while the modal dialog it opens is answered.
    void RunAnswering(unsigned id, std::function<void(QWidget*)> answer) {
        bool answered = false;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal && !answered) {
                answered = true;
                answer(modal);
            }
        });
        timer.start();
        Run(id);
        EXPECT_TRUE(answered);
    }
};

TEST_F(ScanCommandsTest, SelectDeviceListsTheScannersAndKeepsTheChoice) {
    ASSERT_TRUE(Enabled(cmd::ID_TWAIN_SELECT_DEVICE));
    RunAnswering(cmd::ID_TWAIN_SELECT_DEVICE, [](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>(QStringLiteral("1000"));
        ASSERT_TRUE(list);
        ASSERT_EQ(list->count(), 2);
        list->setCurrentRow(1);
        modal->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    EXPECT_EQ(settings::Get(AppProfile(), settings::kScanDevice), QStringLiteral("test:1"));
    // The list opens on the kept choice.
    RunAnswering(cmd::ID_TWAIN_SELECT_DEVICE, [](QWidget* modal) {
        auto* list = modal->findChild<QListWidget*>(QStringLiteral("1000"));
        EXPECT_EQ(list->currentRow(), 1);
        static_cast<QDialog*>(modal)->reject();
    });
}

TEST_F(ScanCommandsTest, AcquireOpensAWindowForEverySheetOfTheFeeder) {
    ASSERT_TRUE(Enabled(cmd::ID_TWAIN_ACQUIRE));
    RunAnswering(cmd::ID_TWAIN_ACQUIRE, [](QWidget* modal) {
        auto* source = modal->findChild<QComboBox*>(QStringLiteral("source"));
        ASSERT_TRUE(source);
        source->setCurrentText(QStringLiteral("Automatic Document Feeder"));
        auto* resolution = modal->findChild<QComboBox*>(QStringLiteral("resolution"));
        ASSERT_TRUE(resolution);
        resolution->setCurrentText(QStringLiteral("75"));
        modal->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    testsupport::Pump();
    EXPECT_EQ(Frames().size(), 10u);
    EXPECT_TRUE(Enabled(cmd::ID_TWAIN_ACQUIRE)) << "back in the state Acquire starts from";

    // While a camera window is open, Acquire waits.
    QMdiSubWindow* camera = main().mdiArea()->addSubWindow(new QWidget);
    TheMainHost().VideoFrame().Set(camera);
    EXPECT_FALSE(Enabled(cmd::ID_TWAIN_ACQUIRE));
    TheMainHost().VideoFrame().Set(nullptr);
    EXPECT_TRUE(Enabled(cmd::ID_TWAIN_ACQUIRE));
}

class NoScannerTest : public ScanCommandsTest {
protected:
    QByteArray Devices() const override { return {}; }
};

TEST_F(NoScannerTest, BothCommandsSaySo) {
    for (unsigned id : {cmd::ID_TWAIN_SELECT_DEVICE, cmd::ID_TWAIN_ACQUIRE}) {
        QString told;
        RunAnswering(id, [&told](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_TRUE(box);
            told = box->text();
            box->accept();
        });
        EXPECT_TRUE(told.contains(QStringLiteral("No scanner"))) << told.toStdString();
    }
    EXPECT_TRUE(Frames().empty());
}

} // namespace
