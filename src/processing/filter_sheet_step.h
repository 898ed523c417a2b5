#pragma once
// The filter sheet's settings and the one call of the filter library they name for each of its
// pages (enhance, edge, morphology, and the user's own kernels).

#include "image/packed_dib.h"

struct UserKernelLists;

enum class FilterPage { Enhance = 0, Edge = 1, Morphology = 2, Kernel = 3 };
constexpr int kFilterPageCount = 4;

enum class EnhanceFilter {
    LowPass,
    HighPass,
    Gauss,
    HighGauss,
    Equalization,
    Sharpness,
    Flatten,
    Median,
    Rank
};
enum class EdgeFilter { Sobel, Roberts, Sculpt, Laplace, Variance, Horizontal, Vertical };
enum class EqualizeCurve { Linear, Exponential, Logarithmic, BestFit };

struct EnhanceSettings {
    EnhanceFilter filter = EnhanceFilter::LowPass;
    int size = 0;   // 0, 1, 2: the smallest, middle or largest kernel or window
    int tile = 128; // local equalisation's tile, pixels
    int rank = 50;  // percent
    bool local = false;
    EqualizeCurve curve = EqualizeCurve::Linear;
};

struct EdgeSettings {
    EdgeFilter filter = EdgeFilter::Sobel;
    int size = 0;
};

struct MorphologySettings {
    int operation = 0; // MorphologyOperation
    int element = 0;   // structuring element of erode .. close
    int size = 0;      // size of top hat, well and gradient
    int threshold = 50;
};

enum class KernelPageType { Convolution = 0, Morphological = 1 };
enum class KernelOperation { Erode = 0, Dilate = 1, Open = 2, Close = 3 };

// The Kernel page: a user kernel of one of the two lists, by index.
struct KernelPageSettings {
    KernelPageType type = KernelPageType::Convolution;
    KernelOperation operation = KernelOperation::Erode; // with a morphological kernel
    int convolution = 0;                                // index into the convolution list
    int morphology = 0;                                 // index into the morphology list
};

struct FilterSheetSettings {
    FilterPage page = FilterPage::Enhance;
    int passes = 1;   // 1..10
    int strength = 1; // tenths, 1..10
    EnhanceSettings enhance;
    EdgeSettings edge;
    MorphologySettings morphology;
    KernelPageSettings kernel;
};

// Runs the page's filter on an 8-bit or 24-bit picture in place; false, picture unchanged, when the
// picture or a setting is refused. The Kernel page takes its kernel from the user's lists (none:
// refused, as is an index outside its list).
bool apply_filter_page(PackedDib& image, FilterPage page, const FilterSheetSettings& settings,
                       const UserKernelLists* kernels = nullptr);
