#pragma once
// The camera's own still capture as the file commands ask for it. The still-capture road of the
// camera window finishes these; until it is in place a request does nothing.

class CScopeFrame;

// Still targets: what the arriving still is for.
enum SnapTarget : int { kSnapWindow = 0, kSnapSaveAs = 1, kSnapQuickSave = 2, kSnapExternal = 3 };

// Whether a live window must take the camera's still instead of grabbing the preview frame
// (network cameras, or when the camera side bar says so).
bool NeedsCameraStill(const CScopeFrame& frame);
// Starts the still capture for a target; the still's arrival does the rest.
void RequestStillImage(CScopeFrame& frame, SnapTarget target);
