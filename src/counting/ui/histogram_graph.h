#pragma once
// The histogram graph: curves of one channel's tables (or blue, green and red together), linear or
// logarithmic, over an axis band of levels, with the channel's low and high levels as two lines the
// user drags. The graph keeps no levels of its own: it reads and writes them through its owner.
// Painting is double-buffered; the lines are repainted, never inverted.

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
    enum class Grip { None = 0, Low = 1, High = 2 };

    CHistogramGraph(IHistogramGraph& owner, QWidget* parent = nullptr);

    // Inactive: draws no curves or lines and takes no drags.
    void SetActive(bool active);
    bool active() const { return active_; }
    // Monochrome: only the grey channel edits; colour: only the colour channels do.
    void SetGrey(bool grey) { grey_ = grey; }
    bool grey() const { return grey_; }
    void SetChannel(HistogramChannel channel) { channel_ = channel; }
    HistogramChannel channel() const { return channel_; }
    void SetLinear(bool linear) { linear_ = linear; }
    bool linear() const { return linear_; }
    // Draws the three colour curves whatever the channel.
    void SetAllColours(bool all) { allColours_ = all; }

    // Copies the four tables and repaints.
    void SetHistograms(const HistogramData& data);
    void ClearHistograms();
    const HistogramData& histograms() const { return data_; }
    std::uint64_t histogramsReceived() const { return received_; }

    // The graph area (the axis band lies below it) and the level under an x of it.
    QRect GraphArea() const;
    int LevelAt(int x) const;
    int XOf(int level) const;
    // The grip under a point: the low one first, each a band 2 px either side of its line.
    Grip HitTest(QPoint point);
    // The band under the graph area that holds the level labels.
    int bandHeight() const { return bandHeight_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void DrawAxis(QPainter& painter, const QRect& area) const;
    void DrawCurve(QPainter& painter, const QRect& area, int table, const QColor& colour) const;
    void DrawLevelLines(QPainter& painter, const QRect& area);
    bool Editable() const;
    void UpdateCursor(QPoint point);

    IHistogramGraph& owner_;
    HistogramChannel channel_ = HistogramChannel::AllColour;
    bool grey_ = false;
    Grip dragging_ = Grip::None;
    QPoint dragPoint_;
    HistogramData data_;
    bool active_ = false, allColours_ = false, linear_ = true;
    int bandHeight_ = 0;
    std::uint64_t received_ = 0;
    QFont axisFont_;
};

// The axis font of the histogram displays: the menu font at 7 points.
QFont HistogramAxisFont();
// Pixels at 96 DPI scaled to the screen's DPI.
int HistogramScaled(int pixels, const QWidget* widget);
