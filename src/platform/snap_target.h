#pragma once
// Where a snapshot goes: the camera window takes it, the file commands ask for it.

// Where a snapshot goes.
namespace SnapTarget {
constexpr int NewWindow = 0;
constexpr int SaveAs = 1;
constexpr int QuickSave = 2;
constexpr int QuickSaveExternal = 3;
} // namespace SnapTarget
