// Saving live camera frames: the quick-save and Save As roads of a frame, FITS keywords from the
// metadata fields read back through cfitsio, and the FITS save of a captured frame.

#include "files/auto_names.h"
#include "files/fits_file.h"
#include "files/fits_metadata.h"
#include "files/live_save.h"
#include "files/metadata_fields.h"
#include "files/ui/fits_frame_dialog.h"
#include "files/ui/save_dialog.h"
#include "platform/profile.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"
#include "support/fits_header_reader.h"
#include "support/shell_output.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <fitsio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

namespace fs = std::filesystem;
using testsupport::HaveTool;

using testsupport::ShellOutput;

// A 12-bit RGGB mosaic whose every sample differs, as a camera's raw frame.
PackedDib Mosaic12(int w, int h) {
    // Each 12-bit sample sits in a 16-bit word, hence the cast below. Row 2, column 3 holds 37 * 2
    // + 5 * 3 = 89. Samples repeat once a frame is wider than 37, as 5 * 37 equals 37 * 5; the
    // largest frame used here, 16 by 10, ends at 408, well under the wrap at 4096.
    PackedDib d = PackedDib::Create(w, h, 12, kFourCC_RGGB);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<std::uint16_t*>(d.topRow(y))[x] = std::uint16_t((37 * y + 5 * x) % 4096);
    return d;
}

// Fills a colour frame byte by byte: x counts bytes, not pixels, so a width of 10 gives 30 bytes a
// row. Values wrap at 256; byte 26 of row 6 is 182 + 78 = 260 and is stored as 4.
PackedDib Rgb24(int w, int h) {
    PackedDib d = PackedDib::Create(w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x)
            d.topRow(y)[x] = std::uint8_t(7 * x + 13 * y);
    return d;
}

// Stands for what a camera reports with a frame. The two pixel sizes differ, and the two dates are
// a second apart, so a test notices values written under each other's keyword.
FrameMetadata CameraMetadata() {
    FrameMetadata m{};
    // The exposure is a fraction: 1500000 / 1000000 is 1.5 seconds.
    m.ExposureNumerator = 1500000;
    m.ExposureDenominator = 1000000;
    m.Gain = 7;
    m.Binning = 2;
    m.PixelWidth = 2.4f;
    m.PixelHeight = 2.5f;
    m.TimeStamp = 123456789;
    m.FrameCounter = 42;
    std::strcpy(m.CameraModel, "Sky Cam 9");
    std::strcpy(m.DateTimeOriginal, "2026-12-13T10:00:00");
    std::strcpy(m.DateTimeDigitized, "2026-12-13T10:00:01");
    std::strcpy(m.Object, "M42");
    std::strcpy(m.SensorTemperature, "-9.5");
    std::strcpy(m.SetPointTemperature, "-10");
    std::strcpy(m.ImageType, "Light Frame");
    return m;
}

using Fits = testsupport::FitsHeaderReader;

// Gives each test a profile in a temporary folder, fixed naming rules and a list that collects
// warnings, and puts the shared naming back afterwards. SourceOf supplies the frames and records
// in the fixture what the code under test asked for.
class LiveSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings written by a test go into this file and stay out of the user's own profile.
        SetAppProfile(std::make_unique<Profile>(dir.path() + QStringLiteral("/profile.conf")));
        // The folder is only named here, not made; the saving code has to create it.
        AppProfile().WriteString(QStringLiteral("QuickSave"), QStringLiteral("Path"), Path("quick"));
        // Must come before the assignments below, or TearDown would put the test's values back
        // instead of the earlier ones.
        saved = {TheCaptureNaming().extension, TheCaptureNaming().prefix, TheCaptureNaming().nameStyle};
        TheCaptureNaming().extension = QStringLiteral("png");
        TheCaptureNaming().prefix = QStringLiteral("frame-");
        // With this style, the prefix above and the counter at 0, the first name is frame-0001.
        TheCaptureNaming().nameStyle = 6;
        TheCaptureNaming().counter = 0;
        // Warnings are collected instead of shown, so a test can count them and compare their
        // text.
        env.warn = [this](const QString& text) { warnings.push_back(text); };
    }
    void TearDown() override {
        TheCaptureNaming().extension = saved.extension;
        TheCaptureNaming().prefix = saved.prefix;
        TheCaptureNaming().nameStyle = saved.style;
        TheCaptureNaming().counter = 0;
        // The handler set by a test refers to that test's local list, so it must be gone before
        // another test can fail a save.
        SetFitsFrameErrorHandlerForTesting(nullptr);
    }
    // Builds a path in the temporary folder without creating anything there.
    QString Path(const char* name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }

    // A source that hands out a copy of the frame and remembers what was asked.
    LiveFrameSource SourceOf(const PackedDib& frame, const FrameMetadata& metadata, int format) {
        // The frame is captured by reference and must outlive the source; the metadata is copied
        // into it.
        LiveFrameSource s;
        s.captureFormat = format;
        s.grab = [this, &frame, metadata](bool still, int f, FrameMetadata* m) {
            askedStill = still;
            askedFormat = f;
            *m = metadata;
            // Hands out a separate copy, so the test's frame remains the untouched reference for
            // comparing files.
            return frame.Clone();
        };
        // The two values differ so that a test can tell whether the still or the live calibration
        // was used.
        s.calibration = [](bool still) { return still ? 2000.0 : 1000.0; };
        return s;
    }

    QTemporaryDir dir;
    SaveEnvironment env;
    std::vector<QString> warnings;
    bool askedStill = false;
    // No test passes this format, so it means that no frame has been asked for.
    int askedFormat = -1;
    struct {
        QString extension, prefix;
        int style;
    } saved;
};

// ---- FITS keywords from the metadata fields ----

TEST_F(LiveSaveTest, FieldListBecomesFitsKeywordsThatCfitsioReadsBack) {
    MetadataFieldList list;
    // The built-in fields have to be loaded before the calls below can find them by name.
    list.LoadBuiltInFields(true);
    const QString focal = QStringLiteral("1200 mm"), lat = QStringLiteral("S12\u00BA30'36\""),
                  lon = QStringLiteral("somewhere"), observer = QStringLiteral("Ana"),
                  comment = QStringLiteral("first light"), telescope = QStringLiteral("Refractor");
    list.SetValue("focal", &focal);
    list.SetValue("latitude", &lat);
    list.SetValue("longitude", &lon); // does not parse: no keyword
    list.SetValue("observer", &observer);
    list.SetValue("comment", &comment);
    list.SetValue("telescope", &telescope);
    // Switched off after it was given a value, so the missing keyword below is due to the switch
    // and not to an empty field.
    list.FindField("telescope").enabled = false;
    list.FindField("ybinning").enabled = false;
    const QString model = QStringLiteral("typed");
    list.SetValue("model", &model); // automatic: stays the camera's
    // The type text decides how a value is read: as int, 12 frames gives 12; as real, 1.5e3 gives
    // 1500. The last argument tells whether the field is enabled.
    ASSERT_TRUE(list.AddCustomField(QStringLiteral("FRAMES"), QStringLiteral("12 frames"), "int", true));
    ASSERT_TRUE(list.AddCustomField(QStringLiteral("SCALE"), QStringLiteral("1.5e3"), "real", true));
    ASSERT_TRUE(list.AddCustomField(QStringLiteral("SITE"), QStringLiteral("Hill"), "str", true));
    ASSERT_TRUE(list.AddCustomField(QStringLiteral("HIDDEN"), QStringLiteral("x"), "str", false));
    // The empty version text selects the built-in version, which is why CREATOR ends in V4.8 and
    // the rest below.
    const MetadataFieldsForFits fields(list, QStringLiteral("ScopeTest"), QString());

    const FrameMetadata m = CameraMetadata();
    const fs::path path = (Path("keys.fits")).toStdString();
    ASSERT_TRUE(WriteFitsFromFrameMetadata(Mosaic12(8, 6), FitsValuesOf(m, ExposureSecondsOf(m)), false, 0,
                                           false, path, &fields));
    Fits f(path);
    ASSERT_EQ(f.status, 0);
    // The original date becomes DATE-OBS and the digitized one DATE; the second between them would
    // show an exchange.
    EXPECT_EQ(f.Text("DATE-OBS"), "2026-12-13T10:00:00");
    EXPECT_EQ(f.Text("DATE"), "2026-12-13T10:00:01");
    EXPECT_DOUBLE_EQ(f.Number("EXPTIME"), 1.5);
    EXPECT_DOUBLE_EQ(f.Number("EXPOSURE"), 1.5);
    EXPECT_EQ(f.Integer("GAIN"), 7);
    // Compared as float because the metadata holds floats: 2.4f widened to double is not exactly
    // 2.4.
    EXPECT_FLOAT_EQ(float(f.Number("XPIXSZ")), 2.4f);
    EXPECT_FLOAT_EQ(float(f.Number("YPIXSZ")), 2.5f);
    EXPECT_EQ(f.Integer("XBINNING"), 2);
    EXPECT_FALSE(f.Has("YBINNING")) << "a disabled field writes no keyword";
    // The camera's model, not the typed one set above.
    EXPECT_EQ(f.Text("INSTRUME"), "Sky Cam 9");
    EXPECT_EQ(f.Text("OBJECT"), "M42");
    EXPECT_DOUBLE_EQ(f.Number("CCD-TEMP"), -9.5);
    EXPECT_DOUBLE_EQ(f.Number("SET-TEMP"), -10);
    EXPECT_EQ(f.Text("IMAGETYP"), "Light Frame");
    EXPECT_EQ(f.Text("CREATOR"), "ScopeTest V4.8.16272.20191229");
    EXPECT_EQ(f.Text("SWCREATE"), "ScopeTest V4.8.16272.20191229");
    EXPECT_EQ(f.Integer("TIMESTAM"), 123456789);
    EXPECT_EQ(f.Integer("SEQUENCE"), 42);
    EXPECT_EQ(f.Text("COLORTYP"), "RGGB");
    EXPECT_EQ(f.Integer("BITDEPTH"), 12);
    // The user's fields.
    EXPECT_DOUBLE_EQ(f.Number("FOCALLEN"), 1200);
    // 12 degrees, 30 minutes and 36 seconds are 12 + 30/60 + 36/3600 = 12.51, and S makes the
    // value negative.
    EXPECT_NEAR(f.Number("LATITUDE"), -12.51, 1e-9);
    EXPECT_FALSE(f.Has("LONGITUD"));
    EXPECT_EQ(f.Text("OBSERVER"), "Ana");
    EXPECT_FALSE(f.Has("TELESCOP"));
    EXPECT_EQ(f.Integer("FRAMES"), 12);
    EXPECT_DOUBLE_EQ(f.Number("SCALE"), 1500);
    EXPECT_EQ(f.Text("SITE"), "Hill");
    EXPECT_FALSE(f.Has("HIDDEN"));
    // A comment field is a commentary card, not a valued keyword.
    EXPECT_NE(f.Header().find("COMMENT first light"), std::string::npos) << f.Header();
    EXPECT_EQ(f.Header().find("COMMENT ="), std::string::npos);

    // Comes last, so that a machine without the tool skips this outside check alone and has
    // already run the rest.
    if (!HaveTool("fitsverify"))
        GTEST_SKIP() << "fitsverify is not installed";
    EXPECT_EQ(std::system(("fitsverify -q -e '" + path.string() + "' >/dev/null 2>&1").c_str()), 0);
}

TEST_F(LiveSaveTest, SoftwareTextCarriesTheConfiguredVersion) {
    MetadataFieldList list;
    list.LoadBuiltInFields(true);
    // The configured version replaces the leading 4.8, while the build number and date behind it
    // stay.
    EXPECT_EQ(MetadataFieldsForFits(list, QStringLiteral("Scope"), QStringLiteral("5.1")).SoftwareText(),
              "Scope V5.1.16272.20191229");
    EXPECT_EQ(MetadataFieldsForFits(list, QStringLiteral("Scope"), QString()).SoftwareText(),
              "Scope V4.8.16272.20191229");
}

TEST_F(LiveSaveTest, ExposureNeedsBothTermsOfTheFraction) {
    FrameMetadata m{};
    m.ExposureNumerator = 5;
    // A zero denominator has to give zero seconds instead of a division by zero.
    m.ExposureDenominator = 0;
    EXPECT_EQ(ExposureSecondsOf(m), 0);
    m.ExposureDenominator = 1000;
    EXPECT_DOUBLE_EQ(ExposureSecondsOf(m), 0.005);
    m.ExposureNumerator = -5;
    // A negative numerator counts as no exposure, even with a usable denominator.
    EXPECT_EQ(ExposureSecondsOf(m), 0);
}

// ---- quick save of a live frame ----

TEST_F(LiveSaveTest, RawFrameGoesToDngWithoutTheRenameStep) {
    // The rename step is switched on, so its absence below is due to the raw frame and not to the
    // setting.
    AppProfile().WriteInt(QStringLiteral("QuickSave"), QStringLiteral("ShowRenameDlg"), 1);
    const PackedDib frame = Mosaic12(16, 10);
    const FrameMetadata m = CameraMetadata();
    int renames = 0;
    LiveQuickSaveRequest request;
    // Returns false, which means cancel: if the step were called after all, the save would also
    // fail to write.
    request.rename = [&](QString*) {
        ++renames;
        return false;
    };
    const LiveSaveOutcome out = QuickSaveLiveFrame(env, SourceOf(frame, m, 1), request, false);
    ASSERT_TRUE(out.written);
    EXPECT_EQ(askedFormat, 1);
    EXPECT_EQ(renames, 0);
    // The configured extension is png, but a raw frame outside astronomy mode gets .dng. The
    // counter started at 0, so the number is 0001.
    EXPECT_EQ(out.path, Path("quick") + QStringLiteral("/frame-0001.dng"));
    ImageFileInfo info{};
    const PackedDib back = Fotrix_Open(out.path.toStdString(), &info);
    ASSERT_TRUE(back);
    EXPECT_EQ(back.header()->biCompression, kFourCC_RGGB);
    // Compares two bytes a sample, 32 bytes for a row of 16, and so leaves out any padding at the
    // end of a row.
    for (int y = 0; y < frame.height(); ++y)
        ASSERT_EQ(std::memcmp(back.topRow(y), frame.topRow(y), std::size_t(frame.width()) * 2), 0) << y;
    EXPECT_EQ(InfoText(info.CameraModel), "Sky Cam 9");
    EXPECT_TRUE(warnings.empty());
}

TEST_F(LiveSaveTest, RawFrameInAstronomyModeGoesToFitsWithTheStretchSetting) {
    // The field list is shared by the process: it is emptied and initialized here and emptied
    // again at the end, so no field passes from one test to another.
    TheMetadataFieldList() = MetadataFieldList();
    TheMetadataFieldList().Initialize(true);
    // With stretching off, the samples go into the file with their own values, which the
    // comparison of a single pixel below relies on.
    AppProfile().WriteInt(QStringLiteral("Settings"), QStringLiteral("FitsStretch"), 0);
    const PackedDib frame = Mosaic12(12, 8);
    const LiveSaveOutcome out =
        QuickSaveLiveFrame(env, SourceOf(frame, CameraMetadata(), 1), LiveQuickSaveRequest{}, true);
    ASSERT_TRUE(out.written);
    EXPECT_TRUE(out.path.endsWith(QStringLiteral(".fit"))) << out.path.toStdString();
    {
        // The inner block ends this reader before the file is opened again by ReadFitsFile.
        Fits f(out.path.toStdString());
        ASSERT_EQ(f.status, 0);
        EXPECT_EQ(f.Integer("BITDEPTH"), 12) << "no stretch: the depth is named";
        EXPECT_EQ(f.Text("INSTRUME"), "Sky Cam 9");
        EXPECT_DOUBLE_EQ(f.Number("EXPTIME"), 1.5);
        long first[2] = {3, 1}; // FITS row 1 is the frame's top row
        double v = 0;
        int s = 0;
        fits_read_pix(f.f, TDOUBLE, first, 1, nullptr, &v, nullptr, &s);
        // FITS counts columns from one, so column 3 is index 2 and the sample is 37 * 0 + 5 * 2 =
        // 10.
        EXPECT_EQ(v, reinterpret_cast<const std::uint16_t*>(frame.topRow(0))[2]);
    }
    // 36 bits a pixel are three channels of 12: the mosaic is read back as a colour picture.
    EXPECT_EQ(ReadFitsFile(out.path.toStdString()).bitCount(), 36);
    TheMetadataFieldList() = MetadataFieldList();
}

TEST_F(LiveSaveTest, ColourFrameTakesTheAutomaticNameCalibrationAndRenameStep) {
    AppProfile().WriteInt(QStringLiteral("QuickSave"), QStringLiteral("ShowRenameDlg"), 1);
    const PackedDib frame = Rgb24(10, 6);
    LiveQuickSaveRequest request;
    // Asks for a still frame; the source records the request, which is checked through askedStill.
    request.still = true;
    QString offered;
    // Keeps the name it was offered and returns true, which accepts it unchanged.
    request.rename = [&](QString* name) {
        offered = *name;
        return true;
    };
    const LiveSaveOutcome out = QuickSaveLiveFrame(env, SourceOf(frame, CameraMetadata(), 0), request, false);
    ASSERT_TRUE(out.written);
    EXPECT_TRUE(askedStill);
    // The step is offered the bare name; folder and extension are added to it afterwards.
    EXPECT_EQ(offered, QStringLiteral("frame-0001"));
    EXPECT_EQ(out.path, Path("quick") + QStringLiteral("/frame-0001.png"));
    ImageFileInfo info{};
    const PackedDib back = Fotrix_Open(out.path.toStdString(), &info);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::memcmp(back.topRow(3), frame.topRow(3), 30), 0);
    EXPECT_EQ(InfoText(info.CameraModel), "Sky Cam 9");
    // Compares the ratio, since a file may hold the fraction in another form: 3/2 also gives
    // 1500000. The ll suffix matters because 1500000 * 1000000 does not fit in 32 bits.
    EXPECT_EQ(info.ExposureNumerator * 1000000ll / info.ExposureDenominator, 1500000);

    // Cancel in the rename step writes nothing.
    request.rename = [](QString*) { return false; };
    EXPECT_FALSE(QuickSaveLiveFrame(env, SourceOf(frame, CameraMetadata(), 0), request, false).written);
    // The one file is from the accepted save; the cancelled one added nothing.
    EXPECT_EQ(QDir(Path("quick")).entryList(QDir::Files).size(), 1);
}

TEST_F(LiveSaveTest, NoFrameWritesNothing) {
    LiveFrameSource empty;
    empty.grab = [](bool, int, FrameMetadata*) { return PackedDib(); };
    EXPECT_FALSE(QuickSaveLiveFrame(env, empty, {}, false).written);
    // This source has no grab function at all, which must end the same way as one that returns an
    // empty frame.
    EXPECT_FALSE(QuickSaveLiveFrame(env, LiveFrameSource{}, {}, false).written);
    EXPECT_EQ(SaveLiveFrameAs(env, empty, false, 0, nullptr, nullptr), 0u);
    EXPECT_TRUE(warnings.empty());
    // The folder must not be made before there is a frame to put into it.
    EXPECT_FALSE(QFileInfo::exists(Path("quick")));
}

// A quick-save folder that cannot be made, and one that takes no files: the message, nothing written.
TEST_F(LiveSaveTest, FailuresSayWhyAndWriteNothing) {
    // A plain file where the folder's parent should be: no folder can be made beneath it, whatever
    // the user's rights.
    QFile blocker(Path("plain-file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AppProfile().WriteString(QStringLiteral("QuickSave"), QStringLiteral("Path"), Path("plain-file/quick"));
    const PackedDib raw = Mosaic12(8, 8), colour = Rgb24(8, 8);
    // Format 0 gives the colour frame and 1 the raw one, which are saved as different kinds of
    // file; both must fail with the same message.
    for (int format : {0, 1}) {
        SCOPED_TRACE(format);
        // Emptied for each round, so the count below is that of one save.
        warnings.clear();
        const PackedDib& frame = format == 1 ? raw : colour;
        EXPECT_FALSE(QuickSaveLiveFrame(env, SourceOf(frame, CameraMetadata(), format), {}, false).written);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0], lngx_string("ids_savefilefail3"));
    }
    // The file in the way is neither replaced nor written to.
    EXPECT_TRUE(QFileInfo(Path("plain-file")).isFile());
    EXPECT_EQ(QFileInfo(Path("plain-file")).size(), 0);
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.png"), QStringLiteral("*.dng")}).isEmpty());

    // A folder that exists but takes no new files (even for root).
    if (!QFileInfo(QStringLiteral("/proc/self")).isDir())
        GTEST_SKIP() << "no /proc";
    AppProfile().WriteString(QStringLiteral("QuickSave"), QStringLiteral("Path"),
                             QStringLiteral("/proc/self"));
    for (int format : {0, 1}) {
        SCOPED_TRACE(format);
        warnings.clear();
        const PackedDib& frame = format == 1 ? raw : colour;
        const LiveSaveOutcome out =
            QuickSaveLiveFrame(env, SourceOf(frame, CameraMetadata(), format), {}, false);
        EXPECT_FALSE(out.written);
        ASSERT_EQ(warnings.size(), 1u);
        // Here the folder is fine and writing the file fails, so the message names the file. The
        // last digit is left out of the check because the counter may have moved on in an earlier
        // round.
        EXPECT_TRUE(warnings[0].contains(QStringLiteral("/proc/self/frame-000")))
            << warnings[0].toStdString();
    }
}

// ---- Save As of a frame ----

TEST_F(LiveSaveTest, SaveAsOfAFrameWritesTheChosenFileWithTheFramesMetadata) {
    const PackedDib frame = Rgb24(9, 7);
    int shown = 0;
    // Plays the user's part in the dialog: checks what was filled in beforehand, then sets the
    // path and format and returns true to accept.
    const ShowSaveAs show = [&](QString* path, ImageFileInfo* record) {
        ++shown;
        EXPECT_TRUE(path->isEmpty()) << "a frame has no name of its own";
        // The request below is for a live frame, so the source's 1000 is expected and not the 2000
        // of a still.
        EXPECT_EQ(record->Calibration, 1000.0);
        EXPECT_EQ(InfoText(record->CameraModel), "Sky Cam 9");
        *path = Path("chosen.tif");
        record->FormatId = kFmtTiff;
        return true;
    };
    QString chosen;
    const SaveResult result =
        SaveLiveFrameAs(env, SourceOf(frame, CameraMetadata(), 0), false, 0, show, &chosen);
    // The result is a set of bits; the test asks for the image's bit and leaves the others open.
    EXPECT_EQ(result & kSavedImage, kSavedImage);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(chosen, Path("chosen.tif"));
    ImageFileInfo info{};
    const PackedDib back = Fotrix_Open(chosen.toStdString(), &info);
    ASSERT_TRUE(back);
    // Row 6 is the last one, and 9 pixels of 3 bytes make 27.
    EXPECT_EQ(std::memcmp(back.topRow(6), frame.topRow(6), 27), 0);
    EXPECT_EQ(InfoText(info.CameraModel), "Sky Cam 9");

    if (!HaveTool("exiftool"))
        GTEST_SKIP() << "exiftool is not installed";
    // The three -s options make exiftool print bare values without tag names, so the texts can be
    // searched for directly.
    const std::string tags =
        ShellOutput("exiftool -s -s -s -Model -ExposureTime '" + chosen.toStdString() + "'");
    EXPECT_NE(tags.find("Sky Cam 9"), std::string::npos) << tags;
    EXPECT_NE(tags.find("1.5"), std::string::npos) << tags;
}

TEST_F(LiveSaveTest, SaveAsOfARawFrameWritesDngAndCancelWritesNothing) {
    const PackedDib frame = Mosaic12(10, 8);
    // Returns false, as a user who closes the dialog does; the save then reports 0, no bit set.
    const ShowSaveAs cancel = [](QString*, ImageFileInfo*) { return false; };
    EXPECT_EQ(SaveLiveFrameAs(env, SourceOf(frame, CameraMetadata(), 1), false, 0, cancel, nullptr), 0u);
    const ShowSaveAs dng = [&](QString* path, ImageFileInfo* record) {
        *path = Path("raw.dng");
        record->FormatId = kFmtDng;
        return true;
    };
    // This time a still frame is requested, which the source records for the check below.
    EXPECT_EQ(SaveLiveFrameAs(env, SourceOf(frame, CameraMetadata(), 1), true, 0, dng, nullptr) & kSavedImage,
              kSavedImage);
    EXPECT_TRUE(askedStill);
    const PackedDib back = Fotrix_Open(Path("raw.dng").toStdString(), nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(back.bitCount(), 12);
    // One row of 10 samples at two bytes each.
    EXPECT_EQ(std::memcmp(back.topRow(0), frame.topRow(0), 20), 0);
    // Exactly one file: the accepted save wrote it and the cancelled one left none.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.dng")}, QDir::Files).size(), 1);
}

// ---- the FITS save of a captured frame ----

TEST_F(LiveSaveTest, FitsFrameSaveWritesOrSaysItFailed) {
    std::vector<QString> errors;
    // Takes the place of the error message shown to the user, so a failed save adds to the list
    // instead of waiting for a click. It holds a reference to the local list, and TearDown removes
    // it.
    SetFitsFrameErrorHandlerForTesting([&](const QString& text) { errors.push_back(text); });
    const PackedDib frame = Mosaic12(8, 6);
    QString written;
    // With false as the third argument the given path is written directly and no dialog opens; the
    // path used comes back through the last argument.
    ASSERT_TRUE(
        SaveFrameAsFitsDialog(frame, CameraMetadata(), false, Path("direct.fits"), nullptr, &written));
    EXPECT_EQ(written, Path("direct.fits"));
    EXPECT_EQ(ReadFitsFile(Path("direct.fits").toStdString()).width(), 8);
    EXPECT_TRUE(errors.empty());

    // The parent folder does not exist. The save must report this once and must not create the
    // folder.
    EXPECT_FALSE(SaveFrameAsFitsDialog(frame, CameraMetadata(), false, Path("missing/x.fits")));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], lngx_string("ids_savefilefail3"));
    EXPECT_FALSE(QFileInfo::exists(Path("missing")));
}

// The save dialog offers FITS only (and all files), starts at .fit and writes the chosen name.
TEST_F(LiveSaveTest, FitsFrameSaveDialogWritesTheChosenName) {
    const PackedDib frame = Mosaic12(8, 6);
    const QString target = Path("picked.fit");
    QStringList filters;
    // The timers below belong to this object, so a poll still pending when it is destroyed is not
    // called.
    QObject polling;
    // The save call blocks while its dialog is open, so the user's part is played by a timer that
    // fires inside the dialog's event loop. The function has a name because it schedules itself
    // again.
    std::function<void()> user = [&] {
        // Until the dialog is up there is no active CSaveDlg and the cast gives null; the function
        // then tries again 10 ms later.
        if (auto* dialog = qobject_cast<CSaveDlg*>(QApplication::activeModalWidget())) {
            filters = dialog->nameFilters();
            dialog->selectFile(target);
            // QFileDialog makes accept() protected while QDialog has it public, hence the cast; as
            // the method is virtual, the dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept();
            return;
        }
        QTimer::singleShot(10, &polling, user);
    };
    // Has to be scheduled before the save is called, since that call does not return until the
    // dialog is closed.
    QTimer::singleShot(0, &polling, user);
    QString written;
    ASSERT_TRUE(
        SaveFrameAsFitsDialog(frame, CameraMetadata(), true, Path("proposed.fit"), nullptr, &written));
    // The name picked in the dialog wins over the proposed one that was passed in.
    EXPECT_EQ(written, target);
    ASSERT_EQ(filters.size(), 2);
    EXPECT_TRUE(filters[0].startsWith(QStringLiteral("FITS"))) << filters[0].toStdString();
    Fits f(target.toStdString());
    ASSERT_EQ(f.status, 0);
    EXPECT_EQ(f.Text("COLORTYP"), "RGGB");
}

} // namespace
