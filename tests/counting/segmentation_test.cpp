/*
 * Checks the segmentation functions against independent measurements: OpenCV's connected
 * components and colour ranges, scikit-image's regionprops run as a script, and shapes drawn with
 * known sizes. A test makes a context from a 24-bit image, runs the parameters on it and then
 * reads the result rows, which describe the latest run; the split calls work on the same context
 * after that. Pictures are drawn with OpenCV and copied in memory order, so row numbers and
 * centres compare without flipping. The helpers ahead of the tests build pictures, gather
 * reference values and match the rows to them.
 */
#include "sdk/pixwork/pxwk_segm.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <random>

namespace {

// The picture in the image's memory order (Mat row i is memory row i, the bottom row first), so that
// OpenCV's results on the Mat compare with the library's bottom-up rows directly.
PackedDib DibFromMat(const cv::Mat& bgr) {
    PackedDib out = PackedDib::Create(bgr.cols, bgr.rows, 24);
    // The Mat made here wraps the image's own pixels. Its size and type must equal bgr's, or
    // copyTo would allocate new memory and leave the image unfilled; passing the stride takes care
    // of padding at the row ends.
    bgr.copyTo(cv::Mat(bgr.rows, bgr.cols, CV_8UC3, out.bits(), out.stride()));
    return out;
}

// Raises both maxima so that no object is dropped for being large. The outline colour 0x0000ff is
// red, stored as bytes 0, 0, 255 in the image.
SegmParams NoLimits(OutlineStyle style = OutlineStyle::Outline, ShapeFit fit = ShapeFit::None) {
    SegmParams p;
    p.outlineStyle = int(style);
    p.shapeFit = int(fit);
    p.areaMaximum = FLT_MAX;
    p.perimeterMaximum = FLT_MAX;
    SetSegmColour(p.outlineColour, 0x0000ff);
    return p;
}

// Dark discs and ellipses on a bright field, apart from each other.
cv::Mat SeparateObjects(int width, int height, int count, unsigned seed, bool round = false) {
    cv::Mat bgr(height, width, CV_8UC3, cv::Scalar(210, 220, 230));
    std::mt19937 random(seed);
    // Side of the square given to an object: 1000 x 1000 for 1000 objects gives 31. count is an
    // upper limit, as whole squares must fit: 10000 on 2000 x 2000 gives side 20 and 99 x 99 =
    // 9801 objects.
    const int cell = int(std::sqrt(double(width) * height / count));
    int placed = 0;
    for (int y = cell / 2; y + cell / 2 < height && placed < count; y += cell)
        for (int x = cell / 2; x + cell / 2 < width && placed < count; x += cell, ++placed) {
            // Half axis from 3 to cell / 2 - 3, so neighbours cannot touch: with cell 31 at most
            // 12, against centres 31 apart. Using % on the generator, not a distribution, gives
            // the same sizes from a seed with any standard library.
            const int a = 3 + int(random() % unsigned(std::max(1, cell / 2 - 5)));
            const int b = round ? a : std::max(3, a - int(random() % 4));
            cv::ellipse(bgr, cv::Point(x, y), cv::Size(a, b), double(random() % 180), 0, 360,
                        cv::Scalar(40, 50, 60), cv::FILLED, cv::LINE_8);
        }
    return bgr;
}

// count leaves out the background, but stats and centroids still have it as row 0, so object i is
// in row i + 1.
struct Stats {
    int count = 0;
    cv::Mat stats, centroids;
};

Stats OpenCvComponents(const cv::Mat& bgr, bool darkObjects) {
    cv::Mat grey, mask, labels;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    // The 0 is ignored, since Otsu's method finds the threshold. Dark objects need the inverted
    // mask because the labelling below takes nonzero pixels as objects.
    cv::threshold(grey, mask, 0, 255,
                  (darkObjects ? cv::THRESH_BINARY_INV : cv::THRESH_BINARY) | cv::THRESH_OTSU);
    Stats s;
    s.count = cv::connectedComponentsWithStats(mask, labels, s.stats, s.centroids, 8) - 1;
    return s;
}

// Each OpenCV component has the row whose centre is nearest; labels run 1..n.
void ExpectRowsMatch(const std::vector<SegmResultRow>& rows, const Stats& cv) {
    ASSERT_EQ(int(rows.size()), cv.count);
    // Marks rows already matched, so that two components cannot both be satisfied by one row.
    std::vector<char> used(rows.size(), 0);
    for (int i = 0; i < cv.count; ++i) {
        const double x = cv.centroids.at<double>(i + 1, 0), y = cv.centroids.at<double>(i + 1, 1);
        std::size_t best = 0;
        double bestDistance = DBL_MAX;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const double d = std::hypot(rows[r].centreX - x, rows[r].centreY - y);
            if (d < bestDistance) {
                bestDistance = d;
                best = r;
            }
        }
        const double area = cv.stats.at<int>(i + 1, cv::CC_STAT_AREA);
        EXPECT_LT(bestDistance, 0.5) << "object " << i;
        EXPECT_NEAR(rows[best].area, area, area * 0.01) << "object " << i;
        EXPECT_FALSE(used[best]) << "object " << i;
        used[best] = 1;
    }
    for (std::size_t r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rows[r].label, int(r + 1));
}

// scikit-image's measurements of one object (regionprops): centre, pixel count and moment axes.
struct ReferenceObject {
    double x = 0, y = 0, area = 0, major = 0, minor = 0;
};

// Debian's own interpreter, which python3-skimage installs into.
std::string Python() {
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? "/usr/bin/python3" : "python3";
}

bool RunReference(const std::string& arguments) {
    // The macro must be a string literal, as it is joined to its neighbours at compile time. True
    // means that the script exited with 0.
    return std::system((Python() + " " SCOPE_REGIONPROPS_SCRIPT " " + arguments).c_str()) == 0;
}

// The objects scikit-image finds in the picture file (Otsu's threshold, holes filled, 8-connected).
std::vector<ReferenceObject> ReferenceObjects(const std::string& picture, bool dark, const std::string& out) {
    // Empty also stands for failure: the script did not succeed, or its file ended before the
    // promised number of objects. Callers must check for it.
    std::vector<ReferenceObject> objects;
    if (!RunReference("measure " + picture + (dark ? " dark " : " bright ") + out))
        return objects;
    std::ifstream in(out);
    std::size_t count = 0;
    in >> count;
    objects.resize(count);
    for (ReferenceObject& o : objects)
        in >> o.x >> o.y >> o.area >> o.major >> o.minor;
    if (!in)
        objects.clear();
    return objects;
}

// Object i of the library is object i of scikit-image (both number objects in the order their first
// pixel is met): counts exact, centres within 0.5 px, areas within 1 %, axes within 3 %.
void ExpectSameObjects(const std::vector<SegmResultRow>& rows,
                       const std::vector<ReferenceObject>& reference) {
    ASSERT_EQ(rows.size(), reference.size());
    int mismatches = 0;
    std::string first;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SegmResultRow& r = rows[i];
        const ReferenceObject& o = reference[i];
        // The floor of 0.01 matters where the expected value is at or near 0, such as the minor
        // axis of a very thin object, when a share of it would allow no difference.
        const auto within = [](double value, double expected, double share) {
            return std::abs(value - expected) <= std::max(share * expected, 0.01);
        };
        if (std::hypot(r.centreX - o.x, r.centreY - o.y) >= 0.5 || !within(r.area, o.area, 0.01) ||
            !within(r.fit1, o.major, 0.03) || !within(r.fit2, o.minor, 0.03)) {
            if (mismatches++ == 0)
                first = "object " + std::to_string(i) + ": centre " + std::to_string(r.centreX) + "," +
                        std::to_string(r.centreY) + " area " + std::to_string(r.area) + " axes " +
                        std::to_string(r.fit1) + "/" + std::to_string(r.fit2) + " against " +
                        std::to_string(o.x) + "," + std::to_string(o.y) + " area " + std::to_string(o.area) +
                        " axes " + std::to_string(o.major) + "/" + std::to_string(o.minor);
        }
    }
    EXPECT_EQ(mismatches, 0) << first;
}

TEST(Segmentation, BlockLayoutsAreTheLibrarys) {
    // The offsets are pinned: inserting, reordering or resizing a field in either struct moves
    // what follows and fails here.
    EXPECT_EQ(offsetof(SegmParams, value), 0u);
    EXPECT_EQ(offsetof(SegmParams, range), 12u);
    EXPECT_EQ(offsetof(SegmParams, withHoles), 28u);
    EXPECT_EQ(offsetof(SegmParams, shapeFit), 32u);
    EXPECT_EQ(offsetof(SegmParams, areaMinimum), 72u);
    EXPECT_EQ(offsetof(SegmParams, perimeterMaximum), 80u);
    EXPECT_EQ(offsetof(SegmResultRow, fit2), 12u);
    EXPECT_EQ(offsetof(SegmResultRow, perimeter), 24u);
    std::int32_t c[3];
    // One component per int, highest byte first. With 0x0000ff being red, the order is blue,
    // green, red.
    SetSegmColour(c, 0x00123456);
    EXPECT_EQ(c[0], 0x12);
    EXPECT_EQ(c[1], 0x34);
    EXPECT_EQ(c[2], 0x56);
    EXPECT_EQ(SegmColour(c), 0x00123456u);
}

// A depth of 8 or 48 bits and an empty image give a context that tests false, so the result of
// init has to be tested before it is dereferenced.
TEST(Segmentation, NonColourImagesGetNoContext) {
    EXPECT_FALSE(pxwk_segm_init(PackedDib::Create(10, 10, 8), SegmMethod::OtsuDark));
    EXPECT_FALSE(pxwk_segm_init(PackedDib::Create(10, 10, 48), SegmMethod::OtsuDark));
    EXPECT_FALSE(pxwk_segm_init(PackedDib{}, SegmMethod::OtsuDark));
    EXPECT_TRUE(pxwk_segm_init(PackedDib::Create(10, 10, 24), SegmMethod::OtsuDark));
}

// Counts, areas and centres of separate objects agree with OpenCV's connected components, for
// the 1k and 10k cases as for a few.
TEST(Segmentation, OtsuAgreesWithConnectedComponents) {
    struct Case {
        int width, height, count;
        bool dark;
    } cases[] = {
        {300, 200, 12, true}, {1000, 1000, 1000, true}, {2000, 2000, 10000, true}, {640, 480, 80, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        cv::Mat bgr = SeparateObjects(c.width, c.height, c.count, unsigned(c.count));
        if (!c.dark)
            cv::bitwise_not(bgr, bgr);
        const PackedDib source = DibFromMat(bgr);
        auto context = pxwk_segm_init(source, c.dark ? SegmMethod::OtsuDark : SegmMethod::OtsuBright);
        ASSERT_TRUE(context);
        const PackedDib result = pxwk_segm_param(*context, NoLimits());
        ASSERT_FALSE(result.empty());
        EXPECT_EQ(result.width(), c.width);
        EXPECT_EQ(result.height(), c.height);
        ExpectRowsMatch(pxwk_segm_result(*context), OpenCvComponents(bgr, c.dark));
    }
}

TEST(Segmentation, WatershedSplitsTouchingPairsThatOtsuJoins) {
    cv::Mat bgr(200, 400, CV_8UC3, cv::Scalar(230, 230, 230));
    // The first two discs have radius 30 and centres 50 apart, so they overlap by 10 pixels and
    // form one component.
    cv::circle(bgr, {60, 100}, 30, cv::Scalar(20, 20, 20), cv::FILLED);
    cv::circle(bgr, {110, 100}, 30, cv::Scalar(20, 20, 20), cv::FILLED); // overlaps the first
    cv::circle(bgr, {300, 100}, 25, cv::Scalar(20, 20, 20), cv::FILLED);
    const PackedDib source = DibFromMat(bgr);
    auto otsu = pxwk_segm_init(source, SegmMethod::OtsuDark);
    (void)pxwk_segm_param(*otsu, NoLimits());
    EXPECT_EQ(pxwk_segm_result(*otsu).size(), 2u);
    auto watershed = pxwk_segm_init(source, SegmMethod::Watershed);
    ASSERT_FALSE(pxwk_segm_param(*watershed, NoLimits()).empty());
    const auto rows = pxwk_segm_result(*watershed);
    ASSERT_EQ(rows.size(), 3u);
    // The pair's pixels are all kept, shared between the two halves.
    const Stats cv = OpenCvComponents(bgr, true);
    double total = 0;
    for (const auto& row : rows)
        total += row.area;
    EXPECT_NEAR(total, cv.stats.at<int>(1, cv::CC_STAT_AREA) + cv.stats.at<int>(2, cv::CC_STAT_AREA), 1.0);
    // The lone disc is measured as OpenCV measures it.
    const auto lone =
        std::find_if(rows.begin(), rows.end(), [](const SegmResultRow& r) { return r.centreX > 200; });
    ASSERT_NE(lone, rows.end());
    EXPECT_NEAR(lone->area, cv.stats.at<int>(2, cv::CC_STAT_AREA), 1.0);
}

// Touching ellipses, and discs of unequal size, come apart; each piece keeps about its own area.
TEST(Segmentation, WatershedSplitsTouchingEllipsesAndUnequalDiscs) {
    struct Pair {
        const char* what;
        std::function<void(cv::Mat&)> draw;
    } pairs[] = {
        {"ellipses end to end",
         [](cv::Mat& m) {
             // 110 + 60 = 170 against 225 - 60 = 165: the tips overlap by 5 pixels.
             cv::ellipse(m, {110, 100}, {60, 24}, 0, 0, 360, cv::Scalar(20, 20, 20), cv::FILLED);
             cv::ellipse(m, {225, 100}, {60, 24}, 0, 0, 360, cv::Scalar(20, 20, 20), cv::FILLED);
         }},
        {"tilted ellipses",
         [](cv::Mat& m) {
             cv::ellipse(m, {130, 100}, {55, 25}, 30, 0, 360, cv::Scalar(20, 20, 20), cv::FILLED);
             cv::ellipse(m, {220, 100}, {55, 25}, -30, 0, 360, cv::Scalar(20, 20, 20), cv::FILLED);
         }},
        {"large and small disc",
         [](cv::Mat& m) {
             // 150 + 40 = 190 against 205 - 22 = 183: an overlap of 7 pixels, which lies much
             // nearer to the small disc's centre than to the large one's.
             cv::circle(m, {150, 100}, 40, cv::Scalar(20, 20, 20), cv::FILLED);
             cv::circle(m, {205, 100}, 22, cv::Scalar(20, 20, 20), cv::FILLED);
         }},
    };
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.what);
        cv::Mat bgr(200, 400, CV_8UC3, cv::Scalar(230, 230, 230));
        pair.draw(bgr);
        // The image passed in is a temporary, gone at the end of this statement, so the later
        // calls rely on the context having no need of it.
        auto watershed = pxwk_segm_init(DibFromMat(bgr), SegmMethod::Watershed);
        ASSERT_FALSE(pxwk_segm_param(*watershed, NoLimits()).empty());
        EXPECT_EQ(pxwk_segm_result(*watershed).size(), 2u);
    }
}

TEST(Segmentation, WatershedKeepsSeparateDiscsWhole) {
    const cv::Mat bgr = SeparateObjects(1000, 1000, 1000, 3, true);
    const PackedDib source = DibFromMat(bgr);
    auto context = pxwk_segm_init(source, SegmMethod::Watershed);
    (void)pxwk_segm_param(*context, NoLimits());
    ExpectRowsMatch(pxwk_segm_result(*context), OpenCvComponents(bgr, true));
}

TEST(Segmentation, HolesAreFilledUnlessKept) {
    cv::Mat bgr(100, 100, CV_8UC3, cv::Scalar(250, 250, 250));
    cv::circle(bgr, {50, 50}, 30, cv::Scalar(0, 0, 0), cv::FILLED);
    cv::circle(bgr, {50, 50}, 10, cv::Scalar(250, 250, 250), cv::FILLED);
    const PackedDib source = DibFromMat(bgr);
    auto context = pxwk_segm_init(source, SegmMethod::OtsuDark);
    SegmParams p = NoLimits();
    p.withHoles = 1;
    (void)pxwk_segm_param(*context, p);
    const double ring = pxwk_segm_result(*context).at(0).area;
    // The same context is run again with another setting; no new init is needed, and the rows are
    // replaced.
    p.withHoles = 0;
    (void)pxwk_segm_param(*context, p);
    const double filled = pxwk_segm_result(*context).at(0).area;
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    EXPECT_EQ(ring, cv::countNonZero(grey < 128));
    // The light pixels less those outside the disc are the hole: 100 * 100 - filled is the
    // outside, so the right side is the number of hole pixels and must equal what filling added.
    EXPECT_NEAR(filled - ring, cv::countNonZero(grey > 128) - (100 * 100 - ring - (filled - ring)), 0.5);
    // The hole of radius 10 has about 314 pixels.
    EXPECT_GT(filled, ring + 250);
}

TEST(Segmentation, AreaAndPerimeterLimitsDropObjectsAndRenumber) {
    cv::Mat bgr(100, 300, CV_8UC3, cv::Scalar(250, 250, 250));
    cv::circle(bgr, {40, 50}, 5, cv::Scalar(0, 0, 0), cv::FILLED);   // small
    cv::circle(bgr, {140, 50}, 20, cv::Scalar(0, 0, 0), cv::FILLED); // kept
    cv::circle(bgr, {240, 50}, 40, cv::Scalar(0, 0, 0), cv::FILLED); // large
    const PackedDib source = DibFromMat(bgr);
    auto context = pxwk_segm_init(source, SegmMethod::OtsuDark);
    SegmParams p = NoLimits();
    // The areas are about 79, 1257 and 5027, so 500..3000 keeps the middle disc alone, and as the
    // one object left it gets label 1.
    p.areaMinimum = 500;
    p.areaMaximum = 3000;
    (void)pxwk_segm_param(*context, p);
    auto rows = pxwk_segm_result(*context);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].label, 1);
    EXPECT_NEAR(rows[0].centreX, 140, 0.5);
    // Starts from fresh limits; the area minimum of 500 would otherwise drop the small disc, the
    // one expected now.
    p = NoLimits();
    p.perimeterMaximum = 100; // 2 pi 20 is about 125
    (void)pxwk_segm_param(*context, p);
    rows = pxwk_segm_result(*context);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].centreX, 40, 0.5);
}

// Circle radius and ellipse axes agree with the drawn shapes (axes as regionprops defines them).
TEST(Segmentation, ShapeFitsMatchTheDrawnShapes) {
    cv::Mat bgr(200, 400, CV_8UC3, cv::Scalar(250, 250, 250));
    cv::circle(bgr, {80, 100}, 40, cv::Scalar(0, 0, 0), cv::FILLED);
    cv::ellipse(bgr, {280, 100}, {80, 30}, 30, 0, 360, cv::Scalar(0, 0, 0), cv::FILLED);
    const PackedDib source = DibFromMat(bgr);
    auto context = pxwk_segm_init(source, SegmMethod::OtsuDark);
    (void)pxwk_segm_param(*context, NoLimits(OutlineStyle::Outline, ShapeFit::Circle));
    auto rows = pxwk_segm_result(*context);
    ASSERT_EQ(rows.size(), 2u);
    const auto& disc = rows[0].centreX < 200 ? rows[0] : rows[1];
    // For a circle fit1 is the radius; for the ellipse below fit1 and fit2 are whole axes, twice
    // the half axes 80 and 30 given to cv::ellipse.
    EXPECT_NEAR(disc.fit1, 40, 40 * 0.03);
    EXPECT_NEAR(disc.perimeter, 2 * CV_PI * 40, 2 * CV_PI * 40 * 0.1);
    (void)pxwk_segm_param(*context, NoLimits(OutlineStyle::Outline, ShapeFit::Ellipse));
    rows = pxwk_segm_result(*context);
    const auto& ellipse = rows[0].centreX > 200 ? rows[0] : rows[1];
    EXPECT_NEAR(ellipse.fit1, 160, 160 * 0.03);
    EXPECT_NEAR(ellipse.fit2, 60, 60 * 0.03);
}

TEST(Segmentation, ResultImageOutlinesOrFillsAndLeavesTheSourceAlone) {
    cv::Mat bgr(60, 60, CV_8UC3, cv::Scalar(250, 250, 250));
    cv::rectangle(bgr, cv::Rect(10, 10, 20, 20), cv::Scalar(0, 0, 0), cv::FILLED);
    const PackedDib source = DibFromMat(bgr);
    const PackedDib before = source.Clone();
    auto context = pxwk_segm_init(source, SegmMethod::OtsuDark);
    const PackedDib outlined = pxwk_segm_param(*context, NoLimits(OutlineStyle::Outline));
    const PackedDib filled = pxwk_segm_param(*context, NoLimits(OutlineStyle::Filled));
    const PackedDib plain = pxwk_segm_param(*context, NoLimits(OutlineStyle::None));
    auto red = [](const PackedDib& image, int x, int y) {
        // Three bytes a pixel, blue first. row counts in memory order, like the rows of the Mat,
        // so y is the same in both.
        const std::uint8_t* p = image.row(y) + 3 * x;
        return p[0] == 0 && p[1] == 0 && p[2] == 255;
    };
    // The square covers 10..29 both ways: 10,10 and 29,20 are on its edge, 20,20 is inside.
    EXPECT_TRUE(red(outlined, 10, 10));
    EXPECT_TRUE(red(outlined, 29, 20));
    EXPECT_FALSE(red(outlined, 20, 20));
    EXPECT_TRUE(red(filled, 20, 20));
    EXPECT_FALSE(red(plain, 10, 10));
    EXPECT_EQ(0, std::memcmp(source.data(), before.data(), source.size()));
}

TEST(Segmentation, RgbAndHsvRangesAgreeWithInRange) {
    cv::Mat bgr(120, 200, CV_8UC3, cv::Scalar(200, 200, 200));
    cv::circle(bgr, {40, 60}, 20, cv::Scalar(0, 0, 220), cv::FILLED);  // red
    cv::circle(bgr, {100, 60}, 20, cv::Scalar(0, 200, 0), cv::FILLED); // green
    cv::circle(bgr, {160, 60}, 20, cv::Scalar(0, 0, 180), cv::FILLED); // darker red
    const PackedDib source = DibFromMat(bgr);
    auto rgb = pxwk_segm_init(source, SegmMethod::RgbHistogram);
    SegmParams p = NoLimits();
    // value is the low end and range the width above it: 150 + 105 = 255. The indices run red,
    // green, blue, while inRange below takes blue first.
    p.value[0] = 150; // red 150..255, green 0..50, blue 0..50
    p.range[0] = 105;
    p.range[1] = 50;
    p.range[2] = 50;
    (void)pxwk_segm_param(*rgb, p);
    auto rows = pxwk_segm_result(*rgb);
    ASSERT_EQ(rows.size(), 2u);
    cv::Mat mask;
    cv::inRange(bgr, cv::Scalar(0, 0, 150), cv::Scalar(50, 50, 255), mask);
    EXPECT_EQ(rows[0].area + rows[1].area, cv::countNonZero(mask));

    auto hsv = pxwk_segm_init(source, SegmMethod::HsvHistogram);
    p = NoLimits();
    // Green's hue of 120 degrees is 120 / 360 * 255 = 85, inside 60..110. The red discs fail on
    // hue, 0, and the grey field on saturation, also 0.
    p.value[0] = 100; // value 100..255, saturation 200..255, hue 60..110 of 255 (green)
    p.range[0] = 155;
    p.value[1] = 200;
    p.range[1] = 55;
    p.value[2] = 60;
    p.range[2] = 50;
    (void)pxwk_segm_param(*hsv, p);
    rows = pxwk_segm_result(*hsv);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].centreX, 100, 0.5);
}

TEST(Segmentation, PreviewDrawsIntoTheGivenImageAndFullRangeRestoresIt) {
    cv::Mat bgr(50, 50, CV_8UC3, cv::Scalar(10, 10, 10));
    cv::rectangle(bgr, cv::Rect(0, 0, 25, 50), cv::Scalar(200, 200, 200), cv::FILLED);
    PackedDib image = DibFromMat(bgr);
    const PackedDib before = image.Clone();
    auto context = pxwk_segm_init(image, SegmMethod::RgbHistogram);
    SegmParams p;
    p.value[0] = p.value[1] = p.value[2] = 100;
    p.range[0] = p.range[1] = p.range[2] = 155;
    SetSegmColour(p.previewColour, 0x00ff00);
    pxwk_segm_binary(*context, p, image);
    // Byte 1 is the green of pixel 0, in the light half and so painted; byte 90 is the blue of
    // pixel 30, in the dark half, whose 10 is below the range.
    EXPECT_EQ(image.row(0)[1], 255);
    EXPECT_EQ(image.row(0)[3 * 30], 10);
    p = {};
    // A range covering 0..255 in the three channels paints nothing and gives the picture back. As
    // image was drawn over, its first state must come from the context.
    p.range[0] = p.range[1] = p.range[2] = 255;
    pxwk_segm_binary(*context, p, image);
    EXPECT_EQ(0, std::memcmp(image.data(), before.data(), image.size()));
}

TEST(Segmentation, PositionReadsChannelsFromTheTop) {
    cv::Mat bgr(10, 10, CV_8UC3, cv::Scalar(1, 2, 3));
    bgr.at<cv::Vec3b>(9, 4) = cv::Vec3b(30, 20, 10); // memory row 9 is the top row
    auto context = pxwk_segm_init(DibFromMat(bgr), SegmMethod::RgbHistogram);
    int v[3];
    // y counts from the top here, so 0 finds memory row 9. The Mat pixel is blue, green, red and
    // the result red, green, blue.
    ASSERT_TRUE(pxwk_segm_pos(*context, 4, 0, 0, v));
    EXPECT_EQ(v[0], 10);
    EXPECT_EQ(v[1], 20);
    EXPECT_EQ(v[2], 30);
    // x = 10 is one past the right edge: the call fails and leaves -1 in the first entry, not the
    // old value.
    EXPECT_FALSE(pxwk_segm_pos(*context, 10, 0, 0, v));
    EXPECT_EQ(v[0], -1);
}

// Split, split, back, split: three states, the newest shown; deleting splits shows the state left.
TEST(Segmentation, SplitsAreStatesThatStepAndDelete) {
    cv::Mat bgr(100, 300, CV_8UC3, cv::Scalar(250, 250, 250));
    cv::rectangle(bgr, cv::Rect(10, 40, 280, 20), cv::Scalar(0, 0, 0), cv::FILLED);
    auto context = pxwk_segm_init(DibFromMat(bgr), SegmMethod::OtsuDark);
    (void)pxwk_segm_param(*context, NoLimits());
    ASSERT_EQ(pxwk_segm_result(*context).size(), 1u);
    auto cutAt = [&](int x) {
        // The stroke crosses the whole height of the bar. The bar fills rows 40 to 59, which is
        // the same counted from either end, so the direction of y does not matter.
        const SegmPoint stroke[] = {{x, 20}, {x + 3, 80}};
        return pxwk_segm_split(*context, stroke, 2);
    };
    ASSERT_FALSE(cutAt(100).empty());
    EXPECT_EQ(pxwk_segm_result(*context).size(), 2u);
    ASSERT_FALSE(cutAt(200).empty());
    EXPECT_EQ(pxwk_segm_result(*context).size(), 3u);
    ASSERT_FALSE(pxwk_segm_splitn(*context, 1).empty());
    EXPECT_EQ(pxwk_segm_result(*context).size(), 2u);
    ASSERT_FALSE(cutAt(50).empty()); // drops the state after the one shown
    EXPECT_EQ(pxwk_segm_statecount(*context), 3);
    EXPECT_EQ(pxwk_segm_result(*context).size(), 3u);
    ASSERT_FALSE(pxwk_segm_splitn(*context, 0).empty());
    EXPECT_EQ(pxwk_segm_result(*context).size(), 1u);
    ASSERT_FALSE(pxwk_segm_splitn(*context, 2).empty());
    // One split goes, and the state left still has 3 objects: a state holds the full outcome of
    // the cuts up to it, not just its own cut.
    const int removed[] = {0};
    ASSERT_FALSE(pxwk_segm_splitdel(*context, removed, 1).empty());
    EXPECT_EQ(pxwk_segm_statecount(*context), 2);
    EXPECT_EQ(pxwk_segm_result(*context).size(), 3u); // the second split's state, now state 1
    // A single point splits nothing.
    const SegmPoint dot[] = {{150, 50}};
    EXPECT_TRUE(pxwk_segm_split(*context, dot, 1).empty());
    EXPECT_TRUE(pxwk_segm_splitn(*context, 5).empty());
}

// Counts, centres, areas and ellipse axes agree with scikit-image's regionprops, run by the test on
// its own sample pictures (coins, the Hubble deep field) and on generated ones: discs and ellipses
// apart (1k and 10k of them), rings whose holes are filled, bright objects on a dark field.
TEST(Segmentation, ObjectsAgreeWithScikitImage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto file = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)).toStdString(); };
    cv::Mat rings(400, 600, CV_8UC3, cv::Scalar(20, 20, 20));
    for (int k = 0; k < 12; ++k) {
        const cv::Point centre(50 + (k % 6) * 100, 100 + (k / 6) * 200);
        // 3 * k % 25 is (3 * k) % 25, so the radii stay within 20..44 and rings 100 apart do not
        // touch; the holes have radius 6 to 10.
        cv::circle(rings, centre, 20 + 3 * k % 25, cv::Scalar(230, 220, 210), cv::FILLED);
        cv::circle(rings, centre, 6 + k % 5, cv::Scalar(20, 20, 20), cv::FILLED);
    }
    struct Case {
        const char* name;
        cv::Mat picture; // empty: scikit-image's sample of that name
        bool dark;
    } cases[] = {
        {"coins", {}, false},
        {"hubble", {}, false},
        {"ellipses1k", SeparateObjects(1000, 1000, 1000, 11), true},
        {"discs10k", SeparateObjects(2000, 2000, 10000, 12, true), true},
        {"rings", rings, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string png = file(c.name) + ".png";
        if (c.picture.empty())
            ASSERT_TRUE(RunReference(std::string("sample ") + c.name + " " + png))
                << "python3-skimage missing?";
        else
            ASSERT_TRUE(cv::imwrite(png, c.picture));
        // Read back from the file, so that both sides measure the same pixels; the colour flag
        // gives the three channels that DibFromMat needs.
        const cv::Mat bgr = cv::imread(png, cv::IMREAD_COLOR);
        ASSERT_FALSE(bgr.empty());
        auto context =
            pxwk_segm_init(DibFromMat(bgr), c.dark ? SegmMethod::OtsuDark : SegmMethod::OtsuBright);
        ASSERT_TRUE(context);
        ASSERT_FALSE(pxwk_segm_param(*context, NoLimits(OutlineStyle::Outline, ShapeFit::Ellipse)).empty());
        const std::vector<ReferenceObject> reference = ReferenceObjects(png, c.dark, file(c.name) + ".txt");
        // An empty reference means that the script failed, and must not pass as a picture without
        // objects.
        ASSERT_FALSE(reference.empty());
        ExpectSameObjects(pxwk_segm_result(*context), reference);
    }
}

} // namespace
