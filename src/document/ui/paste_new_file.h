#pragma once
// Paste as New File: the clipboard's picture in a new image window.

#include "image/packed_dib.h"

class QMimeData;

// The picture a clipboard or drop offers: a bitmap file taken as its bytes (checked, turned
// bottom-up, converted to 24 bits as needed), else any picture through Qt's image; empty when none.
PackedDib PictureOfMimeData(const QMimeData& data);
// Whether the clipboard holds a picture to paste.
bool ClipboardHasPicture();
// Opens the clipboard's picture in a new image window; nothing when it holds none.
void PasteAsNewFile();
