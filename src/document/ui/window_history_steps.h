#pragma once
// The undo history of an image window as subsystems outside the view reach it through ImageWindow:
// the counting steps a count result window records and replays.

#include <QString>

#include <functional>
#include <vector>

class ImageWindow;

// Records a state of the window's picture under a label, of a history kind (HistoryItemKind).
void RecordWindowHistory(ImageWindow& window, const QString& label, int kind);
// Lists the window's document, with the states it already holds, in the Undo/Redo pane and shows it.
void ShowWindowHistory(ImageWindow& window);
// Forgets the window's history (a count result starts its own).
void ForgetWindowHistory(ImageWindow& window);

// What the counting session does for the counting steps of its result windows: show step `index`
// (false leaves the window as it was) and forget removed steps (numbers from the state after the
// first, highest first). Installed by the counting module; without it counting steps do nothing;
// empty functions uninstall it.
struct CountingWindowSteps {
    std::function<bool(ImageWindow& window, int index)> show;
    std::function<void(ImageWindow& window, const std::vector<int>& steps)> remove;
};
void SetCountingWindowSteps(CountingWindowSteps steps);
