// The video watermark dialog: what OK accepts and stores, and each refusal with its message, on
// bitmaps ImageMagick writes.

#include "camera/ui/watermark_dlg.h"
#include "camera/watermark_choice.h"
#include "controls/ui/num_edit.h"
#include "platform/profile.h"
#include "platform/settings_keys.h"
#include "sdk/lngx/lngx.h"
#include "support/test_support.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Every test starts from an empty watermark section in the profile and with the shipped English
// texts loaded, since refusals are recognised by their exact wording. Bitmap makes the input
// pictures and Ok drives one press of the button; the tests then look at the returned message and
// at what reached the profile.
class WatermarkDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        lngx_load_text_for_testing(testsupport::ShippedEnglishTexts());
        // Choices stored by an earlier test would otherwise fill the dialog and defeat the checks
        // that nothing was saved.
        settings::RemoveSection(AppProfile(), settings::kWatermarkSection);
    }

    // A bitmap made by ImageMagick: "truecolor" gives 24 bits a pixel, "palette" 8.
    QString Bitmap(const char* name, const char* size, const char* type) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QProcess convert;
        // The arguments go to the program as a list without a shell, so the path needs no quoting.
        // The BMP3 prefix picks the file format regardless of the name.
        convert.start(QStringLiteral("convert"),
                      {QStringLiteral("-size"), QString::fromLatin1(size),
                       QStringLiteral("gradient:red-blue"), QStringLiteral("-type"),
                       QString::fromLatin1(type), QStringLiteral("BMP3:") + path});
        // Also false when the program could not be started. EXPECT is used because ASSERT can't
        // appear in a function that returns a value.
        EXPECT_TRUE(convert.waitForFinished(20000));
        EXPECT_EQ(convert.exitCode(), 0);
        return path;
    }

    // OK with these fields; the refusal's text, empty when the dialog closed.
    QString Ok(CWatermarkDlg& dialog, const QString& file, const QString& transparency) {
        QString said;
        // The hook receives the refusal instead of a message box, so said stays empty unless the
        // dialog objects.
        dialog.setMessageHook([&said](const QString& text) { said = text; });
        dialog.fileEdit()->setText(file);
        dialog.transparencyEdit()->setText(transparency);
        // The OK button goes by the object name "1". click() runs its handler before it returns,
        // so the result can be read at once.
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
        // Ties the two outcomes together for each call: the dialog either closes as accepted
        // without a word, or stays open and gives a message.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, said.isEmpty());
        return said;
    }

    QTemporaryDir dir;
};

TEST_F(WatermarkDialogTest, RefusalsKeepTheDialogOpenWithTheirMessage) {
    if (!testsupport::HaveTool("convert"))
        GTEST_SKIP() << "ImageMagick missing";
    const QString eightBit = Bitmap("grey.bmp", "16x8", "palette");
    // The height is only 2, so the width of 4097 alone can cause the refusal.
    const QString tooWide = Bitmap("wide.bmp", "4097x2", "truecolor");
    const QString missing = dir.filePath(QStringLiteral("missing.bmp"));
    // A file far beyond any acceptable bitmap is refused without being read.
    const QString huge = dir.filePath(QStringLiteral("huge.bmp"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Stretches the file to 80 MiB, or 83,886,080 bytes, without writing any content. The
        // enclosing block closes it before a dialog looks at it.
        ASSERT_TRUE(f.resize(qint64(80) << 20));
    }
    const QString sizeText = lngx_string("ids_watermarkdlgsize").arg(kLargestWatermarkSide);
    // Each row has one reason for refusal. The first four pair no file with a bad transparency,
    // the last four a good transparency with a bad file.
    const struct {
        QString file, transparency, said;
    } cases[] = {
        {QString(), QStringLiteral("101"), lngx_string("ids_watermarkdlgtrans")},
        {QString(), QStringLiteral("-1"), lngx_string("ids_watermarkdlgtrans")},
        {QString(), QStringLiteral("12.5"), lngx_string("ids_watermarkdlgtrans")},
        {QString(), QString(), lngx_string("ids_watermarkdlgtrans")},
        {eightBit, QStringLiteral("50"), lngx_string("ids_watermarkdlg24bit")},
        {missing, QStringLiteral("50"), lngx_string("ids_erropenfile") + QStringLiteral(": ") + missing},
        {tooWide, QStringLiteral("50"), sizeText},
        {huge, QStringLiteral("50"), sizeText},
    };
    for (const auto& c : cases) {
        // A new dialog for each row, so that no result or field is carried over from the row
        // before.
        CWatermarkDlg dialog(40, true);
        EXPECT_EQ(Ok(dialog, c.file, c.transparency), c.said)
            << c.file.toStdString() << " " << c.transparency.toStdString();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    // Nothing was stored by a refused OK.
    EXPECT_FALSE(settings::Has(AppProfile(), settings::kWatermarkTransparency));
    EXPECT_FALSE(settings::Has(AppProfile(), settings::kWatermarkFile));
}

TEST_F(WatermarkDialogTest, AcceptedChoicesAreStoredForTheLiveView) {
    if (!testsupport::HaveTool("convert"))
        GTEST_SKIP() << "ImageMagick missing";
    const QString picture = Bitmap("logo.bmp", "64x32", "truecolor");
    {
        CWatermarkDlg dialog(50, true);
        // The blanks around the path are trimmed before it is used, as the stored name below
        // equals the bare path. 100 is the highest transparency accepted.
        EXPECT_EQ(Ok(dialog, QStringLiteral("  ") + picture + QStringLiteral(" "), QStringLiteral("100")),
                  QString());
        EXPECT_EQ(LoadWatermarkChoice(AppProfile()).file, picture);
        EXPECT_EQ(LoadWatermarkChoice(AppProfile()).transparency, 100);
    }
    {
        // The dialog opens on the stored picture; an empty name removes the watermark.
        CWatermarkDlg dialog(100, true);
        EXPECT_EQ(dialog.fileEdit()->text(), picture);
        EXPECT_EQ(dialog.transparencyEdit()->text(), u"100");
        // 0 is the lowest transparency accepted, and an empty file name counts as a valid choice,
        // not as a missing file.
        EXPECT_EQ(Ok(dialog, QString(), QStringLiteral("0")), QString());
        EXPECT_EQ(LoadWatermarkChoice(AppProfile()).file, QString());
        EXPECT_EQ(LoadWatermarkChoice(AppProfile()).transparency, 0);
    }
    {
        // Without live video the transparency is kept and the picture is handed to no one.
        CWatermarkDlg dialog(0, false);
        EXPECT_EQ(Ok(dialog, picture, QStringLiteral("70")), QString());
        // The block before stored an empty name, and it is still empty here although OK was given
        // a picture.
        EXPECT_EQ(LoadWatermarkChoice(AppProfile()).file, QString());
        EXPECT_EQ(LoadWatermarkChoice(AppProfile()).transparency, 70);
    }
}

TEST_F(WatermarkDialogTest, BrowseFillsTheFileField) {
    CWatermarkDlg dialog(50, true);
    // The hook stands in for the file chooser. The path need not exist, since browsing only fills
    // in the field and the file is examined on OK.
    dialog.setBrowseHook([] { return QStringLiteral("/pictures/logo.bmp"); });
    dialog.browseButton()->click();
    EXPECT_EQ(dialog.fileEdit()->text(), u"/pictures/logo.bmp");
    dialog.setBrowseHook([] { return QString(); }); // cancelled: the field stays
    dialog.browseButton()->click();
    EXPECT_EQ(dialog.fileEdit()->text(), u"/pictures/logo.bmp");
}

TEST(WatermarkChoice, TransparencyIsAWholePercentUpTo100) {
    const struct {
        const char* text;
        // No value means refused. Blanks around the digits are allowed, but "1e2" is not read as
        // 100. 4294967296 is 2 to the power 32, which would turn into a valid 0 if it were cut to
        // 32 bits.
        std::optional<int> value;
    } cases[] = {{"0", 0},
                 {" 100 ", 100},
                 {"101", std::nullopt},
                 {"-0x5", std::nullopt},
                 {"1e2", std::nullopt},
                 {"", std::nullopt},
                 {"4294967296", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseWatermarkTransparency(QString::fromLatin1(c.text)), c.value) << c.text;
}

} // namespace
