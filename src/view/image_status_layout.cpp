/*
 * Builds the image window's status panes in a fixed order, giving each an identifier, a width rule
 * and, for most, a command. Astronomy mode swaps one pane and changes some widths; flags common to
 * the panes are set at the end.
 */
#include "view/image_status_layout.h"

#include "document/image_pane_texts.h"
#include "platform/command_ids.h"
#include "platform/status_pane_ids.h"
#include "sdk/lngx/lngx.h"

std::vector<StatusPaneSpec> ImageStatusPanes(bool astronomy) {
    using K = PaneWidthKind;
    // Five-digit sides serve as the sample for the size pane and, behind its label, for the
    // selection pane.
    const QString widest = SizePaneText(99999, 99999);
    std::vector<StatusPaneSpec> panes;
    panes.push_back(StatusPane(status_pane::Name, K::Proportional, 200, {}, 0, cmd::ID_FILE_PROPERTIES));
    panes.push_back(StatusPane(status_pane::Size, K::Measured, 120, widest, 0, cmd::ID_IMAGE_SIZE));
    panes.push_back(StatusPane(status_pane::Zoom, K::Measured, 120,
                               QStringLiteral("%1: 9999.9%").arg(lngx_string("ids_zoom")), 348,
                               cmd::ID_VIEW_ACTUAL_SIZE));
    panes.push_back(StatusPane(status_pane::Selection, K::Measured, astronomy ? 120 : 180,
                               QStringLiteral("%1: %2").arg(lngx_string("ids_selection"), widest)));
    panes.push_back(StatusPane(status_pane::Pipette, K::Measured, astronomy ? 120 : 140,
                               QStringLiteral("65535, 65535, 65535")));
    // Either the frame counter or the unit pane takes this place, so both modes have seven panes.
    if (astronomy)
        panes.push_back(StatusPane(status_pane::SerFrame, K::Measured, 120, QStringLiteral("99999 / 99999")));
    else
        panes.push_back(StatusPane(cmd::ID_PANE_UNIT, K::Unit, 120, {}, 222, cmd::ID_CUSTOMIZE_UNITS));
    panes.push_back(StatusPane(status_pane::BitsAndResolution, K::Proportional, astronomy ? 120 : 240, {}, 0,
                               cmd::ID_IMAGE_RESOLUTION));
    for (StatusPaneSpec& p : panes)
        p.clearText = true;
    // Stretching and the file menu belong to the name pane, which therefore has to be pushed
    // first.
    panes.front().stretch = true;
    panes.front().menu = {cmd::ID_FILE_PROPERTIES, cmd::ID_COPY_FULL_PATH, cmd::ID_BROWSE_CONTAINING_FOLDER,
                          cmd::ID_OPEN_CONTAINING_FOLDER};
    return panes;
}
