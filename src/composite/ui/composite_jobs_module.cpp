/*
 * Hooks the composite jobs into the host when the module starts. Two constant tables give the
 * toolbar commands and the menu entries, two functions build the status bars of the live stitching
 * and live focus-stacking windows, and the Register functions of the neighbouring files add the
 * handlers behind the command identifiers.
 */
#include "composite/ui/composite_jobs_module.h"

#include "composite/ui/edf_commands.h"
#include "composite/ui/hdr_commands.h"
#include "composite/ui/stitch_commands.h"
#include "composite/ui/video_stacking_command.h"
#include "platform/command_ids.h"
#include "platform/status_pane_ids.h"

namespace {

using TB = ToolbarGroup;

// ID_COMPOSITE_STACKING has a menu entry below but no declaration in this table.
constexpr CommandDeclaration kCompositeCommands[] = {
    {cmd::ID_COMPOSITE_STITCH,
     {"view-split-left-right", "ids_stitch", {TB::Composite, 10}, {TB::Composite, 10}}},
    {cmd::ID_COMPOSITE_EDF, {"merge", "ids_edf", {TB::Composite, 20}}},
    {cmd::ID_COMPOSITE_HDR, {"color-management", "ids_toolbarhdr", {TB::Composite, 30}}},
};

// The first row hangs mnu_composite on the menu bar and the others name it as their parent, so the
// identifier has to be spelled the same in all of them. The numbers 10 to 40 leave gaps for
// entries in between.
constexpr MenuEntry kCompositeMenus[] = {
    {kMenuBar, MenuGroup::BarComposite, 0, 0, MenuShown::Always, "mnu_composite"},
    {"mnu_composite", MenuGroup::CompositeMake, 10, cmd::ID_COMPOSITE_STITCH},
    {"mnu_composite", MenuGroup::CompositeMake, 20, cmd::ID_COMPOSITE_EDF},
    {"mnu_composite", MenuGroup::CompositeMake, 30, cmd::ID_COMPOSITE_HDR},
    {"mnu_composite", MenuGroup::CompositeMake, 40, cmd::ID_COMPOSITE_STACKING},
};

// A live stitching window's status layout: the canvas size, the match state (its icon and word) and
// the zoom.
std::vector<StatusPaneSpec> StitchStatusPanes(bool) {
    std::vector<StatusPaneSpec> panes = {
        StatusPane(status_pane::Size, PaneWidthKind::Per1024, 240, {}, 0, cmd::ID_IMAGE_SIZE),
        StatusPane(status_pane::StitchQuality, PaneWidthKind::Per1024, 40),
        StatusPane(status_pane::Zoom, PaneWidthKind::Per1024, 120, {}, 348, cmd::ID_VIEW_ACTUAL_SIZE)};
    // The indices mean the size and zoom panes, leaving the match state between them alone. A pane
    // inserted before the zoom shifts them, so this line has to change with the list.
    panes[0].clearText = panes[2].clearText = true;
    panes.front().stretch = true;
    return panes;
}

// A live focus-stacking window's: the size and the zoom.
std::vector<StatusPaneSpec> EdfStatusPanes(bool) {
    std::vector<StatusPaneSpec> panes = {
        StatusPane(status_pane::Size, PaneWidthKind::Per1024, 240, {}, 0, cmd::ID_IMAGE_SIZE),
        StatusPane(status_pane::Zoom, PaneWidthKind::Per1024, 120, {}, 348, cmd::ID_VIEW_ACTUAL_SIZE)};
    // Both panes take the flag here, so a loop does and a pane added to the list gets it too.
    for (StatusPaneSpec& p : panes)
        p.clearText = true;
    panes.front().stretch = true;
    return panes;
}

} // namespace

// The layouts are passed as function pointers, so the panes are built when the host calls them and
// not at this point.
void CompositeJobsModule::Start(ModuleHost& host) {
    host.AddMenuTable(kCompositeMenus);
    host.DeclareCommands(kCompositeCommands);
    host.SetStatusLayout(StatusLayout::Stitch, &StitchStatusPanes);
    host.SetStatusLayout(StatusLayout::Edf, &EdfStatusPanes);
    RegisterEdfCommands(host);
    RegisterHdrCommands(host);
    RegisterStitchCommands(host);
    RegisterVideoStackingCommand(host);
}
