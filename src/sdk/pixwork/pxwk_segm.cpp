/*
 * Runs a count on a copied 24-bit image and keeps the outcome as a list of states. pxwk_segm_param
 * turns the source into a mask, fills holes if asked, labels and measures the objects and stores
 * them as state 0; pxwk_segm_split cuts the current labels into a new last state. Show draws the
 * source with the current labels and the parameters of the last count, and gives an empty image
 * until there has been one. The previews write into the caller's image and leave the states alone.
 */
#include "sdk/pixwork/pxwk_segm.h"

#include "sdk/pixwork/pxwk_segm_steps.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>

namespace {

struct SegmState {
    cv::Mat labels; // 32-bit, rows bottom-up as in the image's memory
    std::vector<SegmResultRow> rows;
    std::vector<std::int32_t> flat;
};

// A Mat header over the image's own memory, without a copy: writes land in the image, which must
// outlive the Mat.
cv::Mat WrapDib(const PackedDib& image) {
    return cv::Mat(image.height(), image.width(), CV_8UC3, const_cast<std::uint8_t*>(image.bits()),
                   image.stride());
}

PackedDib DibOf(const cv::Mat& bgr) {
    PackedDib out = PackedDib::Create(bgr.cols, bgr.rows, 24);
    if (!out)
        return out;
    bgr.copyTo(WrapDib(out));
    return out;
}

} // namespace

// states[0] is the count and each later entry a split with complete labels of its own; `current`
// is a valid index whenever the list is not empty.
struct SegmContext {
    cv::Mat source; // the pristine source, never drawn into
    SegmMethod method = SegmMethod::Watershed;
    SegmParams params;
    std::vector<SegmState> states;
    int current = 0;
    bool splitMode = false;
    ColourCube cube; // the colours picked for a colour-cube count

    SegmState& State() { return states[std::size_t(current)]; }
    const SegmState& State() const { return states[std::size_t(current)]; }
    PackedDib Show() const {
        if (states.empty())
            return {};
        return DibOf(DrawSegmResult(source, State().labels, params));
    }
};

void SegmContextDeleter::operator()(SegmContext* context) const {
    delete context;
}

void SetSegmColour(std::int32_t (&channels)[3], std::uint32_t colorref) {
    channels[0] = std::int32_t((colorref >> 16) & 0xff);
    channels[1] = std::int32_t((colorref >> 8) & 0xff);
    channels[2] = std::int32_t(colorref & 0xff);
}

std::uint32_t SegmColour(const std::int32_t (&channels)[3]) {
    return (std::uint32_t(channels[0] & 0xff) << 16) | (std::uint32_t(channels[1] & 0xff) << 8) |
           std::uint32_t(channels[2] & 0xff);
}

SegmContextPtr pxwk_segm_init(const PackedDib& source, SegmMethod method) {
    if (source.empty() || source.bitCount() != 24 || source.width() <= 0 || source.height() <= 0)
        return {};
    SegmContextPtr context(new SegmContext);
    context->source = WrapDib(source).clone();
    context->method = method;
    return context;
}

SegmContextPtr pxwk_segm_clone(const SegmContext& context) {
    SegmContextPtr copy(new SegmContext);
    // Assigning a Mat shares the pixel buffer by reference count, while the cube is copied, so
    // later picks in one context do not reach the other.
    copy->source = context.source;
    copy->method = context.method;
    copy->cube = context.cube;
    return copy;
}

namespace {

SegmState MakeState(cv::Mat labels, const SegmParams& params) {
    SegmState state;
    // Measuring must precede the move: it renumbers `labels` in place, so that rows and stored
    // labels agree.
    state.rows = MeasureSegmObjects(labels, params);
    state.labels = std::move(labels);
    return state;
}

} // namespace

PackedDib pxwk_segm_param(SegmContext& context, const SegmParams& params) {
    cv::Mat mask = context.method == SegmMethod::ColorCube
                       ? ColourCubeMask(context.source, context.cube)
                       : SegmForeground(context.source, context.method, params);
    // Leaving here keeps the previous parameters and states.
    if (mask.empty())
        return {};
    if (!params.withHoles)
        FillSegmHoles(mask);
    context.params = params;
    context.states.clear();
    context.states.push_back(
        MakeState(LabelSegmObjects(mask, context.method == SegmMethod::Watershed), params));
    context.current = 0;
    return context.Show();
}

std::vector<SegmResultRow> pxwk_segm_result(const SegmContext& context) {
    return context.states.empty() ? std::vector<SegmResultRow>{} : context.State().rows;
}

// The returned reference points into the current state and holds only until a call changes the
// list of states.
const std::vector<std::int32_t>& pxwk_segm_labels(const SegmContext& context) {
    static const std::vector<std::int32_t> none;
    if (context.states.empty())
        return none;
    auto& state = const_cast<SegmState&>(context.State());
    // Filled on the first request and then reused, as a state's labels do not change once it is
    // stored.
    if (state.flat.empty())
        state.flat.assign(state.labels.begin<std::int32_t>(), state.labels.end<std::int32_t>());
    return state.flat;
}

SegmHistograms pxwk_segm_histograms(const SegmContext& context) {
    SegmHistograms out{};
    cv::Mat channels = context.source;
    if (context.method == SegmMethod::HsvHistogram)
        cv::cvtColor(context.source, channels, cv::COLOR_BGR2HSV_FULL);
    for (int y = 0; y < channels.rows; ++y) {
        const auto* p = channels.ptr<cv::Vec3b>(y);
        for (int x = 0; x < channels.cols; ++x)
            for (int k = 0; k < 3; ++k)
                ++out[std::size_t(k)][p[x][2 - k]];
    }
    return out;
}

void pxwk_segm_binary(SegmContext& context, const SegmParams& params, PackedDib& image) {
    // The size must match, or copyTo would give `target` a fresh buffer and the caller's image
    // would stay as it was.
    if (image.empty() || image.width() != context.source.cols || image.height() != context.source.rows ||
        image.bitCount() != 24)
        return;
    cv::Mat target = WrapDib(image);
    context.source.copyTo(target);
    if (params.range[0] >= 255 && params.range[1] >= 255 && params.range[2] >= 255)
        return;
    const cv::Mat mask = SegmForeground(context.source, context.method, params);
    const cv::Scalar colour(params.previewColour[0], params.previewColour[1], params.previewColour[2]);
    target.setTo(colour, mask);
}

void pxwk_segm_cube(SegmContext& context, const SegmParams& params, PackedDib& image) {
    if (image.empty() || image.width() != context.source.cols || image.height() != context.source.rows ||
        image.bitCount() != 24)
        return;
    cv::Mat target = WrapDib(image);
    context.source.copyTo(target);
    if (params.cubeOperation == 0)
        return;
    if (params.cubeOperation == 1 || params.cubeOperation == -1) {
        const int rgb[3] = {params.value[0], params.value[1], params.value[2]};
        const int tolerance[3] = {params.range[0], params.range[1], params.range[2]};
        ChangeColourCube(context.cube, rgb, tolerance, params.cubeOperation == 1);
    }
    const cv::Scalar colour(params.previewColour[0], params.previewColour[1], params.previewColour[2]);
    target.setTo(colour, ColourCubeMask(context.source, context.cube));
}

bool pxwk_segm_pos(const SegmContext& context, int x, int y, int neighbourhood, int (&values)[3]) {
    values[0] = values[1] = values[2] = -1;
    const cv::Mat& src = context.source;
    if (x < 0 || y < 0 || x >= src.cols || y >= src.rows)
        return false;
    const int r = std::clamp(neighbourhood, 0, 2);
    // Rows are stored bottom-up while y counts from the top: in an image 100 high, y = 0 is row
    // 99.
    const int row = src.rows - 1 - y;
    // The window is cut to the image, so a 5x5 window centred on a corner pixel averages only the
    // 3x3 pixels that exist.
    const cv::Rect box = cv::Rect(x - r, row - r, 2 * r + 1, 2 * r + 1) & cv::Rect(0, 0, src.cols, src.rows);
    cv::Mat patch = src(box);
    if (context.method == SegmMethod::HsvHistogram)
        cv::cvtColor(patch, patch, cv::COLOR_BGR2HSV_FULL);
    const cv::Scalar mean = cv::mean(patch);
    for (int k = 0; k < 3; ++k)
        values[k] = int(std::lround(mean[2 - k]));
    return true;
}

PackedDib pxwk_segm_splitstate(SegmContext& context, int splitOn, int) {
    context.splitMode = splitOn != 0;
    return context.Show();
}

namespace {

// Cuts every object the stroke crosses: the stroke's pixels leave the objects and each piece of a
// cut object that is no longer connected becomes an object of its own.
cv::Mat CutAlongStroke(const cv::Mat& labels, const SegmPoint* points, int count) {
    cv::Mat stroke = cv::Mat::zeros(labels.size(), CV_8U);
    // A 4-connected line has no diagonal steps. Across an 8-connected one, pixels on both sides
    // could still touch at corners, and the 8-connected labelling below would keep the object
    // whole.
    for (int i = 1; i < count; ++i)
        cv::line(stroke, cv::Point(points[i - 1].x, points[i - 1].y), cv::Point(points[i].x, points[i].y),
                 255, 1, cv::LINE_4);
    cv::Mat cut = labels.clone();
    std::vector<std::int32_t> touched;
    for (int y = 0; y < cut.rows; ++y) {
        auto* row = cut.ptr<std::int32_t>(y);
        const auto* line = stroke.ptr<std::uint8_t>(y);
        for (int x = 0; x < cut.cols; ++x)
            if (line[x] && row[x] > 0) {
                touched.push_back(row[x]);
                row[x] = 0;
            }
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    double highest = 0;
    cv::minMaxLoc(cut, nullptr, &highest);
    // Numbers above the highest label left keep new pieces apart from existing objects; MakeState
    // makes them consecutive afterwards.
    auto next = std::int32_t(highest) + 1;
    for (const std::int32_t label : touched) {
        cv::Mat pieces;
        const int n = cv::connectedComponents(cut == label, pieces, 8, CV_32S);
        // Component 0 is everything else and piece 1 keeps the old label: three pieces give n = 4,
        // and pieces 2 and 3 get new numbers.
        for (int piece = 2; piece < n; ++piece)
            cut.setTo(next++, pieces == piece);
    }
    return cut;
}

} // namespace

PackedDib pxwk_segm_split(SegmContext& context, const SegmPoint* points, int count) {
    if (context.states.empty() || !points || count < 2)
        return {};
    cv::Mat cut = CutAlongStroke(context.State().labels, points, count);
    // States after the current one are dropped: with state 1 of 0..3 shown, the list shrinks to
    // two and the cut becomes state 2.
    context.states.resize(std::size_t(context.current) + 1);
    // Pieces are held to the limits of the last count, so one that is now too small vanishes from
    // the new state.
    context.states.push_back(MakeState(std::move(cut), context.params));
    context.current = int(context.states.size()) - 1;
    return context.Show();
}

PackedDib pxwk_segm_splitn(SegmContext& context, int index) {
    if (index < 0 || index >= int(context.states.size()))
        return {};
    context.current = index;
    return context.Show();
}

PackedDib pxwk_segm_splitdel(SegmContext& context, const int* splits, int count) {
    if (!splits || count <= 0)
        return {};
    std::vector<int> states;
    // Split i is state i + 1, which keeps the count itself from being deleted; numbers out of
    // range are skipped.
    for (int i = 0; i < count; ++i)
        if (splits[i] >= 0 && splits[i] + 1 < int(context.states.size()))
            states.push_back(splits[i] + 1);
    // Descending order, so that an erase does not shift the states still to be erased; sorting
    // also brings duplicates together for unique.
    std::sort(states.rbegin(), states.rend());
    states.erase(std::unique(states.begin(), states.end()), states.end());
    if (states.empty())
        return {};
    for (const int state : states) {
        context.states.erase(context.states.begin() + state);
        // With state 2 shown, deleting states 3 and 1 leaves the index at 2, then moves it to 1,
        // still the same state. If the shown state itself goes, the one before it is shown.
        if (state <= context.current)
            --context.current;
    }
    return context.Show();
}

int pxwk_segm_statecount(const SegmContext& context) {
    return int(context.states.size());
}
