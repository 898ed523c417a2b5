#pragma once
// The simulated camera's subject: a stained microscope slide (cells, nuclei, fibres, granules) or a
// star field with a faint nebula. The scene is a periodic tile of linear radiance (0..1 per channel,
// 16-bit) so that any stage position can be cropped from it; defocus is a blur of the whole tile,
// cached for the last focus distance.

#include <opencv2/core.hpp>

#include <cstdint>
#include <mutex>

enum class SimSceneKind { MicroscopeSlide, StarField };

class SimScene {
public:
    SimScene(SimSceneKind kind, int tileSize, std::uint32_t seed);

    SimSceneKind kind() const { return kind_; }
    int tileSize() const { return tile_.cols; }
    // The sharp tile (CV_16UC3, blue-green-red, 65535 = full radiance).
    const cv::Mat& sharpTile() const { return tile_; }

    // A width x height region whose top-left corner is at (x, y) of the periodic scene, blurred by
    // the given defocus (Gaussian sigma in scene pixels; 0 is sharp). Result is CV_16UC3.
    cv::Mat Render(int x, int y, int width, int height, double defocusSigma);

private:
    void PaintSlide(std::uint32_t seed);
    void PaintStars(std::uint32_t seed);
    const cv::Mat& BlurredTile(double sigma);

    SimSceneKind kind_;
    cv::Mat tile_;
    std::mutex blurMutex_;
    cv::Mat blurred_;
    double blurredSigma_ = -1;
};
