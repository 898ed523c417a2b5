#include "counting/ui/histogram_graph.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(HistogramData, PeaksAndBarHeights) {
    HistogramData data;
    data.counts[0][3] = 40;
    data.counts[2][9] = 90;
    data.counts[3][1] = 7;
    EXPECT_EQ(HistogramPeak(data, HistogramChannel::AllColour), 90u);
    EXPECT_EQ(HistogramPeak(data, HistogramChannel::Blue), 40u);
    EXPECT_EQ(HistogramPeak(data, HistogramChannel::Grey), 7u);
    EXPECT_EQ(HistogramPeak(data, HistogramChannel::Green), 0u);

    struct Case {
        std::uint32_t count, peak;
        bool linear;
        double height;
    };
    const Case cases[] = {{0, 0, true, 0},    {45, 90, true, 0.5},
                          {90, 90, true, 1},  {0, 90, false, 0},
                          {90, 90, false, 1}, {9, 99, false, std::log(10.0) / std::log(100.0)}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(HistogramBarHeight(c.count, c.peak, c.linear), c.height) << c.count << "/" << c.peak;
}

class Owner : public IHistogramGraph {
public:
    HistogramLevels levels;
    int writes = 0;
    bool GetLevels(HistogramLevels& out) override {
        out = levels;
        return true;
    }
    bool SetLevels(const HistogramLevels& in) override {
        levels = in;
        ++writes;
        return true;
    }
};

void Mouse(QWidget& w, QEvent::Type type, int x) {
    const QPointF at(x, w.height() / 2);
    QMouseEvent event(type, at, w.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &event);
}

TEST(HistogramGraph, DraggingALevelLineWritesItsChannelsNeverPastTheOther) {
    Owner owner;
    owner.levels.low = {20, 30, 40, 0};
    owner.levels.high = {200, 210, 220, 255};
    CHistogramGraph graph(owner);
    graph.resize(260, 80);
    graph.SetChannel(HistogramChannel::Red);

    // Inactive: no drags.
    Mouse(graph, QEvent::MouseButtonPress, 42);
    Mouse(graph, QEvent::MouseButtonRelease, 100);
    EXPECT_EQ(owner.writes, 0);

    graph.SetActive(true);
    const int lowX = 2 + (256 - 1) * 40 / 255; // the red low line
    EXPECT_EQ(graph.LevelAt(lowX), 40);
    Mouse(graph, QEvent::MouseButtonPress, lowX + 2);
    Mouse(graph, QEvent::MouseMove, lowX + 30);
    Mouse(graph, QEvent::MouseButtonRelease, lowX + 500);
    EXPECT_EQ(owner.levels.low[2], 220) << "stops at the high line";
    EXPECT_EQ(owner.levels.low[0], 20) << "other channels keep theirs";

    // All colours: the high line moves blue, green and red together.
    graph.SetChannel(HistogramChannel::AllColour);
    const int highX = 2 + (256 - 1) * 220 / 255;
    Mouse(graph, QEvent::MouseButtonPress, highX);
    Mouse(graph, QEvent::MouseButtonRelease, 2 + 250);
    EXPECT_EQ(owner.levels.high[0], 250);
    EXPECT_EQ(owner.levels.high[1], 250);
    EXPECT_EQ(owner.levels.high[2], 250);
    EXPECT_EQ(owner.levels.high[3], 255);

    HistogramData data;
    data.counts[1][5] = 3;
    graph.SetHistograms(data);
    EXPECT_EQ(graph.histogramsReceived(), 1u);
    EXPECT_EQ(graph.histograms().counts[1][5], 3u);
    graph.ClearHistograms();
    EXPECT_EQ(graph.histograms().counts[1][5], 0u);
}

} // namespace
