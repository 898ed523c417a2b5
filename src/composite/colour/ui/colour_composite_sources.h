#pragma once
// Which open images a colour composite is made of: 24-bit or identity-grey 8-bit pictures of one
// size. From an image window: every open image of the active one's size, in open-window order; from
// a live window: those of the first open image's size.

#include "composite/colour/colour_composite_session.h"

#include <vector>

class ImageWindow;

bool ViewQualifies(const ImageWindow& view);
// The views the image-window command composes; empty when it cannot start (no image, or one in use).
std::vector<ImageWindow*> CompositeViewsFrom(ImageWindow* active);
// The views in the given order that qualify, of the first one's size.
std::vector<ImageWindow*> SameSizeQualifying(const std::vector<ImageWindow*>& views);
// What the composite takes from each view: its name, a copy of its picture and its calibration.
std::vector<CompositeSource> SourcesOf(const std::vector<ImageWindow*>& views);
