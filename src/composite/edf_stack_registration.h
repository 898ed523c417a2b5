#pragma once
// Where every frame of a focus series lies on the others: a similarity (shift, scale and, when
// asked, rotation) per frame, from focus breathing and stage drift.
//
// Each frame is matched onto its neighbour, which is focused alike and so shows the most detail in
// common. The match runs coarse to fine on the reduced grey levels, with band-limited phase
// correlation (edf_phase_correlation.h), which whitens the spectrum so that frames blurred
// differently still match and which ignores gain and offset (exposure drift): on a level of at
// most 128 pixels the scale (and angle) whose correlation peak is highest is searched over the
// whole range neighbours can differ by (6 %), the shift read from the peak; each level of twice the
// size, up to the full reduced one, narrows the search, and a similarity fitted by least squares to the
// shifts of 4 x 4 tiles (without the tiles that parallax leaves more than a pixel off) refines it, unless
// the refinement leaves the whole frame more than a pixel off (tiles of frames far out of focus). A
// pair that finds no clear peak so (focused so far apart that only coarse shapes are common) is
// searched again on the low frequencies alone, and taken when its peak stands well above that of
// the same search against an unrelated picture of the same spectrum. Phase correlation finds little
// in some pictures (smooth shading, a few specks on black): a fit by the correlation of the grey
// levels themselves (edf_correlation_fit.h) replaces its map where it correlates better and the
// registration check does not find it off, and matches the pairs phase correlation could not. Where
// both are misled by sparse detail on smooth areas, the shift of the frames' gradient pictures
// (edf_gradient_shift.h) replaces their map. A frame that matches neither its neighbour nor lies on
// it as it is starts a new chain; the longest chain of frames is stacked and the others left out
// (edf_frame_chains.h). The neighbour maps are chained onto one frame, by default the one whose view the
// others cover best (the most magnified), so that the fewest cells come from outside a frame.

#include "composite/edf_options.h"
#include "composite/edf_types.h"

#include <opencv2/core.hpp>

#include <functional>
#include <vector>

struct EdfStackRegistrationOptions {
    bool rotation = false;              // else shift and scale only
    double maxRotationRadians = 0.0175; // the largest rotation between neighbours
    int reference = -1;                 // the frame the others go onto; -1 chooses
};

struct EdfStackRegistration {
    // The frames stacked, in order: every frame, unless some could be laid on none of the others
    // (a frame of another scene or of noise). The entries below are by stacked frame.
    std::vector<int> frames;
    std::vector<int> leftOut; // the frames left out, in order
    int reference = 0;
    // Per frame: frame pixel coordinates of each reference pixel, x_frame = A x_reference + t.
    std::vector<cv::Matx23d> toFrame;
    // Per frame k > 0: false when k could not be matched onto k - 1 (no common detail found); the
    // pair is then left where it lies, and the registration check judges it.
    std::vector<bool> matched;
};

// The job's align options in these terms, with the frame the others go onto (-1 chooses).
EdfStackRegistrationOptions EdfRegistrationOptionsOf(const EdfAlignOptions& align, int reference = -1);

// Frame k's reduced grey level, as the registration check measures it (edf_registration_check.h);
// empty when the frame could not be had.
using EdfFrameGrey = std::function<cv::Mat(int)>;

// Registers `count` frames of fullWidth x fullHeight pixels; no frames in the result when a grey
// could not be had or the run was cancelled.
EdfStackRegistration EdfRegisterStack(int count, const EdfFrameGrey& greyOf, int fullWidth, int fullHeight,
                                      const EdfStackRegistrationOptions& options, const EdfFlag* runFlag);

// The map of frame k onto frame k - 1 as the shift, scale and angle about the frame centre (the
// form the engine reports): x_{k-1} = c + scale R(angle) (x_k - c) + (dx, dy).
struct EdfAlignTransform {
    double dx = 0;
    double dy = 0;
    double scale = 1.0;
    double angle = 0.0; // radians
};
std::vector<EdfAlignTransform> EdfNeighbourTransforms(const EdfStackRegistration& registration, int fullWidth,
                                                      int fullHeight);

// True when the map moves no point of a width x height frame by more than a hundredth of a pixel.
bool EdfIsIdentity(const cv::Matx23d& map, int width, int height);
