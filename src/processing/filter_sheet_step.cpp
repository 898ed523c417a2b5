/*
 * Turns the settings of one filter sheet page into a single call of the filter library.
 * apply_filter_page checks the picture and hands over to one helper per page, which picks the
 * filter by its enum value. Many choices end in a built-in convolution kernel looked up by a name
 * put together from a stem and a size; the Kernel page takes its kernel from the caller's lists
 * instead. A false from a helper or a library filter goes straight back to the caller.
 */
#include "processing/filter_sheet_step.h"

#include "processing/filters.h"
#include "processing/kernel.h"
#include "processing/local_statistics.h"
#include "processing/morphology.h"
#include "processing/user_kernels.h"

#include <string>

namespace {

// An unknown name yields a null kernel and so false, before the picture is touched.
bool convolveNamed(PackedDib& image, const std::u16string& name, const FilterSheetSettings& s) {
    const KERNAL* kernel = builtin_kernel_named(name);
    return kernel && dib_convolve(image, *kernel, s.passes, s.strength);
}

// "<stem> 3x3", "<stem> 5x5" or "<stem> 7x7" (from `first` on) for a size choice 0..2.
bool convolveSized(PackedDib& image, const char16_t* stem, int size, const FilterSheetSettings& s,
                   int first = 3) {
    // Keeps the side a single digit, as the character arithmetic below needs.
    if (size < 0 || size > 2)
        return false;
    // With first = 3, size 1 gives '5'; with first = 5, size 2 gives '9'.
    const char16_t side = char16_t(u'0' + first + 2 * size);
    return convolveNamed(image, std::u16string(stem) + u' ' + side + u'x' + side, s);
}

// The tile matters only for the local variants. One larger than the picture's width or height
// leaves no whole tile, so the picture stays unchanged and the result is still true. Passes and
// strength play no part here.
bool equalize(PackedDib& image, const EnhanceSettings& e) {
    switch (e.curve) {
    case EqualizeCurve::Linear:
        return e.local ? dib_equalize_local(image, e.tile) : dib_equalize(image);
    case EqualizeCurve::Exponential:
        return e.local ? dib_equalize_local_exp(image, e.tile) : dib_equalize_exp(image);
    case EqualizeCurve::Logarithmic:
        return e.local ? dib_equalize_local_log(image, e.tile) : dib_equalize_log(image);
    case EqualizeCurve::BestFit:
        return e.local ? dib_equalize_local_best_fit(image, e.tile) : dib_equalize_best_fit(image);
    }
    // Reached only by a value outside the enum, which is refused.
    return false;
}

bool enhance(PackedDib& image, const FilterSheetSettings& s) {
    const EnhanceSettings& e = s.enhance;
    // Equalization and Flatten have no size, so an out-of-range one must not refuse them. For the
    // others the check comes first because the rank filters compute their window from it directly.
    if (e.filter != EnhanceFilter::Equalization && e.filter != EnhanceFilter::Flatten &&
        (e.size < 0 || e.size > 2))
        return false;
    switch (e.filter) {
    case EnhanceFilter::LowPass:
        return convolveSized(image, u"lopass", e.size, s);
    case EnhanceFilter::HighPass:
        return convolveSized(image, u"hipass", e.size, s);
    case EnhanceFilter::Gauss:
        return convolveSized(image, u"gauss", e.size, s);
    case EnhanceFilter::HighGauss:
        // This family starts at 5, so sizes 0, 1, 2 ask for 5x5, 7x7 and 9x9.
        return convolveSized(image, u"higauss", e.size, s, 5);
    case EnhanceFilter::Equalization:
        return equalize(image, e);
    case EnhanceFilter::Sharpness:
        return convolveSized(image, u"unsharp", e.size, s);
    case EnhanceFilter::Flatten:
        return dib_flatten(image);
    case EnhanceFilter::Median:
        // Sizes 0, 1, 2 become windows of 3, 5 and 7 pixels; rank 50 is the median.
        return dib_rank_filter(image, 3 + 2 * e.size, s.passes, 50);
    case EnhanceFilter::Rank:
        return dib_rank_filter(image, 3 + 2 * e.size, s.passes, e.rank);
    }
    return false;
}

bool edge(PackedDib& image, const FilterSheetSettings& s) {
    switch (s.edge.filter) {
    case EdgeFilter::Sobel:
        // Sobel, Roberts and Variance run once, whatever the passes and strength say.
        return dib_edge_sobel(image);
    case EdgeFilter::Roberts:
        return dib_edge_roberts(image);
    case EdgeFilter::Sculpt:
        // One kernel without a size choice; the trailing space is part of the name looked up.
        return convolveNamed(image, u"sculpt ", s);
    case EdgeFilter::Laplace:
        return convolveSized(image, u"laplace", s.edge.size, s);
    case EdgeFilter::Variance:
        // This filter does not go through convolveSized, so the size is checked here before it
        // becomes a window of 3, 5 or 7.
        return s.edge.size >= 0 && s.edge.size <= 2 && dib_local_deviation(image, 3 + 2 * s.edge.size);
    case EdgeFilter::Horizontal:
        return convolveSized(image, u"horzedge", s.edge.size, s);
    case EdgeFilter::Vertical:
        return convolveSized(image, u"vertedge", s.edge.size, s);
    }
    return false;
}

// The result points into the caller's vector and holds only while that list is not changed; an
// index outside it gives null.
const KERNAL* listed(const std::vector<KERNAL>& list, int index) {
    return index >= 0 && std::size_t(index) < list.size() ? &list[std::size_t(index)] : nullptr;
}

// Any depth other than 8 is handled as 24, which relies on the depth check in apply_filter_page.
// Erode and Dilate take only the kernel's taps, while Open and Close take the kernel and run both
// steps, each with the full number of passes.
bool morphKernel(PackedDib& image, const KERNAL& k, KernelOperation op, int passes) {
    const bool eight = image.bitCount() == 8;
    switch (op) {
    case KernelOperation::Erode:
        return eight ? dib_erode8(image, k.taps, passes) : dib_erode24(image, k.taps, passes);
    case KernelOperation::Dilate:
        return eight ? dib_dilate8(image, k.taps, passes) : dib_dilate24(image, k.taps, passes);
    case KernelOperation::Open:
        return eight ? dib_open8(image, k, passes) : dib_open24(image, k, passes);
    case KernelOperation::Close:
        return eight ? dib_close8(image, k, passes) : dib_close24(image, k, passes);
    }
    return false;
}

bool userKernel(PackedDib& image, const FilterSheetSettings& s, const UserKernelLists* lists) {
    if (!lists)
        return false;
    const KernelPageSettings& k = s.kernel;
    // The type decides both the list and the index used, so the other index may be stale. Strength
    // applies only to convolution.
    if (k.type == KernelPageType::Convolution) {
        const KERNAL* kernel = listed(lists->convolution, k.convolution);
        return kernel && dib_convolve(image, *kernel, s.passes, s.strength);
    }
    const KERNAL* kernel = listed(lists->morphology, k.morphology);
    return kernel && morphKernel(image, *kernel, k.operation, s.passes);
}

} // namespace

bool apply_filter_page(PackedDib& image, FilterPage page, const FilterSheetSettings& s,
                       const UserKernelLists* kernels) {
    // The helpers count on this check: past it the depth is 8 or 24.
    if (image.empty() || (image.bitCount() != 8 && image.bitCount() != 24))
        return false;
    switch (page) {
    case FilterPage::Enhance:
        return enhance(image, s);
    case FilterPage::Edge:
        return edge(image, s);
    case FilterPage::Morphology: {
        const MorphologySettings& m = s.morphology;
        // The morphology settings are passed on without a range check here.
        return dib_morphology(image, image.bitCount(), s.passes, s.strength, m.element, m.size, m.operation,
                              m.threshold);
    }
    case FilterPage::Kernel:
        return userKernel(image, s, kernels);
    }
    return false;
}
