/*
 * Translates grid command ids into calls on a view's ViewGridMarkers and answers which ids are
 * enabled or checked. Fixed ids are handled by switches; what remains is tried as a preset id,
 * whose distance from ID_GRID_NO_PRESET is the index into TheGridPresets(). Adding a preset
 * appends to that same list and saves it, which is what makes the next preset id usable.
 */
#include "view/ui/view_grid_commands.h"

#include "config/app_identity.h"
#include "platform/command_ids.h"
#include "view/grid_presets.h"
#include "view/ui/grid_dialogs.h"
#include "view/ui/grid_presets_saving.h"
#include "view/ui/scope_view.h"

namespace {

constexpr double kMinCalibration = 2.220446049250313e-16;

// The preset a Preset menu id names, or -1.
int presetIndexOf(int id) {
    // The base id itself gives 0 and the one after it 1; an id below the base or kMaxGridPresets
    // and more above it gives -1.
    const int n = id - int(cmd::ID_GRID_NO_PRESET);
    return n >= 0 && n < kMaxGridPresets ? n : -1;
}

void divide(CScopeView& view) {
    // The negated comparison also catches a NaN calibration, along with zero and negative ones.
    const bool pixelsOnly = Identity().astronomyMode || !(view.Document().Calibration() > kMinCalibration);
    CDivideDlg dialog(pixelsOnly, &view);
    if (dialog.exec() == QDialog::Accepted)
        view.GridMarkers().SetDividedGrid(dialog.Record());
}

void addPreset(CScopeView& view) {
    ViewGridMarkers& grid = view.GridMarkers();
    std::vector<GridPreset>& presets = TheGridPresets();
    if (!grid.CanAddPreset(presets.size()))
        return;
    CGridPresetNameDlg dialog(presets, &view);
    if (dialog.exec() != QDialog::Accepted)
        return;
    presets.push_back({dialog.name(), grid.GridLines()});
    SaveGridPresetsOrTell(&view);
}

} // namespace

bool IsGridCommand(int id) {
    switch (id) {
    case cmd::ID_GRID_NONE:
    case cmd::ID_GRID_AUTO:
    case cmd::ID_GRID_MANUAL:
    case cmd::ID_GRID_DIVIDE:
    case cmd::ID_GRID_REMOVE_ALL:
    case cmd::ID_GRID_ADD_PRESET:
        return true;
    default:
        return presetIndexOf(id) >= 0;
    }
}

bool RunGridCommand(CScopeView& view, int id) {
    ViewGridMarkers& grid = view.GridMarkers();
    switch (id) {
    case cmd::ID_GRID_NONE:
        grid.SetGridMode(0);
        return true;
    case cmd::ID_GRID_AUTO:
        grid.SetGridMode(1);
        return true;
    case cmd::ID_GRID_MANUAL:
        grid.SetGridMode(2);
        return true;
    case cmd::ID_GRID_DIVIDE:
        // The id counts as handled even when there is no image to divide.
        if (view.HasImage())
            divide(view);
        return true;
    case cmd::ID_GRID_REMOVE_ALL:
        grid.RemoveAllGrids();
        return true;
    case cmd::ID_GRID_ADD_PRESET:
        addPreset(view);
        return true;
    default:
        break;
    }
    const int n = presetIndexOf(id);
    if (n < 0)
        return false;
    // With two presets listed, index 5 changes nothing, yet the id is still reported as handled.
    if (n < int(TheGridPresets().size()))
        grid.ApplyPreset(TheGridPresets()[std::size_t(n)].lines);
    return true;
}

bool IsGridCommandEnabled(const CScopeView& view, int id) {
    const ViewGridMarkers& grid = view.GridMarkers();
    const bool listed = (grid.GridMode() == 2 || grid.GridMode() == 3) && !grid.GridLines().empty();
    switch (id) {
    case cmd::ID_GRID_DIVIDE:
        return view.HasImage();
    case cmd::ID_GRID_REMOVE_ALL:
        return listed;
    case cmd::ID_GRID_ADD_PRESET:
        return grid.CanAddPreset(TheGridPresets().size());
    default:
        break;
    }
    // A preset needs a picture to lie over.
    const int n = presetIndexOf(id);
    // No, Auto and Manual arrive here with n below 0 and are therefore enabled even without a
    // picture.
    return n < 0 || (n < int(TheGridPresets().size()) && view.HasImage());
}

bool IsGridCommandChecked(const CScopeView& view, int id) {
    const int mode = view.GridMarkers().GridMode();
    switch (id) {
    case cmd::ID_GRID_NONE:
        // A mode outside 1..3 is shown as no grid, so one of the four mode entries is checked
        // whatever the value.
        return mode < 1 || mode > 3;
    case cmd::ID_GRID_AUTO:
        return mode == 1;
    case cmd::ID_GRID_MANUAL:
        return mode == 2;
    case cmd::ID_GRID_DIVIDE:
        return mode == 3;
    default:
        return false;
    }
}
