#pragma once
// ORB features (Rublee et al. 2011) for stitching that adapt to a picture's contrast. ORB keeps
// the corners FAST (Rosten and Drummond 2006) finds above a fixed grey-level step, 20 by default:
// a dim or low-contrast picture (a fundus photograph, a faint stain) then offers a few dozen
// corners and no pair of its tiles matches. When a picture offers fewer than half the features
// asked for, the step is lowered until it does; ORB still keeps the strongest corners by their
// Harris score, so pictures with enough contrast get the same features as before.

#include <opencv2/features2d.hpp>

cv::Ptr<cv::Feature2D> CreateContrastAdaptiveOrb(int features);
