/*
 * Tests the histogram plot from its arithmetic up to dragging the level lines with the mouse. The
 * graph asks its owner for the levels and hands changed ones back, so the drag test watches the
 * owner and not the widget. Dragging works only while the graph is active, and the steps of that
 * test build on each other's levels.
 */
#include "counting/ui/histogram_graph.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(HistogramData, PeaksAndBarHeights) {
    HistogramData data;
    // Tables 0 to 2 hold blue, green and red, and table 3 holds grey. The peak over all colours is
    // the largest of the first three, 90, and grey's 7 has no part in it.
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
    // Linear height is count / peak. The other scale is log(1 + count) / log(1 + peak), so 9 of 99
    // gives log 10 / log 100 = 0.5. A peak of zero must give 0 and not a division by zero.
    const Case cases[] = {{0, 0, true, 0},    {45, 90, true, 0.5},
                          {90, 90, true, 1},  {0, 90, false, 0},
                          {90, 90, false, 1}, {9, 99, false, std::log(10.0) / std::log(100.0)}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(HistogramBarHeight(c.count, c.peak, c.linear), c.height) << c.count << "/" << c.peak;
}

// Holds the levels and counts the writes, which tells a refused drag from one that wrote back the
// same values.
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

// The event is delivered before the call returns, so results can be checked at once. A release
// carries no held buttons, because Qt reports the state after the event.
void Mouse(QWidget& w, QEvent::Type type, int x) {
    const QPointF at(x, w.height() / 2);
    QMouseEvent event(type, at, w.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &event);
}

TEST(HistogramGraph, DroppedLinesWriteTheOwnersLevelsOnlyForEditableChannels) {
    Owner owner;
    owner.levels.low = {20, 30, 40, 0};
    owner.levels.high = {200, 210, 220, 255};
    CHistogramGraph graph(owner);
    graph.resize(256, 80);
    graph.SetChannel(HistogramChannel::Red);

    // Inactive: no drags.
    Mouse(graph, QEvent::MouseButtonPress, graph.XOf(40));
    // The press was on red's low line at 40, so only the inactive state keeps this from being a
    // drag.
    Mouse(graph, QEvent::MouseButtonRelease, 100);
    EXPECT_EQ(owner.writes, 0);

    graph.SetActive(true);
    EXPECT_EQ(graph.HitTest({graph.XOf(40), 10}), CHistogramGraph::Grip::Low);
    EXPECT_EQ(graph.HitTest({graph.XOf(220), 10}), CHistogramGraph::Grip::High);
    EXPECT_EQ(graph.HitTest({graph.XOf(130), 10}), CHistogramGraph::Grip::None);
    // The low line dropped right of the high one: the pair swaps.
    Mouse(graph, QEvent::MouseButtonPress, graph.XOf(40));
    Mouse(graph, QEvent::MouseMove, graph.XOf(60));
    Mouse(graph, QEvent::MouseButtonRelease, graph.XOf(240));
    // Low was dropped at 240, beyond high at 220, so 220 becomes the low level. The new high is
    // compared through LevelAt, because a level turned into a pixel and back may be rounded.
    EXPECT_EQ(owner.levels.low[2], 220);
    EXPECT_EQ(owner.levels.high[2], graph.LevelAt(graph.XOf(240)));
    EXPECT_EQ(owner.levels.low[0], 20) << "other channels keep theirs";

    // A colour owner's grey channel does not edit.
    const int writes = owner.writes;
    graph.SetChannel(HistogramChannel::Grey);
    // Grey's low line stands at level 0, so this press is beside a line and the refusal comes from
    // the channel, not from a missed grip.
    Mouse(graph, QEvent::MouseButtonPress, graph.XOf(0) + 1);
    Mouse(graph, QEvent::MouseButtonRelease, 100);
    EXPECT_EQ(owner.writes, writes);

    // All colours: the high line moves blue, green and red together.
    graph.SetChannel(HistogramChannel::AllColour);
    // After the swap red's high line is at about 240, while blue's and green's are still at 200
    // and 210. Dragging it in this mode sets all three to the same level and leaves grey's 255
    // alone.
    Mouse(graph, QEvent::MouseButtonPress, graph.XOf(240));
    Mouse(graph, QEvent::MouseButtonRelease, graph.XOf(250));
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(owner.levels.high[std::size_t(c)], graph.LevelAt(graph.XOf(250)));
    EXPECT_EQ(owner.levels.high[3], 255);

    // Narrower than 16 pixels: no grips.
    graph.resize(15, 80);
    EXPECT_EQ(graph.HitTest({0, 10}), CHistogramGraph::Grip::None);

    HistogramData data;
    data.counts[1][5] = 3;
    graph.SetHistograms(data);
    EXPECT_EQ(graph.histogramsReceived(), 1u);
    EXPECT_EQ(graph.histograms().counts[1][5], 3u);
    graph.ClearHistograms();
    EXPECT_EQ(graph.histograms().counts[1][5], 0u);
}

} // namespace
