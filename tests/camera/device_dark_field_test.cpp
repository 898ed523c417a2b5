/*
 * Takes a simulated video device through its dark-field group: nothing loaded, two refused
 * imports, a good import, switching on and off, export, and a rebuilt dialog. The file choosers
 * and the error box are replaced by functions that answer from the fixture's fields, so no window
 * waits for a user. The steps build on each other, since the frame loaded by the last import is
 * what the later checks use.
 */
#include "camera/ui/camera_correction_dlg.h"
#include "sdk/capture/vcore.h"
#include "sdk/lngx/lngx.h"
#include "support/test_support.h"
#include "video_device_group_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The dark field of a video device lives in the capture library: Enable and Export follow what the
// library holds, Import and Export move its dark frame as 24-bit bitmaps.
class DeviceDarkFieldTest : public VideoDeviceGroupTest {
protected:
    // The original hooks are copied before any is replaced. The replacements capture this fixture,
    // so TearDown has to put the originals back before the fixture is destroyed.
    void SetUp() override {
        VideoDeviceGroupTest::SetUp();
        saved = TheCorrectionDialogs();
        // The path is read when the chooser is called, so a test sets chosen before each click.
        TheCorrectionDialogs().chooseOpenFile = [this](QWidget*, const QString& filter) {
            filters.push_back(filter);
            return chosen;
        };
        // Export shares the function, so its filter lands in the same list as those of the
        // imports.
        TheCorrectionDialogs().chooseSaveFile = TheCorrectionDialogs().chooseOpenFile;
        TheCorrectionDialogs().showError = [this](QWidget*, const QString& text) { errors.push_back(text); };
    }
    void TearDown() override {
        TheCorrectionDialogs() = saved;
        VideoDeviceGroupTest::TearDown();
    }
    QString Bitmap(const char* name, int width, int height) {
        QImage picture(width, height, QImage::Format_RGB888);
        picture.fill(QColor(8, 8, 8));
        const QString path = dir.filePath(QLatin1String(name));
        EXPECT_TRUE(picture.save(path, "BMP"));
        return path;
    }
    // The first value is the Enable box, the second the Export button; the expected pairs below
    // use this order.
    std::vector<bool> EnableAndExport() { return Enabled({1450, 1131}); }

    QTemporaryDir dir;
    CorrectionDialogs saved;
    QString chosen;
    std::vector<QString> filters, errors;
};

TEST_F(DeviceDarkFieldTest, ImportEnableAndExportThroughTheCaptureLibrary) {
    Open("sim:uvc", 0, 1, CameraDialog::DarkField);
    EXPECT_EQ(Enabled({1039, 1149, 1092, 1101}), std::vector<bool>(4, true)) << "quantity, capture, import";
    EXPECT_EQ(EnableAndExport(), std::vector<bool>(2, false)) << "no dark frame yet";

    int width = 0, height = 0;
    // The frame size comes from the library because an import is accepted only for a matching
    // picture; half the width is refused below.
    ASSERT_GE(vcore_video_size(capture, &width, &height), 0);
    struct Step {
        QString file;
        const char* error; // null: none
        std::vector<bool> enableAndExport;
    };
    // The refused files come first, while no dark frame is loaded, so both controls must stay
    // disabled after them. The good bitmap comes last and leaves its frame for the rest of the
    // test.
    const Step steps[] = {
        {Bitmap("small.bmp", width / 2, height), "ids_dfcimportmis", {false, false}},
        {dir.filePath(QStringLiteral("missing.bmp")), "ids_dfcimportfail", {false, false}},
        {Bitmap("dark.bmp", width, height), nullptr, {true, true}},
    };
    for (const Step& s : steps) {
        errors.clear();
        chosen = s.file;
        Control<QPushButton>(1101)->click();
        // The message is looked up by its id, so the check does not depend on its wording.
        EXPECT_EQ(errors, s.error ? std::vector<QString>{lngx_string(s.error)} : std::vector<QString>{})
            << s.file.toStdString();
        EXPECT_EQ(EnableAndExport(), s.enableAndExport) << s.file.toStdString();
    }
    EXPECT_EQ(filters.back(), QStringLiteral("Bitmap Files (*.bmp);;All Files (*)"));

    // The click works only because the import enabled the box, as Qt ignores click() on a disabled
    // button. Both directions are confirmed in the library, not in the box.
    Control<QCheckBox>(1450)->click();
    EXPECT_EQ(vcore_is_dfc(capture), 1);
    Control<QCheckBox>(1450)->click();
    EXPECT_EQ(vcore_is_dfc(capture), 0);

    // Export adds the suffix; ImageMagick reads the same picture size back.
    chosen = dir.filePath(QStringLiteral("exported"));
    errors.clear();
    Control<QPushButton>(1131)->click();
    EXPECT_TRUE(errors.empty());
    const QString written = chosen + QStringLiteral(".bmp");
    ASSERT_TRUE(QFile::exists(written));
    // This outside check is skipped where the tool is not installed; the file's existence has been
    // asserted either way.
    if (testsupport::HaveTool("identify")) {
        QProcess identify;
        identify.start(QStringLiteral("identify"),
                       {QStringLiteral("-format"), QStringLiteral("%w %h"), written});
        ASSERT_TRUE(identify.waitForFinished(20000));
        EXPECT_EQ(QString::fromLatin1(identify.readAllStandardOutput()).trimmed(),
                  QStringLiteral("%1 %2").arg(width).arg(height));
    }

    // A fresh group shows what the library holds; the flat-field group stays off for this device.
    dialog = MakeCameraDialog(CameraDialog::DarkField, context);
    EXPECT_EQ(EnableAndExport(), std::vector<bool>(2, true));
    // Import and Export have the same ids in this group, yet are expected off here even though a
    // dark frame is loaded.
    dialog = MakeCameraDialog(CameraDialog::FlatField, context);
    EXPECT_EQ(Enabled({1494, 1570, 1101, 1131}), std::vector<bool>(4, false));
}

} // namespace
