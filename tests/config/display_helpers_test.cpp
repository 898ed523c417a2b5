/*
 * Checks the helpers that turn DPI, font sizes and the program's identity into pixel sizes, fonts
 * and per-user file paths. The DPI, the identity and the executable path are process-wide
 * settings, so the two fixtures put them back after each test, and a test that changes one has to
 * use the matching fixture. The scaling and font tests set a DPI first and then compare exact
 * pixel numbers. The path tests set company, product and executable and then look at the path that
 * is built from them.
 */
#include "config/app_identity.h"
#include "config/display_helpers.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

class DpiTest : public testing::Test {
protected:
    void TearDown() override { SetScreenDpiForTesting(96, 96); }
};

TEST_F(DpiTest, ScaleForDpiRoundsAsMulDiv) {
    struct Case {
        int dpi, size, expected;
    };
    // The expected value is size * dpi / 96 with halves rounded away from zero: at 120 DPI 25
    // gives 31.25, so 31, while 26 gives 32.5, so 33.
    for (const Case c : {Case{144, 20, 30}, Case{120, 20, 25}, Case{96, 20, 20}, Case{120, 25, 31},
                         Case{120, 26, 33}, Case{144, -20, -30}, Case{120, 2, 3}, Case{72, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.dpi << " " << c.size);
        SetScreenDpiForTesting(c.dpi, c.dpi);
        EXPECT_EQ(ScaleForDpi(c.size), c.expected);
    }
}

TEST(MulDiv, RoundsHalvesAwayFromZeroAndRefusesDivisionByZero) {
    EXPECT_EQ(MulDiv(5, 3, 2), 8);
    EXPECT_EQ(MulDiv(-5, 3, 2), -8);
    EXPECT_EQ(MulDiv(5, 3, -2), -8);
    EXPECT_EQ(MulDiv(7, 1, 3), 2);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
    // The result 2^60 does not fit an int and gives -1, the same value as a division by zero. The
    // next case has the same product but divides it back to 2^30, so the product must be held in
    // more than 32 bits.
    EXPECT_EQ(MulDiv(1 << 30, 1 << 30, 1), -1);
    EXPECT_EQ(MulDiv(1 << 30, 1 << 30, 1 << 30), 1 << 30);
}

// A negative size is a height in pixels and ignores the DPI: -12 stays 12 at 144 DPI. A positive
// size is in points: 9 * 96 / 72 = 12 pixels. Zero gives no font.
TEST_F(DpiTest, TextFormatSizeRule) {
    SetScreenDpiForTesting(144, 144);
    auto pixels = CreateDWriteTextFormat(QStringLiteral("DejaVu Sans"), -12, 400);
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->pixelSize(), 12);
    SetScreenDpiForTesting(96, 96);
    auto points = CreateDWriteTextFormat(QStringLiteral("DejaVu Sans"), 9, 700);
    ASSERT_TRUE(points);
    EXPECT_EQ(points->pixelSize(), 12);
    EXPECT_EQ(points->weight(), QFont::Bold);
    EXPECT_EQ(points->style(), QFont::StyleNormal);
    EXPECT_FALSE(CreateDWriteTextFormat(QStringLiteral("DejaVu Sans"), 0, 400));
}

TEST(MeasureDWriteText, RoundsUpAndGrowsWithTheText) {
    const QFont font = *CreateDWriteTextFormat(QStringLiteral("DejaVu Sans"), -12, 400);
    const QSize one = MeasureDWriteText(QStringLiteral("M"), font);
    const QSize four = MeasureDWriteText(QStringLiteral("MMMM"), font);
    const QSize twoLines = MeasureDWriteText(QStringLiteral("M\nM"), font);
    EXPECT_GT(one.width(), 0);
    EXPECT_GT(four.width(), 3 * one.width());
    EXPECT_EQ(twoLines.width(), one.width());
    EXPECT_GT(twoLines.height(), one.height());
    const QSizeF exact = QFontMetricsF(font).size(0, QStringLiteral("MMMM"));
    // Together the two bounds say that the width is the exact one rounded up to the next whole
    // pixel, so text drawn into the measured size is not cut off.
    EXPECT_GE(four.width(), exact.width());
    EXPECT_LT(four.width(), exact.width() + 1);
    EXPECT_EQ(MeasureDWriteText(QString(), font).width(), 0);
}

// A zero height or escapement keeps the default, and the family stays the same when only size and
// angle are given.
TEST(CreateUiFont, ReplacesOnlyWhatIsGiven) {
    const auto plain = CreateUiFont(0, 0);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->escapement, 0);
    const auto sized = CreateUiFont(-14, 900);
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->font.pixelSize(), 14);
    EXPECT_EQ(sized->escapement, 900);
    EXPECT_EQ(sized->font.family(), plain->font.family());
}

class UserDataPathTest : public testing::Test {
protected:
    void SetUp() override {
        // Saved before the names are changed, since TearDown writes the whole identity back for
        // the tests that follow.
        saved_ = Identity();
        MutableAppIdentity().companyName = QStringLiteral("Acme Optics");
        MutableAppIdentity().productName = QStringLiteral("Lumivora");
        SetExecutablePathForTesting(QStringLiteral("/opt/lumivora/bin/scope"));
    }
    void TearDown() override {
        MutableAppIdentity() = saved_;
        SetExecutablePathForTesting(QString());
    }
    AppIdentity saved_;
};

TEST_F(UserDataPathTest, FileIsNamedAfterTheExecutableInsideCompanyAndProduct) {
    QString path;
    ASSERT_TRUE(GetUserDataFilePath(&path, QStringLiteral(".grid")));
    const QFileInfo file(path);
    EXPECT_EQ(file.fileName(), QStringLiteral("scope.grid"));
    EXPECT_EQ(file.dir().dirName(), QStringLiteral("Lumivora"));
    // The folder has to exist once the call returns, so a caller can write the file without
    // creating it.
    EXPECT_TRUE(file.dir().exists());
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(path, root + QStringLiteral("/Acme Optics/Lumivora/scope.grid"));

    QString folder;
    // An empty extension asks for the folder alone, without a file name.
    ASSERT_TRUE(GetUserDataFilePath(&folder, QString()));
    EXPECT_EQ(folder, root + QStringLiteral("/Acme Optics/Lumivora"));
}

TEST_F(UserDataPathTest, NamesThatWouldLeaveTheFolderAreRefused) {
    QString path;
    // Each of these would drop or climb a level of the path: with ".." as the company, the product
    // folder would land beside the data root instead of below it.
    for (const char* bad : {"..", "a/../../b", "", "."}) {
        SCOPED_TRACE(bad);
        MutableAppIdentity().companyName = QString::fromUtf8(bad);
        EXPECT_FALSE(GetUserDataFilePath(&path, QStringLiteral(".grid")));
    }
}

TEST_F(UserDataPathTest, UnknownExecutableGivesNoFileButTheFolder) {
    // The root path has no file name to build on, so a file request fails, while the folder
    // depends only on company and product.
    SetExecutablePathForTesting(QStringLiteral("/"));
    QString path;
    EXPECT_FALSE(GetUserDataFilePath(&path, QStringLiteral(".magn")));
    EXPECT_TRUE(GetUserDataFilePath(&path, QString()));
}

} // namespace
