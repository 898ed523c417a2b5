// Reading the update manifest: the newest version, the patch for the running version, refused names.

#include "updater/update_manifest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Two different digests of the full 32 digits, so that a test can tell which entry a result came
// from.
const char kMd5A[] = "0123456789abcdef0123456789abcdef";
const char kMd5B[] = "fedcba9876543210fedcba9876543210";

// Parses the text as if the program of version `current` were running; that version decides which
// patch entries fit. `why` receives the reason for a refusal and may be left out.
std::optional<UpdateManifest> Parse(const std::string& xml, const char* current = "1.2.3.4",
                                    QString* why = nullptr) {
    return ParseUpdateManifest({reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()},
                               QString::fromLatin1(current), why);
}

// Wraps patch entries in a root that is valid by itself, so the outcome of a test depends on the
// children alone.
std::string Root(const std::string& children) {
    return std::string("<version ver=\"2.0.0.1\" md5=\"") + kMd5A + "\" setup=\"whole.exe\">" + children +
           "</version>";
}

TEST(UpdateManifest, ReadsTheWholeSetupAndTheLastFittingPatch) {
    const std::string xml =
        Root(std::string("<a ver=\"1.2.*\" md5=\"") + kMd5A + "\" setup=\"first.exe\"/>" +
             "<b ver=\"1.2.3.?\" md5=\"" + kMd5B + "\" setup=\"second.exe\"/>" + "<c ver=\"1.*\" md5=\"" +
             std::string(kMd5B).substr(1) + "\" setup=\"short.exe\"/>" + "<d ver=\"3.*\" md5=\"" + kMd5A +
             "\" setup=\"other.exe\"/>");
    const auto m = Parse(xml);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->newVersion, QStringLiteral("2.0.0.1"));
    EXPECT_EQ(m->wholeSetup, QStringLiteral("whole.exe"));
    EXPECT_EQ(m->wholeMd5, QString::fromLatin1(kMd5A));
    // The last child that fits wins; a 31-digit digest and a pattern for other versions do not fit.
    EXPECT_EQ(m->patchSetup, QStringLiteral("second.exe"));
    EXPECT_EQ(m->patchMd5, QString::fromLatin1(kMd5B));
}

TEST(UpdateManifest, AnEmptyPatchNameMeansNoPatch) {
    const auto m = Parse(Root(std::string("<a ver=\"1.*\" md5=\"") + kMd5A +
                              "\" setup=\"p.exe\"/><b ver=\"1.*\" md5=\"" + kMd5B + "\" setup=\"\"/>"));
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->patchSetup.isEmpty());
}

// Every case must fail as a whole and give a reason. In the last one the root is valid and only
// the patch name leaves the folder, yet the entire manifest is refused; a patch with a malformed
// digest, by contrast, is merely passed over in the first test.
TEST(UpdateManifest, RefusesBrokenManifestsAndNamesThatLeaveTheFolder) {
    const std::string cases[] = {
        "",
        "<version",
        "<other ver=\"2\"/>",
        std::string("<version md5=\"") + kMd5A + "\" setup=\"s.exe\"/>", // no version
        "<version ver=\"2\" md5=\"0123\" setup=\"s.exe\"/>",             // short digest
        std::string("<version ver=\"2\" md5=\"") + kMd5A + "\"/>",       // no setup
        std::string("<version ver=\"2\" md5=\"") + kMd5A + "\" setup=\"../s.exe\"/>",
        std::string("<version ver=\"2\" md5=\"") + kMd5A + "\" setup=\"a/b.exe\"/>",
        std::string("<version ver=\"2\" md5=\"") + kMd5A + "\" setup=\"..\"/>",
        Root(std::string("<p ver=\"1.*\" md5=\"") + kMd5B + "\" setup=\"..\\evil.exe\"/>"),
    };
    for (const std::string& xml : cases) {
        QString why;
        // Asks for the reason with a fresh string per case, so a text left by an earlier case
        // cannot satisfy the check below.
        EXPECT_FALSE(Parse(xml, "1.2.3.4", &why)) << xml;
        EXPECT_FALSE(why.isEmpty()) << xml;
    }
}

TEST(UpdateManifest, SetupAddressesLieBesideTheManifest) {
    // The last part of the manifest's address is replaced by the setup name and the rest is kept.
    EXPECT_EQ(AddressBesideManifest(QStringLiteral("http://h/u/v/manifest.xml"), QStringLiteral("s.exe")),
              QStringLiteral("http://h/u/v/s.exe"));
    EXPECT_TRUE(IsPlainFileName(QStringLiteral("setup-1.2.exe")));
    // An empty name is not a plain file name.
    EXPECT_FALSE(IsPlainFileName(QString()));
}

} // namespace
