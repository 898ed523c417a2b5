#pragma once
// The histogram graph: bars of one channel's counts (or blue, green and red together), linear or
// logarithmic, with the channel's low and high levels as lines the user drags. The graph keeps no
// levels of its own: it reads and writes them through its owner.

#include "counting/histogram_data.h"

#include <QWidget>

class QPainter;

// What the graph asks of its owner; false when no levels could be read or written.
class IHistogramGraph {
public:
    virtual ~IHistogramGraph() = default;
    virtual bool GetLevels(HistogramLevels& levels) = 0;
    virtual bool SetLevels(const HistogramLevels& levels) = 0;
};

class CHistogramGraph final : public QWidget {
    Q_OBJECT
public:
    CHistogramGraph(IHistogramGraph& owner, QWidget* parent = nullptr);

    // Inactive: draws no bars and takes no drags.
    void SetActive(bool active);
    bool active() const { return active_; }
    void SetGrey(bool grey) { grey_ = grey; }
    bool grey() const { return grey_; }
    void SetChannel(HistogramChannel channel) { channel_ = channel; }
    HistogramChannel channel() const { return channel_; }
    void SetLinear(bool linear) { linear_ = linear; }
    bool linear() const { return linear_; }

    // Copies the four count tables and repaints.
    void SetHistograms(const HistogramData& data);
    void ClearHistograms();
    const HistogramData& histograms() const { return data_; }
    std::uint64_t histogramsReceived() const { return received_; }

    // The level (0 to 255) under the x coordinate of the graph.
    int LevelAt(int x) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Dragged { None, Low, High };
    QRect PlotRect() const;
    int XOf(int level) const;
    void DrawBars(QPainter& painter, int table, const QColor& colour) const;
    void DragTo(int level);

    IHistogramGraph& owner_;
    bool active_ = false, grey_ = false, linear_ = true;
    HistogramChannel channel_ = HistogramChannel::AllColour;
    HistogramData data_;
    std::uint64_t received_ = 0;
    Dragged dragged_ = Dragged::None;
};
