#pragma once
// The counting state of a count result window: the segmentation context, the method, how the result
// is drawn and labelled, split mode and the stroke being drawn. The view shows the library's result
// images with labels stamped; every split is a counting step of the window's undo history.

#include "counting/count_options.h"
#include "counting/histogram_data.h"
#include "sdk/pixwork/pxwk_segm.h"

#include <QPointer>

#include <memory>
#include <vector>

class CCountResultDlg;
class ImageWindow;
class CountSplitOverlay;

struct CountSession {
    SegmContextPtr context;
    SegmMethod method = SegmMethod::Watershed;
    CountDrawing drawing;
    CountFilterOptions options;
    HistogramLevels levels; // the level ranges of an RGB or HSV histogram count
    double calibration = 0; // pixels per metre of the source
    bool splitMode = false;
    std::vector<SegmPoint> stroke; // image points, y from the bottom row
    QPointer<CCountResultDlg> resultDialog;
    std::shared_ptr<CountSplitOverlay> overlay;
    PackedDib unlabelled; // the last result picture before its labels were stamped
};

// The factor from pixels to the current length unit for the view's calibration.
double CountScaleOf(const CountSession& session);
// Stamps the labels into a new result image and makes it the view's picture; refreshes an open list.
void ShowCountResult(ImageWindow& view, CountSession& session, PackedDib image);
// Stamps the labels again on the unlabelled picture, only those of `labels` when there are any.
void RedrawCountLabels(ImageWindow& view, CountSession& session, const std::vector<std::int32_t>& labels);
// The list of an open Count Result dialog filled again from the context.
void RefreshCountList(CountSession& session, const PackedDib* image);
