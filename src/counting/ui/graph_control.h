#pragma once
// The profile graph: up to four series (red, green, blue, luminance) against the sample index, with
// arrowed axes, a dotted 1-2-5 grid with labels, zoom of either axis, panning by dragging and the
// wheel on the value axis. It renders itself into a 24-bit image for saving.

#include "counting/graph_view.h"
#include "counting/profile_sampling.h"
#include "image/packed_dib.h"

#include <QWidget>

class CGraphImpl final : public QWidget {
    Q_OBJECT
public:
    explicit CGraphImpl(QWidget* parent = nullptr);

    // The samples of a profile; false unless the view was reset. More than 524,288 samples are
    // refused and the graph keeps what it showed.
    bool SetData(const ProfileSamples& samples, bool* refused = nullptr);
    void Clear();
    // The samples back, as the exports read them, with their value maximum.
    std::vector<ProfileSample> GetData(unsigned* maximum) const;

    GraphView& view() { return view_; }
    const GraphView& view() const { return view_; }
    void ZoomIn(bool horizontal);
    void ZoomOut(bool horizontal);
    void ResetView();
    void SetBackColor(const QColor& colour);
    QColor backColor() const { return back_; }
    QRect PlotRect() const;

    // The graph drawn at the widget's size, as a 24-bit image; empty when none could be made.
    PackedDib RenderDib() const;

signals:
    void viewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void DrawGraph(QPainter& painter, const QRect& area) const;
    void Changed();

    GraphView view_;
    QColor back_ = Qt::white;
    int margin_ = 2, arrow_ = 5, gap_ = 5, valueBand_ = 0, sampleBand_ = 0;
    bool dragging_ = false;
    QPoint anchor_;
    GraphRanges dragStart_;
};
