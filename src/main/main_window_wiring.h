#pragma once
// What the application wires into the main window's toolbar and messages: the boxes' unit,
// magnification and target tables and the zoom of image windows, and the messages that open
// finished images (page layouts, focus stacking, the colour composite).

class PackedDib;

// Offers the toolbar boxes' tables through the module host.
void InstallToolbarBoxSource();
// Handles MSG_OPEN_DIB, MSG_EDF_RESULT and MSG_COMPOSITE_OUTPUT for the main window.
void InstallImageMessageHandlers();

// A copy of the image as large as its header says (header, colour table and rows); empty when the
// block is smaller than that or the header is unreadable.
PackedDib CopyImageByHeader(const PackedDib& image);
