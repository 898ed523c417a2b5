/*
 * Checks the status bar texts for recording, time lapse, frame rate, temperature, long exposures
 * and playback, together with the free-space figures they show. The functions under test take
 * plain values and return text, so the cases sit in tables of input and expected result. Labels
 * are looked up through lngx_string on both sides, which keeps the expectations valid in whatever
 * language is loaded; the marker test alone loads the English table to compare against a literal
 * text.
 */
#include "camera/camera_status_texts.h"
#include "camera/disk_free_space.h"
#include "sdk/lngx/lngx.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <QDir>
#include <QFileInfo>

namespace {

QString Tr(const char* key) {
    return lngx_string(key);
}

} // namespace

// The larger of the two numbers picks the form for both. With 5 and 3599 the limit needs minutes,
// giving 00:05/59:59, while 59 and 50 stay bare seconds. 7384 is 2 h, 3 min and 4 s.
TEST(CameraStatusTextsTest, TimesSwitchFormAtAMinuteAndAnHour) {
    const struct {
        unsigned elapsed, limit;
        const char* text;
    } table[] = {
        {59, 50, "59/50"}, {60, 50, "01:00/00:50"},         {5, 3599, "00:05/59:59"},
        {0, 0, "00/00"},   {3600, 50, "01:00:00/00:00:50"}, {7384, 36000, "02:03:04/10:00:00"},
    };
    for (const auto& row : table)
        EXPECT_EQ(ElapsedOfLimitText(row.elapsed, row.limit), QString::fromLatin1(row.text)) << row.elapsed;
    // Standing alone, a time has minutes even below 60 s, unlike the bare 59 in the pair form.
    EXPECT_EQ(ElapsedText(59), QStringLiteral("00:59"));
    EXPECT_EQ(ElapsedText(3661), QStringLiteral("01:01:01"));
}

TEST(CameraStatusTextsTest, VideoPaneTexts) {
    // The sizes are chosen to show rounding to one decimal: 12.34 becomes 12.3M and 99.96 becomes
    // 100.0G.
    RecordingProgress limited;
    limited.elapsed = 60;
    limited.timeLimit = 50;
    limited.frameLimit = 100;
    limited.frames = 42;
    limited.fileMiB = 12.34;
    limited.freeGiB = 99.96;
    RecordingProgress unlimited;
    unlimited.elapsed = 5;
    // With no frame limit the count loses its second half, so 42/100 becomes 42.
    RecordingProgress batch = limited;
    batch.batchNumber = 2;
    batch.batchTotal = 5;
    batch.frameLimit = 0;
    // 59 s against a limit of 50 brings back the bare seconds form, and a nonzero drop count adds
    // a last field.
    RecordingProgress dropping = limited;
    dropping.elapsed = 59;
    dropping.dropped = 3;
    const QString time = Tr("ids_time"), frame = Tr("ids_frame"), file = Tr("ids_file"),
                  free = Tr("ids_free");
    // The waiting rows cap the elapsed time at the wait: 70 of 30 s reads 30/30, but 70 of 90 s
    // reads 01:10/01:30. Time lapse takes the total and the shots left, so 10 and 7 mean three
    // taken. An unlimited run shows the count taken without a total.
    const struct {
        QString text, expected;
    } table[] = {
        {RecordingStatusText(limited), QStringLiteral("%1: %2=01:00/00:50; %3=42/100; %4=12.3M; %5=100.0G")
                                           .arg(Tr("ids_record"), time, frame, file, free)},
        {RecordingStatusText(dropping),
         QStringLiteral("%1: %2=59/50; %3=42/100; %4=12.3M; %5=100.0G; %6=3")
             .arg(Tr("ids_record"), time, frame, file, free, Tr("ids_dropped"))},
        // Without any limit the frame count waits for the first frame.
        {RecordingStatusText(unlimited),
         QStringLiteral("%1: %2=00:05; %3=0.0M; %4=0.0G").arg(Tr("ids_record"), time, file, free)},
        {RecordingStatusText(batch), QStringLiteral("%1: 2/5; %2=01:00/00:50; %3=42; %4=12.3M; %5=100.0G")
                                         .arg(Tr("ids_batchrecord"), time, frame, file, free)},
        {BatchWaitStatusText(1, 5, 70, 30, 2.5),
         QStringLiteral("%1: 1/5; %2=30/30; %3=2.5G").arg(Tr("ids_batchrecord"), time, free)},
        {BatchWaitStatusText(1, 5, 70, 90, 2.5),
         QStringLiteral("%1: 1/5; %2=01:10/01:30; %3=2.5G").arg(Tr("ids_batchrecord"), time, free)},
        {TimeLapseStatusText(10, 7), Tr("ids_autocapture") + QStringLiteral(": 3/10")},
        {TimeLapseStatusText(kUnlimitedShots, kUnlimitedShots - 5),
         Tr("ids_autocapture") + QStringLiteral(": 5")},
    };
    for (const auto& row : table)
        EXPECT_EQ(row.text, row.expected);
}

TEST(CameraStatusTextsTest, FrameRateAndTemperaturePanes) {
    const QString rate = Tr("ids_framerate"), frame = Tr("ids_frame");
    EXPECT_EQ(FrameRateStatusText(QStringLiteral("120"), QStringLiteral("29.9")),
              QStringLiteral("%1: 29.9; %2: 120").arg(rate, frame));
    // Without a frame count the pane stays empty, even though a rate is given.
    EXPECT_EQ(FrameRateStatusText(QString(), QStringLiteral("29.9")), QString());
    // The sequence position goes in front of the rate, and on the next line stands alone when both
    // texts are empty.
    EXPECT_EQ(FrameRateStatusText(QStringLiteral("120"), QStringLiteral("29.9"), SequenceCount{3, 10}),
              QStringLiteral("%1: 3 / 10, 29.9; %2: 120").arg(rate, frame));
    EXPECT_EQ(FrameRateStatusText({}, {}, SequenceCount{3, 10}), QStringLiteral("%1: 3 / 10").arg(frame));

    // The input is in tenths of a degree Celsius: 250 is 25.0, and 25.0 * 1.8 + 32 gives 77.0.
    EXPECT_EQ(TemperatureStatusText(250, false), QStringLiteral("77.0") + Tr("ids_ufahrenheit"));
    EXPECT_EQ(TemperatureStatusText(250, true), QStringLiteral("25.0") + Tr("ids_ucelsius"));
    EXPECT_EQ(TemperatureStatusText(-105, true), QStringLiteral("-10.5") + Tr("ids_ucelsius"));
}

TEST(CameraStatusTextsTest, ExposureProgressOfLongExposures) {
    const QString head = Tr("ids_exposure") + QStringLiteral(": ");
    EXPECT_FALSE(ExposureProgressStatus(25, 1, 10).has_value()) << "2.5 s shows nothing";
    // Times are in tenths of a second, and the total picks the form. Elapsed time is capped, so 99
    // of 30 reads 100 percent. Percentages are cut, not rounded: 615 of 900 is 68.3 and gives 68,
    // and 100 of 200 * 4 is 12.5 and gives 12.
    const struct {
        unsigned tenths, multiplier, elapsed;
        QString text;
        int percent;
    } table[] = {
        {30, 1, 12, head + QStringLiteral("01.2 / 03.0"), 40},
        {30, 1, 99, head + QStringLiteral("03.0 / 03.0"), 100},
        {37254, 1, 0, head + QStringLiteral("00:00:00.0 / 01:02:05.4"), 0},
        {900, 1, 615, head + QStringLiteral("01:01.5 / 01:30.0"), 68},
        {200, 4, 100, head + QStringLiteral("10.0 / (20.0 %1 4)").arg(Tr("ids_mul")), 12},
    };
    for (const auto& row : table) {
        const auto progress = ExposureProgressStatus(row.tenths, row.multiplier, row.elapsed);
        ASSERT_TRUE(progress.has_value()) << row.tenths;
        EXPECT_EQ(progress->text, row.text);
        EXPECT_EQ(progress->percent, row.percent) << row.tenths;
    }
}

TEST(CameraStatusTextsTest, FreeSpaceInGibibytesFromWholeMebibytes) {
    // The casts come before the shifts because 5 << 30 does not fit a 32-bit int. The last row is
    // 5632 MiB, and 5632 / 1024 is 5.5.
    const struct {
        std::uintmax_t bytes;
        double gib;
    } table[] = {
        {0, 0.0},
        {(1u << 20) - 1, 0.0}, // below a mebibyte counts as nothing
        {std::uintmax_t(1) << 30, 1.0},
        {(std::uintmax_t(5) << 30) + (std::uintmax_t(512) << 20), 5.5},
    };
    for (const auto& row : table)
        EXPECT_DOUBLE_EQ(GibibytesOfFreeBytes(row.bytes), row.gib) << row.bytes;

    // The reading agrees with the kernel's own count of the blocks free to the user.
    const QString folder = QDir::tempPath();
    struct statvfs disk {};
    ASSERT_EQ(statvfs(folder.toLocal8Bit().constData(), &disk), 0);
    // f_bavail counts in units of f_frsize; the cast widens the product before it is formed.
    const double expected = GibibytesOfFreeBytes(std::uintmax_t(disk.f_bavail) * disk.f_frsize);
    // The two readings happen at different moments, so other writers to the disk may shift the
    // figure a little.
    EXPECT_NEAR(FreeGibibytes(folder.toStdString()), expected, 0.1);
    // A failed reading comes back as zero, which looks the same as a full disk.
    EXPECT_EQ(FreeGibibytes("/no/such/folder/here"), 0.0);
}

TEST(CameraStatusTextsTest, MarkerPaneTexts) {
    // The English table beside the test program, for the marker text's placeholders.
    lngx_init(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + QStringLiteral("/lang"),
              QStringLiteral("en"));
    // Positions count 10,000,000 units per second and are cut to whole seconds, so the extra
    // 9,999,999 leaves 3725 s at 1:02:05. The marker's angle is in thousandths of a degree: 12500
    // is shown as 12.5.
    const struct {
        QString text, expected;
    } table[] = {
        {PlaybackPositionText(61 * 10'000'000LL, 125 * 10'000'000LL), QStringLiteral("0:01:01/0:02:05")},
        {PlaybackPositionText(3725 * 10'000'000LL + 9'999'999, 36000 * 10'000'000LL),
         QStringLiteral("1:02:05/10:00:00")},
        {MarkerStatusText(OverlayPlacement{3, -4, -5, 7, 12500}),
         Tr("ids_videomarker").arg(3).arg(-4).arg(-5).arg(7).arg(QStringLiteral("12.5"))},
        {MarkerStatusText(OverlayPlacement{}),
         Tr("ids_videomarker").arg(0).arg(0).arg(0).arg(0).arg(QStringLiteral("0"))},
    };
    for (const auto& row : table)
        EXPECT_EQ(row.text, row.expected);
    // The rows above take their pattern from the same lookup as the code, so only this literal
    // pins the table's wording and placeholder order.
    EXPECT_EQ(MarkerStatusText(OverlayPlacement{3, -4, -5, 7, 12500}),
              QStringLiteral("Marker: 3, -4; Watermark: -5, 7, 12.5°"));
    lngx_init(QString(), QString());
}
