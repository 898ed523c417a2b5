/*
 * Exercises opening, saving, naming and dropping of image files, with dialogs and warnings
 * replaced by lambdas that record what they were asked. Tests on the FilesTest fixture work in a
 * temporary folder with a profile of their own, because naming and saving read their settings from
 * the global AppProfile(). A save passes through a SaveEnvironment, whose callbacks supply the
 * measurement block and the user's answers, and comes back as result bits for image and
 * measurements. The naming tests pass a CaptureNaming whose counter moves on from call to call, so
 * the order of calls matters there. The remaining tests hand values straight to the decision
 * functions.
 */
#include "files/auto_names.h"
#include "files/file_info_copy.h"
#include "files/image_open.h"
#include "files/image_save.h"
#include "files/metadata_fields.h"
#include "files/open_requests.h"
#include "files/quick_save.h"
#include "files/save_as.h"
#include "platform/profile.h"
#include "sdk/imagefile/fotrix.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// gtest builds a new fixture object for each test, so each one gets an empty folder of its own.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The global profile is replaced before each test body runs, so settings written by an
        // earlier test can't be read by the next one.
        SetAppProfile(std::make_unique<Profile>(dir.path() + QStringLiteral("/profile.conf")));
    }
    QString Path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    QTemporaryDir dir;
};

// ---- metadata fields ----

TEST_F(FilesTest, MetadataSaveTextUnescapesInOrder) {
    // In saved text $1 stands for $, $2 for ; and $3 for =. The value a$3b$2c$1 thus becomes
    // a=b;c$. Decoding has to turn $1 back last: otherwise a literal "$2", saved as $12, would
    // first become $2 and then a semicolon.
    const QString text = QStringLiteral("comment=val=a$3b$2c$1;model=val=X;comment=en=0;");
    // The profile holds the text as raw UTF-16, so the byte length is twice the number of
    // characters.
    AppProfile().WriteBinary(QStringLiteral("Metadata"), QStringLiteral("save"),
                             QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
    MetadataFieldList list;
    list.Initialize(false);
    ASSERT_EQ(list.builtIn().size(), 61u);
    EXPECT_EQ(list.FindField("comment").value, QStringLiteral("a=b;c$"));
    // The separate entry comment=en=0 carries the switch; value and switch of a field are stored
    // as two entries.
    EXPECT_FALSE(list.FindField("comment").enabled);
    EXPECT_TRUE(list.FindField("model").IsAutomatic()) << "automatic values are never loaded";
}

TEST_F(FilesTest, MetadataSaveSkipsAstronomyFieldsOutsideThatMode) {
    MetadataFieldList list;
    // Loading only the built-in fields leaves saved states unread, so the list starts from its
    // defaults.
    list.LoadBuiltInFields(false);
    list.FindField("telescope").value = QStringLiteral("big");
    // This value contains all three characters that need escaping. It has to be written as
    // x$2y$3z$1, or the semicolon would end the entry early.
    QString v = QStringLiteral("x;y=z$");
    list.SetValue("description", &v);
    list.SaveFieldStates(false);
    QByteArray bytes;
    ASSERT_TRUE(AppProfile().GetBinary(QStringLiteral("Metadata"), QStringLiteral("save"), &bytes));
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    EXPECT_FALSE(text.contains(QStringLiteral("telescope")));
    EXPECT_TRUE(text.contains(QStringLiteral("description=val=x$2y$3z$1;")));
    // A second list reads the saved bytes back, which shows that escaping and unescaping undo each
    // other.
    MetadataFieldList again;
    again.Initialize(false);
    EXPECT_EQ(again.FindField("description").value, v);
}

TEST_F(FilesTest, CustomFieldsRefuseBuiltInKeywordsAndRoundTrip) {
    MetadataFieldList list;
    list.LoadBuiltInFields(true);
    // GAIN collides with a built-in keyword, while gain is accepted, so the comparison respects
    // case. The second gain is refused as a duplicate and an empty keyword is refused too.
    EXPECT_FALSE(list.AddCustomField(QStringLiteral("GAIN"), {}, "int", true));
    // The value contains a semicolon on purpose, to show that custom values survive the separators
    // of the saved text as well.
    EXPECT_TRUE(list.AddCustomField(QStringLiteral("gain"), QStringLiteral("1;2"), "int", true));
    EXPECT_FALSE(list.AddCustomField(QStringLiteral("gain"), {}, "int", true));
    EXPECT_FALSE(list.AddCustomField(QString(), {}, "str", true));
    list.SaveCustomFields();
    MetadataFieldList again;
    again.Initialize(true);
    ASSERT_EQ(again.custom().size(), 1u);
    EXPECT_EQ(again.custom()[0].value, QStringLiteral("1;2"));
    EXPECT_STREQ(again.custom()[0].typeName, "int");
    QString x = QStringLiteral("v");
    // The numeric handle of a custom field counts from 1. With one field, 0 and 2 are out of range
    // and must change nothing, while 1 reaches custom()[0]. The cast selects the numeric overload;
    // a plain 0 could also be taken for a null name.
    again.SetValue(std::uintptr_t(0), &x);
    again.SetValue(std::uintptr_t(2), &x);
    EXPECT_EQ(again.custom()[0].value, QStringLiteral("1;2"));
    again.SetValue(std::uintptr_t(1), &x);
    EXPECT_EQ(again.custom()[0].value, x);
}

TEST(ParseLatLong, TableOfTexts) {
    // Each row gives a text, the axis it is read for and the outcome. S and W make the value
    // negative, and a letter of the other axis is refused. S12º30'36" is -(12 + 30/60 + 36/3600) =
    // -12.51. In W7º30.36' the dot separates minutes from seconds, giving 7.51 and not the 7.506
    // of decimal minutes. A letter at the end is accepted after plain decimal degrees only.
    struct Case {
        const char16_t* text;
        bool latitude;
        bool ok;
        double value;
    } cases[] = {
        {u"S12\u00BA30'36\"", true, true, -12.51},
        {u"N12.30.36", true, true, 12.51},
        {u"12.5S", true, true, -12.5},
        {u"12.5X", true, false, 0},
        {u"12\u00BA30'36\"S", true, false, 0},
        {u"12.5E", false, true, 12.5},
        {u"12.5W", false, true, -12.5},
        {u"-33.25", true, true, -33.25},
        {u"", true, false, 0},
        {u"12.5E", true, false, 0},
        {u"W7\u00BA30.36'", false, true, -(7 + 30 / 60.0 + 36 / 3600.0)},
        {u"S12.5", true, true, -12.5},
        {u"n45", true, true, 45},
        {u"W0.25", false, true, -0.25},
        {u"X12.5", true, false, 0},
        {u"S12.5", false, false, 0},
        {u"S12.5x", true, false, 0},
    };
    for (const Case& c : cases) {
        double v = 0;
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(ParseLatLong(text, c.latitude, &v), c.ok) << text.toStdString();
        // The value is compared only after a successful parse; for a refused text only the return
        // value counts.
        if (c.ok) {
            EXPECT_NEAR(v, c.value, 1e-9) << text.toStdString();
        }
    }
}

// ---- file information copies ----

TEST(FileInfoCopy, CopiesWithinFieldsAndSkipsNull) {
    FrameMetadata m{};
    // The name fills its field up to the last byte, which stays zero from the initialisation and
    // ends the string.
    std::memset(m.CameraModel, 'M', sizeof m.CameraModel - 1);
    m.Gain = 7;
    std::strcpy(m.Object, "M31");
    std::strcpy(m.SetPointTemperature, "-10.0");
    m.Mono = 1;
    ImageFileInfo info{};
    // A null source is allowed and leaves the record as it was.
    FillFileInfoFromMetadata(info, nullptr);
    EXPECT_EQ(info.Gain, 0);
    // The core copy takes over only part of the metadata: gain and object name stay untouched
    // until the full copy runs.
    FillFileInfoFromMetadataCore(info, &m);
    EXPECT_EQ(info.Gain, 0) << "the core copy leaves gain alone";
    EXPECT_EQ(InfoText(info.Object), "");
    FillFileInfoFromMetadata(info, &m);
    // The record's own field holds 31 characters, so a longer camera name is cut there.
    // InfoCameraModel still returns the full name, and the way back to metadata uses that one.
    EXPECT_EQ(InfoText(info.CameraModel), std::string(31, 'M')) << "the record's own field";
    EXPECT_EQ(InfoCameraModel(info), std::string(sizeof m.CameraModel - 1, 'M')) << "the whole name";
    EXPECT_EQ(info.Gain, 7);
    EXPECT_EQ(InfoText(info.Object), "M31");
    // The metadata's Mono arrives in the record under another name, SensorFlag.
    EXPECT_EQ(info.SensorFlag, 1);
    FrameMetadata back{};
    FillMetadataFromFileInfo(back, &info);
    EXPECT_STREQ(back.Object, "M31");
    EXPECT_EQ(std::string(back.CameraModel), std::string(sizeof m.CameraModel - 1, 'M'));
    // The set-point temperature does not make the round trip: "-10.0" went in, and the metadata
    // filled from the record has an empty text.
    EXPECT_STREQ(back.SetPointTemperature, "");
}

// ---- automatic names ----

TEST_F(FilesTest, NameStylesAndNumberedNames) {
    // The odd styles have a four-digit year, and 4 and 5 add milliseconds padded to three digits,
    // so 45 appears as 045. Single-digit parts elsewhere are padded to two.
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
    EXPECT_EQ(FormatTimeStamp(0, &t), QStringLiteral("240305140709"));
    EXPECT_EQ(FormatTimeStamp(1, &t), QStringLiteral("20240305140709"));
    EXPECT_EQ(FormatTimeStamp(2, &t), QStringLiteral("24-03-05-14-07-09"));
    EXPECT_EQ(FormatTimeStamp(3, &t), QStringLiteral("2024-03-05-14-07-09"));
    EXPECT_EQ(FormatTimeStamp(4, &t), QStringLiteral("20240305140709045"));
    EXPECT_EQ(FormatTimeStamp(5, &t), QStringLiteral("2024-03-05-14-07-09-045"));
    // The number goes in front of the extension. In /a.b/x the dot belongs to the folder, so the
    // number is put at the very end.
    EXPECT_EQ(MakeNumberedName(QStringLiteral("/a/x.tif"), 2), QStringLiteral("/a/x(2).tif"));
    EXPECT_EQ(MakeNumberedName(QStringLiteral("/a.b/x"), 1), QStringLiteral("/a.b/x(1)"));
}

TEST_F(FilesTest, OutsideNamesNeverLeaveTheFolder) {
    // Separators are removed and the leading dots shrink to one, which leaves a plain file name. A
    // text of nothing but dots becomes empty.
    EXPECT_EQ(SafeFileNamePart(QStringLiteral("../../etc/passwd")), QStringLiteral(".etcpasswd"));
    EXPECT_EQ(SafeFileNamePart(QStringLiteral("..")), QString());
    // SafeFileNamePart rewrites a bad text, whereas IsValidFileNamePart only judges it and leaves
    // the decision to the caller.
    EXPECT_FALSE(IsValidFileNamePart(QStringLiteral("a/b")));
    EXPECT_TRUE(IsValidFileNamePart(QStringLiteral("run-1")));
    CaptureNaming n;
    // Both the prefix and the target name come from outside and end up in the path, so each is
    // given steps to a parent folder.
    n.prefix = QStringLiteral("../../up");
    n.nameStyle = 6;
    n.astroSubdirMode = 1;
    n.currentTarget = [] { return QStringLiteral("../../escape"); };
    const QString folder = Path(QStringLiteral("saves"));
    QDir().mkpath(folder);
    const QString path = BuildAutoFileName({folder, nullptr, 0, false, false, 0, false}, nullptr, true, n);
    // The comparison includes the closing slash; without it a neighbouring folder whose name
    // merely begins with "saves" would pass too.
    EXPECT_TRUE(QFileInfo(path).absoluteFilePath().startsWith(QFileInfo(folder).absoluteFilePath() + "/"))
        << path.toStdString();
    EXPECT_FALSE(path.contains(QStringLiteral(".."))) << path.toStdString();
}

TEST_F(FilesTest, CollisionMemoryNumbersNamesBeforeTheFilesExist) {
    CaptureNaming n;
    n.nameStyle = 1;
    // A fixed time gives all the requests the same base name, so only the number can keep them
    // apart.
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString folder = Path(QStringLiteral("q"));
    AutoNameRequest r{folder, &t, 0, false, false, 0, true};
    // No file is created between these three calls. With collisionMemory set, the names already
    // handed out count as taken, which matters when images are written later than they are named.
    const QString a = BuildAutoFileName(r, nullptr, false, n);
    const QString b = BuildAutoFileName(r, nullptr, false, n);
    const QString c = BuildAutoFileName(r, nullptr, false, n);
    EXPECT_TRUE(a.endsWith(QStringLiteral("/20240305140709.tif")));
    EXPECT_TRUE(b.endsWith(QStringLiteral("/20240305140709(1).tif")));
    EXPECT_TRUE(c.endsWith(QStringLiteral("/20240305140709(2).tif")));
    // Without the memory an existing file is skipped.
    QFile(a).open(QIODevice::WriteOnly);
    // Now only the disk counts. The plain name exists, so (1) is returned, although that name was
    // handed out before without a file being made.
    r.collisionMemory = false;
    EXPECT_TRUE(BuildAutoFileName(r, nullptr, false, n).endsWith(QStringLiteral("(1).tif")));
}

TEST_F(FilesTest, RawAndDeepNamesAndCounterStyle) {
    CaptureNaming n;
    n.extension = QStringLiteral("jpg");
    // Style 6 names files by the running counter instead of the time.
    n.nameStyle = 6;
    const QString folder = Path(QStringLiteral("r"));
    ImageFileInfo info{};
    // The fourth member of the request forces .dng and the fifth .tif, whatever extension is set;
    // the jpg chosen above applies only when both are false.
    EXPECT_TRUE(
        BuildAutoFileName({folder, nullptr, 0, true, false, 0, false}, &info, false, n).endsWith(".dng"));
    EXPECT_TRUE(
        BuildAutoFileName({folder, nullptr, 0, false, true, 0, false}, &info, false, n).endsWith(".tif"));
    // The format id in the record follows the extension actually chosen, so the later write uses
    // the format that the name promises.
    EXPECT_EQ(info.FormatId, kFmtTiff);
    EXPECT_EQ(n.counter, 2u);
    // A sequence number other than 0 takes the place of the counter and is padded to four digits,
    // here 0042.
    EXPECT_TRUE(BuildAutoFileName({folder, nullptr, 0, false, false, 42, false}, &info, false, n)
                    .endsWith("/0042.jpg"));
    EXPECT_EQ(n.counter, 2u) << "a given sequence number leaves the counter alone";
    EXPECT_EQ(info.FormatId, kFmtJpeg);
    EXPECT_EQ(InfoEncoderOptions(info)[1], 90);
}

TEST_F(FilesTest, DefaultSaveFolderIsUnderTheHomeFolder) {
    // No folder set: the documents folder of the (test's own, temporary) home.
    QString folder;
    ASSERT_TRUE(ResolveSaveDirectory(settings::kQuickSaveFolder, &folder));
    // The home folder is compared with a closing slash, so the result must lie inside it and can't
    // be the home folder itself.
    EXPECT_TRUE(folder.startsWith(QDir::homePath() + QLatin1Char('/'))) << folder.toStdString();
    // Resolving may create the folder, so the test also makes sure that it isn't working in a real
    // home folder.
    EXPECT_TRUE(QDir::homePath().startsWith(QDir::tempPath())) << "the tests' home is a temporary folder";
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(FilesTest, QuickSaveFoldersTakeDateAndTargetSubfolders) {
    const QDate d(2024, 3, 5);
    // Mode 1 makes a single folder for the day, mode 2 nests year, month and day.
    EXPECT_EQ(AppendDateFolder(QStringLiteral("/s"), 1, d), QStringLiteral("/s/20240305"));
    EXPECT_EQ(AppendDateFolder(QStringLiteral("/s"), 2, d), QStringLiteral("/s/2024/03/05"));
    // The target name NA adds no folder of its own: mode 4 is left with the date alone, and mode 1
    // with no subfolder at all. Mode 7 puts the target below the nested date.
    EXPECT_EQ(AppendSubdir(QStringLiteral("/s"), 4, QStringLiteral("NA"), d), QStringLiteral("/s/20240305"));
    EXPECT_EQ(AppendSubdir(QStringLiteral("/s"), 7, QStringLiteral("M42"), d),
              QStringLiteral("/s/2024/03/05/M42"));
    EXPECT_EQ(AppendSubdir(QStringLiteral("/s"), 1, QStringLiteral("NA"), d), QStringLiteral("/s"));
    AppProfile().WriteString(QStringLiteral("QuickSave"), QStringLiteral("Path"),
                             Path(QStringLiteral("quick")));
    QString folder;
    ASSERT_TRUE(ResolveSaveDirectory(settings::kQuickSaveFolder, &folder));
    // The test never creates this folder itself, so ResolveSaveDirectory has to make it.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    CaptureNaming n;
    n.subdirMode = 1;
    // No time is given, so the current date names the subfolder. BuildAutoFileName also creates
    // that folder, and the path can be written to at once.
    const QString path = BuildAutoFileName({folder, nullptr, 0, false, false, 0, false}, nullptr, false, n);
    EXPECT_TRUE(path.startsWith(folder + "/" + QDate::currentDate().toString("yyyyMMdd") + "/"));
    EXPECT_TRUE(QFileInfo(QFileInfo(path).path()).isDir());
}

TEST_F(FilesTest, RecordNamesCountAndSkipExisting) {
    CaptureNaming n;
    n.recordFolder = Path(QStringLiteral("rec"));
    n.recordSubdir = 0;
    n.recordFormat = 6;
    n.recordTitle = QStringLiteral("run");
    QDir().mkpath(n.recordFolder);
    // Number 2 is taken beforehand. The counter gives 1 first and then has to pass over 2 and
    // return 3.
    QFile(n.recordFolder + "/run-0002.ser").open(QIODevice::WriteOnly);
    QString p;
    int tl = -1, fl = -1;
    ASSERT_TRUE(MakeRecordFileName(&p, &tl, &fl, false, {}, n));
    EXPECT_TRUE(p.endsWith("/run-0001.ser"));
    ASSERT_TRUE(MakeRecordFileName(&p, &tl, &fl, false, {}, n));
    EXPECT_TRUE(p.endsWith("/run-0003.ser"));
    EXPECT_EQ(tl, 0);
    n.recordShowRename = true;
    // With the rename dialog switched on, a callback that returns false stands for the user's
    // cancel, and the function reports that there is no name to record to.
    EXPECT_FALSE(MakeRecordFileName(
        &p, &tl, &fl, true, [](QString*) { return false; }, n));
}

// ---- write step ----

PackedDib Rgb(int w = 8, int h = 6) {
    // At 24 bits a pixel takes three bytes, so each row is filled over w * 3 bytes. The values
    // vary with column and row, so that the picture is not uniform.
    PackedDib d = PackedDib::Create(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x)
            d.row(y)[x] = std::uint8_t(x * 7 + y);
    return d;
}

TEST_F(FilesTest, WriteStepReportsWhatTravelled) {
    SaveEnvironment env;
    std::vector<std::uint8_t> blob(100, 9);
    // The measurement block is fetched through this callback at the time of saving; 100 bytes is
    // small enough for any format that can carry one.
    env.serializeMeasurements = [&] { return blob; };
    QStringList warnings;
    env.warn = [&](const QString& t) { warnings << t; };
    int asked = 0;
    env.askReminder = [&](std::size_t) {
        ++asked;
        return ReminderAnswer::Reselect;
    };
    PackedDib img = Rgb();
    ImageFileInfo r{};
    // PNG can carry the block, so both result bits are set without a question to the user.
    EXPECT_EQ(WriteImageFile(env, Path("a.png"), img, r, false, false, true),
              kSavedImage | kSavedMeasurements);
    EXPECT_EQ(r.MeasurementData, nullptr) << "the block never outlives the call";
    // BMP can't carry the block, so the user is asked first. The answer Reselect ends the call
    // before a file is created and sends the caller back to choosing a name.
    EXPECT_EQ(WriteImageFile(env, Path("a.bmp"), img, r, false, false, true), kSaveReselect);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(QFile::exists(Path("a.bmp")));
    // With the reminder switched off the same save goes through without a question. The result has
    // only the image bit, so the measurements still count as unsaved.
    AppProfile().WriteInt(QStringLiteral("Settings"), QStringLiteral("RemindSaveNotSft"), 0);
    EXPECT_EQ(WriteImageFile(env, Path("a.bmp"), img, r, false, false, true), kSavedImage);
    EXPECT_EQ(asked, 1);
    // A TFT path goes to the TFT writer and always reports both.
    env.writeTft = [](const QString&, const PackedDib&, const ImageFileInfo&, bool) { return true; };
    EXPECT_EQ(WriteImageFile(env, Path("a.tft"), img, r, false, false, false),
              kSavedImage | kSavedMeasurements);
    // FITS: image only, exposure 0 when not captured.
    double seen = -1;
    // A return of 0 from the FITS writer means success, unlike the TFT writer, which returns true.
    env.writeFits = [&](const QString&, const PackedDib&, const FrameMetadata&, bool, bool, double e,
                        const ImageFileInfo&) {
        seen = e;
        return 0;
    };
    r.ExposureNumerator = 5;
    r.ExposureDenominator = 1000;
    EXPECT_EQ(WriteImageFile(env, Path("a.fits"), img, r, false, false, true), kSavedImage);
    // The variable began at -1, so a zero shows both that the writer was called and that the
    // record's 5/1000 was not passed on.
    EXPECT_EQ(seen, 0);
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(FilesTest, FailedWriteNamesThePathAndKeepsTheOldFile) {
    SaveEnvironment env;
    QStringList warnings;
    env.warn = [&](const QString& t) { warnings << t; };
    PackedDib img = Rgb();
    ImageFileInfo r{};
    PackedDib palette = PackedDib::Create(8, 8, 8);
    // GIF can store this image because it has 8 bits and a colour table; the 24-bit image below
    // can't be stored that way.
    palette.colorTable()[3] = RGBQUAD{1, 2, 3, 0};
    ASSERT_EQ(WriteImageFile(env, Path("keep.gif"), palette, r, false, false, false), kSavedImage);
    const auto before = QFileInfo(Path("keep.gif")).size();
    // GIF holds no 24-bit colour: the write fails after the old file was there.
    EXPECT_EQ(WriteImageFile(env, Path("keep.gif"), img, r, false, false, false), 0u);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(Path("keep.gif"))) << warnings[0].toStdString();
    EXPECT_EQ(QFileInfo(Path("keep.gif")).size(), before);
    // Hidden files are counted too, so a temporary file left behind by the failed write would be
    // noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(FilesTest, MeasurementLimitsAndExtensions) {
    // JPEG keeps a block of up to 65000 bytes and refuses it from 65001 on; TIFF takes 1048576
    // bytes here, and BMP not even 10.
    EXPECT_TRUE(CanFormatKeepMeasurements(QStringLiteral("/x/a.jpg"), 65000));
    EXPECT_FALSE(CanFormatKeepMeasurements(QStringLiteral("/x/a.jpg"), 65001));
    EXPECT_TRUE(CanFormatKeepMeasurements(QStringLiteral("/x/a.tif"), 1 << 20));
    EXPECT_FALSE(CanFormatKeepMeasurements(QStringLiteral("/x/a.bmp"), 10));
    EXPECT_TRUE(CanFileKeepMeasurements(QStringLiteral("/x/a.TFT"), 1 << 20));
    // JPEG is the default for a small block, and a true third argument moves the choice to PNG.
    // Below, the extension remembered in the profile goes before the default.
    EXPECT_EQ(ChooseMeasurementExt(10, true, false), QStringLiteral(".jpg"));
    EXPECT_EQ(ChooseMeasurementExt(10, true, true), QStringLiteral(".png"));
    AppProfile().WriteString(QStringLiteral("titleext"), QStringLiteral("save"), QStringLiteral("png"));
    EXPECT_EQ(ChooseMeasurementExt(10, true, false), QStringLiteral(".png"));
}

TEST(WindowTitle, UrlsAndModifiedSign) {
    // For a web address the title is the last part of the path, with the query cut off and %20
    // turned back into a space.
    EXPECT_EQ(MakeWindowTitle(QStringLiteral("http://h/p/my%20pic.png?x=1"), true, false),
              QStringLiteral("my pic.png"));
    EXPECT_EQ(MakeWindowTitle(QStringLiteral("/a/b.tif"), false, true), QStringLiteral("b.tif*"));
    std::uint32_t flags = kImageModified | kMeasurementsModified;
    // Only the part that was really saved loses its modified flag. After an image-only save the
    // measurements stay marked, so the question at exit still comes. A reselect counts as no save.
    EXPECT_TRUE(ApplySaveResult(kSavedImage, flags, true));
    EXPECT_EQ(flags, kMeasurementsModified);
    EXPECT_FALSE(ApplySaveResult(kSaveReselect, flags, true));
}

// ---- open ----

TEST_F(FilesTest, OpenFilterListsLibraryFormatsAndSelectsAllSupported) {
    int initial = -1;
    const auto entries = BuildOpenFilter(false, &initial);
    // The index is asserted before it is used, because a -1 converted to size_t would point far
    // outside the list.
    ASSERT_GE(initial, 0);
    EXPECT_TRUE(entries[std::size_t(initial)].patterns.contains(QStringLiteral("*.tif;*.tiff")));
    EXPECT_TRUE(entries[std::size_t(initial)].patterns.contains(QStringLiteral("*.tft")));
    const auto astro = BuildOpenFilter(true, &initial);
    EXPECT_TRUE(astro[std::size_t(initial)].patterns.contains(QStringLiteral("*.fit;*.fits")));
}

TEST_F(FilesTest, OpenDecisionsAndLibraryRead) {
    PackedDib img = Rgb();
    std::vector<std::uint8_t> blob(50, 3);
    SaveEnvironment env;
    env.serializeMeasurements = [&] { return blob; };
    ImageFileInfo r{};
    // 3 is the image bit and the measurement bit together; the reading part below relies on the
    // block being in the file.
    ASSERT_EQ(WriteImageFile(env, Path("m.tif"), img, r, false, false, true), 3u);
    // The list of open files holds the whole path in capitals, and the file must still be found
    // there, so that it isn't opened in a second window.
    auto d = DecideOpen(Path("m.tif"), {Path("M.TIF").toUpper()});
    EXPECT_EQ(d.decision, OpenDecision::ActivateExisting);
    EXPECT_EQ(DecideOpen(Path("m.tif"), {}).decision, OpenDecision::OpenImageWindow);
    EXPECT_EQ(DecideOpen(Path("gone.png"), {}).decision, OpenDecision::NotFound);
    ASSERT_TRUE(QFile::link(Path("m.tif"), Path("link.tif")));
    // A link is followed to its file, so the same image opened through either name is recognised
    // as one.
    EXPECT_EQ(DecideOpen(Path("link.tif"), {}).target, Path("m.tif"));
    ASSERT_TRUE(QFile::link(Path("gone.png"), Path("broken.png")));
    const OpenDecisionResult broken = DecideOpen(Path("broken.png"), {});
    // A link whose target is missing is not reported as NotFound: it goes on to an image window
    // under its own path, and the open step there has to deal with it.
    EXPECT_EQ(broken.decision, OpenDecision::OpenImageWindow);
    EXPECT_EQ(broken.target, Path("broken.png"));
    EXPECT_EQ(DecideOpen(QStringLiteral("https://h/x.png"), {}).decision, OpenDecision::OpenImageWindow);
    // The copy has TIFF contents, so the SER window is chosen by the extension alone, in any case.
    // A web address ending in .ser goes to an image window all the same.
    ASSERT_TRUE(QFile::copy(Path("m.tif"), Path("Jupiter.SER")));
    EXPECT_EQ(DecideOpen(Path("Jupiter.SER"), {}).decision, OpenDecision::OpenSerWindow);
    EXPECT_EQ(DecideOpen(QStringLiteral("https://h/a.ser"), {}).decision, OpenDecision::OpenImageWindow);
    ImageFileInfo info{};
    LibraryOpenResult o = OpenWithLibrary(Path("m.tif"), nullptr, info, false);
    ASSERT_TRUE(o.image);
    // The block is handed over in the result, and the record's pointer and length are cleared, so
    // the record can be copied without carrying a pointer to memory it doesn't own.
    EXPECT_EQ(o.measurement, blob);
    EXPECT_EQ(info.MeasurementData, nullptr);
    EXPECT_EQ(info.MeasurementDataLength, 0u);
    QFile bad(Path("bad.png"));
    bad.open(QIODevice::WriteOnly);
    // The eight bytes of a valid PNG signature are followed by two that mean nothing. The file is
    // recognised as PNG and then fails in decoding, which has to give an error text.
    bad.write("\x89PNG\r\n\x1a\nxx", 10);
    bad.close();
    o = OpenWithLibrary(Path("bad.png"), nullptr, info, false);
    EXPECT_FALSE(o.image);
    EXPECT_FALSE(o.errorText.isEmpty());
    // The area runs from one third to two thirds of each side: 30 / 3 = 10 on the left and 9 * 2 /
    // 3 = 6 at the bottom.
    const GreyArea g = MiddleThird(30, 9);
    EXPECT_FLOAT_EQ(g.left, 10);
    EXPECT_FLOAT_EQ(g.bottom, 6);
}

TEST_F(FilesTest, PreviewOfDeepImageIs24Bit) {
    // 48 bits are three channels of 16. The preview has to bring them down to 8 each, hence the 24
    // expected below.
    PackedDib deep = PackedDib::Create(4, 4, 48);
    ImageFileInfo r{};
    r.FormatId = kFmtTiff;
    ASSERT_TRUE(Fotrix_Save(Path("d.tif").toStdString(), deep, &r));
    PackedDib p = LoadPreviewImage(Path("d.tif"), false);
    ASSERT_TRUE(p);
    EXPECT_EQ(p.bitCount(), 24);
    // One pixel stays free on each side, which leaves 100 of the 102 pixels; the 200 wide image is
    // halved to fit and starts at x = 1.
    const PreviewRect wide = PreviewPlacement(200, 100, 102, 102);
    EXPECT_EQ(wide.width, 100);
    EXPECT_EQ(wide.x, 1);
}

// ---- quick save ----

TEST(QuickSaveModel, ExtensionsAndRenameChecks) {
    QString n = QStringLiteral("a.tif");
    AppendExtensionIfMissing(n, QStringLiteral(".tif"));
    EXPECT_EQ(n, QStringLiteral("a.tif"));
    // A trailing dot is reused instead of doubled, and an extension given without its dot gets
    // one.
    n = QStringLiteral("a.");
    AppendExtensionIfMissing(n, QStringLiteral(".png"));
    EXPECT_EQ(n, QStringLiteral("a.png"));
    n = QStringLiteral("a");
    AppendExtensionIfMissing(n, QStringLiteral("jpg"));
    EXPECT_EQ(n, QStringLiteral("a.jpg"));
    // Blanks alone, a separator and a parent step are refused. Blanks around a real name are no
    // reason to refuse it.
    EXPECT_FALSE(IsAcceptableRename(QStringLiteral("  ")));
    EXPECT_FALSE(IsAcceptableRename(QStringLiteral("a/b")));
    EXPECT_FALSE(IsAcceptableRename(QStringLiteral("..")));
    EXPECT_TRUE(IsAcceptableRename(QStringLiteral(" name ")));
}

TEST(QuickSaveModel, InPlaceCopyOrNothing) {
    QuickSaveView v;
    v.hasFile = true;
    v.path = QStringLiteral("/x/a.png");
    v.formatId = kFmtPng;
    v.hasImageData = true;
    v.imageModified = true;
    // A modified PNG goes back into its own file. From here on one field changes at a time, so
    // each result can be traced to that change.
    EXPECT_EQ(ChooseQuickSaveAction(v, false, false), QuickSaveAction::SaveInPlace);
    v.path = QStringLiteral("/x/a.bmp");
    // The BMP can't hold the 100 bytes of layers, so a copy is made instead of writing the file
    // without them.
    v.layerSetSize = 100;
    EXPECT_EQ(ChooseQuickSaveAction(v, false, false), QuickSaveAction::SaveCopy);
    // Two objects turn the same view into no action; the next step sets the count back to 0, so
    // that only the astronomy argument differs.
    v.objectCount = 2;
    EXPECT_EQ(ChooseQuickSaveAction(v, false, false), QuickSaveAction::Nothing);
    v.objectCount = 0;
    EXPECT_EQ(ChooseQuickSaveAction(v, true, false), QuickSaveAction::SaveCopy) << "astronomy never rewrites";
    v.formatId = 17;
    EXPECT_FALSE(CanQuickSave(v, false));
    // A live view has no file or image data. It first has to request a still, which is saved when
    // it arrives.
    QuickSaveView live;
    live.kind = FrameKind::Video;
    live.canGrabFrame = true;
    EXPECT_EQ(ChooseQuickSaveAction(live, false, true), QuickSaveAction::RequestStill);
}

// ---- Save As ----

TEST_F(FilesTest, SaveTypesFollowTheImage) {
    PackedDib rgb = Rgb();
    auto entries = BuildSaveFilter(rgb, 0, false);
    // The lambda refers to entries itself, so it looks through whichever list was assigned last.
    auto has = [&](const QString& p) {
        for (const auto& e : entries)
            if (e.patterns.contains(p))
                return true;
        return false;
    };
    EXPECT_TRUE(has("*.tft"));
    EXPECT_FALSE(has("*.gif")) << "GIF cannot hold 24-bit colour";
    PackedDib deep = PackedDib::Create(4, 4, 48);
    entries = BuildSaveFilter(deep, 0, false);
    EXPECT_FALSE(has("*.tft"));
    // The entry for all supported types comes second from the end. No language table is loaded, so
    // its label is the text key itself.
    EXPECT_EQ(entries[entries.size() - 2].label, QStringLiteral("ids_allsupported"));
    PackedDib raw = PackedDib::Create(4, 4, 16, kFourCC_RGGB);
    entries = BuildSaveFilter(raw, 0, false);
    EXPECT_FALSE(has("*.tft"));
    // A raw sensor image gets no such entry at all, because the type has to be chosen on purpose.
    for (const auto& e : entries)
        EXPECT_NE(e.label, QStringLiteral("ids_allsupported"));
    // Raw data has one sample per pixel, so its 16 bits are the depth. The colour images divide by
    // three channels: 48 / 3 = 16 and 24 / 3 = 8.
    EXPECT_EQ(SaveDialogBitsPerChannel(raw), 16);
    EXPECT_EQ(SaveDialogBitsPerChannel(deep), 16);
    EXPECT_EQ(SaveDialogBitsPerChannel(rgb), 8);
}

TEST_F(FilesTest, TypeDrivesTheNameAndInitialSelection) {
    const SaveTypeEntry tft{QStringLiteral("TFT (*.tft)"), {QStringLiteral("*.tft")}};
    const SaveTypeEntry jpeg{QStringLiteral("JPEG"), {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg")}};
    // A name is changed only if its extension doesn't belong to the chosen type. JPEG in capitals
    // matches the second pattern and stays, and a name without an extension gets the first
    // pattern's.
    EXPECT_EQ(RenameForType(QStringLiteral("photo.jpg"), tft), QStringLiteral("photo.tft"));
    EXPECT_EQ(RenameForType(QStringLiteral("photo.JPEG"), jpeg), QStringLiteral("photo.JPEG"));
    EXPECT_EQ(RenameForType(QStringLiteral("photo"), jpeg), QStringLiteral("photo.jpg"));
    EXPECT_EQ(FormatOfEntry(tft, false), kFormatTft);
    EXPECT_EQ(FormatOfEntry(jpeg, false), kFmtJpeg);
    const std::vector<SaveTypeEntry> list{jpeg, tft};
    // The name's own extension selects the type, and the blank after it is ignored. Without one, a
    // tft in the third argument leaves the first entry selected, while in the fourth it selects
    // TFT.
    EXPECT_EQ(SelectInitialType(list, QStringLiteral("a.tft "), {}, {}), 1);
    EXPECT_EQ(SelectInitialType(list, QStringLiteral("a"), QStringLiteral("tft"), {}), 0);
    EXPECT_EQ(SelectInitialType(list, {}, {}, QStringLiteral("tft")), 1);
    bool kept = true;
    EXPECT_EQ(ProposeSaveName(QStringLiteral("/x/raw.dng"), 0, false, &kept), QStringLiteral("raw"));
    // BMP would lose the 10 bytes of measurements, so the proposed name changes to .jpg, and kept
    // turns false to tell the caller that the extension was replaced.
    EXPECT_EQ(ProposeSaveName(QStringLiteral("/x/a.bmp"), 10, false, &kept), QStringLiteral("a.jpg"));
    EXPECT_FALSE(kept);
    // Extensions are remembered in lower case, and for tft nothing is remembered.
    EXPECT_EQ(ExtensionToRemember(QStringLiteral("/x/A.PNG")), QStringLiteral("png"));
    EXPECT_EQ(ExtensionToRemember(QStringLiteral("/x/a.tft")), QString());
}

// ---- drops ----

TEST(Drops, OnlySupportedFilesOpen) {
    const QStringList list{QStringLiteral("/a/notes.txt"), QStringLiteral("/a/pic.png")};
    // One supported file is enough for the drop to be accepted with effect 2; the plan then leaves
    // out the text file. An effect of 0 refuses the drop.
    EXPECT_EQ(DragEffectForFiles(list, false, false), 2);
    const DropPlan plan = PlanFileDrop(list, false);
    EXPECT_EQ(plan.openPaths, QStringList{QStringLiteral("/a/pic.png")});
    EXPECT_EQ(DragEffectForFiles({QStringLiteral("/a/v.mp4")}, false, true), 0);
    // Videos are collected separately from images, and the extension is matched in any case.
    EXPECT_EQ(PlanFileDrop({QStringLiteral("/a/v.MP4")}, false).openVideos.size(), 1);
    EXPECT_EQ(DragEffectForFiles({QStringLiteral("/a/x.tft")}, true, false), 0);
    // Astronomy files are taken in the microscope configuration too, so that opening can say where
    // they open.
    EXPECT_EQ(DragEffectForFiles({QStringLiteral("/a/x.fit")}, false, false), 2);
    EXPECT_EQ(DragEffectForFiles({QStringLiteral("/a/x.fit")}, true, false), 2);
    // Two error codes have texts of their own; a code that isn't listed, such as 1, falls back to
    // the general text.
    EXPECT_STREQ(VideoStartFailureKey(0x80040216u), "ids_filenofound");
    EXPECT_STREQ(VideoStartFailureKey(0x80040265u), "ids_videofileformat");
    EXPECT_STREQ(VideoStartFailureKey(1), "ids_videofilestartfail");
}

} // namespace

#include "files/save_rules.h"

namespace {

TEST(SaveRules, SaveInPlaceAndCommandState) {
    QuickSaveView v;
    v.hasFile = true;
    v.path = QStringLiteral("/x/a.bmp");
    v.hasImageData = true;
    v.imageModified = true;
    EXPECT_EQ(ChooseSaveInPlaceAction(v, false), SaveInPlaceAction::Write);
    // Layers that the file's format can't keep turn a save in place into Save As, so they are not
    // dropped without a question.
    v.layerSetSize = 10;
    EXPECT_EQ(ChooseSaveInPlaceAction(v, false), SaveInPlaceAction::SaveAs);
    v.formatId = 17;
    EXPECT_EQ(ChooseSaveInPlaceAction(v, false), SaveInPlaceAction::NothingToDo);
    EXPECT_FALSE(CanSaveCommand(v, false));
    v.formatId = kFmtTiff;
    v.path = QStringLiteral("/x/a.fits");
    EXPECT_FALSE(CanSaveCommand(v, true));
    ImageFileInfo viewRecord{};
    viewRecord.MeasurementDataLength = 99;
    // The record for saving takes the compression from the second argument, not from the view, and
    // gets a fixed ratio of 100.
    const ImageFileInfo r = SaveInPlaceRecord(viewRecord, 2);
    EXPECT_EQ(r.TftCompress, 2);
    EXPECT_EQ(r.TftCompressRatio, 100);
    EXPECT_EQ(r.RecordBuilt, 1);
}

TEST(SaveRules, ExitPromptQuestions) {
    ExitSaveView v;
    v.measurementsModified = true;
    EXPECT_TRUE(NeedsSavingAtExit(v, false));
    EXPECT_STREQ(ExitQuestionKey(v, false), "ids_savelayer");
    // Modified measurements count here only if there is something to save: a view opened from a
    // file and without layers raises no question.
    v.openedFromFile = true;
    EXPECT_FALSE(NeedsSavingAtExit(v, false)) << "a file's view without layers";
    v.imageModified = true;
    EXPECT_STREQ(ExitQuestionKey(v, false), "ids_saveimage");
    v.layerCount = 1;
    EXPECT_STREQ(ExitQuestionKey(v, false), "ids_saveboth");
    // The second argument leaves the measurements out, so the question covers the image alone
    // although a layer exists.
    EXPECT_STREQ(ExitQuestionKey(v, true), "ids_saveimage");
}

TEST(SaveRules, ReminderListsFormatsThatKeepMeasurements) {
    const QString small = MeasurementReminderText(QStringLiteral("T"), 100);
    EXPECT_TRUE(small.contains(QStringLiteral("JPEG (*.jpg;*.jpeg;*.jpe;*.jfif)")));
    EXPECT_TRUE(small.endsWith(QStringLiteral("TFT (*.tft)")));
    // One byte above the JPEG limit of 65000 removes JPEG from the list, so the reminder never
    // offers a format that would refuse the block.
    EXPECT_FALSE(MeasurementReminderText(QStringLiteral("T"), 65001).contains(QStringLiteral("JPEG")));
}

TEST_F(FilesTest, QuickSaveImageWritesIntoTheQuickSaveFolder) {
    AppProfile().WriteString(QStringLiteral("QuickSave"), QStringLiteral("Path"),
                             Path(QStringLiteral("quick")));
    AppProfile().WriteInt(QStringLiteral("QuickSave"), QStringLiteral("ShowRenameDlg"), 1);
    // QuickSaveImageFile takes no naming argument, so extension and style have to be set in the
    // shared naming object.
    TheCaptureNaming().extension = QStringLiteral("png");
    TheCaptureNaming().nameStyle = 1;
    PackedDib img = Rgb();
    FrameMetadata m{};
    std::strcpy(m.CameraModel, "Cam");
    QuickSaveRequest q;
    q.image = &img;
    q.metadata = &m;
    // The entered name is treated like any outside text. It is cleaned to .renamed.png and stays
    // in the quick-save folder.
    q.rename = [](QString* name) {
        *name = QStringLiteral("../../renamed.png");
        return true;
    };
    SaveEnvironment env;
    const QuickSaveOutcome out = QuickSaveImageFile(env, q, false);
    ASSERT_EQ(out.result, kSavedImage);
    EXPECT_TRUE(out.path.startsWith(Path(QStringLiteral("quick")) + "/")) << out.path.toStdString();
    EXPECT_TRUE(out.path.endsWith(QStringLiteral(".renamed.png"))) << out.path.toStdString();
    ImageFileInfo back{};
    // Reading the file back shows that the metadata given with the request reached the file, and
    // not only the record in memory.
    ASSERT_TRUE(Fotrix_Open(out.path.toStdString(), &back));
    EXPECT_EQ(InfoText(back.CameraModel), "Cam");
    // The same entered name again does not replace the first file.
    const QuickSaveOutcome again = QuickSaveImageFile(env, q, false);
    ASSERT_EQ(again.result, kSavedImage);
    EXPECT_TRUE(again.path.endsWith(QStringLiteral(".renamed(1).png"))) << again.path.toStdString();
    // A refused rename is reported as cancelled, which the caller can tell apart from a failed
    // write.
    q.rename = [](QString*) { return false; };
    EXPECT_TRUE(QuickSaveImageFile(env, q, false).cancelled);
}

TEST(SaveRules, SaveAsLoopReselectsAndStops) {
    int shown = 0;
    int writes = 0;
    QString chosen;
    // The first round picks a.bmp and the writer answers kSaveReselect, so the dialog is shown
    // again. The second round picks a.png and ends the loop with both bits. The record given to
    // the dialog has the measurement length of 50 each time.
    const SaveResult r = RunSaveAsLoop(
        ImageFileInfo{}, 50, QStringLiteral("/x/a.bmp"),
        [&](QString* path, ImageFileInfo* record) {
            ++shown;
            EXPECT_EQ(record->MeasurementDataLength, 50u);
            *path = shown == 1 ? QStringLiteral("/x/a.bmp") : QStringLiteral("/x/a.png");
            return true;
        },
        [&](const QString&, ImageFileInfo&) {
            return ++writes == 1 ? kSaveReselect : kSavedImage | kSavedMeasurements;
        },
        &chosen);
    EXPECT_EQ(r, 3u);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(chosen, QStringLiteral("/x/a.png"));
    // A cancelled dialog ends the loop with 0 although the writer would have reported success, so
    // the writer is not reached. The output path may be null.
    EXPECT_EQ(RunSaveAsLoop(
                  ImageFileInfo{}, 0, {}, [](QString*, ImageFileInfo*) { return false; },
                  [](const QString&, ImageFileInfo&) { return kSavedImage; }, nullptr),
              0u);
}

} // namespace
