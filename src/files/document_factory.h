#pragma once
// Where image documents are made: every image window is handed a document made here (the window's
// kind decides what it may hold), so the file code owns what a new document starts with.

#include "document/image_document.h"
#include "platform/frame_kind.h"

#include <memory>

// A new, empty document for a window of the kind; its TFT variant is the one the TFT save options
// give until a TFT file is opened into it.
std::unique_ptr<ImageDocument> NewImageDocument(FrameKind kind);
