#pragma once
// The histogram dialog's bar graph: one column per pixel of the image's tables for the chosen
// channel. Hovering reports the count and cumulative share at a level; dragging selects a range of
// levels, shown as an inverted band, and reports its count and share.

#include "counting/image_histograms.h"

#include <QWidget>

#include <functional>

class CHisGraph final : public QWidget {
    Q_OBJECT
public:
    struct Report {
        bool empty = true; // the texts are cleared
        int low = 0, high = 0;
        bool range = false; // low..high (a drag) rather than one hovered level
        std::uint64_t count = 0;
        double share = 0; // percent
    };

    explicit CHisGraph(QWidget* parent = nullptr);
    void SetHistograms(const ImageHistograms* histograms) {
        histograms_ = histograms;
        update();
    }
    void SetChannel(ImageHistogramChannel channel) {
        channel_ = channel;
        update();
    }
    ImageHistogramChannel channel() const { return channel_; }
    void SetReport(std::function<void(const Report&)> report) { report_ = std::move(report); }

    // The level under a client x: x / W x 255 truncated (in whole numbers, so that x = W / 255 x n
    // gives n), clamped.
    int LevelAt(int x) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int InnerWidth() const { return std::max(1, width() - 2); }
    void Send(const Report& report);

    const ImageHistograms* histograms_ = nullptr;
    ImageHistogramChannel channel_ = ImageHistogramChannel::Luminosity;
    bool dragging_ = false;
    int anchorX_ = 0, lastX_ = 0, anchorLevel_ = 0, low_ = 0, high_ = 0;
    std::function<void(const Report&)> report_;
};
