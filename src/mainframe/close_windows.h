#pragma once
// Close All and the main window's close: every unmodified child closes at once, modified image
// windows are offered for saving with one prompt while two or more remain. Nothing modified closes
// without an answer that allows it.

#include <cstdint>
#include <vector>

// Answer of the multi-window save prompt, read by the image view's own close check.
enum class PromptSaveAnswer : int {
    None = 0,
    Yes = 1,
    No = 2,
    Cancel = 3,
    YesToAll = 4,
    NoToAll = 5,
    BatchSave = 6
};

PromptSaveAnswer CurrentPromptSaveAnswer();
void SetPromptSaveAnswer(PromptSaveAnswer answer);

enum ViewFlagBits : std::uint32_t {
    ViewHasLayersFile = 0x4,
    ViewImageModified = 0x10000000,
    ViewMeasurementsModified = 0x20000000,
};

// Whether a view counts as modified for closing (the measurement flag only outside astronomy mode,
// and only when bit 2 is clear or the view has layers).
bool IsViewModifiedForClose(std::uint32_t viewFlags, int layerCount, bool astronomy);

using ChildId = std::uintptr_t;

// The window system as Close All sees it.
class CloseWindowsHost {
public:
    virtual ~CloseWindowsHost() = default;
    // MDI children, top of the z-order first.
    virtual std::vector<ChildId> ListChildren() = 0;
    // A CScopeFrame with a view that is modified (IsViewModifiedForClose).
    virtual bool IsModified(ChildId child) = 0;
    // Synchronous close request; the child may refuse (its own save question).
    virtual void SendClose(ChildId child) = 0;
    // Runs CPromptSaveDlg modally; Cancel when it ends other than by one of its buttons.
    virtual PromptSaveAnswer RunPromptSaveDialog() = 0;
    // Saves the given windows' views; false when the user cancelled or a save failed.
    virtual bool BatchSaveViews(const std::vector<ChildId>& views) = 0;
};

void CloseImageWindows(CloseWindowsHost& host, ChildId keep);
