#pragma once
// Where an image window's children go: the two rulers along the top and left edges, the view, and
// at the bottom the playback band of video and SER windows. Pure arithmetic on the client size.

#include <QRect>
#include <QSize>

#include <optional>

struct FrameLayoutInput {
    QSize client;                 // the frame's client area W x H
    int ruler = 20;               // ruler thickness T
    int slider = 20;              // slider height S
    std::optional<QSize> toolbar; // the playback toolbar's own fixed size w x h (video files)
    bool sliderShown = false;     // a slider without a toolbar takes a band only while shown
};

struct FrameLayout {
    QRect horizontalRuler;
    QRect verticalRuler;
    QRect view;
    // Present when they take part in the band this time.
    std::optional<QRect> toolbar;
    std::optional<QRect> background;
    std::optional<QRect> slider;
    int band = 0;
};

FrameLayout ComputeFrameLayout(const FrameLayoutInput& in);
