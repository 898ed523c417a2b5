#pragma once
// Finished images handed to the main window (page layouts, focus stacking, the colour composite)
// open in image windows: the image-window module handles MSG_OPEN_DIB, MSG_EDF_RESULT and
// MSG_COMPOSITE_OUTPUT.

class ModuleHost;
class PackedDib;

void RegisterHandedImageMessages(ModuleHost& host);

// A copy of the image as large as its header says (header, colour table and rows); empty when the
// block is smaller than that or the header is unreadable.
PackedDib CopyImageByHeader(const PackedDib& image);
