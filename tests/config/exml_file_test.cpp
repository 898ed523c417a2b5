/*
 * Drives the sealed configuration file through its whole path: finding it near the executable,
 * decoding its blocks with a key record, parsing the XML into an AppIdentity and filling the gaps
 * with defaults. The tests seal their own documents with a key pair made at run time, so most of
 * them need no file from the build. Content rules are checked on plain XML given straight to the
 * parser, while damage and size limits go through sealed files on disk. The executable path is
 * process-wide; the fixtures set it to steer the search and clear it after each test.
 */
#include "config/exml_file.h"

#include "exml_seal.h"
#include "platform/paths.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct TestKey {
    exmlseal::PrivateKey key;
    RsaKeyRecord record{};
};

// The key pair is generated on first use and then shared, since making an RSA key for every test
// would be slow. Sealing and the record used for decoding must come from this same pair.
const TestKey& Key() {
    static const TestKey key = [] {
        TestKey k{exmlseal::GenerateKey(1024), {}};
        if (const auto record = exmlseal::MakeKeyRecord(k.key.get()))
            k.record = *record;
        return k;
    }();
    return key;
}

// Returns empty bytes if sealing fails; the loader refuses an empty file, so such a failure shows
// up in the test that uses it.
Bytes Sealed(const std::string& xml) {
    const auto sealed = exmlseal::Seal(Key().key.get(), Bytes(xml.begin(), xml.end()));
    return sealed ? *sealed : Bytes{};
}

// Attributes and children are inserted as they stand, without escaping, so callers can also build
// odd documents.
std::string Doc(const std::string& rootAttributes, const std::string& children = "") {
    return "<?xml version=\"1.0\"?>\n<lumivora " + rootAttributes + ">" + children + "</lumivora>\n";
}

class ExmlFileTest : public ::testing::Test {
protected:
    void TearDown() override { SetExecutablePathForTesting(QString()); }

    QString Write(const Bytes& bytes, const QString& name = QStringLiteral("scope.exml")) {
        const QString path = dir_.filePath(name);
        testsupport::WriteFileBytes(path.toStdString(), bytes);
        return path;
    }

    // Takes the full route of writing, reading, decoding and parsing. An empty message means
    // success.
    QString Load(const Bytes& bytes, AppIdentity& identity) {
        return LoadExmlFile(Write(bytes), Key().record, identity).message;
    }

    // Skips file and seal and parses the text directly. A failure is recorded but does not stop
    // the test, which then goes on with whatever the identity holds.
    AppIdentity Parsed(const std::string& xml) {
        AppIdentity identity;
        EXPECT_EQ(ParseExmlDocument(Bytes(xml.begin(), xml.end()), identity).message, QString());
        return identity;
    }

    QTemporaryDir dir_;
};

TEST_F(ExmlFileTest, DamagedFiles) {
    const Bytes good =
        Sealed(Doc("version=\"2\"", "<oem app=\"A name long enough to need a second block of the file\"/>"));
    // The text has to fill two blocks of 128 bytes, because the damaged copies below are cut and
    // altered at the block boundary.
    ASSERT_EQ(good.size(), 256u);
    // One whole block and a single byte more: the length is no multiple of the block size.
    Bytes plus129(good.begin(), good.begin() + 128);
    plus129.push_back(0);
    Bytes badBlock = good;
    // Byte 130 lies in the second block, so the first still decodes; the file must be refused as a
    // whole all the same.
    badBlock[130] ^= 0x01;
    const auto otherKey = exmlseal::GenerateKey(1024);
    const std::string doc = Doc("version=\"2\"");
    const auto foreign = exmlseal::Seal(otherKey.get(), Bytes(doc.begin(), doc.end()));
    ASSERT_TRUE(foreign);

    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    };
    // The messages separate three stages: a file that does not decode is corrupted, text that is
    // not well-formed XML fails to parse, and well-formed XML with a wrong root or version gets
    // its own message. Two roots count as a parse failure, since XML allows one. The version is
    // compared as text, so "02" and "2.0" are not "2".
    const Case cases[] = {
        {"empty file", {}, exmltext::kCorrupted},
        {"129 bytes", plus129, exmltext::kCorrupted},
        {"1 MiB + 1", Bytes(kExmlMaxFileSize + 1, 0), exmltext::kCorrupted},
        {"one block altered", badBlock, exmltext::kCorrupted},
        {"sealed with another key", *foreign, exmltext::kCorrupted},
        {"unclosed root", Sealed("<lumivora version=\"2\">"), exmltext::kParseFailed},
        {"not XML", Sealed("just some text"), exmltext::kParseFailed},
        {"two roots", Sealed("<lumivora version=\"2\"/><lumivora version=\"2\"/>"), exmltext::kParseFailed},
        {"missing root", Sealed("<scope version=\"2\"/>"), exmltext::kBadSyntax},
        {"root name in capitals", Sealed("<LUMIVORA version=\"2\"/>"), exmltext::kBadSyntax},
        {"version 02", Sealed(Doc("version=\"02\"")), exmltext::kBadVersion},
        {"version 2.0", Sealed(Doc("version=\"2.0\"")), exmltext::kBadVersion},
        {"version missing", Sealed(Doc("ascom=\"true\"")), exmltext::kBadVersion},
        {"version 2", good, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppIdentity identity;
        // Filled in beforehand so that a load which writes some fields and then fails would be
        // noticed.
        identity.companyName = QStringLiteral("before");
        const QString message = Load(c.file, identity);
        EXPECT_EQ(message, c.message ? QString::fromLatin1(c.message) : QString());
        if (c.message) { // a failure leaves no partial configuration behind
            EXPECT_EQ(identity.companyName, QStringLiteral("before"));
        }
    }
}

TEST_F(ExmlFileTest, MissingFileCannotBeOpened) {
    AppIdentity identity;
    EXPECT_EQ(LoadExmlFile(dir_.filePath("absent.exml"), Key().record, identity).message,
              QString::fromLatin1(exmltext::kCannotOpen));
}

TEST_F(ExmlFileTest, OneBlockIsOnePayload) {
    const Bytes file = Sealed(Doc("version=\"2\"", "<oem app=\"A\"/>"));
    // The short document fits a single block, so it covers the case where the first block is also
    // the last.
    ASSERT_EQ(file.size(), 128u);
    AppIdentity identity;
    EXPECT_EQ(Load(file, identity), QString());
    EXPECT_EQ(identity.productName, QStringLiteral("A"));
}

TEST_F(ExmlFileTest, LargestFileIsRead) {
    // The longest text that fits: the number of blocks in a file of the largest size times the
    // text bytes each block carries.
    const std::size_t textSize = kExmlMaxFileSize / kExmlBlockSize * exmlseal::kPayloadSize;
    std::string xml = Doc("version=\"2\" kvrenew=\"https://example.com/m.xml\"", "<!--");
    // Closes the comment just before the end tag. The filler then goes in front of that "-->", and
    // its length is chosen so that the whole document is exactly textSize characters long.
    xml.insert(xml.size() - std::string("</lumivora>\n").size(), "-->");
    const std::size_t commentEnd = xml.find("-->");
    xml.insert(commentEnd, textSize - xml.size(), 'x');
    // Most payloads are the same run of filler: seal each distinct one once.
    std::map<std::string, Bytes> sealedPayloads;
    Bytes file;
    // The text length is a multiple of the payload size, so every piece is full and becomes one
    // block. Blocks are sealed independently, which is why one sealed piece can be repeated in the
    // file.
    for (std::size_t offset = 0; offset < xml.size(); offset += exmlseal::kPayloadSize) {
        const std::string payload = xml.substr(offset, exmlseal::kPayloadSize);
        auto [it, inserted] = sealedPayloads.try_emplace(payload);
        if (inserted)
            it->second = Sealed(payload);
        file.insert(file.end(), it->second.begin(), it->second.end());
    }
    ASSERT_EQ(file.size(), kExmlMaxFileSize);
    AppIdentity identity;
    EXPECT_EQ(Load(file, identity), QString());
    EXPECT_EQ(identity.updateSource, QStringLiteral("https://example.com/m.xml"));
}

TEST_F(ExmlFileTest, DecodeRejectsBadShapes) {
    const Bytes good = Sealed(Doc("version=\"2\""));
    EXPECT_TRUE(DecodeExmlFile(good, Key().record));
    EXPECT_FALSE(DecodeExmlFile({}, Key().record));
    // One byte short of a whole block, and in the next line a key record cut to 259 bytes: both
    // are refused by their length.
    EXPECT_FALSE(DecodeExmlFile(std::span(good).first(good.size() - 1), Key().record));
    EXPECT_FALSE(DecodeExmlFile(good, std::span(Key().record).first(259)));
    const std::string doc = Doc("version=\"2\"");
    // The decoded text has to match byte for byte, with nothing left of the padding that filled
    // the block.
    EXPECT_EQ(*DecodeExmlFile(good, Key().record), Bytes(doc.begin(), doc.end()));
}

TEST_F(ExmlFileTest, RootBooleans) {
    struct Case {
        const char* text;
        bool expected;
    };
    // "true" is accepted in any of the spellings tried, and so is "1". The text is not trimmed and
    // not read as a number, so " true" and "01" are false. The three root attributes share this
    // rule.
    const Case cases[] = {{"true", true}, {"TRUE", true},   {"True", true}, {"1", true},      {"yes", false},
                          {"0", false},   {"false", false}, {"", false},    {" true", false}, {"01", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string value = std::string("\"") + c.text + "\"";
        const AppIdentity identity =
            Parsed(Doc("version=\"2\" ascom=" + value + " orvipan=" + value + " rtpoverrtsp=" + value));
        EXPECT_EQ(identity.astronomyMode, c.expected);
        EXPECT_EQ(identity.networkCameras, c.expected);
        EXPECT_EQ(identity.rtpOverRtsp, c.expected);
    }
}

// The unknown element in front of the oem element is skipped. The attribute orvipan means two
// things: on the root it is a boolean that turns on network cameras, while here it names the
// library file.
TEST_F(ExmlFileTest, OemIdentity) {
    const AppIdentity identity = Parsed(Doc(
        "version=\"2\"",
        "<unit/><oem app=\"Prod\" appdisplay=\"Prod Display\" company=\"Co\" url=\"https://x.test\" "
        "ver=\"4.2\" "
        "orvinex=\"usb.so\" prefix=\"Pfx\" orvipan=\"net.so\" tel=\"123\" email=\"a@b.test\" apptmr=\"r\" "
        "companytmr=\"tm\" camerasidebar=\"bar\" showappdisplayonmainwindow=\"1\"/>"));
    EXPECT_EQ(identity.productName, QStringLiteral("Prod"));
    EXPECT_EQ(identity.displayName, QStringLiteral("Prod Display"));
    EXPECT_EQ(identity.companyName, QStringLiteral("Co"));
    EXPECT_EQ(identity.linkAddress, QStringLiteral("https://x.test"));
    EXPECT_EQ(identity.linkText, QStringLiteral("https://x.test")); // no display text: the address
    EXPECT_EQ(identity.versionPrefix, QStringLiteral("4.2"));
    EXPECT_EQ(identity.usbSdkFile, QStringLiteral("usb.so"));
    EXPECT_EQ(identity.usbSdkPrefix, QByteArray("Pfx"));
    EXPECT_EQ(identity.networkSdkFile, QStringLiteral("net.so"));
    EXPECT_EQ(identity.telephone, QStringLiteral("123"));
    EXPECT_EQ(identity.email, QStringLiteral("a@b.test"));
    EXPECT_EQ(identity.productTrademark, QStringLiteral("r"));
    EXPECT_EQ(identity.companyTrademark, QStringLiteral("tm"));
    EXPECT_EQ(identity.cameraSideBar, QStringLiteral("bar"));
    EXPECT_TRUE(identity.showAppDisplayOnMainWindow);
    EXPECT_FALSE(identity.showCompanyOnMainWindow);
}

// Texts are replaced by a later non-empty value, while flags can only be switched on: the "false"
// in the second element leaves the earlier "true" in force. The link text also stays, since the
// second element changes the address but gives no display text.
TEST_F(ExmlFileTest, LaterOemReplacesTextsButCannotClearFlags) {
    const AppIdentity identity = Parsed(Doc(
        "version=\"2\"", "<oem app=\"First\" company=\"Co\" url=\"u1\" display=\"Text\" "
                         "showcompanyonmainwindow=\"true\"/>"
                         "<oem app=\"Second\" company=\"\" url=\"u2\" showcompanyonmainwindow=\"false\"/>"));
    EXPECT_EQ(identity.productName, QStringLiteral("Second"));
    EXPECT_EQ(identity.companyName, QStringLiteral("Co")); // an empty text changes nothing
    EXPECT_EQ(identity.linkAddress, QStringLiteral("u2"));
    EXPECT_EQ(identity.linkText, QStringLiteral("Text"));
    EXPECT_TRUE(identity.showCompanyOnMainWindow);
}

TEST_F(ExmlFileTest, UiStyleNamesAreCaseSensitive) {
    struct Case {
        const char* name;
        int style;
    };
    // A name that differs only in case is unknown, and an unknown or empty name leaves the style
    // at its default of 0.
    const Case cases[] = {{"aqua", 5},  {"Aqua", 0},       {"windows7", 1}, {"obsidianblack", 4},
                          {"vs97", 10}, {"office2003", 8}, {"unknown", 0},  {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            Parsed(Doc("version=\"2\"", std::string("<oem uistyle=\"") + c.name + "\"/>")).defaultUiStyle,
            c.style);
    }
    // An unknown name later on keeps the style chosen earlier.
    EXPECT_EQ(
        Parsed(Doc("version=\"2\"", "<oem uistyle=\"silver\"/><oem uistyle=\"Silver\"/>")).defaultUiStyle, 6);
}

TEST_F(ExmlFileTest, Devices) {
    // What makes an entry is a non-empty pidvid, whatever the element is called: dev and y are
    // taken, while the comment, the element without a pidvid and the one with an empty pidvid are
    // passed over.
    const std::string devices =
        "<wdmdshow>"
        "<dev pidvid=\"vid_1234\" name=\"Cam A\" trigger=\"true\" stillmatch=\"TRUE\" "
        "fbs=\"1\" nxp=\"true\" sam=\"True\" retry=\"true\"/>"
        "<!-- comment -->"
        "<other name=\"no pidvid\" trigger=\"true\"/>"
        "<x pidvid=\"\" name=\"empty pidvid\"/>"
        "<y pidvid=\"pid_9\"/>"
        "</wdmdshow>";
    const AppIdentity identity = Parsed(Doc("version=\"2\"", devices));
    ASSERT_EQ(identity.devices.size(), 2u);
    const ExmlDevice& a = identity.devices[0];
    EXPECT_EQ(a.pidvid, QStringLiteral("vid_1234"));
    EXPECT_EQ(a.name, QStringLiteral("Cam A"));
    EXPECT_TRUE(a.trigger);
    // Device flags are stricter than the root booleans: only the exact text "true" counts, so
    // "TRUE", "True" and "1" all leave the flag off.
    EXPECT_FALSE(a.stillmatch);
    EXPECT_FALSE(a.fbs);
    EXPECT_TRUE(a.nxp);
    EXPECT_FALSE(a.sam);
    EXPECT_TRUE(a.retry);
    const ExmlDevice& b = identity.devices[1];
    EXPECT_EQ(b.pidvid, QStringLiteral("pid_9"));
    // A missing name stays null, which differs from an empty one, and the entry is kept
    // nevertheless.
    EXPECT_TRUE(b.name.isNull());
    EXPECT_FALSE(b.trigger || b.stillmatch || b.fbs || b.nxp || b.sam || b.retry);

    // Astronomy mode ignores the device list; ascom is read before the children.
    EXPECT_TRUE(Parsed(Doc("version=\"2\" ascom=\"1\"", devices)).devices.empty());
}

TEST_F(ExmlFileTest, EncodingComesFromTheText) {
    // The same name is given in three encodings: one declared in the XML header, UTF-8 without any
    // declaration, and UTF-16 marked by its first two bytes. All must give the same string, so the
    // bytes may not be converted before the parser sees them.
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><lumivora version=\"2\">"
                               "<oem company=\"Caf\xe9\"/></lumivora>";
    EXPECT_EQ(Parsed(latin1).companyName, QStringLiteral("Caf\u00e9"));
    const std::string utf8 = "<lumivora version=\"2\"><oem company=\"Caf\xc3\xa9\"/></lumivora>";
    EXPECT_EQ(Parsed(utf8).companyName, QStringLiteral("Caf\u00e9"));
    // UTF-16 with a byte-order mark.
    const QString text = QStringLiteral("<lumivora version=\"2\"><oem company=\"Caf\u00e9\"/></lumivora>");
    // FF FE marks little-endian UTF-16, so the loop writes the low byte first: U+00E9 becomes E9
    // 00.
    Bytes utf16{0xFF, 0xFE};
    for (const QChar ch : text) {
        utf16.push_back(std::uint8_t(ch.unicode()));
        utf16.push_back(std::uint8_t(ch.unicode() >> 8));
    }
    AppIdentity identity;
    EXPECT_TRUE(ParseExmlDocument(utf16, identity).ok());
    EXPECT_EQ(identity.companyName, QStringLiteral("Caf\u00e9"));
}

TEST_F(ExmlFileTest, ExternalEntitiesAreNotResolved) {
    const std::string xml =
        "<?xml version=\"1.0\"?><!DOCTYPE lumivora [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<lumivora version=\"2\"><oem company=\"&x;\"/></lumivora>";
    AppIdentity identity;
    // The result is not checked, as the parser may either refuse the document or leave the entity
    // out. What matters is that no text of the named file reaches the identity; on a usual Linux
    // system that file contains the word "root".
    ParseExmlDocument(Bytes(xml.begin(), xml.end()), identity);
    EXPECT_FALSE(identity.companyName.contains(QStringLiteral("root")));
}

// Lays out app/bin with the executable in it and app above it. Only the path is set and no program
// file is created, since the search works from the name. The base class clears the path again.
class CompanionFileTest : public ExmlFileTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("app/bin")));
        binDir_ = dir_.filePath(QStringLiteral("app/bin"));
        parentDir_ = dir_.filePath(QStringLiteral("app"));
        SetExecutablePathForTesting(binDir_ + QStringLiteral("/scope"));
    }
    void Put(const QString& folder, const QString& name, const Bytes& bytes) {
        testsupport::WriteFileBytes((folder + "/" + name).toStdString(), bytes);
    }
    QString binDir_, parentDir_;
};

TEST_F(CompanionFileTest, ParentFolderCopyWins) {
    QString path;
    EXPECT_FALSE(FindCompanionFile(path, QStringLiteral(".exml")));
    // Even when nothing is found, the path is set to the place beside the executable, so a caller
    // has a name to report.
    EXPECT_EQ(path, binDir_ + QStringLiteral("/scope.exml"));

    Put(binDir_, QStringLiteral("scope.exml"), {1});
    EXPECT_TRUE(FindCompanionFile(path, QStringLiteral(".exml")));
    EXPECT_EQ(path, binDir_ + QStringLiteral("/scope.exml"));

    // Both copies exist now and the one in the folder above is chosen. The bytes in these files
    // are only there to have something to write, as the search never reads them.
    Put(parentDir_, QStringLiteral("scope.exml"), {2});
    EXPECT_TRUE(FindCompanionFile(path, QStringLiteral(".exml")));
    EXPECT_EQ(path, parentDir_ + QStringLiteral("/scope.exml"));

    // Only the last extension of the executable's name is replaced; a folder of that name is no file.
    SetExecutablePathForTesting(binDir_ + QStringLiteral("/scope.bin"));
    ASSERT_TRUE(QDir(binDir_).mkdir(QStringLiteral("scope.dis")));
    EXPECT_FALSE(FindCompanionFile(path, QStringLiteral(".dis")));
    EXPECT_EQ(path, binDir_ + QStringLiteral("/scope.dis"));

    SetExecutablePathForTesting(QString());
    // An empty setting may still leave a path in effect, so the refusal is checked only if there
    // is really none.
    if (ExecutablePath().isEmpty()) {
        EXPECT_FALSE(FindCompanionFile(path, QStringLiteral(".exml")));
    }
}

// Installed, the program sits in <prefix>/bin and its files in <prefix>/share/scope; a link named
// scope-astronomy finds the files of that name first and shares the rest with the program.
TEST_F(CompanionFileTest, InstalledDataFolderAndLinkName) {
    const QString data = dir_.filePath(QStringLiteral("app/share/scope"));
    ASSERT_TRUE(QDir().mkpath(data));
    Put(data, QStringLiteral("scope.exml"), {1});
    Put(data, QStringLiteral("scope.key"), {2});
    Put(data, QStringLiteral("scope-astronomy.exml"), {3});

    QString path;
    EXPECT_TRUE(FindCompanionFile(path, QStringLiteral(".exml")));
    EXPECT_EQ(path, data + QStringLiteral("/scope.exml"));

    // The second argument is the name the program was started by. The base name follows it, while
    // the files of the real executable remain as the fallback.
    SetExecutablePathForTesting(binDir_ + QStringLiteral("/scope"),
                                binDir_ + QStringLiteral("/scope-astronomy"));
    EXPECT_EQ(ExecutableBaseName(), QStringLiteral("scope-astronomy"));
    EXPECT_TRUE(FindCompanionFile(path, QStringLiteral(".exml")));
    // Both names exist in the same folder, and the one of the link goes first. There is no key
    // under the link's name, so the next search falls back to scope.key.
    EXPECT_EQ(path, data + QStringLiteral("/scope-astronomy.exml"));
    EXPECT_TRUE(FindCompanionFile(path, QStringLiteral(".key")));
    EXPECT_EQ(path, data + QStringLiteral("/scope.key"));
    EXPECT_FALSE(FindCompanionFile(path, QStringLiteral(".dye")));

    // A copy beside the executable (the build folder) still comes before the installed one.
    Put(binDir_, QStringLiteral("scope.key"), {4});
    EXPECT_TRUE(FindCompanionFile(path, QStringLiteral(".key")));
    EXPECT_EQ(path, binDir_ + QStringLiteral("/scope.key"));

    // Gives an empty string until the folder exists, and afterwards its full path in the installed
    // data folder.
    EXPECT_EQ(FindProgramData(QStringLiteral("lang")), QString());
    ASSERT_TRUE(QDir(data).mkdir(QStringLiteral("lang")));
    EXPECT_EQ(FindProgramData(QStringLiteral("lang")), data + QStringLiteral("/lang"));
    // Drops the link name again, so that the path is back to what SetUp chose.
    SetExecutablePathForTesting(binDir_ + QStringLiteral("/scope"));
}

TEST_F(CompanionFileTest, KeyRecordFile) {
    RsaKeyRecord record{};
    const QString corrupted = QString::fromLatin1(exmltext::kCorrupted);
    EXPECT_EQ(LoadKeyRecordFile(record).message, corrupted); // missing

    // A record of 259 bytes is refused by its length, with the same message as a missing one.
    Put(binDir_, QStringLiteral("scope.key"), Bytes(259, 0));
    EXPECT_EQ(LoadKeyRecordFile(record).message, corrupted);
    Bytes wide(Key().record.begin(), Key().record.end());
    // The bit count is stored low byte first: 1024 is 0x0400, and 0x08 in the second byte makes it
    // 0x0800. The length is unchanged, so the key size alone leads to the refusal.
    wide[1] = 0x08; // 2048 bits
    Put(binDir_, QStringLiteral("scope.key"), wide);
    EXPECT_EQ(LoadKeyRecordFile(record).message, corrupted);

    Put(binDir_, QStringLiteral("scope.key"), Bytes(Key().record.begin(), Key().record.end()));
    EXPECT_TRUE(LoadKeyRecordFile(record).ok());
    EXPECT_EQ(record, Key().record);
}

// Adds the files one at a time to show the order of the checks: without a configuration file the
// message is "not found", with the file but no key record it is "corrupted", and with both the
// values arrive.
TEST_F(CompanionFileTest, StartupConfiguration) {
    AppIdentity identity;
    EXPECT_EQ(LoadStartupConfiguration(identity).message, QString::fromLatin1(exmltext::kNotFound));
    Put(binDir_, QStringLiteral("scope.exml"), Sealed(Doc("version=\"2\"", "<oem company=\"Co\"/>")));
    EXPECT_EQ(LoadStartupConfiguration(identity).message,
              QString::fromLatin1(exmltext::kCorrupted)); // no key
    Put(binDir_, QStringLiteral("scope.key"), Bytes(Key().record.begin(), Key().record.end()));
    EXPECT_TRUE(LoadStartupConfiguration(identity).ok());
    EXPECT_EQ(identity.companyName, QStringLiteral("Co"));
}

// The configuration file and key record the build made with the project's own key pair.
TEST(ShippedConfiguration, OpensWithTheBuildKey) {
    // The test program is built into the same folder as the executable and its companion files.
    const std::filesystem::path bin = QCoreApplication::applicationDirPath().toStdString();
    const Bytes key = testsupport::ReadFileBytes(bin / "scope.key");
    // Checked before the copy below, which writes into an array of fixed size and would run past
    // its end with a longer file. A missing or short file also stops here, with a hint on what to
    // build.
    ASSERT_EQ(key.size(), kRsaKeyRecordSize) << "build the scope_config target first";
    RsaKeyRecord record{};
    std::copy(key.begin(), key.end(), record.begin());
    AppIdentity identity;
    const ExmlResult result =
        LoadExmlFile(QString::fromStdString((bin / "scope.exml").string()), record, identity);
    EXPECT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(identity.productName, QStringLiteral("Lumivora"));
    EXPECT_FALSE(identity.companyName.isEmpty());
    EXPECT_FALSE(identity.astronomyMode);
    EXPECT_TRUE(identity.updateSource.isEmpty());
}

TEST(IdentityDefaults, FillsWhatTheFileLeftOut) {
    AppIdentity microscope;
    // With no prefix given, the version is made of all four parts: 1, 0, 7 and the date text.
    ApplyIdentityDefaults(microscope, 1, 0, 7, QStringLiteral("20261213"));
    EXPECT_EQ(microscope.productName, QStringLiteral("Lumivora"));
    EXPECT_EQ(microscope.versionText, QStringLiteral("1.0.7.20261213"));
    EXPECT_FALSE(microscope.companyName.isEmpty());
    EXPECT_FALSE(microscope.linkAddress.isEmpty());
    // Without a display text, the link shows its address, and this holds for the default address
    // too.
    EXPECT_EQ(microscope.linkText, microscope.linkAddress);
    EXPECT_EQ(microscope.usbSdkFile, QStringLiteral("orvinex.dll"));
    EXPECT_EQ(microscope.usbSdkPrefix, QByteArray("Orvinex"));
    EXPECT_EQ(microscope.networkSdkFile, QStringLiteral("orvipan.dll"));

    AppIdentity astronomy;
    astronomy.astronomyMode = true;
    // The prefix stands in for the first two numbers, so 1.0 disappears and 7 and the date remain.
    // The "%1" has to come through unchanged: if the text were filled in by chained QString::arg
    // calls, a later argument would replace it.
    astronomy.versionPrefix = QStringLiteral("3.%1");
    astronomy.companyName = QStringLiteral("Co");
    astronomy.linkAddress = QStringLiteral("https://x.test");
    astronomy.usbSdkFile = QStringLiteral("usb.so");
    ApplyIdentityDefaults(astronomy, 1, 0, 7, QStringLiteral("20261213"));
    EXPECT_FALSE(astronomy.productName.isEmpty());
    // Astronomy mode has a default product name of its own, while the fields set above are kept as
    // they were.
    EXPECT_NE(astronomy.productName, QStringLiteral("Lumivora"));
    EXPECT_EQ(astronomy.versionText, QStringLiteral("3.%1.7.20261213"));
    EXPECT_EQ(astronomy.companyName, QStringLiteral("Co"));
    EXPECT_EQ(astronomy.linkAddress, QStringLiteral("https://x.test"));
    EXPECT_EQ(astronomy.usbSdkFile, QStringLiteral("usb.so"));
}

} // namespace
