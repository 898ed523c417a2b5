#pragma once
// Tile positions of a scan that only moves the stage (no turn, no change of scale). Each pair's
// offset from the matched features is refined over the pair's overlap by phase correlation with a
// sub-pixel peak (Kuglin and Hines 1975), then every tile is placed at once by a least-squares fit
// over all overlapping pairs, so that no error builds up along the grid.

#include <opencv2/core.hpp>

#include <vector>

struct TileOffset {
    int first = 0, second = 0;
    cv::Point2d offset; // where `second`'s origin lies in `first`'s pixels
};

// greys: the tiles as 8-bit grey, full size. Returns each tile's origin (tile 0 at 0, 0); tiles no
// pair reaches keep 0, 0.
std::vector<cv::Point2d> PlaceTranslatedTiles(const std::vector<cv::Mat>& greys,
                                              const std::vector<TileOffset>& pairs);
