/*
 * Lists the status bar panes for live video in their order on the bar: five in astronomy mode,
 * otherwise seven, with magnification and unit added.
 */
#include "camera/video_status_layout.h"

#include "document/image_pane_texts.h"
#include "platform/app_settings.h"
#include "platform/command_ids.h"
#include "platform/status_pane_ids.h"
#include "sdk/lngx/lngx.h"

std::vector<StatusPaneSpec> VideoStatusPanes(bool astronomy, bool reportsTemperature) {
    using K = PaneWidthKind;
    // A sample with wide numbers for the measured pane, so that real values up to that length fit.
    const QString frameRate =
        QStringLiteral("%1: 999.9; %2: 99999999").arg(lngx_string("ids_framerate"), lngx_string("ids_frame"));
    std::vector<StatusPaneSpec> panes;
    panes.push_back(StatusPane(status_pane::Video, K::Proportional, astronomy ? 300 : 200));
    panes.push_back(StatusPane(cmd::ID_PANE_EXPOSURE, K::Proportional, astronomy ? 200 : 180));
    panes.push_back(StatusPane(status_pane::FrameRate, K::Measured, astronomy ? 260 : 200, frameRate, 0,
                               cmd::ID_CAMERA_DIAGNOSE));
    panes.push_back(
        StatusPane(status_pane::LiveSize, K::Measured, astronomy ? 100 : 80, SizePaneText(9999, 9999)));
    if (!astronomy)
        panes.push_back(
            StatusPane(cmd::ID_PANE_MAGNIFICATION, K::Magnification, 150, {}, 222, cmd::ID_MAGNIFICATION));
    // Without a temperature reading the sample is empty, but the pane is still added.
    const QString temperature =
        reportsTemperature ? QStringLiteral("-999.9") +
                                 lngx_string(Settings().centigrade ? "ids_ucelsius" : "ids_ufahrenheit")
                           : QString();
    panes.push_back(
        StatusPane(cmd::ID_PANE_TEMPERATURE, K::Temperature, astronomy ? 100 : 70, temperature, 198));
    if (!astronomy)
        panes.push_back(StatusPane(cmd::ID_PANE_UNIT, K::Unit, 170, {}, 0, cmd::ID_CUSTOMIZE_UNITS));
    for (StatusPaneSpec& p : panes)
        p.clearText = true;
    // The video pane takes up the spare width because it was added first; a pane put before it
    // would stretch instead.
    panes.front().stretch = true;
    return panes;
}
