/*
 * Describes the denoise and enhancement dialogs as data: rows of sliders and a function that turns
 * their values into an ImageOperation. startingAtOnce builds the part they share; its operation
 * runs the given library call on the picture and reduces the numeric result to a bool through
 * succeeded. OddWindow, Bm3dBlockSize and Bm3dSearchWindow turn slider values into the sizes the
 * calls receive. Each operation addresses sliders by position, so the order of the rows is part of
 * the call.
 */
#include "processing/ui/enhance_specs.h"

#include "sdk/lngx/lngx.h"
#include "sdk/pixwork/pxwk_bm3d.h"
#include "sdk/pixwork/pxwk_enhance.h"
#include "sdk/pixwork/pxwk_restore.h"

#include <QApplication>
#include <QMessageBox>

#include <limits>

namespace {

// What a denoise dialog's call answers for strength 1: nothing computed, which is no failure.
constexpr int kNothingComputed = std::numeric_limits<int>::min();

// A failed call is said in a warning (the dialog stays open and shows the picture it opened on).
bool succeeded(int result, const char* titleKey) {
    // Zero and positive results count as success; a negative one makes the operation answer false.
    if (result >= 0)
        return true;
    // kNothingComputed is negative too, so it is refused like a failure but without a message. -2
    // gets the memory text and other negative results the general one.
    if (result != kNothingComputed)
        QMessageBox::warning(QApplication::activeWindow(), lngx_string(titleKey),
                             lngx_string(result == -2 ? "ids_memory" : "ids_actionfailed"));
    return false;
}

// titleKey is kept as a bare pointer inside the stored functions, so it has to outlive the spec;
// the callers here pass string literals.
AdjustDialogSpec startingAtOnce(const char* titleKey, std::vector<AdjustSlider> sliders,
                                std::function<int(PackedDib&, const std::vector<int>&)> call) {
    AdjustDialogSpec spec;
    spec.titleKey = titleKey;
    spec.sliders = std::move(sliders);
    spec.previewAtStart = true;
    // Two stages: the outer function takes the slider values and ignores the kind, the inner one
    // holds copies of the call and the values, so it can run later whatever the sliders then show.
    spec.operation = [call, titleKey](const std::vector<int>& v, int) -> ImageOperation {
        return [call, v, titleKey](PackedDib* slot) { return succeeded(call(*slot, v), titleKey); };
    };
    return spec;
}

} // namespace

int OddWindow(int value) {
    if (value < 1)
        return 1;
    // 7 stays 7 and 28 becomes 29; zero and negative values were already answered with 1.
    return value % 2 ? value : value + 1;
}

AdjustDialogSpec NonLocalMeansSpec() {
    AdjustDialogSpec spec =
        startingAtOnce("ids_nlm",
                       {{"ids_strength", "1421", "1141", 1, 20, 5, 1},
                        {"ids_templatewindow", "1425", "1182", 1, 28, 7, 1},
                        {"ids_searchwindow", "1426", "1145", 5, 84, 21, 4}},
                       [](PackedDib& image, const std::vector<int>& v) {
                           // Strength 1 filters nothing: no state is committed for it.
                           if (v[0] <= 1)
                               return kNothingComputed;
                           // The one strength slider feeds both strength arguments. The windows
                           // are made odd, so the slider ends 28 and 84 reach the call as 29 and
                           // 85.
                           return pxwk_nlm(image, float(v[0]), float(v[0]), OddWindow(v[1]), OddWindow(v[2]));
                       });
    spec.label = [](const std::vector<int>&) { return lngx_string("ids_den"); };
    spec.defaultsButton = true;
    return spec;
}

int Bm3dBlockSize(int value) {
    int size = 2;
    // The comparison includes equality, so an exact power of two moves on to the next: 3 gives 4,
    // 4 gives 8 and 16 gives 32. The value has to stay below 2^30, or the doubling overflows int.
    while (size <= value)
        size *= 2;
    return size;
}

int Bm3dSearchWindow(int value, int blockSize) {
    // With a block of 8, a value of 16 stays 16, while 4 or 8 becomes 9.
    return value > blockSize ? value : blockSize + 1;
}

// The non-local means dialog's captions; it starts at strength 1, which shows the picture unchanged.
AdjustDialogSpec Bm3dSpec() {
    AdjustDialogSpec spec =
        startingAtOnce("ids_bm3d",
                       {{"ids_strength", "1421", "1141", 1, 4, 1, 1},
                        {"ids_templatewindow", "1425", "1182", 1, 16, 4, 1},
                        {"ids_searchwindow", "1426", "1145", 4, 64, 16, 4}},
                       [](PackedDib& image, const std::vector<int>& v) {
                           if (v[0] <= 1)
                               return kNothingComputed;
                           // The block comes first because the search window depends on it:
                           // sliders at 16 and 16 give a block of 32 and therefore a window of 33.
                           const int block = Bm3dBlockSize(v[1]);
                           return pxwk_bm3d(image, float(v[0]), block, Bm3dSearchWindow(v[2], block));
                       });
    spec.label = [](const std::vector<int>&) { return QStringLiteral("BM3D"); };
    spec.defaultsButton = true;
    return spec;
}

// There is no strength that skips the work here, unlike in the two specs above: the lowest setting
// still calls the library.
AdjustDialogSpec BilateralSpec() {
    AdjustDialogSpec spec = startingAtOnce(
        "ids_bilateral",
        {{"ids_valuedomain", "1421", "1141", 1, 10, 5, 1},
         {"ids_spacedomain", "1425", "1182", 1, 100, 20, 10}},
        [](PackedDib& image, const std::vector<int>& v) { return pxwk_bilateral(image, v[0], v[1]); });
    spec.label = [](const std::vector<int>&) { return lngx_string("ids_den"); };
    return spec;
}

// No label is set, so the spec keeps whatever AdjustDialogSpec starts with.
AdjustDialogSpec HistogramEqualizationSpec() {
    AdjustDialogSpec spec =
        startingAtOnce("ids_pdhistogram", {{"ids_strength", "1421", "1141", 1, 200, 10, 10}},
                       [](PackedDib& image, const std::vector<int>& v) { return pxwk_clahe(image, v[0]); });
    return spec;
}

AdjustDialogSpec UnsharpMaskSpec() {
    AdjustDialogSpec spec = startingAtOnce("ids_unsharpmask",
                                           {{"ids_radius", "1421", "1141", 1, 5, 1, 1},
                                            {"ids_threshold", "1425", "1182", 1, 255, 5, 16},
                                            {"ids_amount", "1426", "1145", 1, 255, 1, 16}},
                                           [](PackedDib& image, const std::vector<int>& v) {
                                               // Passed on unconverted as radius, threshold and
                                               // amount, the order of the slider rows.
                                               return pxwk_unsharp_mask(image, v[0], v[1], v[2]);
                                           });
    spec.label = [](const std::vector<int>&) { return lngx_string("ids_sharpen"); };
    return spec;
}

AdjustDialogSpec EdgePreservingSmoothSpec() {
    // An empty call is passed because this filter also needs the chosen kind; the operation built
    // from it could not run, so it has to be replaced below.
    AdjustDialogSpec spec = startingAtOnce("ids_smooth",
                                           {{"ids_spatialsigma", "1421", "1141", 0, 200, 60, 20},
                                            {"ids_rangesigma", "1425", "1182", 0, 100, 40, 10}},
                                           {});
    // Library filter numbers: 1 recursive, 2 normalised convolution.
    spec.operation = [](const std::vector<int>& v, int kind) -> ImageOperation {
        // The kind counts from 0 and the library from 1: recursive is 0 + 1 = 1, normalised
        // convolution 1 + 1 = 2. The entries of spec.kinds have to keep that order.
        return [v, kind](PackedDib* slot) {
            return succeeded(pxwk_edgepreservingsmooth(*slot, kind + 1, v[0], v[1]), "ids_smooth");
        };
    };
    spec.kindsKey = "ids_filter";
    spec.kinds = {{"ids_recursive", "1197"}, {"ids_normconv", "1207"}};
    return spec;
}

// The same two sliders and ranges as the edge-preserving smoothing, but without a choice of
// filter, so the shared operation is enough.
AdjustDialogSpec DetailEnhanceSpec() {
    AdjustDialogSpec spec = startingAtOnce(
        "ids_detailenhance",
        {{"ids_spatialsigma", "1421", "1141", 0, 200, 60, 20},
         {"ids_rangesigma", "1425", "1182", 0, 100, 40, 10}},
        [](PackedDib& image, const std::vector<int>& v) { return pxwk_detailenhance(image, v[0], v[1]); });
    return spec;
}

// The slider is reversed as 101 - value: 1 passes 100, the start value 50 passes 51 and 100 passes
// 1, so the argument does not reach zero.
AdjustDialogSpec LocalColourCorrectionSpec() {
    // A stronger correction is a narrower surround.
    AdjustDialogSpec spec = startingAtOnce(
        "ids_llc", {{"ids_strength", "1421", "1141", 1, 100, 50, 10}},
        [](PackedDib& image, const std::vector<int>& v) { return pxwk_llc(image, 101 - v[0]); });
    return spec;
}
