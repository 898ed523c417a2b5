#include "composite/edf_stack_registration.h"

#include "composite/edf_affine_lift.h"
#include "composite/edf_affine_warp.h"
#include "composite/edf_correlation_fit.h"
#include "composite/edf_frame_chains.h"
#include "composite/edf_gradient_shift.h"
#include "composite/edf_helper_thread.h"
#include "composite/edf_pair_matchers.h"
#include "composite/edf_phase_correlation.h"
#include "composite/edf_registration_check.h"
#include "composite/edf_small_linear_solve.h"
#include "platform/usable_cores.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <numbers>
#include <optional>

namespace {

constexpr int kCoarseSide = 128;       // the scale and angle are first searched at most this long
constexpr double kMaxScaleStep = 1.06; // largest change of scale between neighbours
// Weaker correlation peaks do not show where two frames match.
constexpr double kMinResponse = 0.05;
constexpr double kStillTolerance = 0.995; // share of the best peak a still frame must reach
constexpr double kStillShift = 0.25;      // pixels of the reduced frame
constexpr int kTiles = 4;                 // tiles a side of the finest level's refinement
constexpr std::size_t kParallelPairs = 2; // neighbour pairs matched at once (each thread holds ~3 MB)
// Neighbours focused far apart are matched on frequencies up to about an eighth of the highest,
// and that match must peak this many times higher than one against an unrelated picture.
constexpr double kFarFocusBand = kEdfPhaseBand / 4;
constexpr double kFarFocusMargin = 2.0;
// A pair phase correlation could not match is matched by the correlation of its grey levels only
// when that is as high as this: unrelated pictures, smoothed, correlate far lower.
constexpr double kMinCorrelation = 0.8;
// A map that moves no corner further than this from a whole-pixel shift is that shift: resampling
// by the fraction would only blur the frame.
constexpr double kWholeShiftTolerance = 0.1;
// Pixels of the reduced frame the whole frame may be left off by a refinement on tiles: the
// registration check refuses at one and a half.
constexpr double kMaxRefinedResidual = 1.0;
// The gradient search (edf_gradient_shift.h): pixels of the reduced frame by which its shift and the
// map found may differ and still agree, how well its gradients must correlate for it to count, and
// the share of what the map found leaves uncorrelated that it may leave to replace that.
constexpr int kGradientSide = 256;
constexpr double kGradientAgreement = 1.0;
constexpr double kMinGradientCorrelation = 0.5;
constexpr double kGradientBetter = 0.5;
constexpr double kGradientAsGood = 3.0;
// A quarter of the frame has detail where its gradients vary by at least this share of the most
// varied quarter's (standard deviations).
constexpr double kQuarterDetail = 0.1;

using Matrix = cv::Matx33d;

// A similarity about the centre of a level: the moving frame's coordinates of reference pixels.
struct Similarity {
    double scale = 1.0;
    double angle = 0.0;
    cv::Point2d shift; // of the moving frame after scale and rotation, in the level's pixels
    double response = 0.0;

    cv::Matx23d Map(cv::Size size) const {
        const double cx = (size.width - 1) / 2.0, cy = (size.height - 1) / 2.0;
        const double a = scale * std::cos(angle), b = scale * std::sin(angle);
        // x_moving = c + s R (x_reference + shift - c)
        return {a, -b, cx + a * (shift.x - cx) - b * (shift.y - cy),
                b, a,  cy + b * (shift.x - cx) + a * (shift.y - cy)};
    }
};

// One level of both frames.
struct LevelPair {
    cv::Mat moving;
    EdfPhaseReference reference;
};

// The moving frame brought under the reference by scale and angle, and the shift and peak
// height phase correlation then finds.
Similarity Probe(const LevelPair& level, double scale, double angle) {
    Similarity s{scale, angle, {}, 0.0};
    // Unscaled and unturned the frame is matched as it is: resampling onto the same grid copies it.
    const EdfPhaseMatch match = scale != 1.0 || angle != 0.0
                                    ? level.reference.MatchWarped(level.moving, s.Map(level.reference.size()))
                                    : level.reference.Match(level.moving);
    s.shift = match.shift;
    s.response = match.peak;
    return s;
}

// Searches one parameter (scale or angle) over `steps` either side of the best so far, then
// refines between the grid points; the best similarity found.
template <typename Set>
Similarity SearchAxis(const LevelPair& level, Similarity best, double step, int steps, Set set,
                      EdfHelperThread* helper) {
    const Similarity centre = best;
    std::vector<Similarity> probes(std::size_t(2 * steps + 1));
    EdfForEach(helper, int(probes.size()), [&](int k) {
        Similarity at = centre;
        set(at, (k - steps) * step);
        probes[std::size_t(k)] = Probe(level, at.scale, at.angle);
    });
    std::size_t top = 0;
    for (std::size_t i = 1; i < probes.size(); ++i)
        if (probes[i].response > probes[top].response)
            top = i;
    best = probes[top];
    if (top > 0 && top + 1 < probes.size()) {
        const double offset =
            EdfParabolaPeak(probes[top - 1].response, probes[top].response, probes[top + 1].response);
        Similarity at = centre;
        set(at, (double(top) - steps + offset) * step);
        const Similarity refined = Probe(level, at.scale, at.angle);
        if (refined.response >= best.response)
            best = refined;
    }
    return best;
}

LevelPair LevelOf(const cv::Mat& reference, const cv::Mat& moving, double factor, double band) {
    if (factor >= 1.0)
        return {moving, EdfPhaseReference(reference, band, EdfPhasePlanning::Timed)};
    cv::Mat smallReference, smallMoving;
    cv::resize(reference, smallReference, cv::Size(), factor, factor, cv::INTER_AREA);
    cv::resize(moving, smallMoving, smallReference.size(), 0, 0, cv::INTER_AREA);
    return {smallMoving, EdfPhaseReference(smallReference, band, EdfPhasePlanning::Timed)};
}

// Where the tiles of the finest level lie.
std::vector<cv::Rect> TilesOf(cv::Size size) {
    std::vector<cv::Rect> tiles;
    const int w = size.width / kTiles, h = size.height / kTiles;
    if (w < 16 || h < 16)
        return tiles;
    for (int j = 0; j < kTiles; ++j)
        for (int i = 0; i < kTiles; ++i)
            tiles.emplace_back(i * w, j * h, w, h);
    return tiles;
}

struct TileShift {
    cv::Point2d centre; // from the frame centre
    cv::Point2d shift;
    double weight;
};

// The similarity residual (x + shift(x) = (1 + a) x - b y + ex, b x + (1 + a) y + ey) fitted to
// the tile shifts by weighted least squares; the fit's (a, b, ex, ey).
cv::Vec4d FitResidual(const std::vector<TileShift>& shifts, bool rotation) {
    const int unknowns = rotation ? 4 : 3;
    double M[kEdfMaxUnknowns][kEdfMaxUnknowns] = {}, v[kEdfMaxUnknowns] = {};
    const auto addRow = [&](const double(&row)[4], double value, double weight) {
        for (int i = 0; i < unknowns; ++i) {
            for (int j = 0; j < unknowns; ++j)
                M[i][j] += weight * row[i] * row[j];
            v[i] += weight * row[i] * value;
        }
    };
    for (const TileShift& s : shifts) {
        addRow({s.centre.x, 1, 0, rotation ? -s.centre.y : 0}, s.shift.x, s.weight);
        addRow({s.centre.y, 0, 1, rotation ? s.centre.x : 0}, s.shift.y, s.weight);
    }
    double x[kEdfMaxUnknowns] = {};
    if (!EdfSolveSmall(M, v, unknowns, x))
        return {};
    return {x[0], rotation ? x[3] : 0.0, x[1], x[2]};
}

// Refines the map on tiles: phase correlation gives each tile's shift left, and a similarity
// fitted to them (twice, the second time without the tiles the first fit leaves more than a pixel
// off: parallax of objects nearer or farther) corrects the map.
cv::Matx23d RefineOnTiles(const cv::Mat& reference, const cv::Mat& moving, const std::vector<cv::Rect>& tiles,
                          const cv::Matx23d& map, bool rotation, EdfHelperThread* helper) {
    const cv::Point2d centre((moving.cols - 1) / 2.0, (moving.rows - 1) / 2.0);
    std::vector<EdfPhaseMatch> matches(tiles.size());
    // Each tile's reference side is made for its match alone, and the tile of the turned frame
    // warped straight into its transform: the sixteen reference spectra kept for both rounds
    // (1 MB at 512 x 512) and the whole turned frame (1 MB) lay under the peak of two pairs
    // matched at once, for half a millisecond saved where a second round runs.
    EdfForEach(helper, int(tiles.size()), [&](int k) {
        const cv::Rect& tile = tiles[std::size_t(k)];
        matches[std::size_t(k)] = EdfPhaseReference(reference(tile), kEdfPhaseBand, EdfPhasePlanning::Timed)
                                      .MatchWarped(moving, map, tile.tl());
    });
    std::vector<TileShift> shifts;
    for (std::size_t k = 0; k < tiles.size(); ++k) {
        const cv::Rect& tile = tiles[k];
        const EdfPhaseMatch& m = matches[k];
        if (m.peak >= kMinResponse)
            shifts.push_back(
                {cv::Point2d(tile.x + (tile.width - 1) / 2.0, tile.y + (tile.height - 1) / 2.0) - centre,
                 m.shift, m.peak});
    }
    cv::Vec4d fit;
    for (int round = 0; round < 2; ++round) {
        if (shifts.size() < 4)
            return map;
        fit = FitResidual(shifts, rotation);
        std::erase_if(shifts, [&](const TileShift& s) {
            const double fx = fit[0] * s.centre.x - fit[1] * s.centre.y + fit[2];
            const double fy = fit[1] * s.centre.x + fit[0] * s.centre.y + fit[3];
            return std::hypot(s.shift.x - fx, s.shift.y - fy) > 1.0;
        });
    }
    // x -> centre + (I + residual)(x - centre) + e, then through the map.
    const Matrix residual(1 + fit[0], -fit[1],
                          fit[2] + centre.x - (1 + fit[0]) * centre.x + fit[1] * centre.y, fit[1], 1 + fit[0],
                          fit[3] + centre.y - fit[1] * centre.x - (1 + fit[0]) * centre.y, 0, 0, 1);
    return EdfDrop(EdfLift(map) * residual);
}

// Whether the whole frame, brought under the reference by the map, lies within a pixel of it. On
// frames with little detail (far out of focus) the tiles' peaks are weak and a fit to them can pull
// a frame off that the whole-frame search had placed well. The search's finest level is made again
// for it: kept from the search, its reference spectrum (1 MB at 512 x 512) lay under the tiles' for
// a measurement few pairs need.
bool LiesOnWholeFrame(const cv::Mat& reference, const cv::Mat& moving, double band, const cv::Matx23d& map) {
    const LevelPair whole = LevelOf(reference, moving, 1.0, band);
    const EdfPhaseMatch m = whole.reference.MatchWarped(whole.moving, map);
    return m.peak < kMinResponse || std::hypot(m.shift.x, m.shift.y) <= kMaxRefinedResidual;
}

// Frames that did not move keep their pixels: resampling by a fraction of a pixel would only blur
// them. A frame counts as still when its shift is below a quarter pixel and no scale or rotation
// matches clearly better.
Similarity PreferStill(const LevelPair& level, const Similarity& best) {
    Similarity still = Probe(level, 1.0, 0.0);
    if (still.response < best.response * kStillTolerance ||
        std::hypot(still.shift.x, still.shift.y) >= kStillShift)
        return best;
    still.shift = {};
    return still;
}

// The similarity search coarse to fine, with phase correlation of this band limit; the best
// similarity and the band it was found with, nothing when cancelled.
struct LevelSearch {
    Similarity best;
    double band = kEdfPhaseBand;
};

std::optional<LevelSearch> SearchLevels(const cv::Mat& reference, const cv::Mat& moving,
                                        const EdfStackRegistrationOptions& options, double band,
                                        const EdfFlag* runFlag, EdfHelperThread* helper) {
    // The levels, coarsest first, each twice the size of the one before.
    std::vector<double> factors{1.0};
    while (factors.back() * std::max(reference.cols, reference.rows) > kCoarseSide)
        factors.push_back(factors.back() / 2);
    std::reverse(factors.begin(), factors.end());
    const auto scaleBy = [](Similarity& s, double d) { s.scale *= std::exp(d); };
    const auto turnBy = [](Similarity& s, double d) { s.angle += d; };
    Similarity best;
    for (std::size_t i = 0; i < factors.size(); ++i) {
        if (!edf_flag_set(runFlag))
            return std::nullopt;
        // The coarser level's transforms would lie under this one's, twice the size a side.
        EdfReleaseThreadPhaseTransforms();
        const LevelPair level = LevelOf(reference, moving, factors[i], band);
        // One step moves the frame's corners by about a pixel of this level; a finer level looks
        // a step either side of what the coarser one found (half a step of its own).
        const double step =
            1.0 / std::hypot(level.reference.size().width / 2.0, level.reference.size().height / 2.0);
        const bool first = i == 0;
        const int scaleSteps = first ? int(std::ceil(std::log(kMaxScaleStep) / step)) : 1;
        // The finest level's few probes stay on this thread: the helper's own transform array of
        // that size (1 MB at 512 x 512) came on top of this thread's two at the pair's peak, for
        // about a millisecond saved.
        const bool finest = i + 1 == factors.size();
        EdfHelperThread* const levelHelper = finest ? nullptr : helper;
        best = SearchAxis(level, best, step, scaleSteps, scaleBy, levelHelper);
        if (options.rotation) {
            const int angleSteps = first ? int(std::ceil(options.maxRotationRadians / step)) : 1;
            best = SearchAxis(level, best, step, angleSteps, turnBy, levelHelper);
            best = SearchAxis(level, best, step, 1, scaleBy, levelHelper);
        }
        if (finest)
            best = PreferStill(level, best);
    }
    return LevelSearch{best, band};
}

// Neighbours focused far apart (a near subject, then the far background) share little more than
// the coarse shapes: the full band's peak drowns in the detail only one of them has. The search
// runs again on the low frequencies alone, where any two pictures correlate somewhat; its match is
// taken only when it stands clearly above what the same search finds against the moving frame
// turned half round (the same spectrum, nothing in common).
std::optional<LevelSearch> SearchFarFocused(const cv::Mat& reference, const cv::Mat& moving,
                                            const EdfStackRegistrationOptions& options,
                                            const EdfFlag* runFlag, EdfHelperThread* helper) {
    std::optional<LevelSearch> found =
        SearchLevels(reference, moving, options, kFarFocusBand, runFlag, helper);
    if (!found)
        return std::nullopt;
    cv::Mat turned;
    cv::flip(moving, turned, -1);
    const std::optional<LevelSearch> unrelated =
        SearchLevels(reference, turned, options, kFarFocusBand, runFlag, helper);
    if (!unrelated)
        return std::nullopt;
    if (!(found->best.response >= kFarFocusMargin * unrelated->best.response))
        found->best.response = 0;
    return found;
}

// Frame k's reduced coordinates of each reduced pixel of frame k - 1 by phase correlation; nothing
// when unmatched.
std::optional<cv::Matx23d> MatchByPhase(const cv::Mat& reference, const cv::Mat& moving,
                                        const EdfStackRegistrationOptions& options, const EdfFlag* runFlag,
                                        EdfHelperThread* helper) {
    std::optional<LevelSearch> search =
        SearchLevels(reference, moving, options, kEdfPhaseBand, runFlag, helper);
    if (search && !(search->best.response >= kMinResponse))
        search = SearchFarFocused(reference, moving, options, runFlag, helper);
    if (!search)
        return std::nullopt;
    const Similarity best = search->best;
    if (!(best.response >= kMinResponse))
        return std::nullopt;
    cv::Matx23d map = best.Map(reference.size());
    if (best.scale == 1.0 && best.angle == 0.0 && best.shift == cv::Point2d())
        return map; // still
    // The tiles correlate at a size of their own: the transform of the search's finest level (0.8 MB
    // at 640 x 480) would lie under them while another pair is matched beside this one. A whole-frame
    // measurement below makes its size again.
    EdfReleaseThreadPhaseTransforms();
    const std::vector<cv::Rect> tiles = TilesOf(reference.size());
    const cv::Matx23d searched = map;
    for (int round = 0; round < 2 && !tiles.empty(); ++round) {
        const cv::Matx23d refined = RefineOnTiles(reference, moving, tiles, map, options.rotation, helper);
        // A refinement that moves no corner by more than the limit cannot leave the whole frame
        // further off than that: only larger ones are measured.
        if (refined == map ||
            (EdfLargestCornerMove(searched, refined, reference.size()) > kMaxRefinedResidual &&
             !LiesOnWholeFrame(reference, moving, search->band, refined)))
            break;
        map = refined;
    }
    return map;
}

// Whether the registration check (edf_registration_check.h) would find the moving frame, brought
// under the reference by the map, off it.
bool CheckFindsOff(const cv::Mat& reference, const cv::Mat& moving, const cv::Matx23d& map) {
    const EdfRegistrationLimits limits;
    const EdfResidualShift residual = EdfMeasureResidualShift(reference, moving, map, reference.cols);
    // Its transforms would lie under the gradient choice's pictures, which come next.
    EdfReleaseThreadPhaseTransforms();
    return residual.response >= limits.minResponse &&
           std::hypot(residual.dx, residual.dy) > limits.maxAlignedShift;
}

// The map without its scale and turn: the shift of the frame centre alone.
cv::Matx23d ShiftOnly(const cv::Matx23d& m, cv::Size size) {
    const double cx = (size.width - 1) / 2.0, cy = (size.height - 1) / 2.0;
    return {1, 0, m(0, 0) * cx + m(0, 1) * cy + m(0, 2) - cx,
            0, 1, m(1, 0) * cx + m(1, 1) * cy + m(1, 2) - cy};
}

// The fit by correlation from each start. With a helper, the fit's levels and its start from no
// move are made while the phase search runs, and the two starts from its map are fitted side by side.
struct FitStarts {
    std::shared_ptr<const EdfCorrelationFitter> fitter;
    std::vector<EdfCorrelationFitter::Start> fitted;
};

std::future<FitStarts> StartFitFromStill(const cv::Mat& reference, const cv::Mat& moving, bool rotation,
                                         EdfHelperThread& helper) {
    return helper.Post([reference, moving, rotation] {
        FitStarts starts{std::make_shared<const EdfCorrelationFitter>(reference, moving), {}};
        starts.fitted.push_back(starts.fitter->FitStart(cv::Matx23d(1, 0, 0, 0, 1, 0), rotation));
        return starts;
    });
}

EdfCorrelationFit FitWithHelper(std::future<FitStarts> fromStill, const std::optional<cv::Matx23d>& byPhase,
                                cv::Size size, bool rotation, EdfHelperThread& helper) {
    FitStarts starts = fromStill.get();
    const std::shared_ptr<const EdfCorrelationFitter> fitter = starts.fitter;
    if (!byPhase)
        return fitter->Finish(starts.fitted, rotation);
    auto fromShift = helper.Post(
        [fitter, start = ShiftOnly(*byPhase, size), rotation] { return fitter->FitStart(start, rotation); });
    auto compared = helper.Post([fitter, map = *byPhase] { return fitter->Compared(map); });
    starts.fitted.push_back(fitter->FitStart(*byPhase, rotation));
    starts.fitted.push_back(fromShift.get());
    EdfCorrelationFit fit = fitter->Finish(starts.fitted, rotation);
    const double comparedCorrelation = compared.get();
    if (EdfCorrelationFitter::AnyFitted(starts.fitted))
        fit.compared = comparedCorrelation;
    return fit;
}

// Pictures of sparse detail on smooth areas (edf_gradient_shift.h) can mislead both the phase
// search and the fit by a long way. The shift their gradient pictures agree on is taken instead of
// the map found where the two lie more than a pixel apart and the gradients correlate clearly better
// under it, and matches a pair nothing else matched when they correlate as well as a fit must.
// Where they agree, the map found stays as it is. Measured at most kGradientSide long a side: the
// search on the whole reduced frame took four times as long for the same shift within a pixel.
std::optional<cv::Matx23d> GradientChoice(const cv::Mat& reference, const cv::Mat& moving,
                                          const std::optional<cv::Matx23d>& found) {
    const bool halve = std::max(reference.cols, reference.rows) > kGradientSide;
    const auto level = [halve](const cv::Mat& grey) {
        if (!halve)
            return EdfGradientPicture(grey);
        cv::Mat half;
        cv::resize(grey, half, cv::Size(grey.cols / 2, grey.rows / 2), 0, 0, cv::INTER_AREA);
        return EdfGradientPicture(half);
    };
    const cv::Mat a = level(reference), b = level(moving);
    EdfGradientShift g = EdfSearchGradientShift(a, b);
    g.shift = EdfRefineGradientShift(a, b, g.shift);
    if (g.correlation < kMinGradientCorrelation)
        return found;
    // Pixel centres of a level half the size: x_half = (x - 0.5) / 2.
    const Matrix halving(0.5, 0, -0.25, 0, 0.5, -0.25, 0, 0, 1);
    const auto onLevel = [&](const cv::Matx23d& m) {
        return halve ? EdfDrop(halving * EdfLift(m) * halving.inv()) : m;
    };
    const double f = halve ? 2.0 : 1.0;
    const cv::Matx23d shifted(1, 0, f * g.shift.x, 0, 1, f * g.shift.y);
    if (found && EdfLargestCornerMove(*found, shifted, reference.size()) <= kGradientAgreement)
        return found;
    const cv::Size levelSize = halve ? cv::Size(reference.cols / 2, reference.rows / 2) : reference.size();
    const double byShift = EdfGradientCorrelation(a, b, onLevel(shifted), levelSize);
    if (!found)
        return byShift >= kMinCorrelation ? std::optional(shifted) : std::nullopt;
    // Near 1 the coefficients crowd together: what they leave uncorrelated is compared.
    const double byFound = EdfGradientCorrelation(a, b, onLevel(*found), levelSize);
    if (1.0 - byShift < kGradientBetter * (1.0 - byFound))
        return shifted;
    // A scale or turn that the detail does not call for is not taken. Where the gradients have
    // detail in one quarter of the frame only (one small object on a plain sky), any scale about
    // the centre fits it as well as the shift, and the shift is taken where it leaves at most
    // kGradientAsGood times what the map found leaves uncorrelated there. Where more quarters have
    // detail, a true scale (focus breathing) fits each of them better than the shift: the shift is
    // taken only where it fits every one of them at least as well.
    if (EdfLargestCornerMove(*found, ShiftOnly(*found, reference.size()), reference.size()) <=
        kGradientAgreement)
        return found;
    const std::array<double, 4> detail = EdfGradientDetailInQuarters(a);
    const double most = *std::max_element(detail.begin(), detail.end());
    const std::array<double, 4> byShiftIn =
        EdfGradientCorrelationInQuarters(a, b, onLevel(shifted), levelSize);
    const std::array<double, 4> byFoundIn =
        EdfGradientCorrelationInQuarters(a, b, onLevel(*found), levelSize);
    int detailed = 0;
    for (const double d : detail)
        detailed += d >= kQuarterDetail * most ? 1 : 0;
    const double allowed = detailed == 1 ? kGradientAsGood : 1.0;
    for (std::size_t q = 0; q < detail.size(); ++q)
        if (detail[q] >= kQuarterDetail * most && !(1.0 - byShiftIn[q] <= allowed * (1.0 - byFoundIn[q])))
            return found;
    return shifted;
}

// The gradient choice, its shift placed to a few hundredths on the whole reduced frame where the
// shift is taken: a frame moved by a whole pixel is then not resampled (WholeShiftIfNear).
std::optional<cv::Matx23d> CheckedOnGradients(const cv::Mat& reference, const cv::Mat& moving,
                                              const std::optional<cv::Matx23d>& found) {
    const std::optional<cv::Matx23d> chosen = GradientChoice(reference, moving, found);
    if (!chosen || (found && *chosen == *found))
        return chosen;
    const cv::Point2d refined =
        EdfRefineGradientShift(EdfGradientPicture(reference), EdfGradientPicture(moving),
                               cv::Point2d((*chosen)(0, 2), (*chosen)(1, 2)));
    return cv::Matx23d(1, 0, refined.x, 0, 1, refined.y);
}

// Phase correlation finds little in some pictures (smooth shading, a few specks on black) and
// then peaks at a wrong scale or shift. The correlation of the grey levels themselves decides: a
// fit by it from the phase map, from its shift alone and from no move at all replaces the phase
// map when it correlates better and phase correlation does not find it off, and matches a pair
// phase correlation could not.
std::optional<cv::Matx23d> MatchNeighbour(const cv::Mat& reference, const cv::Mat& moving,
                                          const EdfStackRegistrationOptions& options, const EdfFlag* runFlag,
                                          EdfHelperThread* helper) {
    std::future<FitStarts> fromStill;
    if (helper != nullptr)
        fromStill = StartFitFromStill(reference, moving, options.rotation, *helper);
    const std::optional<cv::Matx23d> byPhase = MatchByPhase(reference, moving, options, runFlag, helper);
    // The search's transforms (up to 0.8 MB for a 640 x 480 frame) would lie under the fit's working
    // pictures while two pairs are matched at once; the check below makes the one size it needs
    // again. The band weights are shared by the pairs and stay.
    EdfReleaseThreadPhaseTransforms();
    if (!edf_flag_set(runFlag))
        return std::nullopt;
    EdfCorrelationFit fit;
    if (helper != nullptr) {
        fit = FitWithHelper(std::move(fromStill), byPhase, reference.size(), options.rotation, *helper);
    } else {
        std::vector<cv::Matx23d> starts{cv::Matx23d(1, 0, 0, 0, 1, 0)};
        if (byPhase) {
            starts.push_back(*byPhase);
            starts.push_back(ShiftOnly(*byPhase, reference.size()));
        }
        fit = EdfFitByCorrelation(reference, moving, starts, options.rotation, byPhase ? &*byPhase : nullptr);
    }
    if (!byPhase)
        return CheckedOnGradients(reference, moving,
                                  fit.coefficient >= kMinCorrelation ? std::optional(fit.map) : std::nullopt);
    // Frames far out of focus correlate best a little off where their phases agree: a fit that
    // the registration check would find off is not taken.
    const bool better = fit.coefficient > fit.compared;
    return CheckedOnGradients(reference, moving,
                              better && !CheckFindsOff(reference, moving, fit.map) ? fit.map : *byPhase);
}

// What a thread kept for the pair it matched: the next pair, on this thread or another, makes its own.
void ReleaseThisThreadsPictures() {
    EdfReleaseThreadPhaseTransforms();
}

// A lone pair matched here, the steps that can run side by side shared with a helper thread when
// `helped`. What this thread kept for the match goes with it.
std::optional<cv::Matx23d> MatchOnePair(const cv::Mat& reference, const cv::Mat& moving,
                                        const EdfStackRegistrationOptions& options, const EdfFlag* runFlag,
                                        bool helped) {
    std::optional<cv::Matx23d> found;
    if (helped) {
        EdfHelperThread helper;
        found = MatchNeighbour(reference, moving, options, runFlag, &helper);
    } else {
        found = MatchNeighbour(reference, moving, options, runFlag, nullptr);
    }
    ReleaseThisThreadsPictures();
    return found;
}

// How much of the reference's view frame k leaves uncovered: the share of a grid of reference
// points that falls outside frame k, summed over the frames.
double UncoveredShare(const std::vector<Matrix>& fromFirst, int reference, int width, int height) {
    const Matrix back = fromFirst[std::size_t(reference)].inv();
    constexpr int kGrid = 16;
    double outside = 0;
    for (const Matrix& k : fromFirst) {
        const Matrix m = k * back;
        for (int i = 0; i <= kGrid; ++i)
            for (int j = 0; j <= kGrid; ++j) {
                const double x = (width - 1) * double(i) / kGrid, y = (height - 1) * double(j) / kGrid;
                const double u = m(0, 0) * x + m(0, 1) * y + m(0, 2), v = m(1, 0) * x + m(1, 1) * y + m(1, 2);
                if (u < -0.5 || v < -0.5 || u > width - 0.5 || v > height - 0.5)
                    outside += 1;
            }
    }
    return outside;
}

cv::Matx23d WholeShiftIfNear(const cv::Matx23d& map, int width, int height) {
    const cv::Matx23d whole(1, 0, std::round(map(0, 2)), 0, 1, std::round(map(1, 2)));
    return EdfLargestCornerMove(map, whole, cv::Size(width, height)) <= kWholeShiftTolerance ? whole : map;
}

int CommonViewReference(const std::vector<Matrix>& fromFirst, int width, int height) {
    int best = int(fromFirst.size()) - 1;
    double bestShare = UncoveredShare(fromFirst, best, width, height);
    for (int r = best - 1; r >= 0; --r) {
        const double share = UncoveredShare(fromFirst, r, width, height);
        if (share < bestShare - 0.5) {
            best = r;
            bestShare = share;
        }
    }
    return best;
}

// Whether frame `grey` lies on `previous` as it is, as the registration check would judge a pair
// alignment could not match: stacks of frames that did not move, too alike or too plain to match,
// are stacked as they lie.
bool LiesAsItIs(const cv::Mat& previous, const cv::Mat& grey, int fullWidth, int frame) {
    return !previous.empty() && !grey.empty() &&
           !EdfJudgeNeighbours(previous, grey, fullWidth, {}, EdfPairAlignment::Unmatched, frame).refused();
}

// The frames to stack, and for each after the first its reduced coordinates of the pixels of the
// stacked frame before it (nothing: not matched, lying on it as it is).
struct StackChain {
    std::vector<int> frames;
    std::vector<std::optional<cv::Matx23d>> onPrevious;
};

// A frame that neither matches the one before it nor lies on it as it is cannot be stacked with
// it: the longest chain of frames that do (edf_frame_chains.h) is stacked, the others left out.
// Every frame when none joins another: the registration check then refuses the stack and says why.
std::optional<StackChain> ChainFrames(int count, const EdfFrameGrey& greyOf, int fullWidth,
                                      const std::vector<std::optional<cv::Matx23d>>& found,
                                      const EdfStackRegistrationOptions& options, const EdfFlag* runFlag) {
    StackChain all;
    for (int k = 0; k < count; ++k) {
        all.frames.push_back(k);
        all.onPrevious.push_back(found[std::size_t(k)]);
    }
    std::vector<bool> joins(std::size_t(count), true);
    bool broken = false;
    for (int k = 1; k < count; ++k)
        if (!found[std::size_t(k)]) {
            joins[std::size_t(k)] = LiesAsItIs(greyOf(k - 1), greyOf(k), fullWidth, k);
            broken = broken || !joins[std::size_t(k)];
        }
    if (!broken)
        return all;
    // Frames joined across those skipped: the later one's match onto the earlier one.
    std::vector<std::optional<cv::Matx23d>> across(static_cast<std::size_t>(count));
    const auto join = [&](int earlier, int later) {
        if (!edf_flag_set(runFlag))
            return false;
        const cv::Mat reference = greyOf(earlier), moving = greyOf(later);
        if (reference.empty() || moving.empty())
            return false;
        across[std::size_t(later)] = MatchOnePair(reference, moving, options, runFlag, usable_cores() >= 2);
        return across[std::size_t(later)].has_value() || LiesAsItIs(reference, moving, fullWidth, later);
    };
    StackChain chain;
    chain.frames = EdfLongestFrameChain(joins, join, options.reference);
    if (!edf_flag_set(runFlag))
        return std::nullopt;
    if (chain.frames.size() < 2)
        return all;
    for (std::size_t i = 0; i < chain.frames.size(); ++i) {
        const int k = chain.frames[i];
        const bool neighbour = i > 0 && chain.frames[i - 1] == k - 1;
        if (i == 0)
            chain.onPrevious.emplace_back();
        else
            chain.onPrevious.push_back(neighbour ? found[std::size_t(k)] : across[std::size_t(k)]);
    }
    return chain;
}

} // namespace

EdfStackRegistrationOptions EdfRegistrationOptionsOf(const EdfAlignOptions& align, int reference) {
    EdfStackRegistrationOptions r;
    r.rotation = align.mode == EdfAlignShiftScaleRotate;
    r.maxRotationRadians = align.maxRotationTenths * std::numbers::pi / 1800.0;
    r.reference = reference;
    return r;
}

EdfStackRegistration EdfRegisterStack(int count, const EdfFrameGrey& greyOf, int fullWidth, int fullHeight,
                                      const EdfStackRegistrationOptions& options, const EdfFlag* runFlag) {
    if (count < 1)
        return {};
    cv::Mat previous = greyOf(0);
    if (previous.empty())
        return {};
    const Matrix reduction = EdfReductionOf(previous.size(), cv::Size(fullWidth, fullHeight));
    const Matrix expansion = reduction.inv();
    // Pairs are matched on a few threads at once, each holding only its two greys (a stack may
    // have hundreds of frames) and those of the pair it takes next.
    std::vector<std::optional<cv::Matx23d>> found(static_cast<std::size_t>(count));
    const std::size_t parallel = std::clamp<std::size_t>(std::size_t(usable_cores()), 1, kParallelPairs);
    // The threads last the registration: a thread started for each pair (its heap found and its
    // first pages faulted in again every time) made ten-frame jobs 2 % slower.
    EdfPairMatchers matchers(
        parallel,
        [options, runFlag](const cv::Mat& reference, const cv::Mat& moving) {
            std::optional<cv::Matx23d> match = MatchNeighbour(reference, moving, options, runFlag, nullptr);
            ReleaseThisThreadsPictures();
            return match;
        },
        found);
    int started = 1;
    for (; started < count; ++started) {
        // Two at a time, an odd number of pairs leaves the last one on one core while the other
        // waits: it is matched once the others are done, its steps shared with a helper thread.
        // Beside a running pair, the helper's pictures came on top of both pairs' and raised the
        // peak, as its frame's grey would. The only pair of a two-frame stack is matched on this
        // thread alone: a thread's heap keeps up to 1.6 MB of its freed pictures (glibc trims only
        // the main heap when asked), which lay under the two-frame fusion's peak; a longer stack's
        // pairs have such heaps anyway.
        const int pairs = count - 1;
        const bool lastAlone = parallel >= 2 && started == count - 1 && pairs % 2 == 1;
        if (lastAlone)
            matchers.Finish();
        cv::Mat grey = edf_flag_set(runFlag) ? greyOf(started) : cv::Mat();
        if (grey.empty())
            break;
        if (lastAlone) {
            found[std::size_t(started)] = MatchOnePair(previous, grey, options, runFlag, pairs > 1);
            continue;
        }
        matchers.Add(started, previous, grey);
        previous = std::move(grey);
    }
    matchers.Finish();
    if (started < count || !edf_flag_set(runFlag))
        return {};
    const std::optional<StackChain> chain = ChainFrames(count, greyOf, fullWidth, found, options, runFlag);
    if (!chain)
        return {};
    EdfStackRegistration result;
    result.frames = chain->frames;
    for (int k = 0, i = 0; k < count; ++k) {
        if (i < int(chain->frames.size()) && chain->frames[std::size_t(i)] == k)
            ++i;
        else
            result.leftOut.push_back(k);
    }
    const std::size_t kept = chain->frames.size();
    result.matched.assign(kept, true);
    // fromFirst[i]: the full-size coordinates in the i-th stacked frame of the first one's pixels.
    std::vector<Matrix> fromFirst(kept, Matrix::eye());
    for (std::size_t i = 1; i < kept; ++i) {
        const std::optional<cv::Matx23d>& onPrevious = chain->onPrevious[i];
        result.matched[i] = onPrevious.has_value();
        const Matrix step = onPrevious ? expansion * EdfLift(*onPrevious) * reduction : Matrix::eye();
        fromFirst[i] = step * fromFirst[i - 1];
    }
    const auto chosen = std::find(chain->frames.begin(), chain->frames.end(), options.reference);
    result.reference = chosen != chain->frames.end() ? int(chosen - chain->frames.begin())
                                                     : CommonViewReference(fromFirst, fullWidth, fullHeight);
    const Matrix back = fromFirst[std::size_t(result.reference)].inv();
    for (const Matrix& m : fromFirst)
        result.toFrame.push_back(WholeShiftIfNear(EdfDrop(m * back), fullWidth, fullHeight));
    return result;
}

std::vector<EdfAlignTransform> EdfNeighbourTransforms(const EdfStackRegistration& registration, int fullWidth,
                                                      int fullHeight) {
    const std::size_t count = registration.toFrame.size();
    std::vector<EdfAlignTransform> transforms(count);
    const double cx = (fullWidth - 1) / 2.0, cy = (fullHeight - 1) / 2.0;
    for (std::size_t k = 1; k < count; ++k) {
        // Frame k - 1's coordinates of frame k's pixels.
        const Matrix m = EdfLift(registration.toFrame[k - 1]) * EdfLift(registration.toFrame[k]).inv();
        EdfAlignTransform& t = transforms[k];
        t.scale = std::hypot(m(0, 0), m(1, 0));
        t.angle = std::atan2(m(1, 0), m(0, 0));
        t.dx = m(0, 0) * cx + m(0, 1) * cy + m(0, 2) - cx;
        t.dy = m(1, 0) * cx + m(1, 1) * cy + m(1, 2) - cy;
    }
    return transforms;
}

bool EdfIsIdentity(const cv::Matx23d& map, int width, int height) {
    for (const cv::Point2d corner : {cv::Point2d(0, 0), cv::Point2d(width - 1, 0), cv::Point2d(0, height - 1),
                                     cv::Point2d(width - 1, height - 1)}) {
        const double u = map(0, 0) * corner.x + map(0, 1) * corner.y + map(0, 2);
        const double v = map(1, 0) * corner.x + map(1, 1) * corner.y + map(1, 2);
        if (std::fabs(u - corner.x) > 0.01 || std::fabs(v - corner.y) > 0.01)
            return false;
    }
    return true;
}
