#pragma once
// The live histogram display: up to three channels of counts with any number of bins, linear or
// logarithmic, over an axis band whose ticks follow the bin count. It only shows; its owner fills
// the channels and repaints it.

#include <QWidget>

#include <cstdint>
#include <vector>

class CHistogramCtrl final : public QWidget {
    Q_OBJECT
public:
    explicit CHistogramCtrl(QWidget* parent = nullptr);

    // Channels 0, 1, 2 (red, green, blue); an empty one ends the list, one channel alone is grey.
    void SetChannels(std::vector<std::uint32_t> red, std::vector<std::uint32_t> green,
                     std::vector<std::uint32_t> blue);
    void Clear();
    const std::vector<std::uint32_t>& channel(int i) const { return channels_[i]; }
    void SetLinear(bool linear);
    bool linear() const { return linear_; }
    int bandHeight() const { return bandHeight_; }

    // Draws into a painter over the whole widget rectangle (the paint event's and the benchmark's).
    void Draw(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::uint32_t> channels_[3];
    bool linear_ = false;
    int bandHeight_ = 0;
    QFont axisFont_;
};
