#pragma once
// The histogram plot of the Range and Binary dialogs: the picture's level counts (luminance alone,
// or luminance, red, green and blue) with their axes, and the level handles the user drags. Range
// has a low and a high handle and the band between them; dragging one handle past the other swaps
// their roles, and the band is held inside 0..255. Binary has one threshold handle. The whole plot is
// repainted after every change.

#include <QWidget>

#include <array>

using LevelCounts = std::array<std::array<int, 256>, 4>; // luminance, red, green, blue

class LevelPlot final : public QWidget {
    Q_OBJECT
public:
    enum class Handles { Range, Threshold };
    LevelPlot(Handles handles, QWidget* parent = nullptr);

    // Four curves (luminance black, then red, green, blue) or the luminance alone, drawn red.
    void SetCounts(const LevelCounts& counts, bool fourCurves);
    void SetLevels(int low, int high);
    int Low() const { return low_; }
    int High() const { return high_; }
    // The plot's rectangle inside the widget and the window x of a level.
    QRect PlotRect() const;
    int XOf(int level) const;

signals:
    // A drag changed the levels (the threshold is `low`).
    void levelsDragged(int low, int high);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Drag { None, Low, High, Band };
    double scale() const;
    int levelAt(double x) const;
    bool near(double x, int level) const;
    void drawAxes(QPainter& painter, int maximum) const;

    Handles handles_;
    LevelCounts counts_{};
    bool four_ = false;
    int low_ = 0, high_ = 255;
    Drag drag_ = Drag::None;
    double startX_ = 0;
    int startLow_ = 0, startHigh_ = 0;
};
