#pragma once
// The scale bar the capture library draws over the live video.

#include "sdk/capture/vcore.h"

class QPainter;
class QRect;

// In the lower right corner of rect: a white bar with its label above it, as long as the live
// length (in frame pixels of a frameWidth-wide frame) is shown.
void DrawLiveScaleBar(QPainter& painter, const QRect& rect, int frameWidth, const VcoreScaleBar& bar);
