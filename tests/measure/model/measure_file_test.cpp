/*
 * Turns a LayerSet into its binary image and back, through memory, files, devices and the import
 * and export commands. An image begins with a 16-byte tag for the version, then the MD5 of
 * everything from offset 32, then the body. Tests that alter the body either leave the digest
 * stale, so the digest check refuses the image, or call Reseal, so the reader gets past it and
 * meets the altered value. Round trips compare whole images, which also covers fields that no
 * assertion names.
 */
#include "config/md5.h"
#include "measure/model/layer_file_commands.h"
#include "measure/model/layer_set.h"
#include "measure/model/measure_events.h"
#include "measure/model/measure_file.h"
#include "measure/model/user_lists.h"
#include "measure/objects/angle_shape.h"
#include "measure/objects/circle_shape.h"
#include "measure/objects/line2_shape.h"
#include "measure/objects/object_kind.h"
#include "measure/objects/point_shape.h"
#include "measure/objects/poly_shape.h"
#include "measure/objects/rect_shape.h"
#include "measure/objects/scalebar_shape.h"
#include "measure/objects/shape_factory.h"
#include "measure/objects/test_shapes.h"
#include "measure/objects/text_shape.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

class MeasureFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        Options() = MeasureOptions{};
        LayerHooks() = LayerSetHooks{};
        // Keeps the message key, so a test can tell a wrong tag from a wrong digest.
        LayerHooks().showError = [this](const char* key) { errors.push_back(key); };
    }
    // The hook captures this fixture and must not outlive it.
    void TearDown() override { LayerHooks() = LayerSetHooks{}; }

    // Two layers: lines, a point and an angle in the first with a group; the second empty.
    void Fill(LayerSet& set) {
        set.SetImageRect({0, 0, 640, 480});
        set.SetCalibration(2500.0);
        const QString name = QStringLiteral("Layer A");
        CLayer* a = set.AddLayer(&name);
        a->AddShape(std::make_unique<Rect>(kRectLine, RECT{10, 20, 30, 40}));
        a->AddShape(std::make_unique<Point>(POINT{5, 6}));
        auto angle = std::make_unique<Angle>(true, POINT{1, 1});
        angle->Editing().TrackPoint({9, 1}, 0);
        angle->Editing().AddPoint({1, 5}, 0);
        angle->Editing().AddPoint({9, 9}, 0);
        a->AddShape(std::move(angle));
        ShapeGroup g;
        g.name = QStringLiteral("pair");
        g.complete = true;
        // Members are pointers to shapes the layer owns, so the group can only be made once the
        // shapes have been added.
        g.members = {a->shapes().front().get(), std::next(a->shapes().begin())->get()};
        a->groups().push_back(g);
        set.AddLayer(nullptr);
        // Adding the second layer made it the current one, so the first is chosen again.
        set.SetCurrentLayer(0);
    }

    // Each image made here also checks that the size announced beforehand equals the number of
    // bytes written.
    static std::vector<std::uint8_t> Image(const LayerSet& set) {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(set.Serialize(&bytes));
        EXPECT_EQ(bytes.size(), set.GetSerializedSize());
        return bytes;
    }
    // Recomputes the digest after a deliberate change of the body.
    static void Reseal(std::vector<std::uint8_t>& bytes) {
        // Skips the tag and the digest itself, as the digest covers only what follows them, and
        // writes the result to bytes 16 to 31.
        const MD5Digest d = MD5Of(std::span(bytes).subspan(32));
        std::copy(d.begin(), d.end(), bytes.begin() + 16);
    }

    std::vector<std::string> errors;
};

} // namespace

TEST_F(MeasureFileTest, EmptySetIs56Bytes) {
    LayerSet set(nullptr, {});
    const auto bytes = Image(set);
    ASSERT_EQ(bytes.size(), 56u);
    std::uint32_t total = 0;
    std::memcpy(&total, bytes.data() + 32, 4);
    // The stored size counts the whole image, tag and digest included, and not just the body.
    EXPECT_EQ(total, 56u);
    EXPECT_EQ(MeasureImageVersion(bytes), 12);
    // The digest agrees with OpenSSL's MD5 of everything from offset 32.
    unsigned char md[16];
    unsigned int len = 0;
    ASSERT_EQ(EVP_Digest(bytes.data() + 32, bytes.size() - 32, md, &len, EVP_md5(), nullptr), 1);
    EXPECT_EQ(std::memcmp(md, bytes.data() + 16, 16), 0);
}

TEST_F(MeasureFileTest, RoundTripKeepsEveryByte) {
    LayerSet set(nullptr, {});
    Fill(set);
    const auto bytes = Image(set);
    LayerSet back(nullptr, {});
    ASSERT_TRUE(back.Parse(bytes));
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(back.layers().size(), 2u);
    EXPECT_EQ(back.currentIndex(), 0);
    EXPECT_DOUBLE_EQ(back.calibration(), 2500.0);
    const CLayer& a = *back.layers()[0];
    EXPECT_EQ(a.name(), QStringLiteral("Layer A"));
    ASSERT_EQ(a.shapes().size(), 3u);
    EXPECT_TRUE(dynamic_cast<Angle*>(a.shapes().back().get()));
    ASSERT_EQ(back.layers()[0]->groups().size(), 1u);
    EXPECT_EQ(back.layers()[0]->groups().front().name, QStringLiteral("pair"));
    EXPECT_EQ(back.layers()[0]->groups().front().members.size(), 2u);
    // The final proof: whatever the checks above do not mention would still show as a difference
    // in the bytes.
    EXPECT_EQ(Image(back), bytes);
}

TEST_F(MeasureFileTest, FileSaveGoesThroughATemporaryAndLoadsFromACarrier) {
    QTemporaryDir dir;
    LayerSet set(nullptr, {});
    Fill(set);
    const QString path = dir.filePath(QStringLiteral("a.msm"));
    ASSERT_TRUE(set.SaveToFile(path));
    // The saved file is the only one in the folder, so no temporary is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.msm")});
    LayerSet back(nullptr, {});
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(back.CountShapes(), 3);
    // A save into a folder that does not exist fails and says so.
    EXPECT_FALSE(set.SaveToFile(dir.filePath(QStringLiteral("no/such/b.msm"))));

    // Inside a carrier: bytes before and after the image.
    QByteArray carrier("pixels...");
    QBuffer buffer(&carrier);
    buffer.open(QIODevice::ReadWrite);
    // Writing starts at the device's position, so the image lands behind the nine bytes of the
    // carrier.
    buffer.seek(carrier.size());
    ASSERT_TRUE(set.SaveToDevice(buffer));
    buffer.write("trailing");
    // Loading starts at the device's position as well: 9 is the length of the leading text. The
    // bytes after the image must not disturb the reader.
    buffer.seek(9);
    LayerSet fromCarrier(nullptr, {});
    ASSERT_TRUE(fromCarrier.LoadFromDevice(buffer));
    EXPECT_EQ(fromCarrier.CountShapes(), 3);
}

TEST_F(MeasureFileTest, DamagedImagesFailClearly) {
    LayerSet set(nullptr, {});
    Fill(set);
    const auto bytes = Image(set);
    LayerSet target(nullptr, {});
    // Gives the target one layer, so a failed parse that altered or emptied it would be noticed.
    target.AddLayer(nullptr);

    auto tag = bytes;
    // Changes the tag, which is reported under another key than a body that does not match its
    // digest.
    tag[3] ^= 0x40;
    EXPECT_FALSE(target.Parse(tag));
    EXPECT_EQ(errors.back(), "ids_errorfile");
    EXPECT_EQ(target.layers().size(), 1u); // unchanged

    for (std::size_t at : {std::size_t(40), std::size_t(100), bytes.size() - 1}) {
        auto flipped = bytes;
        // The digest is not renewed here, so one changed bit in the body is enough for the image
        // to be refused.
        flipped[at] ^= 0x01;
        EXPECT_FALSE(target.Parse(flipped)) << at;
        EXPECT_EQ(errors.back(), "ids_errordata");
        EXPECT_EQ(target.layers().size(), 1u);
    }
    // Cuts the image at 0, 37, 74 and so on, always short of its full length, and tries each piece
    // both from memory and from a device.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 37) {
        std::vector<std::uint8_t> shortImage(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        EXPECT_FALSE(target.Parse(shortImage)) << cut;
        QByteArray raw(reinterpret_cast<const char*>(shortImage.data()), qsizetype(shortImage.size()));
        QBuffer buffer(&raw);
        buffer.open(QIODevice::ReadOnly);
        EXPECT_FALSE(target.LoadFromDevice(buffer)) << cut;
    }

    // Counts that lie but carry a valid digest: the reader stays inside the image.
    auto lying = bytes;
    const std::int32_t many = 1 << 30;
    std::memcpy(lying.data() + 36, &many, 4);
    Reseal(lying);
    EXPECT_FALSE(target.Parse(lying));
    EXPECT_EQ(target.layers().size(), 1u); // a refused image leaves the set as it was
    auto badCurrent = bytes;
    // -1 is a valid current index and means none, and one past the layers is accepted too, as the
    // next test shows; -2 is refused.
    const std::int32_t below = -2;
    std::memcpy(badCurrent.data() + 40, &below, 4);
    Reseal(badCurrent);
    EXPECT_FALSE(target.Parse(badCurrent));
}

TEST_F(MeasureFileTest, CurrentIndexBeyondTheLayersLoadsWithNone) {
    LayerSet set(nullptr, {});
    Fill(set);
    auto bytes = Image(set);
    // There are two layers, so 7 addresses none of them. The image still loads, just without a
    // current layer.
    const std::int32_t beyond = 7;
    std::memcpy(bytes.data() + 40, &beyond, 4);
    Reseal(bytes);
    LayerSet back(nullptr, {});
    ASSERT_TRUE(back.Parse(bytes));
    EXPECT_EQ(back.currentIndex(), -1);
}

TEST_F(MeasureFileTest, OnlyAFarRandomCurveMakesTheWideCurveVersion) {
    LayerSet set(nullptr, {});
    Fill(set);
    EXPECT_EQ(MeasureImageVersion(Image(set)), kRecordVersion);
    auto curve = std::make_unique<Poly>(ObjectKind::RandomCurve, POINT{0, 0});
    // 40000 and -40000 lie outside the signed 16-bit range of -32768 to 32767, and such a curve
    // raises the version of the image.
    curve->SetPoints({{0, 0}, {40000, -40000}});
    set.layers()[1]->AddShape(std::move(curve));
    const auto bytes = Image(set);
    EXPECT_EQ(MeasureImageVersion(bytes), kWideCurveRecordVersion);
    LayerSet back(nullptr, {});
    ASSERT_TRUE(back.Parse(bytes));
    const auto* read = dynamic_cast<const Poly*>(back.layers()[1]->shapes().front().get());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->outer[1].x, 40000);
    EXPECT_EQ(read->outer[1].y, -40000);
    EXPECT_EQ(Image(back), bytes);
}

TEST_F(MeasureFileTest, EveryKindRoundTripsByteForByte) {
    LayerSet set(nullptr, {});
    Fill(set);
    // Fill leaves the second layer empty, so it holds exactly the five shapes added here.
    CLayer* layer = set.layers()[1].get();
    auto poly = std::make_unique<Poly>(ObjectKind::Polygon, POINT{1, 2});
    poly->SetPoints({{1, 2}, {30, 2}, {30, 40}});
    layer->AddShape(std::move(poly));
    auto circle = std::make_unique<Circle>(kAnnulusCentre, POINT{50, 50});
    circle->SetPoints({{50, 50}, {60, 50}, {80, 50}});
    layer->AddShape(std::move(circle));
    auto parallel = std::make_unique<Line2>(kLine2Parallel, POINT{0, 0});
    parallel->SetPoints({{0, 0}, {100, 0}, {0, 20}, {100, 20}});
    layer->AddShape(std::move(parallel));
    auto text = std::make_unique<Text>(POINT{5, 5});
    text->text = QStringLiteral("note");
    layer->AddShape(std::move(text));
    layer->AddShape(std::make_unique<Scalebar>(POINT{300, 400}, 100, 0.0));
    const auto bytes = Image(set);
    LayerSet back(nullptr, {});
    ASSERT_TRUE(back.Parse(bytes));
    EXPECT_EQ(back.layers()[1]->shapes().size(), 5u);
    // The scale bar was added last and must also be read last, so the order is kept.
    EXPECT_TRUE(dynamic_cast<const Scalebar*>(back.layers()[1]->shapes().back().get()));
    EXPECT_EQ(Image(back), bytes);
}

TEST_F(MeasureFileTest, BadGroupDoesNotMisalignTheNextLayer) {
    LayerSet set(nullptr, {});
    Fill(set);
    // A second group whose member index addresses no shape, then a shape in the second layer.
    ShapeGroup bad;
    bad.name = QStringLiteral("bad");
    bad.members = {set.layers()[0]->shapes().front().get()};
    // Added after the good group, so its record is the last one of the first layer and the second
    // layer's data follows it directly.
    set.layers()[0]->groups().push_back(bad);
    set.layers()[1]->AddShape(std::make_unique<Point>(POINT{50, 60}));
    auto bytes = Image(set);
    // The last group record of layer 0 starts with its count (1), then its index (0): make it 99.
    const std::uint8_t pattern[] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 3, 'b', 0, 'a', 0, 'd', 0};
    // Searching for the record saves the test from knowing its offset, which depends on all that
    // is written before it. The name "bad" makes the pattern distinctive.
    auto it = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
    ASSERT_NE(it, bytes.end());
    *(it + 4) = 99;
    // Without a fresh digest the image would be refused before the bad index is ever reached.
    Reseal(bytes);
    LayerSet back(nullptr, {});
    // The parse succeeds: the bad group is reported once and dropped, while the good one stays.
    ASSERT_TRUE(back.Parse(bytes));
    EXPECT_EQ(errors, std::vector<std::string>{"ids_errorfile"});
    EXPECT_EQ(back.layers()[0]->groups().size(), 1u);
    ASSERT_EQ(back.layers()[1]->shapes().size(), 1u);
    // The point is read at its right place, so the reader consumed the whole record of the dropped
    // group, name included.
    EXPECT_EQ(back.layers()[1]->shapes().front()->bounds.left, 50);
}

TEST_F(MeasureFileTest, GroupNamesBeyond255UnitsAreRefusedNotCut) {
    LayerSet set(nullptr, {});
    Fill(set);
    set.layers()[0]->groups().front().name = QString(300, QLatin1Char('g'));
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(set.Serialize(&bytes));
    QTemporaryDir dir;
    EXPECT_FALSE(set.SaveToFile(dir.filePath(QStringLiteral("x.msm"))));
    // A refused save leaves no file behind, not even an empty one.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.msm"))));
    // 255 units is the longest name accepted, the most that a length of one byte can hold.
    set.layers()[0]->groups().front().name = QString(255, QLatin1Char('g'));
    EXPECT_TRUE(set.Serialize(&bytes));
}

TEST_F(MeasureFileTest, Version4KeepsTheCalibrationAndVersion5SetsIt) {
    const std::uint8_t v4[16] = {0xd3, 0x69, 0xa4, 0x10, 0x42, 0x37, 0x39, 0x47,
                                 0x95, 0x6a, 0x0e, 0x2d, 0x8a, 0x55, 0x53, 0xba};
    ByteWriter w;
    w.Raw(v4, 16);
    // Holds the place of the digest, which Reseal fills in once the body is complete.
    w.Zeros(16);
    // The full size: 16 bytes of tag, 16 of digest and four fields of 4 bytes make 48. An empty
    // set of version 12 takes 8 bytes more.
    w.U32(48);
    w.I32(0);
    w.I32(-1);
    w.I32(0);
    Reseal(w.bytes());
    LayerSet set(nullptr, {});
    // Set before parsing, because this version carries no calibration and must leave the present
    // one alone.
    set.SetCalibration(123.0);
    ASSERT_EQ(MeasureImageVersion(w.bytes()), 4);
    ASSERT_TRUE(set.Parse(w.bytes()));
    EXPECT_DOUBLE_EQ(set.calibration(), 123.0);
    LayerSet empty(nullptr, {});
    ASSERT_TRUE(set.Parse(Image(empty))); // version 12 with calibration 0
    EXPECT_DOUBLE_EQ(set.calibration(), 0.0);
}

// Import replaces the objects and keeps the set's own calibration; a failed export says so.
TEST_F(MeasureFileTest, ImportKeepsTheViewsCalibration) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("objects.msm"));
    LayerSet source(nullptr, {});
    Fill(source);
    // Differs from the view's calibration below, so an import that took over the file's value
    // would be noticed.
    source.SetCalibration(0);
    ASSERT_TRUE(ExportMeasurementFile(source, path));
    // A folder cannot be written as a file, so this export has to report failure.
    EXPECT_FALSE(ExportMeasurementFile(source, dir.path()));
    LayerSet view(nullptr, {});
    view.SetCalibration(4000000);
    SetActiveLayerSet(&view);
    ASSERT_TRUE(ImportMeasurementFile(view, path));
    EXPECT_EQ(view.CountShapes(), source.CountShapes());
    EXPECT_DOUBLE_EQ(view.calibration(), 4000000);
    EXPECT_EQ(ActiveLayerSet(), &view); // the commands that follow still find it
    // The active set is shared by the whole process and the view is local to this test, so it is
    // withdrawn before the view ends.
    SetActiveLayerSet(nullptr);
}
