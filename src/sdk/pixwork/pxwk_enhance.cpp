/*
 * Denoises, sharpens and raises the contrast of packed images with OpenCV filters, and makes a
 * grey copy of a colour one. Except for the grey conversion, each call passes a lambda to
 * FilterPictureInPlace, directly or through one of two wrappers; that function checks the depth,
 * presents the pixels as s and writes d back, so a lambda must fill d with the size and type of s.
 * Lambdas that can receive 48-bit pictures branch on CV_16U, compute in float and convert back at
 * the end. The calls share no state and can come in any order.
 */
#include "sdk/pixwork/pxwk_enhance.h"

#include "image/grey_table.h"
#include "sdk/pixwork/domain_transform.h"
#include "sdk/pixwork/pxwk_picture.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// Refuses 48-bit images with -1, so a filter passed here sees 8-bit samples only and needs no
// CV_16U branch.
int filterInPlace(PackedDib& image, bool colourOnly,
                  const std::function<void(const cv::Mat&, cv::Mat&)>& filter,
                  RowOrder order = RowOrder::PictureTopFirst) {
    return FilterPictureInPlace(image, colourOnly ? PictureDepths::Only24 : PictureDepths::GreyOr24, filter,
                                order);
}

// The same with deep colour taken too (its filter works on 16-bit samples).
int filterDeepToo(PackedDib& image, const std::function<void(const cv::Mat&, cv::Mat&)>& filter,
                  RowOrder order = RowOrder::PictureTopFirst) {
    return FilterPictureInPlace(image, PictureDepths::GreyOr24OrDeep, filter, order);
}

// 255 * 257 = 65535, so 8-bit white lands exactly on 16-bit white.
constexpr double kDeepPerLevel = 257.0;    // 16-bit samples per 8-bit level
constexpr double kDeepFullScale = 65535.0; // the largest 16-bit sample
constexpr float kDetailFactor = 3.0f;      // how much detail enhancement multiplies the detail layer

cv::Mat floatOf(const cv::Mat& s, double scale = 1.0) {
    cv::Mat f;
    s.convertTo(f, CV_32F, scale);
    return f;
}

} // namespace

int pxwk_nlm(PackedDib& image, float h, float hColour, int templateWindow, int searchWindow) {
    return filterInPlace(image, false, [=](const cv::Mat& s, cv::Mat& d) {
        // Grey pictures have no colour noise to weigh, so hColour has no effect on them.
        if (s.channels() == 3)
            cv::fastNlMeansDenoisingColored(s, d, h, hColour, templateWindow, searchWindow);
        else
            cv::fastNlMeansDenoising(s, d, h, templateWindow, searchWindow);
    });
}

int pxwk_bilateral(PackedDib& image, int valueDomain, int spaceDomain) {
    // Its sums depend on the rows' order: the picture is passed top row first.
    return filterDeepToo(image, [=](const cv::Mat& s, cv::Mat& d) {
        if (s.depth() == CV_16U) {
            // In floating point at the 8-bit scale, so that the colour sigma means the same.
            cv::Mat out;
            // cv::bilateralFilter takes 8-bit or float samples, not 16-bit ones. After the
            // division by 257, a step of 7710 between two deep samples counts as 30 levels, the
            // same as in a 24-bit picture.
            cv::bilateralFilter(floatOf(s, 1 / kDeepPerLevel), out, 2 * valueDomain + 1, spaceDomain,
                                spaceDomain);
            out.convertTo(d, CV_16U, kDeepPerLevel);
            return;
        }
        cv::bilateralFilter(s, d, 2 * valueDomain + 1, spaceDomain, spaceDomain);
    });
}

int pxwk_clahe(PackedDib& image, int strength) {
    return filterInPlace(image, false, [=](const cv::Mat& s, cv::Mat& d) {
        // A strength of 20 gives a clip limit of 2.0.
        auto clahe = cv::createCLAHE(strength / 10.0, cv::Size(8, 8));
        if (s.channels() == 1) {
            clahe->apply(s, d);
            return;
        }
        cv::Mat lab;
        // Only the lightness plane is equalised; a and b go back unchanged. Equalising blue, green
        // and red separately would shift the colours.
        cv::cvtColor(s, lab, cv::COLOR_BGR2Lab);
        std::vector<cv::Mat> planes;
        cv::split(lab, planes);
        cv::Mat lightness;
        clahe->apply(planes[0], lightness);
        planes[0] = lightness;
        cv::merge(planes, lab);
        cv::cvtColor(lab, d, cv::COLOR_Lab2BGR);
    });
}

// The Gaussian weighs the rows above and below alike, so the filter can read the rows as stored.
// Both branches must keep s unwritten, since it is the image's own memory.
int pxwk_unsharp_mask(PackedDib& image, int radius, int threshold, int amount) {
    return filterDeepToo(
        image,
        [=](const cv::Mat& s, cv::Mat& d) {
            if (s.depth() == CV_16U) {
                const cv::Mat f = floatOf(s);
                cv::Mat blurred;
                cv::GaussianBlur(f, blurred, cv::Size(), radius);
                const cv::Mat difference = f - blurred;
                cv::Mat sharpened = f + difference * (amount / 10.0);
                // The mask has a value per channel, so one channel of a pixel can be restored
                // while another stays sharpened. With a threshold of 2, differences under 514
                // samples are undone.
                f.copyTo(sharpened, cv::abs(difference) < threshold * kDeepPerLevel);
                sharpened.convertTo(d, CV_16U);
                return;
            }
            cv::Mat blurred, source16, difference, sharpened;
            cv::GaussianBlur(s, blurred, cv::Size(), radius);
            s.convertTo(source16, CV_16S);
            // Signed 16 bits keep the negative differences, which 8 bits would cut to 0, losing
            // the dark side of each edge. The output depth must be named because the inputs differ
            // in depth. For a source of 100, a blur of 90 and an amount of 5, the result is 100 +
            // 10 * 0.5 = 105.
            cv::subtract(source16, blurred, difference, cv::noArray(), CV_16S);
            cv::addWeighted(source16, 1.0, difference, amount / 10.0, 0, sharpened, CV_16S);
            // Differences below the threshold are left alone, so that flat noise is not sharpened.
            const cv::Mat small = cv::abs(difference) < threshold;
            source16.copyTo(sharpened, small);
            sharpened.convertTo(d, s.type());
        },
        RowOrder::AsStored);
}

int pxwk_laplaciansharp(PackedDib& image) {
    return filterDeepToo(
        image,
        [](const cv::Mat& s, cv::Mat& d) {
            if (s.depth() == CV_16U) {
                const cv::Mat f = floatOf(s);
                cv::Mat laplacian;
                cv::Laplacian(f, laplacian, CV_32F, 3);
                cv::Mat(f - laplacian).convertTo(d, CV_16U);
                return;
            }
            cv::Mat laplacian;
            // Signed output is needed because the Laplacian is negative at bright spots. Aperture
            // 3 weighs the four diagonal neighbours by 2 and the centre by -8: a pixel of 110 in a
            // field of 100 gives -80, and subtracting that gives 190.
            cv::Laplacian(s, laplacian, CV_16S, 3);
            // The Laplacian is whole before the subtraction writes: the result goes straight into the
            // picture (s is the image's own memory), saturated once, with no wider copy of it.
            d = s;
            cv::subtract(s, laplacian, d, cv::noArray(), s.depth());
        },
        RowOrder::AsStored);
}

int pxwk_edgepreservingsmooth(PackedDib& image, int filter, int spatialSigma, int rangeSigma) {
    return FilterPictureInPlace(image, PictureDepths::ColourOrDeep, [=](const cv::Mat& s, cv::Mat& d) {
        if (s.depth() == CV_16U) {
            // Any filter value other than 2 selects the recursive filter, here and in the 8-bit
            // call below.
            const DomainFilter kind =
                filter == 2 ? DomainFilter::NormalizedConvolution : DomainFilter::Recursive;
            // Samples are scaled to 0..1 to match the range sigma, where 40 becomes 0.4.
            DomainTransformFilter(floatOf(s, 1 / kDeepFullScale), kind, float(spatialSigma),
                                  rangeSigma / 100.0f)
                .convertTo(d, CV_16U, kDeepFullScale);
            return;
        }
        cv::edgePreservingFilter(s, d, filter == 2 ? cv::NORMCONV_FILTER : cv::RECURS_FILTER,
                                 float(spatialSigma), rangeSigma / 100.0f);
    });
}

int pxwk_detailenhance(PackedDib& image, int spatialSigma, int rangeSigma) {
    return FilterPictureInPlace(image, PictureDepths::ColourOrDeep, [=](const cv::Mat& s, cv::Mat& d) {
        if (s.depth() == CV_16U) {
            // OpenCV's detail enhancement in floating point: the lightness (L* / 255, its scale) split
            // by the recursive filter into a base and a detail layer, the detail tripled.
            cv::Mat lab;
            cv::cvtColor(floatOf(s, 1 / kDeepFullScale), lab, cv::COLOR_BGR2Lab);
            std::vector<cv::Mat> planes;
            cv::split(lab, planes);
            const cv::Mat lightness = planes[0] / 255.0f;
            const cv::Mat base = DomainTransformFilter(lightness, DomainFilter::Recursive,
                                                       float(spatialSigma), rangeSigma / 100.0f);
            // Lightness 51 is 0.2 after the division; over a base of 0.15 it becomes 0.15 + 0.05 *
            // 3 = 0.3, which is 76.5 on the way back. Results beyond the sample range are clipped
            // by the final conversion to 16 bits.
            planes[0] = (base + (lightness - base) * kDetailFactor) * 255.0f;
            cv::merge(planes, lab);
            cv::Mat bgr;
            cv::cvtColor(lab, bgr, cv::COLOR_Lab2BGR);
            bgr.convertTo(d, CV_16U, kDeepFullScale);
            return;
        }
        cv::detailEnhance(s, d, float(spatialSigma), rangeSigma / 100.0f);
    });
}

PackedDib pxwk_decolor(const PackedDib& image, int* status) {
    auto fail = [status](int code) {
        if (status)
            *status = code;
        return PackedDib();
    };
    if (image.empty() || image.bitCount() != 24)
        return fail(-1);
    try {
        cv::Mat grey, boost;
        cv::decolor(PictureOf(image), grey, boost);
        // The height is made positive whatever the source's row order. The picture still comes out
        // upright, because PictureOf and StorePicture both address rows from the top.
        PackedDib result = PackedDib::Create(image.width(), std::abs(image.height()), 8);
        if (result.empty())
            return fail(-2);
        StorePicture(grey, result);
        if (status)
            *status = 0;
        return result;
    } catch (const std::bad_alloc&) {
        return fail(-2);
    } catch (const cv::Exception&) {
        return fail(-1);
    }
}
