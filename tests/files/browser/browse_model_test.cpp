/*
 * Checks the folder browser from the thumbnail arithmetic up to the model that lists and loads a
 * folder. The model tests write real pictures into a temporary folder, call Rebuild, wait for the
 * background loading and then look at the items. They share one thumbnail cache per test, and the
 * decode count tells whether a picture came from the cache or from its image file. Further tests
 * take the parallel run, the idle-priority thread, the scaling, the cache files and the grid
 * layout one at a time.
 */
#include "config/md5.h"
#include "files/browser/browse_layout.h"
#include "files/browser/browse_model.h"
#include "files/browser/folder_load_patience.h"
#include "files/browser/idle_priority_runner.h"
#include "files/browser/parallel_index_run.h"
#include "files/browser/thumbnail_cache.h"
#include "files/fits_file.h"
#include "files/fits_keywords.h"
#include "files/ser_file.h"
#include "files/tft_file.h"
#include "sdk/imagefile/fotrix.h"
#include "support/test_images.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Written in lower case, because the filter in the fixture lowers an extension before it looks it
// up.
const QStringList kMicroscopeKinds = {"png", "tif", "tft", "jpg"};
const QStringList kAstronomyKinds = {"fits", "fit", "ser"};

// Random pixels; an 8-bit picture keeps the identity grey palette.
PackedDib Picture(int width, int height, int bits) {
    // The seed comes from the size, so two pictures of the same size and depth have the same
    // pixels and a run can be repeated exactly.
    PackedDib image = testsupport::RandomDib(width, height, bits, unsigned(width * 7 + height));
    if (bits == 8) {
        // Only the pixel rows are copied. The new picture keeps the palette that Create gave it,
        // which the grey flag checked further down depends on. Both pictures have the same width
        // and depth, so their rows are equally long.
        PackedDib grey = PackedDib::Create(width, height, 8);
        std::memcpy(grey.bits(), image.bits(), grey.stride() * std::size_t(height));
        return grey;
    }
    return image;
}

void Save(const PackedDib& image, const QString& path) {
    ImageFileInfo info{};
    info.FormatId = -1;
    ASSERT_TRUE(Fotrix_Save(path.toStdString(), image, &info)) << path.toStdString();
}

// Writes the smallest sequence the reader accepts: a header with width and height, one frame, and
// eight bits a pixel. The data after it must be width * height bytes to agree with that, 20000 for
// a frame of 200 by 100.
void WriteSer(const QString& path, int width, int height) {
    SerHeader h;
    std::memcpy(h.bytes.data(), "LUCAM-RECORDER", 14);
    h.SetU32(26, std::uint32_t(width));
    h.SetU32(30, std::uint32_t(height));
    h.SetU32(34, 8);
    h.SetU32(38, 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(h.bytes.data()), qint64(h.bytes.size()));
    file.write(QByteArray(width * height, char(90)));
}

// Moves the time relative to the present one, so a test can make an image newer than its cache
// file without sleeping.
void SetWriteTime(const QString& path, std::chrono::seconds shift) {
    const fs::path p = path.toStdString();
    fs::last_write_time(p, fs::last_write_time(p) + shift);
}

// Gives each test an image folder and a cache folder side by side in one temporary directory. The
// cache is shared by the models a test creates, which lets a second model find what the first one
// stored.
class BrowseModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = dir.path() + "/images";
        QDir().mkpath(folder);
        // The disk test answers yes whatever the path, so caching works even where the temporary
        // directory is not on a local disk.
        cache = std::make_shared<ThumbnailCache>(dir.path() + "/cache", [](const QString&) { return true; });
    }
    // Returns a started model with its folder set but no list yet; the caller must call Rebuild.
    // The filter copies the kinds because it lives on in the model after this call. EXPECT is used
    // since ASSERT can't appear in a function that returns a value.
    std::unique_ptr<BrowseModel> Model(const QStringList& kinds, bool astronomy = false) {
        BrowseModelOptions options;
        options.astronomyMode = astronomy;
        options.browsable = [kinds](const QString& ext) { return kinds.contains(ext.toLower()); };
        options.cache = cache;
        auto model = std::make_unique<BrowseModel>(options);
        EXPECT_TRUE(model->Start());
        model->SetFolder(folder);
        return model;
    }
    // The pointer is borrowed from the model's list and is null when no item has that name.
    const BrowseItem* Item(const BrowseModel& model, const QString& name) {
        for (const auto& item : model.Items())
            if (item->FileName() == name)
                return item.get();
        return nullptr;
    }
    QString Path(const QString& name) const { return folder + "/" + name; }
    QTemporaryDir dir;
    QString folder;
    std::shared_ptr<ThumbnailCache> cache;
};

// One row of the table below: the picture as it was saved and the two thumbnail sizes it should
// get.
struct Expected {
    const char* name;
    int width, height, bits;
    QSize large, small;
};

TEST_F(BrowseModelTest, GeneratedFolderLoadsEveryKindWithCachedThumbnails) {
    Save(Picture(4000, 3000, 24), Path("big.png"));
    Save(Picture(50, 40, 8), Path("grey.png"));
    Save(Picture(120, 60, 48), Path("deep.tif"));
    ASSERT_TRUE(
        WriteTftFile(Picture(64, 48, 24), Path("plain.tft").toStdString(), TftWriteOptions{}, nullptr));
    // Opening for writing is enough to create the file. Its extension is not among the browsable
    // kinds, so it must not be listed.
    QFile(Path("notes.txt")).open(QIODevice::WriteOnly);
    QDir().mkpath(Path("sub.png")); // a folder with an image's name is not an item

    auto model = Model(kMicroscopeKinds);
    model->Rebuild(BrowseSortKey::Name, false);
    ASSERT_EQ(model->Items().size(), 4u);
    // Loading goes on in the background after Rebuild, so the items can't be relied on before this
    // wait.
    ASSERT_TRUE(model->WaitAllLoaded(kLoadPatienceMs));
    const Expected expected[] = {
        {"big.png", 4000, 3000, 24, {96, 72}, {32, 24}},
        {"grey.png", 50, 40, 8, {50, 40}, {32, 25}},
        {"deep.tif", 120, 60, 48, {96, 48}, {32, 16}},
        {"plain.tft", 64, 48, 24, {64, 48}, {32, 24}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const BrowseItem* item = Item(*model, e.name);
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->IsReady());
        const auto picture = item->Picture();
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->thumbnails.imageWidth, e.width);
        EXPECT_EQ(picture->thumbnails.imageHeight, e.height);
        EXPECT_EQ(picture->thumbnails.bitCount, e.bits);
        EXPECT_EQ(QSize(picture->thumbnails.large.width, picture->thumbnails.large.height), e.large);
        EXPECT_EQ(QSize(picture->thumbnails.small.width, picture->thumbnails.small.height), e.small);
        // The cache file is named by the MD5 digest of the path's UTF-16 code units.
        const QString path = Path(e.name);
        // The length is in bytes, two for each code unit. The first two digits name a subfolder
        // and the other thirty the file.
        const QString hex = MD5Hex(
            std::span(reinterpret_cast<const std::uint8_t*>(path.utf16()), std::size_t(path.size()) * 2));
        EXPECT_TRUE(QFileInfo::exists(dir.path() + "/cache/" + hex.left(2) + "/" + hex.mid(2)));
    }
    // The flag is checked here after a decode and again below after a read from the cache, so it
    // has to survive being stored.
    EXPECT_EQ(Item(*model, "grey.png")->Picture()->thumbnails.greyFlag, 2);
    EXPECT_EQ(model->DecodeCount(), 4);

    // A second browser over the same cache decodes nothing.
    auto warm = Model(kMicroscopeKinds);
    warm->Rebuild(BrowseSortKey::Name, false);
    ASSERT_TRUE(warm->WaitAllLoaded(kLoadPatienceMs));
    EXPECT_EQ(warm->DecodeCount(), 0);
    EXPECT_EQ(QSize(Item(*warm, "big.png")->Picture()->thumbnails.large.width,
                    Item(*warm, "big.png")->Picture()->thumbnails.large.height),
              QSize(96, 72));
    EXPECT_EQ(Item(*warm, "grey.png")->Picture()->thumbnails.greyFlag, 2);
}

TEST_F(BrowseModelTest, AstronomyModeReadsFitsAndSer) {
    WriteSer(Path("moon.ser"), 200, 100);
    FitsCaptureValues values{};
    ASSERT_EQ(WriteFitsMono(Path("star.fits").toStdString(), Picture(80, 40, 16), values, FitsWriteOptions{}),
              0);
    auto model = Model(kAstronomyKinds, true);
    model->Rebuild(BrowseSortKey::Name, false);
    ASSERT_EQ(model->Items().size(), 2u);
    ASSERT_TRUE(model->WaitAllLoaded(kLoadPatienceMs));
    const auto ser = Item(*model, "moon.ser")->Picture();
    // A frame of 200 by 100 is limited by its width: 96 across leaves 48 down.
    EXPECT_EQ(QSize(ser->thumbnails.large.width, ser->thumbnails.large.height), QSize(96, 48));
    const auto fits = Item(*model, "star.fits")->Picture();
    EXPECT_EQ(QSize(fits->thumbnails.imageWidth, fits->thumbnails.imageHeight), QSize(80, 40));
    EXPECT_EQ(QSize(fits->thumbnails.small.width, fits->thumbnails.small.height), QSize(32, 16));
}

TEST_F(BrowseModelTest, TouchReloadsDeleteDropsAddAppends) {
    Save(Picture(40, 30, 24), Path("a.png"));
    Save(Picture(40, 30, 24), Path("b.png"));
    auto model = Model(kMicroscopeKinds);
    model->Rebuild(BrowseSortKey::Name, false);
    ASSERT_TRUE(model->WaitAllLoaded(kLoadPatienceMs));
    ASSERT_EQ(model->DecodeCount(), 2);

    // Moving the image a minute ahead makes it newer than its cache file as well as newer than the
    // time the model saw.
    SetWriteTime(Path("a.png"), std::chrono::seconds(60));
    BrowseCheckResult check = model->Check();
    EXPECT_EQ(check.changed, 1);
    // Check only finds the change; the new decode happens in the background and has to be waited
    // for.
    ASSERT_TRUE(model->WaitAllLoaded(kLoadPatienceMs));
    EXPECT_EQ(model->DecodeCount(), 3); // the stale cache file was dropped and a.png decoded again

    QFile::remove(Path("b.png"));
    Save(Picture(20, 10, 24), Path("c.png"));
    check = model->Check();
    EXPECT_EQ(check.removed, 1);
    EXPECT_TRUE(check.added);
    ASSERT_EQ(model->Items().size(), 2u);
    EXPECT_EQ(model->Items().back()->FileName(), "c.png"); // appended at the end until sorted
}

TEST_F(BrowseModelTest, LinkToImageShowsWithItsTargetsPicture) {
    QDir().mkpath(dir.path() + "/elsewhere");
    Save(Picture(30, 20, 24), dir.path() + "/elsewhere/x.png");
    ASSERT_TRUE(QFile::link(dir.path() + "/elsewhere/x.png", Path("x.png")));
    // A link that leads nowhere gets no item, so the list below has one entry and not two.
    ASSERT_TRUE(QFile::link(dir.path() + "/nothing.png", Path("broken.png")));
    auto model = Model(kMicroscopeKinds);
    model->Rebuild(BrowseSortKey::Name, false);
    ASSERT_EQ(model->Items().size(), 1u);
    ASSERT_TRUE(model->WaitAllLoaded(kLoadPatienceMs));
    const BrowseItem& item = *model->Items().front();
    // The item keeps the link's own path for the list and the resolved path for the file behind
    // it. The expected target is made canonical as well, because the temporary directory may
    // itself lie behind a link.
    EXPECT_EQ(item.path, Path("x.png"));
    EXPECT_EQ(item.target, QFileInfo(dir.path() + "/elsewhere/x.png").canonicalFilePath());
    EXPECT_EQ(item.Picture()->thumbnails.imageWidth, 30);
}

TEST_F(BrowseModelTest, UnreadableFileIsReadyWithoutPictureOrCacheFile) {
    QFile bad(Path("bad.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    // Closing writes the bytes out before the model opens the file.
    bad.close();
    auto model = Model(kMicroscopeKinds);
    model->Rebuild(BrowseSortKey::Name, false);
    ASSERT_TRUE(model->WaitAllLoaded(kLoadPatienceMs));
    // A failed load still ends as ready, or the wait above would never finish. The item then has a
    // picture object with empty thumbnails, so code that draws it must test the thumbnail and not
    // just the ready state.
    EXPECT_TRUE(model->Items().front()->IsReady());
    EXPECT_FALSE(model->Items().front()->Picture()->thumbnails.large);
    EXPECT_FALSE(QFileInfo::exists(*cache->CachePath(Path("bad.png"))));
}

TEST_F(BrowseModelTest, EmptyFolderCompletesAtOnce) {
    auto model = Model(kMicroscopeKinds);
    model->Rebuild(BrowseSortKey::Name, false);
    EXPECT_TRUE(model->Items().empty());
    // With no item there is nothing to report completion, so the wait has to succeed by itself
    // instead of running out its five seconds.
    EXPECT_TRUE(model->WaitAllLoaded(5000));
}

TEST_F(BrowseModelTest, NameOrderComparesCodeUnits) {
    for (const char* name : {"a.png", "B.png", "b.png"})
        QFile(Path(name)).open(QIODevice::WriteOnly);
    auto model = Model(kMicroscopeKinds);
    model->Rebuild(BrowseSortKey::Name, true);
    QStringList names;
    for (const auto& item : model->Items())
        names << item->FileName();
    // In code units "B" is 0x42, "a" is 0x61 and "b" is 0x62, so the descending order is b, a, B.
    // An order that ignored case would not put "a.png" between the two.
    EXPECT_EQ(names, QStringList({"b.png", "a.png", "B.png"}));
    // Sort reports whether the order changed: asking again for the present order gives false,
    // reversing it gives true.
    EXPECT_FALSE(model->Sort(BrowseSortKey::Name, true));
    EXPECT_TRUE(model->Sort(BrowseSortKey::Name, false));
}

TEST_F(BrowseModelTest, SizeOrderUsesPixelCountThenWidth) {
    Save(Picture(10, 40, 24), Path("tall.png"));
    Save(Picture(40, 10, 24), Path("wide.png"));
    Save(Picture(30, 30, 24), Path("square.png"));
    auto model = Model(kMicroscopeKinds);
    model->Rebuild(BrowseSortKey::Size, false);
    ASSERT_TRUE(model->WaitAllLoaded(kLoadPatienceMs));
    // Sizes are known only once the pictures are loaded, so the order made by Rebuild can't be
    // final and the list is sorted again here.
    model->Sort(BrowseSortKey::Size, false);
    QStringList names;
    for (const auto& item : model->Items())
        names << item->FileName();
    // The first two both have 400 pixels, so the width decides and 10 comes before 40. The square
    // with 900 pixels is last.
    EXPECT_EQ(names, QStringList({"tall.png", "wide.png", "square.png"}));
    model->Sort(BrowseSortKey::Height, true);
    EXPECT_EQ(model->Items().front()->FileName(), "tall.png");
}

// ---- thumbnails ----

// Decodes run on a thread of idle priority while the worker waits; stopped, the caller runs them.
// A long list's cache files are read on helper threads before the pass decodes what they lacked:
// the pictures equal those the decode made, and only missing or stale cache files cost a decode.
TEST_F(BrowseModelTest, LongListReadsTheCacheOnHelperThreadsAndDecodesOnlyWhatItLacks) {
    // The names are padded to three digits, so the name order equals the number order and index i
    // means the same picture in each model. Widths run from 40 to 46, so thumbnails given to a
    // neighbouring item would show up as a wrong size.
    constexpr int kImages = 150;
    for (int i = 0; i < kImages; ++i)
        Save(Picture(40 + i % 7, 30, 24), Path(QStringLiteral("p%1.png").arg(i, 3, 10, QLatin1Char('0'))));
    // Builds its own options because the fixture's Model doesn't set the number of helper threads.
    // The first visible item is set before Rebuild and lies in the middle, so the items in front
    // of it must be loaded too.
    auto withHelpers = [&](int helpers) {
        BrowseModelOptions options;
        options.browsable = [](const QString& ext) { return ext == "png"; };
        options.cache = cache;
        options.cacheReadHelpers = helpers;
        auto model = std::make_unique<BrowseModel>(options);
        EXPECT_TRUE(model->Start());
        model->SetFolder(folder);
        model->SetFirstVisible(70);
        model->Rebuild(BrowseSortKey::Name, false);
        EXPECT_TRUE(model->WaitAllLoaded(kLoadPatienceMs));
        return model;
    };
    const auto cold = withHelpers(3);
    // The cache starts empty, so the first model has to decode each picture once.
    EXPECT_EQ(cold->DecodeCount(), kImages);

    const auto warm = withHelpers(3);
    EXPECT_EQ(warm->DecodeCount(), 0);
    for (int i = 0; i < kImages; ++i) {
        const auto& made = cold->Items()[std::size_t(i)]->Picture()->thumbnails;
        const auto& read = warm->Items()[std::size_t(i)]->Picture()->thumbnails;
        ASSERT_EQ(QSize(read.large.width, read.large.height), QSize(made.large.width, made.large.height));
        // Whole pixel buffers are compared, row padding included, so the cache must give back
        // exactly what the decode made.
        ASSERT_TRUE(read.large.pixels == made.large.pixels) << i;
        ASSERT_TRUE(read.small.pixels == made.small.pixels) << i;
        ASSERT_EQ(read.imageWidth, made.imageWidth);
    }

    // Three cache files gone, two images newer than theirs: five decodes, every item ready.
    for (int i : {3, 77, 149})
        ASSERT_TRUE(QFile::remove(
            *cache->CachePath(Path(QStringLiteral("p%1.png").arg(i, 3, 10, QLatin1Char('0'))))));
    // These two keep their cache files, but the images are now a minute newer, which makes the
    // files stale.
    for (int i : {0, 100})
        SetWriteTime(Path(QStringLiteral("p%1.png").arg(i, 3, 10, QLatin1Char('0'))),
                     std::chrono::seconds(60));
    const auto mixed = withHelpers(3);
    // Three missing and two stale make five; the other 145 still come from the cache.
    EXPECT_EQ(mixed->DecodeCount(), 5);
    for (const auto& item : mixed->Items())
        ASSERT_TRUE(item->IsReady() && item->Picture()->thumbnails.large) << item->FileName().toStdString();
}

// Covers the caller working alone as well as with helpers, and the counts 0 and 1. The count 17 is
// one more than the 16 in the options.
TEST(ParallelIndexRun, EveryIndexOnceAndAStopEndsTheRun) {
    for (const int helpers : {0, 1, 3})
        for (const std::size_t count : {std::size_t(0), std::size_t(1), std::size_t(17), std::size_t(1000)}) {
            SCOPED_TRACE(testing::Message() << helpers << " helpers, " << count << " indices");
            // Sized once at construction, since atomics can't be moved when a vector grows. Each
            // counter starts at zero, and a value of 2 would mean that two threads took the same
            // index.
            std::vector<std::atomic<int>> seen(count);
            EXPECT_TRUE(RunIndicesInParallel(
                count, {helpers, 16}, [&](std::size_t i) { seen[i].fetch_add(1); }, [] { return false; }));
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(seen[i].load(), 1) << i;
        }
    std::atomic<int> ran{0};
    // The stop condition turns true after 100 calls. Threads already at work may add some more, so
    // the test asks only that the run ended early and returned false.
    EXPECT_FALSE(RunIndicesInParallel(
        1000, {3, 16}, [&](std::size_t) { ran.fetch_add(1); }, [&] { return ran.load() >= 100; }));
    EXPECT_LT(ran.load(), 1000);
}

TEST(IdlePriorityRunner, RunsTasksAtIdlePriorityAndWaitsForThem) {
    IdlePriorityRunner runner;
    ASSERT_TRUE(runner.Start());
    std::thread::id ranOn;
    int policy = -1;
    // The task writes to locals of this test through references, which is sound only because Run
    // returns after the task has ended. The sleep makes a Run that returns too soon show itself.
    runner.Run([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the caller must wait it out
        ranOn = std::this_thread::get_id();
        sched_param param{};
        pthread_getschedparam(pthread_self(), &policy, &param);
    });
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(policy, SCHED_IDLE);
    runner.Stop();
    // After Stop there is no thread to hand the task to, so it must run on the calling thread and
    // not be lost or wait for ever.
    runner.Run([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// The scale is the tighter of the two sides and is never above 1, so 50 by 40 stays as it is in a
// box of 96. In a box of 32 the height is 40 * 32 / 50 = 25.6, cut to 25. For 1000 by 1 the height
// would come to 0 and is held at 1.
TEST(ThumbnailMaking, FittedSizes) {
    struct Case {
        int w, h, box;
        QSize size;
    } cases[] = {{4000, 3000, 96, {96, 72}}, {4000, 3000, 32, {32, 24}}, {50, 40, 96, {50, 40}},
                 {50, 40, 32, {32, 25}},     {2000, 2000, 96, {96, 96}}, {1000, 1, 96, {96, 1}},
                 {1, 1000, 32, {1, 32}}};
    for (const Case& c : cases)
        EXPECT_EQ(FitThumbnailSize(c.w, c.h, c.box, c.box), c.size) << c.w << "x" << c.h << " in " << c.box;
}

TEST(ThumbnailMaking, ShrinkingKeepsUniformColourAndAveragesPixels) {
    PackedDib uniform = PackedDib::Create(300, 200, 24);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            uniform.row(y)[x * 3] = 10;
            uniform.row(y)[x * 3 + 1] = 200;
            uniform.row(y)[x * 3 + 2] = 77;
        }
    const Thumbnail t = ScaleThumbnail(uniform, 96, 96);
    // 300 to 96 is a factor of 0.32, and 200 * 0.32 gives 64.
    ASSERT_EQ(t.width, 96);
    ASSERT_EQ(t.height, 64);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            ASSERT_EQ(t.pixels[std::size_t(y) * t.Stride() + std::size_t(x) * 3 + 1], 200);

    // Two rows of two pixels, each row padded to eight bytes.
    const std::uint8_t src[16] = {0, 10, 20, 1, 11, 21, 0, 0, 3, 13, 23, 4, 14, 24, 0, 0};
    // Filled with nines so that the last byte shows whether the padding is really written: one
    // pixel takes three bytes and its row is four long.
    std::uint8_t out[4] = {9, 9, 9, 9};
    // The final 8 is the source row length. Reading six bytes a row instead would mix the padding
    // zeros into the averages. The second channel is (10 + 11 + 13 + 14) / 4 = 12.
    ResampleRgb24(out, 1, 1, src, 2, 2, 8);
    EXPECT_EQ(out[0], 2); // (0 + 1 + 3 + 4) / 4 rounded
    EXPECT_EQ(out[1], 12);
    EXPECT_EQ(out[2], 22);
    EXPECT_EQ(out[3], 0); // row padding
}

// OpenCV's area filter serves as an independent reference for the shrinking.
TEST(ThumbnailMaking, AreaAverageMatchesOpenCvOnAPhoto) {
    const cv::Mat photo = testsupport::TestPicture(1200, 900);
    PackedDib image = PackedDib::Create(photo.cols, photo.rows, 24);
    // The matrix has its top row first, so the rows go in through topRow. The thumbnail stores its
    // bottom row first, which is why row y of the reference is compared with row 71 - y.
    for (int y = 0; y < photo.rows; ++y)
        std::memcpy(image.topRow(y), photo.ptr(y), std::size_t(photo.cols) * 3);
    const Thumbnail t = ScaleThumbnail(image, 96, 96);
    cv::Mat reference;
    cv::resize(photo, reference, cv::Size(96, 72), 0, 0, cv::INTER_AREA);
    ASSERT_EQ(t.height, 72);
    int worst = 0;
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 96 * 3; ++x)
            worst =
                std::max(worst, std::abs(int(t.pixels[std::size_t(71 - y) * t.Stride() + std::size_t(x)]) -
                                         int(reference.ptr(y)[x])));
    // One level of difference leaves room for rounding in the two calculations.
    EXPECT_LE(worst, 1);
}

// A large JPEG is decoded at a reduced scale: the item still reports its whole size, and the
// thumbnail stays close to OpenCV's whole decode shrunk by area.
TEST(ThumbnailMaking, ReducedJpegDecodeKeepsTheSizeAndTheLook) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/photo.jpg";
    const cv::Mat photo = testsupport::TestPicture(2400, 1800);
    ASSERT_TRUE(cv::imwrite(path.toStdString(), photo, {cv::IMWRITE_JPEG_QUALITY, 92}));
    const LoadedThumbnails t = LoadThumbnail(path, false, {});
    // The size and depth must be those of the file, not of the smaller picture that was actually
    // decoded.
    EXPECT_EQ(t.imageWidth, 2400);
    EXPECT_EQ(t.imageHeight, 1800);
    EXPECT_EQ(t.bitCount, 24);
    ASSERT_EQ(QSize(t.large.width, t.large.height), QSize(96, 72));
    ASSERT_EQ(QSize(t.small.width, t.small.height), QSize(32, 24));
    // Read at the same DCT scale, OpenCV's shrink equals ours; against the whole decode the fine
    // detail of the test picture differs by a few levels on average.
    auto difference = [&](const cv::Mat& decoded) {
        cv::Mat reference;
        cv::resize(decoded, reference, cv::Size(96, 72), 0, 0, cv::INTER_AREA);
        double total = 0;
        int worst = 0;
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 96 * 3; ++x) {
                const int d =
                    std::abs(int(t.large.pixels[std::size_t(71 - y) * t.large.Stride() + std::size_t(x)]) -
                             int(reference.ptr(y)[x]));
                total += d;
                worst = std::max(worst, d);
            }
        return std::pair(total / (72 * 96 * 3), worst);
    };
    // Reduced by 8, the photo is 300 by 225, still more than the 96 by 72 needed. This check looks
    // at the largest difference, while the next one, against the full decode, looks at the
    // average.
    EXPECT_LE(difference(cv::imread(path.toStdString(), cv::IMREAD_REDUCED_COLOR_8)).second, 1);
    EXPECT_LT(difference(cv::imread(path.toStdString())).first, 4.0);
}

// ---- cache files ----

class ThumbnailCacheTest : public BrowseModelTest {};

// A made-up result with consistent sizes, so the cache can be tested without decoding a picture.
// The buffers are as long as the row length times the height says, and the two fill values differ
// so that a mix-up of large and small would show.
LoadedThumbnails SomeThumbnails() {
    LoadedThumbnails t;
    t.large.width = 96;
    t.large.height = 72;
    t.large.pixels.assign(Thumbnail::RowBytes(96) * 72, 7);
    t.small.width = 32;
    t.small.height = 24;
    t.small.pixels.assign(Thumbnail::RowBytes(32) * 24, 9);
    t.imageWidth = 4000;
    t.imageHeight = 3000;
    t.bitCount = 24;
    return t;
}

TEST_F(ThumbnailCacheTest, NameIsDigestOfUtf16CodeUnits) {
    // The digest of "C:\a.png" as eight UTF-16 code units differs from that of "c:\a.png".
    const QString upper = QStringLiteral("C:\\a.png");
    // Eight code units make 16 bytes.
    const QString hex = MD5Hex(std::span(reinterpret_cast<const std::uint8_t*>(upper.utf16()), 16));
    EXPECT_EQ(ThumbnailCacheName(upper), hex.left(2) + "/" + hex.mid(2));
    EXPECT_NE(ThumbnailCacheName(upper), ThumbnailCacheName(QStringLiteral("c:\\a.png")));
    // 32 hex digits and the slash between folder and file.
    EXPECT_EQ(ThumbnailCacheName(upper).size(), 33);
}

TEST_F(ThumbnailCacheTest, ShortStaleOrForeignFilesAreDeleted) {
    const QString image = Path("a.png");
    QFile(image).open(QIODevice::WriteOnly);
    // The image file is empty; the cache needs just its path and its time, as the thumbnails are
    // supplied by the test.
    const std::int64_t time = *FileWriteTime(image);
    ASSERT_TRUE(cache->Write(image, SomeThumbnails()));
    const QString file = *cache->CachePath(image);
    // A first successful read proves that the refusals below come from the damage and not from the
    // setup.
    ASSERT_TRUE(cache->Read(image, time, {}));

    // The image newer than its cache file.
    EXPECT_FALSE(cache->Read(image, *FileWriteTime(file) + 1, {}));
    EXPECT_FALSE(QFileInfo::exists(file));

    // A file that ends early.
    ASSERT_TRUE(cache->Write(image, SomeThumbnails()));
    QFile::resize(file, QFileInfo(file).size() - 5);
    EXPECT_FALSE(cache->Read(image, time, {}));
    EXPECT_FALSE(QFileInfo::exists(file));

    // Sides larger than the box are damage, not an allocation.
    std::vector<std::uint8_t> bytes = SerializeThumbnailCacheFile(image, SomeThumbnails());
    // The box of 48 and 16 is smaller than the stored 96 and 32. The sides have to be checked
    // before memory is taken for the pixels, since a damaged file could claim enormous ones.
    EXPECT_FALSE(ParseThumbnailCacheFile(bytes, image, {48, 16}));
    // The file carries the path of its image, so bytes stored for "a.png" are refused for "b.png".
    EXPECT_FALSE(ParseThumbnailCacheFile(bytes, Path("b.png"), {}));
    // The same bytes are accepted with the right path and the default box, so the two refusals
    // were due to those arguments.
    EXPECT_TRUE(ParseThumbnailCacheFile(bytes, image, {}));
}

TEST_F(ThumbnailCacheTest, ReadGivesBackWhatWasWritten) {
    const QString image = Path("a.png");
    QFile(image).open(QIODevice::WriteOnly);
    LoadedThumbnails written = SomeThumbnails();
    // The value depends on the position, so shifted, swapped or cut rows would not compare equal.
    // It wraps at 256, which does no harm here.
    for (std::size_t i = 0; i < written.large.pixels.size(); ++i)
        written.large.pixels[i] = std::uint8_t(i * 7);
    written.small.width = 31; // padded rows
    // The buffer is made anew after the width changed, since its length must match 31 pixels: 93
    // bytes of colour and the padding.
    written.small.pixels.assign(Thumbnail::RowBytes(31) * 24, 0);
    for (std::size_t i = 0; i < written.small.pixels.size(); ++i)
        written.small.pixels[i] = std::uint8_t(i * 13 + 1);
    written.bitCount = 8;
    written.greyFlag = 2;
    ASSERT_TRUE(cache->Write(image, written));
    // A time one unit earlier keeps the image older than the cache file even if both were written
    // in the same instant.
    const std::optional<LoadedThumbnails> read = cache->Read(image, *FileWriteTime(image) - 1, {});
    ASSERT_TRUE(read);
    for (const auto& [a, b] :
         {std::pair(&written.large, &read->large), std::pair(&written.small, &read->small)}) {
        EXPECT_EQ(QSize(a->width, a->height), QSize(b->width, b->height));
        EXPECT_TRUE(std::equal(a->pixels.begin(), a->pixels.end(), b->pixels.begin(), b->pixels.end()));
    }
    EXPECT_EQ(QSize(read->imageWidth, read->imageHeight), QSize(4000, 3000));
    EXPECT_EQ(read->bitCount, 8);
    EXPECT_EQ(read->greyFlag, 2);

    // Bytes after the small rows are damage too.
    std::vector<std::uint8_t> bytes = SerializeThumbnailCacheFile(image, written);
    // The length must match exactly: a single extra byte is refused, just as a short file is.
    bytes.push_back(0);
    EXPECT_FALSE(ParseThumbnailCacheFile(bytes, image, {}));
}

TEST_F(ThumbnailCacheTest, OneLocalDiskTestPerFolder) {
    QStringList asked;
    // The test function records each question, so the number of entries shows how often the cache
    // really asked.
    const ThumbnailCache counted(dir.path() + "/cache", [&asked](const QString& path) {
        asked << path;
        return !path.contains("remote");
    });
    for (const char* name : {"a.png", "b.png", "c.png"})
        EXPECT_TRUE(counted.CachePath(Path(name)));
    // Three images in one folder cost a single question, because the answer is reused for the
    // folder.
    EXPECT_EQ(asked.size(), 1);
    EXPECT_FALSE(counted.CachePath(dir.path() + "/remote/a.png"));
    EXPECT_FALSE(counted.CachePath(dir.path() + "/remote/b.png"));
    EXPECT_TRUE(counted.CachePath(Path("d.png")));
    // Three more paths, in the remote folder and in the first one again, add only two questions.
    EXPECT_EQ(asked.size(), 3);
}

TEST_F(ThumbnailCacheTest, LongPathsAndOtherDisksAreNotCached) {
    // The file name alone has 300 characters, too long for the cache. Both steps refuse: there is
    // no cache path, and serializing gives no bytes instead of a cut-off path.
    const QString longPath = folder + "/" + QString(300, QLatin1Char('x')) + ".png";
    EXPECT_FALSE(cache->CachePath(longPath));
    EXPECT_TRUE(SerializeThumbnailCacheFile(longPath, SomeThumbnails()).empty());
    const ThumbnailCache remote(dir.path() + "/cache", [](const QString&) { return false; });
    EXPECT_FALSE(remote.CachePath(Path("a.png")));
    // /proc is made up by the kernel and lies on no disk.
    EXPECT_FALSE(IsOnLocalDisk(QStringLiteral("/proc/self")));
}

TEST_F(ThumbnailCacheTest, PurgeDropsFilesOfVanishedImagesAndClearEmptiesAll) {
    const QString kept = Path("kept.png");
    const QString gone = Path("gone.png");
    QFile(kept).open(QIODevice::WriteOnly);
    QFile(gone).open(QIODevice::WriteOnly);
    ASSERT_TRUE(cache->Write(kept, SomeThumbnails()));
    ASSERT_TRUE(cache->Write(gone, SomeThumbnails()));
    QFile::remove(gone);
    // A subfolder is addressed by its number, the first two hex digits of the cache name: "1f" is
    // 31. If both images fall into the same one it is purged twice, which changes nothing.
    for (const QString& image : {kept, gone})
        cache->PurgeSubfolder(ThumbnailCacheName(image).left(2).toInt(nullptr, 16));
    EXPECT_TRUE(QFileInfo::exists(*cache->CachePath(kept)));
    // The cache path is worked out from the image's path, so it can still be asked for after the
    // image is gone.
    EXPECT_FALSE(QFileInfo::exists(*cache->CachePath(gone)));
    cache->Clear();
    EXPECT_FALSE(QFileInfo::exists(*cache->CachePath(kept)));
}

// ---- layout and status texts ----

TEST(BrowseLayout, NineItemsInAClientArea) {
    const BrowseMetrics m;
    EXPECT_EQ(m.LargeCell(), QSize(112, 136));
    EXPECT_EQ(m.SmallCell(), QSize(164, 44));
    // Three cells of 112 fit into 350, and three rows of 136 need 408 of the 500, so there is no
    // scroll bar. The small cells give two columns of 164, and nine items then need five rows.
    const BrowseGrid large = LayOutBrowseGrid(9, {350, 500}, m.LargeCell(), 17);
    EXPECT_EQ(large.columns, 3);
    EXPECT_EQ(large.rows, 3);
    const BrowseGrid small = LayOutBrowseGrid(9, {350, 500}, m.SmallCell(), 17);
    EXPECT_EQ(small.columns, 2);
    EXPECT_EQ(small.rows, 5);
    // A window narrower than one cell still gets one column; zero columns would make the row count
    // a division by zero.
    EXPECT_EQ(LayOutBrowseGrid(3, {50, 500}, m.LargeCell(), 17).columns, 1);
    // Rows that overflow leave room for the scroll bar.
    EXPECT_EQ(LayOutBrowseGrid(40, {336, 300}, m.LargeCell(), 17).columns, 2);
    // With three columns, item 4 is in the second row and second column, counting from zero.
    EXPECT_EQ(large.CellOf(4), QRect(112, 136, 112, 136));
}

TEST(BrowseLayout, CountAndSizeTexts) {
    std::vector<std::shared_ptr<BrowseItem>> items;
    for (int i = 0; i < 17; ++i)
        items.push_back(std::make_shared<BrowseItem>(QStringLiteral("/f/%1.png").arg(i), QString()));
    // The text has two forms. With one item selected it is the position from 1 and the total, so
    // index 2 gives "3/17". With none or several it is the number selected, a comma and the total.
    EXPECT_EQ(BrowseCountText(items), "0, 17");
    items[2]->flags |= BrowseItem::Selected;
    EXPECT_EQ(BrowseCountText(items), "3/17");
    EXPECT_EQ(BrowseSelectionText(items), "2.png");
    // These items belong to no model and are never loaded, so the text is the waiting one.
    EXPECT_EQ(BrowseImageText(items, "x"), "Waiting...");
    for (int i : {5, 6, 7})
        items[std::size_t(i)]->flags |= BrowseItem::Selected;
    EXPECT_EQ(BrowseCountText(items), "4, 17");
    // A name is shown for a single selection only; with four selected the text is empty.
    EXPECT_EQ(BrowseSelectionText(items), "");
}

} // namespace
