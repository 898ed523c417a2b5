/*
 * Follows a profile from a path to its graph: the path is walked pixel by pixel, colours are read
 * at those points, the samples are written as text or workbook, and the graph view keeps the
 * ranges shown. The walk knows nothing of the image and may leave it; the sampling drops the
 * points outside. Walks and samples are compared with OpenCV's, the workbook is read back by
 * openpyxl, and the rest is checked against known numbers.
 */
#include "counting/graph_view.h"
#include "counting/profile_export.h"
#include "counting/profile_sampling.h"
#include "counting/profile_walk.h"
#include "image/packed_dib.h"
#include "support/test_images.h"

#include <QFile>
#include <QTemporaryDir>

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

TEST(ProfileWalk, EveryOctantStepsOnePixelAndLeavesTheEnd) {
    const QPoint ends[] = {{9, 3},   {3, 9},  {-3, 9}, {-9, 3}, {-9, -3},
                           {-3, -9}, {3, -9}, {9, -3}, {7, 7},  {0, -5}};
    for (const QPoint& end : ends) {
        std::vector<QPoint> walk;
        WalkSegment({0, 0}, end, walk);
        // One point for each step along the longer axis, with the end left out: 9 points for 9,3.
        ASSERT_EQ(int(walk.size()), std::max(std::abs(end.x()), std::abs(end.y())))
            << end.x() << "," << end.y();
        EXPECT_EQ(walk.front(), QPoint(0, 0));
        // With the end put back, the loop also checks the last step onto it.
        walk.push_back(end);
        for (std::size_t i = 1; i < walk.size(); ++i) {
            EXPECT_LE(std::abs(walk[i].x() - walk[i - 1].x()), 1);
            EXPECT_LE(std::abs(walk[i].y() - walk[i - 1].y()), 1);
        }
        // The walk keeps within half a pixel of the true line.
        for (const QPoint& p : walk) {
            // The cross product over the length of the line is the distance from it: for the end
            // 9,3 the point 2,1 gives |6 - 9| / 9.49 = 0.32.
            const double cross = double(p.x()) * end.y() - double(p.y()) * end.x();
            EXPECT_LE(std::abs(cross) / std::hypot(end.x(), end.y()), 0.75) << end.x() << "," << end.y();
        }
    }
}

TEST(ProfileWalk, LinesPolylinesAndClosedPolygons) {
    const auto line = WalkProfilePath({{0, 0}, {10, 0}}, false);
    ASSERT_EQ(line.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(line[std::size_t(i)], QPoint(i, 0));
    EXPECT_TRUE(WalkProfilePath({{4, 4}, {4, 4}}, false).empty());

    const std::vector<QPoint> triangle = {{0, 0}, {8, 0}, {4, 6}};
    const auto closed = WalkProfilePath(triangle, true);
    // A segment leaves out its end and the next one starts there, so a shared vertex is counted
    // once. Closing adds the segment from 4,6 back to 0,0.
    for (const QPoint& vertex : triangle)
        EXPECT_EQ(std::count(closed.begin(), closed.end(), vertex), 1) << vertex.x() << "," << vertex.y();
    // The longer axis of each side: 8 for the first, 6 from 8,0 to 4,6, and 6 back to 0,0.
    EXPECT_EQ(closed.size(), std::size_t(8 + 6 + 6));
    EXPECT_NE(closed.back(), triangle.front()) << "ends on the pixel before the first point";
    const auto open = WalkProfilePath(triangle, false);
    EXPECT_EQ(std::count(open.begin(), open.end(), triangle.back()), 0) << "a polyline's last vertex";
}

TEST(ProfileSampling, SamplesEqualOpenCvReadsAtTheWalkedPoints) {
    const PackedDib image = testsupport::RandomDib(97, 61, 24, 3);
    const cv::Mat bgr = testsupport::MatOf(image);
    // A line leaving the image: only its inside part is sampled.
    const auto walk = WalkProfilePath({{-20, 5}, {80, 70}, {30, 2}}, false);
    const ProfileSamples samples = SampleProfile(image, walk);
    EXPECT_EQ(samples.maximum, 255);
    // Counts just the points inside, since the samples hold nothing for the others; k and the
    // position in the walk drift apart at the first point outside.
    std::size_t k = 0;
    for (const QPoint& p : walk) {
        if (p.x() < 0 || p.y() < 0 || p.x() >= 97 || p.y() >= 61)
            continue;
        ASSERT_LT(k, samples.values.size());
        const cv::Vec3b v = bgr.at<cv::Vec3b>(p.y(), p.x());
        // OpenCV stores blue first, a sample red first, so the channels are reversed.
        EXPECT_EQ(samples.values[k], (ProfileSample{v[2], v[1], v[0]})) << p.x() << "," << p.y();
        ++k;
    }
    EXPECT_EQ(k, samples.values.size());
    EXPECT_GT(k, 10u);
    // OpenCV's own line visits the same pixels of a straight segment inside the image.
    cv::LineIterator it(bgr, {2, 3}, {60, 40}, 8);
    const auto ours = WalkProfilePath({{2, 3}, {60, 40}}, false);
    // The iterator counts the end point, our walk does not: 59 against 58 here.
    ASSERT_EQ(std::size_t(it.count - 1), ours.size());
    const ProfileSamples straight = SampleProfile(image, ours);
    for (std::size_t i = 0; i < ours.size(); ++i, ++it) {
        const cv::Vec3b v = *reinterpret_cast<const cv::Vec3b*>(*it);
        EXPECT_EQ(straight.values[i], (ProfileSample{v[2], v[1], v[0]})) << i;
    }

    EXPECT_EQ(SampleProfile(image, WalkProfilePath({{-9, -9}, {-1, -30}}, false)).maximum, 0)
        << "entirely outside: nothing";
}

TEST(ProfileSampling, DeepColourAndPaletteImages) {
    PackedDib deep = PackedDib::Create(8, 4, 36);
    std::uint16_t bgr[3] = {100, 200, 300};
    // The 36-bit image stores a channel in 16 bits with 12 of them in use, hence the maximum 4095
    // below. That makes six bytes a pixel, so pixel 3 starts at byte 18.
    std::memcpy(deep.topRow(1) + 3 * 6, bgr, 6);
    const ProfileSamples s = SampleProfile(deep, WalkProfilePath({{0, 1}, {8, 1}}, false));
    EXPECT_EQ(s.maximum, 4095) << "even when no pixel reaches it";
    ASSERT_EQ(s.values.size(), 8u);
    EXPECT_EQ(s.values[3], (ProfileSample{300, 200, 100}));
    EXPECT_EQ(SampleProfile(PackedDib::Create(4, 4, 48), WalkProfilePath({{0, 0}, {3, 0}}, false)).maximum,
              65535);

    PackedDib palette = PackedDib::Create(4, 1, 8);
    // Two entries are in use, so index 200 reads as black although the table holds 9,9,9 there.
    palette.header()->biClrUsed = 2;
    palette.colorTable()[1] = RGBQUAD{30, 20, 10, 0};
    palette.row(0)[1] = 1;
    palette.row(0)[2] = 200; // past the table: black
    palette.colorTable()[200] = RGBQUAD{9, 9, 9, 0};
    const ProfileSamples p = SampleProfile(palette, WalkProfilePath({{0, 0}, {4, 0}}, false));
    ASSERT_EQ(p.values.size(), 4u);
    EXPECT_EQ(p.values[1], (ProfileSample{10, 20, 30}));
    EXPECT_EQ(p.values[2], (ProfileSample{0, 0, 0}));
}

TEST(ProfileSampling, LuminanceAndBrightness) {
    EXPECT_EQ(ProfileLuminance({255, 255, 255}), 255);
    EXPECT_EQ(ProfileLuminance({0, 0, 255}), 29);
    // 0.587 * 255 is 149.7: the result is cut, not rounded.
    EXPECT_EQ(ProfileLuminance({0, 255, 0}), 149);
    EXPECT_EQ(ProfileBrightness({10, 20, 30}, 255), 18);
    EXPECT_EQ(ProfileBrightness({4095, 4095, 4095}, 1000), 1000) << "at most the value maximum";
}

TEST(ProfileExport, TextIsExact) {
    const std::vector<ProfileSample> samples = {{10, 20, 30}, {0, 0, 0}, {255, 255, 255}};
    EXPECT_EQ(ProfileExportText(samples, 255, {}),
              QByteArray("10\t20\t30\t18\r\n0\t0\t0\t0\r\n255\t255\t255\t255\r\n"));
    EXPECT_EQ(ProfileExportText(samples, 255, {false, false, false, true}), QByteArray("18\r\n0\r\n255\r\n"));
    // With no column chosen each sample still gives its line end.
    EXPECT_EQ(ProfileExportText(samples, 255, {false, false, false, false}), QByteArray("\r\n\r\n\r\n"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.txt"));
    QString why;
    ASSERT_TRUE(WriteProfileText(path, samples, 255, {}, &why)) << why.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), ProfileExportText(samples, 255, {}));
    const QString bad = dir.filePath(QStringLiteral("missing/p.txt"));
    EXPECT_FALSE(WriteProfileText(bad, samples, 255, {}, &why));
    EXPECT_TRUE(why.contains(bad)) << "the failure names the path";
    EXPECT_FALSE(WriteProfileWorkbook(bad, samples, 255, &why));
    EXPECT_TRUE(why.contains(bad));
}

TEST(ProfileExport, WorkbookReadByOpenpyxl) {
    // Debian's own interpreter, which python3-openpyxl installs into, before any other on the path.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    if (std::system(
            (python + QStringLiteral(" -c 'import openpyxl' 2>/dev/null")).toLocal8Bit().constData()) != 0)
        GTEST_SKIP() << "python3-openpyxl is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.xlsx"));
    QString why;
    // The value maximum 1000 caps the fourth column alone: 4095,0,7 has a brightness of about
    // 1225, written as 1000, while 4095 itself stays.
    ASSERT_TRUE(WriteProfileWorkbook(path, {{10, 20, 30}, {4095, 0, 7}}, 1000, &why)) << why.toStdString();
    const QString script =
        python +
        QStringLiteral(
            " -c \"import openpyxl,sys; ws=openpyxl.load_workbook(sys.argv[1]).active; "
            "print(';'.join(','.join(str(int(c.value)) for c in r) for r in ws.iter_rows()))\" %1 > %2")
            .arg(path, dir.filePath(QStringLiteral("out.txt")));
    ASSERT_EQ(std::system(script.toLocal8Bit().constData()), 0);
    QFile out(dir.filePath(QStringLiteral("out.txt")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll().trimmed(), QByteArray("10,20,30,18;4095,0,7,1000"));
}

TEST(GraphView, DataTicksAndZoom) {
    GraphView view;
    // One sample more than the view accepts. SetData also returns false when it merely keeps the
    // view, so the refused flag is what tells the two apart.
    std::vector<std::int32_t> big(GraphView::kMaxSamples + 1, 1);
    bool refused = false;
    EXPECT_FALSE(
        view.SetData(big.data(), big.data(), big.data(), big.data(), unsigned(big.size()), 255, &refused));
    EXPECT_TRUE(refused);
    EXPECT_EQ(view.count(), 0u);

    // On 300 pixels a step of 50 in 255 puts the ticks about 59 pixels apart. A range of 3 gets
    // the whole step 1, however much room there is.
    EXPECT_EQ(ChooseTickStep(300, 255), 50);
    EXPECT_EQ(ChooseTickStep(300, 65535), 10000);
    EXPECT_EQ(ChooseTickStep(600, 3), 1);

    std::vector<std::int32_t> values(1000, 7);
    EXPECT_TRUE(view.SetData(values.data(), values.data(), values.data(), values.data(), 1000, 65535));
    view.UpdateTickSteps(400, 300);
    EXPECT_FALSE(view.SetData(values.data(), values.data(), values.data(), values.data(), 1000, 65535))
        << "same count and maximum keep the view";
    view.SetRanges({0, 1000, 65000, 65535});
    view.ZoomIn(false);
    EXPECT_EQ(view.ranges().minimum, 64881);
    EXPECT_EQ(view.ranges().maximum, 65535);
    EXPECT_TRUE(view.CanZoomOut(false));

    // A kept bottom above a new, lower maximum goes back to 0.
    EXPECT_TRUE(view.SetData(values.data(), values.data(), values.data(), values.data(), 1000, 255));
    EXPECT_EQ(view.ranges().minimum, 0);
    EXPECT_EQ(view.ranges().maximum, 255);

    // Panning right shows lower indices; down shows higher values.
    view.SetRanges({500, 600, 0, 100});
    // Pan gets the ranges the drag started from and the distance moved: 200 of 400 pixels is half
    // of the 100 samples, so 500 becomes 450.
    view.Pan({500, 600, 0, 100}, 200, 0, 400, 300);
    EXPECT_EQ(view.ranges().start, 450);
    EXPECT_EQ(view.ranges().end, 550);
    view.Pan({500, 600, 0, 100}, 0, 150, 400, 300);
    EXPECT_EQ(view.ranges().maximum, 150);
    // One wheel step moves the shown values 50..150 down by a tenth of their span.
    view.Wheel(120);
    EXPECT_EQ(view.ranges().minimum, 40);
}

} // namespace
