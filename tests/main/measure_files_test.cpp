// The measurement layers of image windows on the real file roads: embedded layers shown on opening,
// kept byte for byte by Save As (TIFF, TFT, JPEG within its limit), the measurements-modified rules
// and damaged embedded data.

#include "config/app_identity.h"
#include "config/md5.h"
#include "files/document_factory.h"
#include "files/ui/file_command_dialogs.h"
#include "main/scope_app.h"
#include "main/startup_foundation.h"
#include "mainframe/ui/mainframe.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/model/measure_file.h"
#include "measure/model/ui/layer_commands_module.h"
#include "measure/model/user_lists.h"
#include "measure/objects/angle_shape.h"
#include "measure/objects/point_shape.h"
#include "measure/objects/rect_shape.h"
#include "measure/objects/shape_factory.h"
#include "platform/command_ids.h"
#include "platform/message_ids.h"
#include "platform/messages.h"
#include "platform/profile.h"
#include "sdk/imagefile/fotrix.h"
#include "sdk/lngx/lngx.h"
#include "support/main_app_fixture.h"
#include "support/test_support.h"
#include "view/ui/scope_frame.h"
#include "view/ui/scope_view.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using testsupport::Pump;

// Closes a frame without the question about unsaved changes, so cleaning up never adds to
// answers().questions.
constexpr int kCloseWithoutAsking = msg::MSG_CLOSE_FRAME;
constexpr double kCalibration = 2.5e6; // pixels per metre

// The whole stride is filled, padding included. The three channels of a pixel get the same level,
// so the result is grey whatever their order.
PackedDib GreyPicture(int width, int height, std::uint8_t level) {
    PackedDib dib = PackedDib::Create(width, height, 24);
    for (int y = 0; y < height; ++y)
        std::memset(dib.row(y), level, std::size_t(dib.stride()));
    return dib;
}

// The layer takes ownership of the shape; the returned pointer is only borrowed and stays good
// while the layer keeps the shape. Colours are COLORREF values with red in the low byte, so
// 0x0000FF is red and 0xFF0000 is blue.
Rect* AddRect(CLayer& layer, std::uint32_t subtype, RECT bounds, COLORREF colour) {
    auto shape = std::make_unique<Rect>(subtype, bounds);
    // Taken before the move, because the unique_ptr is empty afterwards.
    Rect* raw = shape.get();
    raw->pen = LOGPEN{0, {1, 0}, colour};
    raw->fillFlag = 0;
    raw->labelType = 0;
    layer.AddShape(std::move(shape));
    return raw;
}

// A red line from (20, 20) to (180, 20) and a green rectangle (50, 60)-(150, 120), no labels.
void AddLineAndRect(CLayer& layer) {
    AddRect(layer, kRectLine, {20, 20, 180, 20}, 0x0000FF);
    AddRect(layer, kRectRectangle, {50, 60, 150, 120}, 0x00FF00);
}

// Builds a throwaway set that belongs to no window, lets `fill` draw into its single layer and
// returns the serialized bytes, ready to be embedded in a picture file.
std::vector<std::uint8_t> LayersImage(double calibration, const std::function<void(CLayer&)>& fill) {
    // Declared before the set, so it is destroyed after it and still in force while the set is
    // torn down.
    MeasureEventMute quiet;
    LayerSet set(nullptr, {});
    set.SetCalibration(calibration);
    fill(*set.AddLayer(nullptr));
    std::vector<std::uint8_t> image;
    EXPECT_TRUE(set.Serialize(&image));
    return image;
}

std::vector<std::uint8_t> Serialized(const LayerSet& set) {
    std::vector<std::uint8_t> image;
    EXPECT_TRUE(set.Serialize(&image));
    return image;
}

// Fills a layer so that the whole set serializes to exactly `target` bytes: lines, then two groups
// whose names (and for an odd remainder a one-character type) take up the rest.
void FillToSize(LayerSet& set, std::uint32_t target) {
    // The lines bring the size to within 500 bytes of the target, and the groups below make up the
    // exact difference. The target must lie well above the size of a set with one line, because
    // the arithmetic on the remainder is unsigned and would wrap around.
    CLayer* layer = set.AddLayer(nullptr);
    Rect* first = AddRect(*layer, kRectLine, {10, 10, 60, 40}, 0x0000FF);
    for (int i = 1; set.GetSerializedSize() + 500 < target; ++i)
        AddRect(*layer, kRectLine, {10 + i % 50, 10, 60 + i % 50, 40}, 0x0000FF);
    // An odd remainder goes into a one-character group type (every object record has an even size);
    // the user lists must know that type for it to be read back.
    if (!FindObjectType(MeasureLists(), "g"))
        MeasureLists().objectTypes.push_back({"g", QStringLiteral("padding"), {}});
    // At most 500 after the loop. The two groups cost 20 bytes together, each name character 2 and
    // the type character 1. A remainder of 301 gives odd = 1 and units = 140, and 20 + 280 + 1 is
    // 301 again.
    const std::uint32_t rest = target - set.GetSerializedSize();
    const std::uint32_t odd = rest % 2;
    const std::uint32_t units = (rest - 20 - odd) / 2; // two groups of one member each
    bool firstGroup = true;
    // Splits the characters so that the first name gets no more than 255. With 140 units the names
    // have 140 and 0 characters; the empty second group is still added, because its fixed bytes
    // are part of the 20.
    for (const std::uint32_t n : {std::min(units, 255u), units - std::min(units, 255u)}) {
        ShapeGroup group;
        group.name = QString(int(n), QLatin1Char('n'));
        // Both groups refer to the first line, which the layer owns, so no further shape changes
        // the size.
        group.members = {first};
        // Only one group may carry the type character, or the total would come out one byte too
        // large.
        if (firstGroup && odd)
            group.typeGuid = "g";
        firstGroup = false;
        layer->groups().push_back(group);
    }
    // The tests at the JPEG limit depend on the exact byte, so a wrong sum is reported here and
    // not as a puzzling failure after saving.
    ASSERT_EQ(set.GetSerializedSize(), target);
}

// Runs the application with its dialogs answered by the test. Messages from the layer code collect
// in errors_, tftVariant_ selects how the next TFT is written, and the files live in a temporary
// folder of their own.
class MeasureFilesTest : public MainAppFixture {
protected:
    MeasureFilesTest() : MainAppFixture("ScopeMeasureFileTest") {}

    // The order matters: the hooks are saved before the start replaces them, and the test's own
    // answers go in after it, or the start would overwrite them.
    void SetUp() override {
        Configure();
        // Reads tftVariant_ at the time of each save, so a test can change the variant between two
        // saves.
        answers().saveAsOptions = [this](ImageFileInfo& record) {
            record.TftCompress = tftVariant_;
            record.TftCompressRatio = 90;
        };
        savedHooks_ = LayerHooks();
        ASSERT_TRUE(StartApplication());
        // Start-up installs the message boxes; the test answers instead.
        LayerHooks().showError = [this](const char* key) { errors_.push_back(key); };
        // Yes-or-no questions from the layer code get the answer no, so no message box can stop
        // the run.
        LayerHooks().askYesNo = [](const char*) { return false; };
    }
    // The base shuts the application down first, while the test's hooks still answer. They must
    // then be replaced, because showError holds a pointer to this fixture and would outlive it.
    void TearDown() override {
        MainAppFixture::TearDown();
        LayerHooks() = savedHooks_;
    }
    void CloseWindows() override { CloseAll(); }

    // The message closes a frame even with unsaved measurements, and Pump() then works off what
    // the closing left in the queue.
    void CloseAll() {
        for (CScopeFrame* f : Frames())
            SendScopeMessage(f, kCloseWithoutAsking, 0, 0);
        Pump();
    }
    // Opened at a size the tests' window coordinates fit.
    CScopeView* OpenOne(const QString& path) {
        // A null result is passed on unchanged; callers check it before using the view.
        CScopeView* view = MainAppFixture::OpenOne(path);
        if (view) {
            // The frame just opened is the last one. Pump() lets the new size take effect before a
            // test reads viewport coordinates.
            Frames().back()->resize(640, 520);
            Pump();
        }
        return view;
    }
    // Closes every window and opens the file again in a new one.
    CScopeView* Reopen(const QString& path) {
        // With the old window gone, what the new one shows can only come from the file. View
        // pointers obtained earlier are dead after this, so callers continue with the returned
        // one.
        CloseAll();
        return OpenOne(path);
    }
    // The layers are taken by value because the record wants a pointer to writable data. The
    // record only borrows the bytes, and the parameter lives until the save is done. An empty
    // vector writes a file without measurement data.
    QString WriteWithLayers(const QString& name, const PackedDib& picture, std::vector<std::uint8_t> layers) {
        const QString path = dir_.filePath(name);
        ImageFileInfo info{};
        info.MeasurementData = layers.empty() ? nullptr : layers.data();
        info.MeasurementDataLength = std::uint32_t(layers.size());
        EXPECT_TRUE(Fotrix_Save(std::filesystem::path(path.toStdString()), picture, &info));
        return path;
    }
    QString SaveAs(CScopeView* view, const QString& name) {
        // The command acts on the active window, so the view's frame is made active first. The
        // path and the TFT options are then supplied by answers() in place of the dialog.
        main().mdiArea()->setActiveSubWindow(view->Frame());
        answers().saveAsPath = dir_.filePath(name);
        Run(cmd::ID_FILE_SAVE_AS);
        return answers().saveAsPath;
    }

    QTemporaryDir dir_;
    LayerSetHooks savedHooks_;
    std::vector<std::string> errors_;
    int tftVariant_ = 0;
};

// Whether the colour is painted within one pixel of a client point.
bool PaintedNear(const QImage& shot, QPoint p, QRgb colour) {
    // Looks at the 3 x 3 pixels around the point, so a line shifted by one pixel through rounding
    // still counts. Positions outside the shot are skipped before they are read, and the alpha
    // byte is masked out of the comparison.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (shot.valid(p + QPoint(dx, dy)) &&
                (shot.pixel(p + QPoint(dx, dy)) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

TEST_F(MeasureFilesTest, OpeningATiffWithEmbeddedLayersShowsTheShapesOverThePicture) {
    const QString tiff = WriteWithLayers(QStringLiteral("layers.tif"), GreyPicture(200, 150, 40),
                                         LayersImage(kCalibration, AddLineAndRect));
    CScopeView* view = OpenOne(tiff);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->Document().Image(), nullptr);
    EXPECT_EQ(view->Document().Layers().CountShapes(), 2);
    EXPECT_DOUBLE_EQ(view->Document().Calibration(), kCalibration);
    EXPECT_DOUBLE_EQ(view->Document().Layers().calibration(), kCalibration);
    // Opening the window must also make its layer set the one the measurement commands work on.
    EXPECT_EQ(ActiveLayerSet(), &view->Document().Layers());
    EXPECT_TRUE(errors_.empty());
    EXPECT_FALSE(view->Document().HasUnsavedMeasurements()); // just read, nothing changed
    EXPECT_EQ(view->Frame()->windowTitle(), QStringLiteral("layers.tif"));

    // At 1:1 one picture pixel is one viewport pixel, so picture coordinates only need the origin
    // added.
    view->Zooming().SetZoom(1, 1);
    Pump();
    const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Where the picture's pixel (0, 0) lies in the viewport, after centring and scrolling.
    const QPoint origin = view->GetImageRect().topLeft() - view->ScrollPosition();
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), grey = qRgb(40, 40, 40);
    // Three points along the line, which runs from x = 20 to 180 at y = 20.
    for (QPoint p : {QPoint(30, 20), QPoint(100, 20), QPoint(170, 20)})
        EXPECT_TRUE(PaintedNear(shot, origin + p, red)) << p.x() << "," << p.y();
    // One point each on the top (y = 60), right (x = 150) and bottom (y = 120) edge of the
    // rectangle.
    for (QPoint p : {QPoint(100, 60), QPoint(150, 90), QPoint(100, 120)})
        EXPECT_TRUE(PaintedNear(shot, origin + p, green)) << p.x() << "," << p.y();
    // Inside the rectangle and away from the shapes the picture shows through.
    EXPECT_EQ(shot.pixel(origin + QPoint(100, 90)), grey);
    EXPECT_EQ(shot.pixel(origin + QPoint(100, 40)), grey);

    // At half size the shapes follow the zoom.
    view->Zooming().SetZoom(1, 2);
    Pump();
    const QImage half = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Worked out anew, because the zoom changes the picture's place in the viewport.
    const QPoint o2 = view->GetImageRect().topLeft() - view->ScrollPosition();
    // Half of (100, 20) on the line; the next check uses (75, 45), half of (150, 90) on the
    // rectangle's right edge.
    EXPECT_TRUE(PaintedNear(half, o2 + QPoint(50, 10), red));
    EXPECT_TRUE(PaintedNear(half, o2 + QPoint(75, 45), green));
}

TEST_F(MeasureFilesTest, SaveAsTiffAndEachTftVariantKeepsShapesAndCalibrationByteForByte) {
    const QString tiff = WriteWithLayers(QStringLiteral("source.tif"), GreyPicture(64, 48, 90),
                                         LayersImage(kCalibration, AddLineAndRect));
    CScopeView* view = OpenOne(tiff);
    ASSERT_NE(view, nullptr);
    // The reference is what the opened window itself serializes to, so each later comparison
    // covers both writing and reading back.
    const std::vector<std::uint8_t> before = Serialized(view->Document().Layers());
    ASSERT_GT(before.size(), 36u);

    struct Case {
        const char* name;
        int tftVariant;
    };
    for (const Case& c :
         {Case{"copy.tif", 0}, Case{"plain.tft", 0}, Case{"lossless.tft", 1}, Case{"jpeg.tft", 2}}) {
        SCOPED_TRACE(c.name);
        // Must be set before SaveAs(), because the options callback reads it during the save.
        tftVariant_ = c.tftVariant;
        const QString path = SaveAs(view, QString::fromLatin1(c.name));
        EXPECT_EQ(view->Document().Path(), path);
        EXPECT_TRUE(answers().warnings.empty());
        // The next format is saved from the file just written, so the layers pass through the four
        // files in a row and the last comparison still asks for the first bytes.
        view = Reopen(path);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(Serialized(view->Document().Layers()), before);
        EXPECT_DOUBLE_EQ(view->Document().Calibration(), kCalibration);
        EXPECT_FALSE(view->Document().HasUnsavedMeasurements());
    }
    EXPECT_TRUE(errors_.empty());
}

TEST_F(MeasureFilesTest, JpegKeeps65000BytesOfLayersButNot65001) {
    AppProfile().WriteInt(QStringLiteral("Settings"), QStringLiteral("RemindSaveNotSft"), 0);
    // The last size that fits and the first that does not. As neighbours they differ in parity, so
    // one of them needs the one-character group type in FillToSize().
    for (const std::uint32_t size : {65000u, 65001u}) {
        SCOPED_TRACE(size);
        // Written afresh without layers in each round, so FillToSize() starts from an empty set.
        const QString source = WriteWithLayers(QStringLiteral("big.png"), GreyPicture(64, 48, 120), {});
        CScopeView* view = Reopen(source);
        ASSERT_NE(view, nullptr);
        FillToSize(view->Document().Layers(), size);
        ASSERT_EQ(view->Document().MeasurementDataSize(), size);
        EXPECT_TRUE(view->Document().HasUnsavedMeasurements());
        EXPECT_TRUE(view->Frame()->windowTitle().endsWith(QLatin1Char('*')));
        // Kept before the save, since the window is closed before the comparison.
        const std::vector<std::uint8_t> layers = Serialized(view->Document().Layers());

        const QString jpeg = SaveAs(view, QStringLiteral("big%1.jpg").arg(size));
        const bool kept = size <= 65000;
        // Written either way; the measurements stay unsaved when the file could not take them.
        EXPECT_EQ(view->Document().Path(), jpeg);
        EXPECT_EQ(view->Document().HasUnsavedMeasurements(), !kept);
        view = Reopen(jpeg);
        ASSERT_NE(view, nullptr);
        if (kept)
            EXPECT_EQ(Serialized(view->Document().Layers()), layers);
        else
            EXPECT_TRUE(view->Document().Layers().layers().empty());

        // The same layers always fit in a PNG.
        const QString png =
            WriteWithLayers(QStringLiteral("fits%1.png").arg(size), GreyPicture(8, 8, 1), layers);
        view = Reopen(png);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(Serialized(view->Document().Layers()), layers);
    }
    EXPECT_TRUE(errors_.empty());
}

// A picture whose stored measurements are damaged opens; the user reads once, with the file's name,
// that the measurements were dropped (not "The file could not be read.").
TEST_F(MeasureFilesTest, DamagedEmbeddedLayersOpenThePictureAndSayTheMeasurementsWereDropped) {
    std::vector<std::uint8_t> good = LayersImage(kCalibration, AddLineAndRect);
    std::vector<std::uint8_t> flipped = good;
    // The digest covers the bytes from 32 on (see Reseal), so one flipped bit at 60 makes it
    // disagree with the stored one.
    flipped[60] ^= 0x40; // inside the checked body
    // The start is intact, but the body ends before the length and the digest say it does.
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 80);
    // Forty equal bytes that do not begin like stored layers at all.
    std::vector<std::uint8_t> notLayers(40, 0x5A);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    for (const Case& c :
         {Case{"flipped.tif", flipped}, Case{"truncated.png", truncated}, Case{"foreign.tif", notLayers}}) {
        SCOPED_TRACE(c.name);
        // Both lists are emptied in each round, because exactly one message is expected for each
        // file.
        errors_.clear();
        answers().informs.clear();
        const QString path = WriteWithLayers(QString::fromLatin1(c.name), GreyPicture(32, 24, 70), c.bytes);
        CScopeView* view = Reopen(path);
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->Document().Image(), nullptr);
        EXPECT_TRUE(view->Document().Layers().layers().empty());
        EXPECT_EQ(view->Document().Layers().CountShapes(), 0);
        // The calibration is stored in the same damaged block, so it is lost together with the
        // shapes.
        EXPECT_DOUBLE_EQ(view->Document().Calibration(), 0);
        // An empty set without a calibration counts as no data, so saving the picture again has
        // nothing to embed.
        EXPECT_EQ(view->Document().MeasurementDataSize(), 0u);
        // The notice goes through informs and not through the layer code's showError.
        // errors_.front() is evaluated only when the check fails, so an empty list does no harm.
        EXPECT_TRUE(errors_.empty()) << errors_.front();
        ASSERT_EQ(answers().informs.size(), 1u);
        EXPECT_TRUE(answers().informs[0].contains(lngx_string("ids_measurementsdropped")))
            << answers().informs[0].toStdString();
        EXPECT_TRUE(answers().informs[0].contains(path)) << answers().informs[0].toStdString();
        EXPECT_TRUE(answers().warnings.empty());
        view->viewport()->grab(); // paints without the damaged layers
    }
}

TEST_F(MeasureFilesTest, SaveWritesAddedLayersAndClearsTheModifiedSign) {
    const QString tiff = WriteWithLayers(QStringLiteral("plain.tif"), GreyPicture(40, 30, 10), {});
    CScopeView* view = OpenOne(tiff);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Document().MeasurementDataSize(), 0u);

    // Opened from a file: a modified flag without any layer does not count.
    view->Document().SetMeasurementsModified(true);
    EXPECT_FALSE(view->Document().HasUnsavedMeasurements());
    EXPECT_EQ(view->Frame()->windowTitle(), QStringLiteral("plain.tif"));

    // Adding a layer is enough to turn the modified flag into unsaved measurements and to put the
    // star in the title.
    AddLineAndRect(*view->Document().Layers().AddLayer(nullptr));
    EXPECT_TRUE(view->Document().HasUnsavedMeasurements());
    EXPECT_EQ(view->Frame()->windowTitle(), QStringLiteral("plain.tif*"));
    EXPECT_EQ(view->Frame()->LayerCount(), 1); // what the main window's close checks read
    const std::vector<std::uint8_t> layers = Serialized(view->Document().Layers());

    // Save writes to the path the window already has; the count at the end shows that it asked
    // nothing.
    Run(cmd::ID_FILE_SAVE);
    EXPECT_FALSE(view->Document().HasUnsavedMeasurements());
    EXPECT_EQ(view->Frame()->windowTitle(), QStringLiteral("plain.tif"));
    view = Reopen(tiff);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Serialized(view->Document().Layers()), layers);
    EXPECT_EQ(answers().questions, 0);
}

TEST_F(MeasureFilesTest, ClosingAsksOnlyWhenTheMeasurementsCount) {
    const QString tiff = WriteWithLayers(QStringLiteral("ask.tif"), GreyPicture(40, 30, 10), {});
    CScopeView* view = OpenOne(tiff);
    ASSERT_NE(view, nullptr);
    view->Document().SetMeasurementsModified(true); // no layer: nothing to ask about
    // close() is used instead of the helper's message, because it takes the road on which the user
    // is asked.
    view->Frame()->close();
    Pump();
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(answers().questions, 0);

    view = OpenOne(tiff);
    ASSERT_NE(view, nullptr);
    // No explicit modified flag is needed here: adding the layer sets it.
    view->Document().Layers().AddLayer(nullptr); // an empty layer counts
    view->Frame()->close();
    Pump();
    EXPECT_EQ(answers().questions, 1);
    // The window left open here is closed by the fixture's CloseWindows(), which does not ask.
    EXPECT_EQ(Frames().size(), 1u); // Cancel keeps the window
}

// Quick Save decides by the real size of the layers: a BMP file keeps no measurements.
TEST_F(MeasureFilesTest, QuickSaveOfABmpWithObjectsIsRefusedAndWithACalibrationMakesACopy) {
    const QString folder = dir_.filePath(QStringLiteral("quick"));
    // The folder is only named here and not created, so the first check must also accept that it
    // does not exist.
    AppProfile().WriteString(QStringLiteral("QuickSave"), QStringLiteral("Path"), folder);
    const QString bmp = WriteWithLayers(QStringLiteral("pic.bmp"), GreyPicture(20, 10, 33), {});
    CScopeView* view = OpenOne(bmp);
    ASSERT_NE(view, nullptr);
    AddLineAndRect(*view->Document().Layers().AddLayer(nullptr));
    Run(cmd::ID_FILE_QUICK_SAVE);
    // Holds when the folder is missing as well as when it is empty; either way the refused command
    // has written no file.
    EXPECT_FALSE(QDir(folder).exists() && !QDir(folder).entryList(QDir::Files).isEmpty());

    // The BMP holds no layers, so reopening it drops the objects and leaves a window in which only
    // a calibration is set.
    view = Reopen(bmp);
    ASSERT_NE(view, nullptr);
    view->SetImageCalibration(kCalibration);
    view->SetImageModified();
    Run(cmd::ID_FILE_QUICK_SAVE);
    // The command chooses the copy's name, so the test finds it by listing the folder.
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(view->Document().Path(), bmp); // a copy: the window keeps its own file
    view = Reopen(QDir(folder).filePath(files[0]));
    ASSERT_NE(view, nullptr);
    EXPECT_DOUBLE_EQ(view->Document().Calibration(), kCalibration);
}

// One object of each kind built so far, with labels, in a window; the picture goes into the build
// folder for a look.
void AddOneOfEachKind(CLayer& layer) {
    // Returns the shape so that arrows can be set in the same statement. The line gets a width of
    // 2, and the label type differs from shape to shape.
    auto rect = [&](std::uint32_t sub, RECT r, COLORREF c, std::uint8_t labelType) {
        Rect* s = AddRect(layer, sub, r, c);
        s->pen.lopnWidth.x = 2;
        s->labelType = labelType;
        return s;
    };
    rect(kRectRectangle, {30, 40, 150, 110}, 0x0000FF, 10);
    rect(kRectEllipse, {190, 30, 320, 120}, 0x008000, 5);
    rect(kRectLine, {30, 160, 150, 200}, 0xFF0000, 3)->startArrow = 1;
    // Both ends share x = 190; the horizontal line below shares y = 170 in the same way.
    rect(kRectVLine, {190, 150, 190, 230}, 0x800080, 3)->endArrow = 5;
    rect(kRectHLine, {220, 170, 330, 170}, 0x008080, 3)->endArrow = 3;
    rect(kRectArrow, {350, 40, 430, 100}, 0x000000, 11);
    Rect* three = rect(kRectLine3P, {40, 290, 160, 320}, 0x0080FF, 3);
    three->startArrow = three->endArrow = 2;
    // The bounds supply the two ends, and the third point is added through the editing interface.
    three->Editing().AddPoint({90, 260}, 0);
    auto point = std::make_unique<Point>(POINT{360, 270});
    point->pen = LOGPEN{0, {1, 0}, 0xFF00FF};
    point->size = 8;
    point->labelType = 1;
    layer.AddShape(std::move(point));
    auto a3 = std::make_unique<Angle>(false, POINT{230, 260});
    // The constructor sets one point, TrackPoint() the second and AddPoint() the third. The angle
    // built with `true` below takes one more AddPoint(), four points in all.
    a3->Editing().TrackPoint({270, 330}, 0);
    a3->Editing().AddPoint({200, 340}, 0);
    a3->pen = LOGPEN{0, {2, 0}, 0x404040};
    a3->labelType = 8;
    layer.AddShape(std::move(a3));
    auto a4 = std::make_unique<Angle>(true, POINT{360, 150});
    a4->Editing().TrackPoint({390, 170}, 0);
    a4->Editing().AddPoint({420, 150}, 0);
    a4->Editing().AddPoint({415, 200}, 0);
    a4->pen = LOGPEN{0, {1, 0}, 0x0000A0};
    a4->arrow = 2;
    a4->labelType = 8;
    layer.AddShape(std::move(a4));
}

TEST_F(MeasureFilesTest, EveryObjectKindOpensFromAFileAndIsDrawnInItsWindow) {
    const QString tiff = WriteWithLayers(QStringLiteral("kinds.tif"), GreyPicture(460, 360, 235),
                                         LayersImage(kCalibration, AddOneOfEachKind));
    CScopeView* view = OpenOne(tiff);
    ASSERT_NE(view, nullptr);
    view->Frame()->resize(560, 480);
    view->Zooming().SetZoom(1, 1);
    Pump();
    // Seven shapes of class Rect, one point and two angles.
    EXPECT_EQ(view->Document().Layers().CountShapes(), 10);
    const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Inside the temporary folder, so it disappears with the fixture.
    const QString path = dir_.filePath(QStringLiteral("measure_view_objects.png")); // no leftover
    ASSERT_TRUE(shot.save(path));
    const QPoint origin = view->GetImageRect().topLeft() - view->ScrollPosition();
    // The point lies at (360, 270) with size 8, so (360, 266) is the upper end of its vertical
    // arm.
    EXPECT_TRUE(PaintedNear(shot, origin + QPoint(360, 266), qRgb(255, 0, 255))); // the point's arm
    EXPECT_TRUE(PaintedNear(shot, origin + QPoint(90, 40), qRgb(255, 0, 0)));     // rectangle's top
    EXPECT_TRUE(errors_.empty());
}

// With measurements set not to travel, they are burned into the saved picture and only the
// calibration goes into the file.
TEST_F(MeasureFilesTest, WithoutCaptureWithMeasurementTheObjectsAreBurnedInAndTheCalibrationKept) {
    // Turned off before saving, since this is what makes the save draw the objects into the pixels
    // instead of storing them.
    AppProfile().WriteInt(QStringLiteral("Settings"), QStringLiteral("CaptureWithMeasurement"), 0);
    AppProfile().WriteInt(QStringLiteral("ExportOptions"), QStringLiteral("ShowDlg"), 0);
    const QString tiff = WriteWithLayers(QStringLiteral("burn.tif"), GreyPicture(200, 150, 40), {});
    CScopeView* view = OpenOne(tiff);
    ASSERT_NE(view, nullptr);
    view->SetImageCalibration(kCalibration);
    AddLineAndRect(*view->Document().Layers().AddLayer(nullptr));
    view->Zooming().SetZoom(1, 2); // the burn-in draws at the picture's own scale whatever the view shows
    // Kept to show that burning in works on the saved picture only and leaves the window's layers
    // alone.
    const std::vector<std::uint8_t> shown = Serialized(view->Document().Layers());

    const QString out = SaveAs(view, QStringLiteral("burned.tif"));
    EXPECT_FALSE(view->Document().HasUnsavedMeasurements());
    EXPECT_EQ(Serialized(view->Document().Layers()), shown); // the window keeps its objects
    EXPECT_EQ(view->Document().Layers().selection().r2, 2);

    view = Reopen(out);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->Document().Layers().layers().empty());
    EXPECT_DOUBLE_EQ(view->Document().Calibration(), kCalibration);
    const PackedDib& pixels = *view->Document().Image();
    auto bgr = [&](int x, int y) {
        // topRow() counts rows from the top, as the shapes' coordinates do. A 24-bit pixel holds
        // blue, green and red in that order, so red is p[2].
        const std::uint8_t* p = pixels.topRow(y) + 3 * x;
        return qRgb(p[2], p[1], p[0]);
    };
    // Read straight from the file's pixels, where no view scaling comes in between, so the exact
    // pixel is checked and not its neighbours.
    EXPECT_EQ(bgr(100, 20), qRgb(255, 0, 0)); // the line
    EXPECT_EQ(bgr(100, 60), qRgb(0, 255, 0)); // the rectangle's top edge
    EXPECT_EQ(bgr(100, 90), qRgb(40, 40, 40));
}

// The change of the current layer reaches the view through the application's measurement callback.
TEST_F(MeasureFilesTest, MakingALayerCurrentEndsImageSelectionAndNoLayerEndsMeasuring) {
    CScopeView* view = OpenOne(WriteWithLayers(QStringLiteral("modes.tif"), GreyPicture(40, 30, 10), {}));
    ASSERT_NE(view, nullptr);
    view->OnCommand(cmd::ID_MODE_RECT_SELECT);
    // Gives the view a selection first, so that its disappearance below means something.
    view->OnCommand(cmd::ID_EDIT_SELECT_ALL);
    ASSERT_TRUE(view->Flags() & ViewFlags::Selection);
    // The new layer becomes the current one, and the callback must switch the view to tracking and
    // end the image selection.
    view->Document().Layers().AddLayer(nullptr);
    EXPECT_EQ(view->Mode(), ViewMode::Track);
    EXPECT_FALSE(view->Flags() & ViewFlags::Selection);
    // The default mode is shared by the views to come, so the selection mode chosen above must not
    // carry over into later tests.
    SetDefaultViewMode(ViewMode::Track);
}

// The view's flag rules without a file road.
TEST(ViewMeasurementFlags, CountOnlyWhilePresentAndNeverInAstronomyMode) {
    // The view has no main window and no file behind it, so only the document's own rules are
    // tested.
    CScopeView view(nullptr, NewImageDocument(FrameKind::Image));
    view.AttachImage(std::make_unique<PackedDib>(GreyPicture(8, 8, 0)));
    EXPECT_FALSE(view.Document().HasUnsavedMeasurements());
    EXPECT_EQ(view.Document().MeasurementDataSize(), 0u);
    view.Document().SetMeasurementsModified(true);
    EXPECT_TRUE(view.Document().HasUnsavedMeasurements()); // an untitled image counts without layers
    // Once the document counts as opened from a file, the modified flag needs a layer behind it;
    // the same flag that counted two lines above no longer does.
    view.Document().MarkOpenedFromFile();
    EXPECT_FALSE(view.Document().HasUnsavedMeasurements());
    view.Document().Layers().AddLayer(nullptr);
    EXPECT_TRUE(view.Document().HasUnsavedMeasurements());
    EXPECT_EQ(view.Document().MeasurementDataSize(), view.Document().Layers().GetSerializedSize());
    // The identity is shared by the whole process and is set back at once, or later tests would
    // run in astronomy mode.
    MutableAppIdentity().astronomyMode = true;
    EXPECT_FALSE(view.Document().HasUnsavedMeasurements());
    MutableAppIdentity().astronomyMode = false;
    // The layer is still there, so clearing the flag alone has to be enough.
    view.Document().SetMeasurementsModified(false);
    EXPECT_FALSE(view.Document().HasUnsavedMeasurements());

    // A calibration alone is measurement data too.
    CScopeView calibrated(nullptr, NewImageDocument(FrameKind::Image));
    // The calibration passed while attaching must reach the layer set, since the set is what gets
    // serialized.
    calibrated.AttachImage(std::make_unique<PackedDib>(GreyPicture(8, 8, 0)), {}, 0, 0, false, kCalibration);
    EXPECT_DOUBLE_EQ(calibrated.Document().Layers().calibration(), kCalibration);
    EXPECT_EQ(calibrated.Document().MeasurementDataSize(),
              calibrated.Document().Layers().GetSerializedSize());
    EXPECT_GT(calibrated.Document().MeasurementDataSize(), 0u);
}

} // namespace

namespace {

// A damaged measurement file: the bytes of a good one changed by `spoil`.
struct DamagedFile {
    const char* name;
    // Gets its own copy of the good bytes and may change their length as well as their content.
    std::function<void(std::vector<std::uint8_t>&)> spoil;
};

// Makes the digest fit again after a change: MD5 over the bytes from 32 to the end, stored in
// bytes 16 to 31. Without it a changed field would be refused for its digest and its own check
// would never be reached. Call it after the last change, on a buffer of at least 32 bytes.
void Reseal(std::vector<std::uint8_t>& bytes) {
    const MD5Digest d = MD5Of(std::span(bytes).subspan(32));
    std::copy(d.begin(), d.end(), bytes.begin() + 16);
}

// Copies the bytes because the offset need not be aligned for an int. The caller must make sure
// that four bytes exist at `at`.
void PutI32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

} // namespace

// Layer > Import... of a file it refuses says so and leaves the window's objects as they were.
TEST_F(MeasureFilesTest, ARefusedImportLeavesTheObjectsAsTheyWere) {
    const QString tiff = WriteWithLayers(QStringLiteral("kept.tif"), GreyPicture(200, 150, 40),
                                         LayersImage(kCalibration, AddLineAndRect));
    CScopeView* view = OpenOne(tiff);
    ASSERT_NE(view, nullptr);
    // The reference stays valid through the test, because the window is not closed before the end.
    LayerSet& layers = view->Document().Layers();
    ASSERT_EQ(layers.CountShapes(), 2);
    const std::vector<std::uint8_t> before = Serialized(layers);
    // The good file: three objects in two layers, so a partly read file would show.
    std::size_t secondKind = 0; // where the second layer's object record keeps its kind
    const std::vector<std::uint8_t> good = [&secondKind] {
        MeasureEventMute quiet;
        LayerSet set(nullptr, {});
        AddLineAndRect(*set.AddLayer(nullptr));
        AddRect(*set.AddLayer(nullptr), kRectLine, {1, 1, 9, 9}, 0xFF0000);
        // Behind the set's head, the first layer, the second's head (count, visible, name) and the
        // record's size.
        secondKind = kMeasureImageHeaderSize + 20 + set.layers()[0]->GetSerializedSize() + 136 + 4;
        return Serialized(set);
    }();
    // Behind the header and the 20 bytes of the set's head, where the first layer begins with its
    // object count.
    const std::size_t layerStart = kMeasureImageHeaderSize + 20;
    // Entries that call Reseal carry a valid digest, so the changed field itself has to cause the
    // refusal. The others leave the size, the tag or the digest inconsistent.
    const std::vector<DamagedFile> damaged = {
        {"empty", [](auto& b) { b.clear(); }},
        {"header only", [](auto& b) { b.resize(kMeasureImageHeaderSize); }},
        {"cut in the second layer", [](auto& b) { b.resize(b.size() - 10); }},
        {"unknown tag", [](auto& b) { b[3] ^= 0x40; }},
        {"digest broken", [](auto& b) { b[b.size() - 1] ^= 0x01; }},
        {"length past the end", [](auto& b) { PutI32(b, 32, std::int32_t(b.size() + 100)); }},
        {"layer count lies",
         [](auto& b) {
             // The set's layer count lies at 36. A reader that trusted it would try to read about
             // a billion layers from a file that holds two.
             PutI32(b, 36, 1 << 30);
             Reseal(b);
         }},
        {"current layer below -1",
         [](auto& b) {
             // The index of the current layer lies at 40, and -2 is the first value below the
             // permitted range.
             PutI32(b, 40, -2);
             Reseal(b);
         }},
        {"object count lies",
         [layerStart](auto& b) {
             PutI32(b, layerStart, 1 << 20);
             Reseal(b);
         }},
        {"second layer's object of an unknown kind",
         [secondKind](auto& b) {
             // The first layer is sound and is read before the fault shows, so a reader that
             // changed the window as it went along would be caught here.
             PutI32(b, secondKind, 0x7FFF);
             Reseal(b);
         }},
        {"one layer too many",
         [](auto& b) {
             // The file holds two layers, so the third would have to be read from beyond its end.
             PutI32(b, 36, 3);
             Reseal(b);
         }},
    };
    // The module is found through an interface it registers, and the cast gives access to its
    // askImportPath callback.
    auto* module = dynamic_cast<LayerCommandsModule*>(ActiveModuleHost()->Find<RenderMeasurementImage>());
    ASSERT_NE(module, nullptr);
    for (const DamagedFile& file : damaged) {
        // A fresh copy for each entry, so one kind of damage does not carry over to the next.
        std::vector<std::uint8_t> bytes = good;
        file.spoil(bytes);
        const QString path = dir_.filePath(QStringLiteral("damaged.msm"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        // Closed before the command runs, so that the bytes are on disk when the import opens the
        // file.
        out.close();
        module->askImportPath = [path] { return path; };
        errors_.clear();
        Run(cmd::ID_LAYER_IMPORT);
        EXPECT_FALSE(errors_.empty()) << file.name << ": the refusal is said";
        // The whole serialized set is compared, so a change to a calibration or a layer name would
        // show as well as a lost shape.
        EXPECT_EQ(Serialized(layers), before) << file.name;
        EXPECT_EQ(ActiveLayerSet(), &layers) << file.name;
    }
    // The same command takes the good file whole.
    const QString path = dir_.filePath(QStringLiteral("good.msm"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(good.data()), qint64(good.size()));
    out.close();
    module->askImportPath = [path] { return path; };
    Run(cmd::ID_LAYER_IMPORT);
    // The import replaces the window's layers: three shapes are expected, not 2 + 3 = 5.
    EXPECT_EQ(layers.CountShapes(), 3);
    EXPECT_EQ(layers.layers().size(), 2u);
    // Removes the test's callback, so the module no longer answers with this path.
    module->askImportPath = {};
}
