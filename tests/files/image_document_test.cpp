// The image document: what it keeps for a view and the rules of its unsaved state, and reading
// files into it, checked against pictures OpenCV wrote and SER files of an independent writer.

#include "config/app_identity.h"
#include "document/image_document.h"
#include "files/document_factory.h"
#include "files/document_read.h"
#include "files/ser_file.h"
#include "files/tft_file.h"
#include "measure/model/layer_set.h"
#include "picture_rows.h"
#include "sdk/imagefile/fotrix.h"

#include <QObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <functional>

namespace {

// Makes a 24-bit picture of the given size for tests that look at pointers and signals; no test
// here reads its pixels, so none are set.
std::unique_ptr<PackedDib> Picture(int width, int height) {
    return std::make_unique<PackedDib>(PackedDib::Create(width, height, 24));
}

// Gives each test a new document already attached to a window. The order of the members matters:
// the window is declared before the document, so it is destroyed after it, and the reference is
// bound last, once the pointer it follows is set.
class ImageDocumentTest : public ::testing::Test {
protected:
    // The application's identity is shared by the whole process, so a test that turned astronomy
    // mode on would change the next one's rules without this.
    void TearDown() override { MutableAppIdentity().astronomyMode = false; }
    // A layer made current: a change the user makes.
    static void AddCurrentLayer(ImageDocument& document) {
        // The layer has to exist before it can be made current; index 0 is the new layer as long
        // as the set was empty.
        document.Layers().AddLayer(nullptr);
        document.Layers().SetCurrentLayer(0);
    }

    void SetUp() override { document.AttachWindow(&window); }

    // A bare QObject is enough of a window here: the document attaches to it and the layer set is
    // found through it.
    QObject window;
    const std::unique_ptr<ImageDocument> documentMade = NewImageDocument(FrameKind::Image);
    ImageDocument& document = *documentMade;
};

TEST_F(ImageDocumentTest, LayersBelongToTheWindowAndMarkTheMeasurementsModified) {
    EXPECT_EQ(FindLayerSet(&window), &document.Layers());
    QSignalSpy layers(&document, &ImageDocument::layersChanged);
    QSignalSpy modified(&document, &ImageDocument::modifiedChanged);
    EXPECT_FALSE(document.MeasurementsModified());
    AddCurrentLayer(document);
    EXPECT_TRUE(document.MeasurementsModified());
    EXPECT_GT(layers.count(), 0);
    // Adding the layer and making it current are two calls on the set, yet the flag rises from
    // false to true a single time, so one signal is expected.
    EXPECT_EQ(modified.count(), 1) << "the flag went up once";
    // Changed layers leave the picture's own flag alone; the two kinds of unsaved state are kept
    // apart.
    EXPECT_FALSE(document.ImageModified());
}

TEST_F(ImageDocumentTest, TheLayersAreHandedTheWindowTheDocumentIsShownIn) {
    // A second document is needed because the fixture's own was attached to its window in SetUp.
    const std::unique_ptr<ImageDocument> unshownMade = NewImageDocument(FrameKind::Image);
    ImageDocument& unshown = *unshownMade;
    EXPECT_EQ(unshown.Layers().ViewWindow(), nullptr);
    // Declared after the document, so this window is destroyed first when the test ends, the
    // opposite order to the fixture's. It also hides the fixture's member of the same name.
    auto window = std::make_unique<QObject>();
    unshown.AttachWindow(window.get());
    EXPECT_EQ(unshown.Layers().ViewWindow(), window.get());
    EXPECT_EQ(FindLayerSet(window.get()), &unshown.Layers());
}

TEST_F(ImageDocumentTest, MeasurementsCountAsUnsavedOutsideAstronomyAndForFilesOnlyWithALayer) {
    // The first three fields are the conditions set up for a document, the last is the answer
    // expected from it.
    struct Case {
        bool astronomy, fromFile, layer, unsaved;
    };
    // Outside astronomy a new document counts as unsaved even without a layer, while one opened
    // from a file needs a layer. The last case has a layer and a raised flag, and astronomy mode
    // alone turns the answer to false.
    for (const Case c : {Case{false, false, false, true}, Case{false, true, false, false},
                         Case{false, true, true, true}, Case{true, false, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.astronomy << c.fromFile << c.layer);
        const std::unique_ptr<ImageDocument> dMade = NewImageDocument(FrameKind::Image);
        ImageDocument& d = *dMade;
        // Set anew in each round, since the value left by the round before would otherwise carry
        // over.
        MutableAppIdentity().astronomyMode = c.astronomy;
        if (c.fromFile)
            d.MarkOpenedFromFile();
        if (c.layer)
            d.Layers().AddLayer(nullptr);
        // Raised by hand because two of the four cases add no layer; what then differs between the
        // rounds is the three conditions.
        d.SetMeasurementsModified(true);
        EXPECT_EQ(d.HasUnsavedMeasurements(), c.unsaved);
    }
}

TEST_F(ImageDocumentTest, PathNamesTheDocumentAndTheImageThenCountsAsSaved) {
    document.SetUntitledNumber(7);
    // With no path yet the title is the number, padded with zeros to four digits: 7 gives 0007.
    EXPECT_EQ(document.Title(), QStringLiteral("0007"));
    struct Case {
        const char* path;
        const char* title;
        const char* shown;
        bool url;
    };
    // An empty title makes the last part of the path the name, so /data/run/slide 3.tif shows as
    // slide 3.tif. For the address the given title is shown, with a space where the path has %20.
    for (const Case c :
         {Case{"/data/run/slide 3.tif", "", "slide 3.tif", false}, Case{"plain.png", "", "plain.png", false},
          Case{"http://host/pics/my%20cells.png", "my cells.png", "my cells.png", true}}) {
        // Raised again in each round, so that the check below shows SetPath lowering it and not a
        // flag that was down already.
        document.SetImageModified(true);
        document.SetPath(QString::fromUtf8(c.path), QString::fromUtf8(c.title));
        EXPECT_EQ(document.Title(), QString::fromUtf8(c.shown));
        EXPECT_EQ(document.IsUrl(), c.url);
        EXPECT_FALSE(document.ImageModified());
    }
    // Naming the document leaves its untitled number in place.
    EXPECT_EQ(document.UntitledNumber(), 7u);
}

TEST_F(ImageDocumentTest, EachChangeIsSignalledOnceByItsOwnSignal) {
    // The window retitles on name and unsaved-state changes and redraws on picture and layer changes;
    // a repeated value is no change.
    QSignalSpy name(&document, &ImageDocument::nameChanged);
    // One signal serves both flags: the steps below expect it for the image's flag and for the
    // measurements' flag.
    QSignalSpy modified(&document, &ImageDocument::modifiedChanged);
    QSignalSpy image(&document, &ImageDocument::imageChanged);
    QSignalSpy layers(&document, &ImageDocument::layersChanged);
    QSignalSpy repaint(&document, &ImageDocument::layersRepaintRequested);
    QSignalSpy history(&document, &ImageDocument::historyChanged);
    // The six counts stand in the order of the spies above: name, modified, image, layers,
    // repaint, history.
    struct Step {
        const char* what;
        std::function<void(ImageDocument&)> change;
        int names, modifieds, images, layerChanges, repaints, histories;
    };
    // A layer added reports itself at least once and may ask for a repaint.
    constexpr int kSome = -1, kAny = -2;
    // Turns a table entry into a check: kSome wants at least one signal, kAny accepts whatever
    // came, and another number must match exactly.
    const auto expectCount = [](const QSignalSpy& spy, int expected) {
        if (expected == kSome) {
            EXPECT_GT(spy.count(), 0);
        } else if (expected != kAny) {
            EXPECT_EQ(spy.count(), expected);
        }
    };
    // Captured by reference in a step below, so it has to live until the steps have run.
    const PackedDib recorded = PackedDib::Create(4, 4, 24);
    // The steps run in this order on one document, and each count depends on the state left before
    // it. Adding a layer raises the modified signal once because an earlier step marked the
    // measurements saved; naming by a path raises it the first time, when the image was modified,
    // and not the second.
    const Step steps[] = {
        {"image modified", [](ImageDocument& d) { d.SetImageModified(true); }, 0, 1, 0, 0, 0, 0},
        {"again", [](ImageDocument& d) { d.SetImageModified(true); }, 0, 0, 0, 0, 0, 0},
        {"named by a path, so saved", [](ImageDocument& d) { d.SetPath(QStringLiteral("/data/a.tif")); }, 1,
         1, 0, 0, 0, 0},
        {"named again while saved", [](ImageDocument& d) { d.SetPath(QStringLiteral("/data/b.tif")); }, 1, 0,
         0, 0, 0, 0},
        {"measurements modified", [](ImageDocument& d) { d.SetMeasurementsModified(true); }, 0, 1, 0, 0, 0,
         0},
        {"again", [](ImageDocument& d) { d.SetMeasurementsModified(true); }, 0, 0, 0, 0, 0, 0},
        {"measurements saved", [](ImageDocument& d) { d.SetMeasurementsModified(false); }, 0, 1, 0, 0, 0, 0},
        {"untitled number", [](ImageDocument& d) { d.SetUntitledNumber(3); }, 1, 0, 0, 0, 0, 0},
        {"calibration", [](ImageDocument& d) { d.SetCalibration(2e5); }, 0, 0, 0, 0, 0, 0},
        {"new picture", [](ImageDocument& d) { d.SetImage(Picture(5, 5)); }, 0, 0, 1, 0, 0, 0},
        {"pixels written in place", [](ImageDocument& d) { d.PixelsChanged(); }, 0, 0, 1, 0, 0, 0},
        {"layer added", [](ImageDocument& d) { AddCurrentLayer(d); }, 0, 1, 0, kSome, kAny, 0},
        {"selection marks shown", [](ImageDocument& d) { d.Layers().ShowSelectionMarks(true); }, 0, 0, 0, 0,
         1, 0},
        {"state recorded",
         [&recorded](ImageDocument& d) {
             d.History().Push(QStringLiteral("open"), &recorded, HistoryItemKind::ImageSnapshot);
         },
         0, 0, 0, 0, 0, 1},
        {"cleared", [](ImageDocument& d) { d.Clear(); }, 0, 0, 1, 0, 0, 0},
    };
    // The spies are emptied before each step, so a count belongs to that step alone.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        for (QSignalSpy* spy : {&name, &modified, &image, &layers, &repaint, &history})
            spy->clear();
        step.change(document);
        expectCount(name, step.names);
        expectCount(modified, step.modifieds);
        expectCount(image, step.images);
        expectCount(layers, step.layerChanges);
        expectCount(repaint, step.repaints);
        expectCount(history, step.histories);
    }
    EXPECT_EQ(document.Kind(), FrameKind::Image);
    EXPECT_EQ(document.History().Items().size(), 1u) << "clearing the picture keeps the history";
}

TEST_F(ImageDocumentTest, LayersReadThePictureShownAndLetGoOfIt) {
    document.SetImage(Picture(40, 30));
    ASSERT_NE(document.Image(), nullptr);
    // The same pointer, not an equal picture: the layers look at the document's own image, so a
    // replaced or cleared image must be replaced or cleared for them too.
    EXPECT_EQ(document.Layers().image(), document.Image());
    // An empty picture counts as none.
    document.SetImage(std::make_unique<PackedDib>());
    // A pointer to an empty picture was handed over, yet null comes back, so callers have one test
    // for having no picture.
    EXPECT_EQ(document.Image(), nullptr);
    EXPECT_EQ(document.Layers().image(), nullptr);

    // Each value that Clear resets is first moved away from its default; otherwise the checks
    // after it would pass without any reset.
    document.SetImage(Picture(8, 8));
    document.SetCalibration(5e5);
    document.SetImageModified(true);
    document.MarkOpenedFromFile();
    document.FileRecord().FormatId = 3;
    document.Clear();
    EXPECT_EQ(document.Image(), nullptr);
    EXPECT_EQ(document.Layers().image(), nullptr);
    // Zero is the state without a calibration.
    EXPECT_EQ(document.Calibration(), 0);
    EXPECT_FALSE(document.ImageModified() || document.OpenedFromFile());
    EXPECT_EQ(document.FileRecord().FormatId, 3); // the file record stays
}

TEST_F(ImageDocumentTest, MeasurementsTravelAsSerializedLayersAndADamagedSetLeavesNothing) {
    // An untouched document reports zero bytes, which means there is nothing to store.
    EXPECT_EQ(document.MeasurementDataSize(), 0u);
    document.SetCalibration(4e5);
    // Passes the document's calibration on to the layer set, which is what gets serialized; the
    // size below grows because of it.
    document.ShareCalibrationWithLayers();
    EXPECT_DOUBLE_EQ(document.Layers().calibration(), 4e5);
    EXPECT_GT(document.MeasurementDataSize(), 0u); // a calibration alone is worth keeping
    AddCurrentLayer(document);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(document.Layers().Serialize(&bytes));
    // The size reported must be the exact length of the serialized bytes.
    EXPECT_EQ(document.MeasurementDataSize(), bytes.size());

    const std::unique_ptr<ImageDocument> otherMade = NewImageDocument(FrameKind::Image);
    ImageDocument& other = *otherMade;
    // Loaded into a document that shares nothing with the first, so the layer and the calibration
    // found there can have come from the bytes alone.
    ASSERT_TRUE(other.LoadMeasurements(bytes));
    EXPECT_EQ(other.Layers().layers().size(), 1u);
    EXPECT_DOUBLE_EQ(other.Layers().calibration(), 4e5);

    // The first half of a good stream: it starts correctly and ends too early.
    std::vector<std::uint8_t> damaged(bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() / 2));
    EXPECT_FALSE(other.LoadMeasurements(damaged));
    // The set loaded before is gone as well, not kept beside the failure. A size of zero also
    // shows that the calibration went, since a calibration alone would give a size above zero.
    EXPECT_TRUE(other.Layers().layers().empty());
    EXPECT_EQ(other.MeasurementDataSize(), 0u);
}

TEST_F(ImageDocumentTest, ReadsAPictureWithTheLibraryAndKeepsItsRecord) {
    QTemporaryDir dir;
    const cv::Mat picture = GradientPicture(31, 19);
    const QString png = dir.filePath(QStringLiteral("cells.png"));
    ASSERT_TRUE(cv::imwrite(png.toStdString(), picture));
    // The picture comes back in the result, while the format record is written into the document.
    DocumentRead read = ReadImageFileInto(document, png, false);
    ASSERT_TRUE(read.image);
    EXPECT_TRUE(HoldsRowsOf(read.image, picture));
    // The expected format is worked out from the file's extension.
    EXPECT_EQ(document.FileRecord().FormatId, Fotrix_GetExtFmt(std::filesystem::path(png.toStdString())));
    // A plain PNG from OpenCV carries no measurements, so the record's pointer stays null.
    EXPECT_EQ(document.FileRecord().MeasurementData, nullptr);

    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(cv::imencode(".png", picture, bytes));
    // Here the bytes come from memory and the address just names them; no file is written for this
    // read.
    DocumentRead downloaded =
        ReadDownloadedImageInto(document, QStringLiteral("http://host/cells.png"), bytes, false);
    ASSERT_TRUE(downloaded.image);
    EXPECT_TRUE(HoldsRowsOf(downloaded.image, picture));

    // A missing file gives a result without a picture.
    EXPECT_FALSE(ReadImageFileInto(document, dir.filePath(QStringLiteral("gone.png")), false).image);
}

TEST_F(ImageDocumentTest, ReadsTheOwnFormatWithItsVariant) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("own.tft"));
    PackedDib image = PackedDib::Create(24, 16, 24);
    // Runs over the whole stride rather than 24 * 3 bytes, so any padding is set too. Values wrap
    // at 256: byte 60 of row 2 is 302 and is stored as 46.
    for (int y = 0; y < 16; ++y)
        for (std::size_t x = 0; x < image.stride(); ++x)
            image.row(y)[x] = std::uint8_t(x * 5 + std::size_t(y));
    ASSERT_TRUE(WriteTftFile(image, std::filesystem::path(path.toStdString()),
                             TftWriteOptions{.compress = kTftLossless}, nullptr));
    DocumentRead read = ReadImageFileInto(document, path, false);
    ASSERT_TRUE(read.image);
    EXPECT_EQ(read.image.width(), 24);
    // The variant chosen when writing has to be found again in the document after reading.
    EXPECT_EQ(document.FileTftVariant(), kTftLossless);
}

TEST_F(ImageDocumentTest, KeepsASerFileOpenForItsFrames) {
    const QString ser = QStringLiteral(SCOPE_FILES_FIXTURES "/siril_mono16_3frames.ser");
    const SerOpen open = OpenSerInto(document, ser);
    ASSERT_EQ(open.status, SerFile::kOpened);
    EXPECT_EQ(open.frames, 3);
    EXPECT_TRUE(open.first);
    // The document keeps the opened file, so later frames can be taken from it.
    ASSERT_NE(document.Ser(), nullptr);
    EXPECT_EQ(document.Ser()->FrameCount(), 3u);
    // A complete recording gives the user no message.
    EXPECT_TRUE(open.notice.isEmpty());

    const std::unique_ptr<ImageDocument> otherMade = NewImageDocument(FrameKind::Image);
    ImageDocument& other = *otherMade;
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("not-a-video.ser"));
    // OpenCV picks the encoder by the extension, so the picture is written as .png and then
    // renamed. The result has the name of a video and the content of a PNG.
    ASSERT_TRUE(cv::imwrite((png + QStringLiteral(".png")).toStdString(), GradientPicture(4, 4)));
    std::filesystem::rename((png + QStringLiteral(".png")).toStdString(), png.toStdString());
    // Refused for its content, since the name ends in .ser.
    EXPECT_EQ(OpenSerInto(other, png).status, SerFile::kNotSer);
    // A refused file leaves the document without an open recording.
    EXPECT_EQ(other.Ser(), nullptr);
}

// A recording cut short opens with the frames it holds, and the user is told once, on opening.
TEST_F(ImageDocumentTest, SaysWhenARecordingIsCutShort) {
    QTemporaryDir dir;
    // The cut is made on a copy, which leaves the shared fixture whole for the other tests.
    const std::filesystem::path cut = std::filesystem::path(dir.path().toStdString()) / "cut.ser";
    std::filesystem::copy_file(SCOPE_FILES_FIXTURES "/siril_mono16_3frames.ser", cut);
    // One missing byte is enough: the third frame is no longer complete, so two of the three are
    // counted.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 1);
    const SerOpen open = OpenSerInto(document, QString::fromStdString(cut.string()));
    ASSERT_EQ(open.status, SerFile::kOpened);
    EXPECT_EQ(open.frames, 2);
    EXPECT_TRUE(open.first);
    // The same recording uncut opens with an empty notice, so the text comes from the cut.
    EXPECT_FALSE(open.notice.isEmpty());
}

} // namespace
