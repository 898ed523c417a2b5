#pragma once
// The screen picture of one frame of a played video (SER playback): every frame is converted once,
// when it is painted, into one picture that lives as long as the playback, so no memory is made or
// touched afresh per frame. Grey frames stay grey up to here.

#include "image/packed_dib.h"

#include <QImage>

// Writes the whole frame, top row first, into `shown` as 32-bit pixels; `shown` is made again only
// when its size or format differs. Takes 8-bit pictures (through their colour table), grey of 9 to
// 16 bits (shifted down by its significant bits) and 24-bit colour; false for other kinds.
bool FrameToDisplayPicture(const PackedDib& frame, QImage& shown);
