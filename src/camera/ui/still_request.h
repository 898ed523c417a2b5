#pragma once
// The camera's own still capture as the file commands ask for it.

class ImageWindow;

// Whether a live window must take the camera's still instead of grabbing the preview frame
// (network cameras, or when the camera side bar says so).
bool NeedsCameraStill(ImageWindow& window);
// Starts the still capture for a target (SnapTarget); the still's arrival does the rest.
bool RequestStillImage(ImageWindow& window, int target);
