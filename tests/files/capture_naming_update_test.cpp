#include "files/capture_naming_update.h"

#include <gtest/gtest.h>

namespace {

// Whether a chosen file type's extension is taken: by its format id and the mode.
TEST(CaptureNamingUpdate, TheExtensionFollowsTheFormatIdAndTheMode) {
    struct Case {
        int formatId;
        bool astronomy;
        bool taken;
    };
    const Case cases[] = {
        {0, false, false},  {0, true, true},   // unknown to the library: FITS in the astronomy mode only
        {17, false, false}, {17, true, false}, // never written back
        {1, false, true},   {1, true, true},   {3, false, true}, {7, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "format " << k.formatId << " astronomy " << k.astronomy);
        EXPECT_EQ(NamingTakesExtension(k.formatId, k.astronomy), k.taken);
        CaptureNaming naming;
        naming.extension = QStringLiteral("bmp");
        SetCaptureNaming({k.formatId, 2, QStringLiteral("png (PNG)"), std::nullopt}, k.astronomy, naming);
        EXPECT_EQ(naming.extension, k.taken ? QStringLiteral("png") : QStringLiteral("bmp"));
        EXPECT_EQ(naming.nameStyle, 2); // the name style is always taken
    }
}

TEST(CaptureNamingUpdate, APrefixIsTakenOnlyWhenGivenAndMadeSafe) {
    CaptureNaming naming;
    naming.prefix = QStringLiteral("slide");
    naming.extension = QStringLiteral("tif");
    SetCaptureNaming({1, 6, std::nullopt, std::nullopt}, false, naming);
    EXPECT_EQ(naming.prefix, QStringLiteral("slide"));
    EXPECT_EQ(naming.extension, QStringLiteral("tif"));
    EXPECT_EQ(naming.nameStyle, 6);
    SetCaptureNaming({1, 0, std::nullopt, QStringLiteral("a/b:c")}, false, naming);
    EXPECT_EQ(naming.prefix, QStringLiteral("abc"));
    SetCaptureNaming({1, 0, std::nullopt, QString()}, false, naming);
    EXPECT_EQ(naming.prefix, QString()); // an empty prefix given clears it
}

TEST(CaptureNamingUpdate, NameStylesOutsideTheListAreClamped) {
    CaptureNaming naming;
    SetCaptureNaming({1, 9, std::nullopt, std::nullopt}, false, naming);
    EXPECT_EQ(naming.nameStyle, 6);
    SetCaptureNaming({1, -1, std::nullopt, std::nullopt}, false, naming);
    EXPECT_EQ(naming.nameStyle, 0);
}

} // namespace
