// The metadata a captured frame carries into its files, on every road a user takes: Capture Image
// then Save As (JPEG and TIFF) or Quick Save of the snapshot window, and Save As of the live window.
// Each file is read back by exiftool: the observer as Artist, the camera model and serial number, the
// capture date, the exposure, the frame's id and the place set in the metadata fields as GPS
// position.

#include "camera/ui/camera_window.h"
#include "files/auto_names.h"
#include "files/metadata_fields.h"
#include "mainframe/ui/mainframe.h"
#include "platform/command_ids.h"
#include "platform/profile.h"
#include "support/camera_bench.h"
#include "support/live_windows.h"
#include "support/main_app_fixture.h"
#include "support/shell_output.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::Pump;
using testsupport::ShellOutput;
using testsupport::WaitFor;

const QString kObserver = QStringLiteral("Ada Tester");

class CapturedMetadataTest : public MainAppFixture {
protected:
    CapturedMetadataTest() : MainAppFixture("ScopeCapturedMetadataTest") {}

    void SetUp() override {
        if (!testsupport::HaveTool("exiftool"))
            GTEST_SKIP() << "exiftool is not installed";
        Configure();
        answers().rename = QString();
        ASSERT_TRUE(StartApplication());
        AppProfile().WriteString(QStringLiteral("QuickSave"), QStringLiteral("Path"),
                                 dir_.filePath(QStringLiteral("quick")));
        CaptureNaming& n = TheCaptureNaming();
        n.prefix = QStringLiteral("quick-");
        n.nameStyle = 6;
        n.extension = QStringLiteral("jpg");
        n.counter = 0;
        n.subdirMode = 0;
        // As Preferences > Metadata leaves them: the observer, and where the microscope stands.
        SetField("observer", kObserver);
        SetField("latitude", QStringLiteral("S12.5"));
        SetField("longitude", QStringLiteral("E30.25"));
    }
    void TearDown() override {
        TheCaptureNaming().prefix.clear();
        TheCaptureNaming().nameStyle = 4;
        MainAppFixture::TearDown();
        TheMetadataFieldList().Initialize(false);
    }

    static void SetField(const char* key, const QString& value) {
        MetadataField& field = TheMetadataFieldList().FindField(key);
        ASSERT_NE(field.key, nullptr) << key;
        field.enabled = true;
        TheMetadataFieldList().SetValue(key, &value);
    }

    bool RunAndWaitForStill(unsigned id) {
        Run(id);
        const bool arrived = WaitFor([&] { return !camera_->session().stillPending; });
        Pump();
        return arrived;
    }
    // Save As with the dialog's answer; a live window's save waits for the camera's still.
    QString SaveAs(const QString& name) {
        answers().saveAsPath = dir_.filePath(name);
        return RunAndWaitForStill(cmd::ID_FILE_SAVE_AS) ? answers().saveAsPath : QString();
    }
    QString OnlyQuickSaved() const {
        const QDir quick(dir_.filePath(QStringLiteral("quick")));
        const QStringList files = quick.entryList(QDir::Files);
        return files.size() == 1 ? quick.filePath(files.front()) : QString();
    }

    CameraBench cameras_;
    testsupport::SmallCameras smallCameras_;
    QTemporaryDir dir_;
    CameraWindowController* camera_ = nullptr;
};

// The EXIF and TIFF tags as exiftool reads them, numbers as numbers (-n).
QJsonObject TagsOf(const QString& path) {
    const std::string json = ShellOutput("exiftool -j -n -EXIF:all '" + path.toStdString() + "'");
    const QJsonArray files = QJsonDocument::fromJson(QByteArray::fromStdString(json)).array();
    return files.isEmpty() ? QJsonObject() : files.first().toObject();
}

std::string Text(const QJsonObject& tags, const char* name) {
    return tags.value(QString::fromUtf8(name)).toVariant().toString().toStdString();
}

void ExpectFrameMetadata(const QString& path) {
    SCOPED_TRACE(path.toStdString());
    ASSERT_FALSE(path.isEmpty());
    const QJsonObject tags = TagsOf(path);
    EXPECT_EQ(Text(tags, "Artist"), kObserver.toStdString());
    EXPECT_EQ(Text(tags, "Model"), "Simulated Microscope Camera");
    static const QRegularExpression exifDate(QStringLiteral("^\\d{4}:\\d\\d:\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    const std::string taken = Text(tags, "DateTimeOriginal");
    EXPECT_TRUE(exifDate.match(QString::fromStdString(taken)).hasMatch()) << taken;
    EXPECT_GT(tags.value(QStringLiteral("ExposureTime")).toDouble(), 0);
    EXPECT_FALSE(Text(tags, "SerialNumber").empty());
    EXPECT_FALSE(Text(tags, "ImageUniqueID").empty());
    // The record holds millionths of a degree and the file whole degrees, minutes and thousandths of
    // a second: 12.5 and 30.25 degrees are 12°30'0" and 30°15'0", written exactly; the bound only
    // allows for exiftool's decimal printing.
    EXPECT_NEAR(tags.value(QStringLiteral("GPSLatitude")).toDouble(), 12.5, 1e-9);
    EXPECT_EQ(Text(tags, "GPSLatitudeRef"), "S");
    EXPECT_NEAR(tags.value(QStringLiteral("GPSLongitude")).toDouble(), 30.25, 1e-9);
    EXPECT_EQ(Text(tags, "GPSLongitudeRef"), "E");
}

TEST_F(CapturedMetadataTest, ACapturedFrameKeepsItsMetadataOnEverySaveRoad) {
    camera_ = testsupport::OpenLiveCamera(main());
    ASSERT_NE(camera_, nullptr);
    QMdiSubWindow* live = main().mdiArea()->activeSubWindow();

    // Save As of the live window: the frame grabbed for the save.
    ExpectFrameMetadata(SaveAs(QStringLiteral("live.jpg")));
    ASSERT_TRUE(answers().warnings.empty()) << answers().warnings[0].toStdString();

    // Capture Image (F8) opens the snapshot; its Save As writes JPEG and TIFF.
    ASSERT_TRUE(RunAndWaitForStill(cmd::ID_CAPTURE_IMAGE));
    QMdiSubWindow* snapshot = main().mdiArea()->subWindowList().back();
    ASSERT_NE(snapshot, live);
    ASSERT_EQ(qobject_cast<CScopeFrame*>(snapshot)->Kind(), FrameKind::Image);
    main().mdiArea()->setActiveSubWindow(snapshot);
    Pump();
    ExpectFrameMetadata(SaveAs(QStringLiteral("cap.jpg")));
    ExpectFrameMetadata(SaveAs(QStringLiteral("cap.tif")));
    ASSERT_TRUE(answers().warnings.empty()) << answers().warnings[0].toStdString();

    // Quick Save of a second snapshot.
    main().mdiArea()->setActiveSubWindow(live);
    ASSERT_TRUE(RunAndWaitForStill(cmd::ID_CAPTURE_IMAGE));
    main().mdiArea()->setActiveSubWindow(main().mdiArea()->subWindowList().back());
    Pump();
    Run(cmd::ID_FILE_QUICK_SAVE);
    ASSERT_TRUE(answers().warnings.empty()) << answers().warnings[0].toStdString();
    ExpectFrameMetadata(OnlyQuickSaved());
}

} // namespace
