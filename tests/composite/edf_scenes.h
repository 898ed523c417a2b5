#pragma once
// Synthetic scenes for the focus-stacking tests: a smooth texture that can be sampled under any
// transform, and focus stacks rendered with depth-dependent blur.

#include "composite/edf_engine.h"
#include "composite/edf_options.h"
#include "image/packed_dib.h"

#include <opencv2/core.hpp>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace edftest {

// A colour texture sampled at (u, v) in continuous pixel coordinates; values stay within 20..235.
cv::Vec3b Texture(double u, double v);
// Renders width x height pixels; pixel (x, y) of the picture shows Texture(map(x, y)).
PackedDib Render(int width, int height, const std::function<cv::Point2d(double, double)>& map);
// A fine random pattern (sharp), the subject of focus stacks.
cv::Mat SharpPattern(int width, int height, unsigned seed);
// Frame i shows the pattern blurred by |depth - i| x blurPerFrame (sigma in pixels) at each pixel.
std::vector<PackedDib> FocusStack(const cv::Mat& sharp, const cv::Mat& depth, int count, double blurPerFrame);
cv::Mat ToMat(const PackedDib& dib);
PackedDib FromMat(const cv::Mat& bgr);
// Variance of the Laplacian of the grey image inside the rectangle.
double Sharpness(const cv::Mat& bgr, const cv::Rect& r);
// A similarity about the picture's centre: the moving frame's coordinates of reference pixels.
cv::Matx23d SimilarityMap(cv::Size size, double scale, double degrees, double dx, double dy);

struct Recorder {
    std::vector<std::int32_t> codes;
    std::vector<std::uintptr_t> results;
    std::vector<std::pair<std::uint32_t, std::int32_t>> details; // width and height of each report
    std::vector<std::vector<std::uint8_t>> blocks;               // output blocks handed out for file jobs
    std::mutex mutex;
    std::condition_variable changed;
    static void* Callback(std::uintptr_t result, std::uint32_t w, std::int32_t h, std::uintptr_t user,
                          std::int32_t code);
    int finals();
    // Waits until the job has reported its final code.
    void WaitFinal();
};

// Runs the engine's steps as the job service does, with a chosen worker count; the composite.
PackedDib RunEngine(const std::vector<PackedDib>& frames, int method, int align, const EdfParams& params,
                    int workers, std::unique_ptr<EdfEngine>* keep = nullptr,
                    const std::function<void(EdfEngine&)>& afterCompose = {});

// A buffer job as the application runs it: the final code, and the composite when it is done.
struct BufferJobResult {
    std::int32_t code = 1;
    cv::Mat image;
    std::uintptr_t result = 0;           // of the final report: for a refusal, the frame refused
    std::uint32_t fault = 0;             // for a refusal, why (EdfRegistrationFault)
    std::vector<std::uintptr_t> leftOut; // the frames reported left out, in order
};
// Stacks BGR frames with a method's defaults; `align` false turns alignment off. DepthStack uses a
// small depth window so the tests stay quick.
BufferJobResult StackFrames(const std::vector<cv::Mat>& frames, EdfMethod method, bool align);
// The same with options of the caller's, or with a method word and parameter record as a client
// keeps them.
BufferJobResult StackFrames(const std::vector<cv::Mat>& frames, const EdfOptions& options);
BufferJobResult StackFrames(const std::vector<cv::Mat>& frames, std::int32_t methodWord,
                            const EdfParams& record);

} // namespace edftest
