#pragma once
// A new picture for a caller that writes every pixel row in full at once (a file reader, a frame
// conversion): the header, colour table and row padding are as PackedDib::Create makes them, the
// pixels are not cleared first. A block reused from the image block cache still holds its last
// picture's pixels until they are written, which saves a pass over memory the caller fills anyway.

#include "image/packed_dib.h"

PackedDib CreatePictureForOverwrite(int width, int height, int bitCount, DWORD compression = BI_RGB);
