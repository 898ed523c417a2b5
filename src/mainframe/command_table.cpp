#include "mainframe/command_table.h"

#include "platform/command_ids.h"
#include "platform/menu_groups.h"
#include "sdk/lngx/lngx.h"

namespace {

using G = MenuGroup;
constexpr MenuShown kMicroscope = MenuShown::Microscope;
constexpr MenuShown kAstronomy = MenuShown::Astronomy;
constexpr MenuShown kAlways = MenuShown::Always;

constexpr MenuEntry kFrameMenus[] = {
    {kMenuBar, G::BarFile, 0, 0, kAlways, "mnu_file"},
    {kMenuBar, G::BarEdit, 0, 0, kAlways, "mnu_edit"},
    {kMenuBar, G::BarView, 0, 0, kAlways, "mnu_view"},
    {kMenuBar, G::BarOptions, 0, 0, kAlways, "mnu_options"},
    {kMenuBar, G::BarWindow, 0, 0, kAlways, "mnu_window"},
    {kMenuBar, G::BarHelp, 0, 0, kAlways, "mnu_help"},

    {"mnu_file", G::FileOpen, 20, cmd::ID_FILE_OPEN_VIDEO},
    {"mnu_file", G::FileOpen, 30, cmd::ID_FILE_OPEN_BROADCAST},
    {"mnu_file", G::FileClose, 10, cmd::ID_CLOSE_ALL},
    {"mnu_file", G::FileExit, 10, cmd::ID_APP_EXIT},

    // The panes' switches.
    {"mnu_view", G::ViewPanes, 10, cmd::ID_VIEW_CAMERA, kAlways, nullptr, nullptr, true},
    {"mnu_view", G::ViewPanes, 20, cmd::ID_VIEW_FOLDERS, kAlways, nullptr, nullptr, true},
    {"mnu_view", G::ViewPanes, 30, cmd::ID_VIEW_UNDO, kAlways, nullptr, nullptr, true},
    {"mnu_view", G::ViewPanes, 40, cmd::ID_VIEW_HISTOGRAM, kAstronomy, nullptr, nullptr, true},
    {"mnu_view", G::ViewPanes, 40, cmd::ID_VIEW_MEASURE_SHEET, kMicroscope, nullptr, nullptr, true},
    {"mnu_view", G::ViewPanes, 50, cmd::ID_VIEW_LAYER, kMicroscope, nullptr, nullptr, true},
    {"mnu_view", G::ViewPanes, 60, cmd::ID_VIEW_PROPERTY, kMicroscope, nullptr, nullptr, true},
    {"mnu_view", G::ViewToolbar, 10, cmd::ID_CUSTOMIZE_TOOLBAR},
    {"mnu_view", G::ViewToolbar, 20, cmd::ID_RESET_LAYOUT},

    {"mnu_options", G::OptionsSettings, 10, cmd::ID_PREFERENCES},
    {"mnu_options", G::OptionsSettings, 20, cmd::ID_GRID_SETTINGS},

    {"mnu_window", G::WindowTabGroups, 10, cmd::ID_NEW_HORIZONTAL_TAB_GROUP},
    {"mnu_window", G::WindowTabGroups, 20, cmd::ID_NEW_VERTICAL_TAB_GROUP},
    {"mnu_window", G::WindowTabGroups, 30, cmd::ID_MOVE_TO_NEXT_TAB_GROUP},
    {"mnu_window", G::WindowTabGroups, 40, cmd::ID_MOVE_TO_PREVIOUS_TAB_GROUP},
    {"mnu_window", G::WindowList, 10, cmd::ID_WINDOWS_DIALOG},

    {"mnu_help", G::HelpContents, 10, cmd::ID_HELP_CONTENTS},
};

} // namespace

std::span<const MenuEntry> FrameMenuTable() {
    return kFrameMenus;
}

const std::vector<unsigned>& ToolbarButtons(bool astronomy) {
    static const std::vector<unsigned> t128 = {cmd::ID_FILE_OPEN,
                                               cmd::ID_FILE_SAVE,
                                               cmd::ID_FILE_QUICK_SAVE,
                                               0,
                                               cmd::ID_FILE_BROWSE,
                                               cmd::ID_FILE_THUMBNAIL,
                                               0,
                                               cmd::ID_UNIT_COMBO,
                                               cmd::ID_MAGNIFICATION_COMBO,
                                               cmd::ID_ZOOM_COMBO,
                                               0,
                                               cmd::ID_MODE_TRACK,
                                               0,
                                               cmd::ID_MEASURE_OBJECT_SELECT,
                                               cmd::ID_MEASURE_ANGLE,
                                               cmd::ID_MEASURE_POINT,
                                               cmd::ID_MEASURE_LINE,
                                               cmd::ID_MEASURE_ARBITRARY_LINE,
                                               cmd::ID_MEASURE_PARALLEL,
                                               cmd::ID_MEASURE_TWO_PARALLELS,
                                               cmd::ID_MEASURE_VERTICAL,
                                               cmd::ID_MEASURE_RECTANGLE,
                                               cmd::ID_MEASURE_ELLIPSE,
                                               cmd::ID_MEASURE_CIRCLE,
                                               cmd::ID_MEASURE_ANNULUS,
                                               cmd::ID_MEASURE_TWO_CIRCLES,
                                               cmd::ID_MEASURE_ARC,
                                               cmd::ID_MEASURE_TEXT,
                                               cmd::ID_MEASURE_POLYGON,
                                               cmd::ID_MEASURE_SCALE_BAR,
                                               cmd::ID_MEASURE_ARROW,
                                               0,
                                               cmd::ID_MEASURE_CUSTOM_OBJECT,
                                               0,
                                               cmd::ID_MEASURE_CALIBRATE,
                                               cmd::ID_GRAY_CALIBRATION,
                                               0,
                                               cmd::ID_COMPOSITE_STITCH,
                                               cmd::ID_COMPOSITE_EDF,
                                               cmd::ID_COMPOSITE_HDR,
                                               0,
                                               cmd::ID_REPORT,
                                               0,
                                               cmd::ID_EXTERNAL_APPLICATION};
    static const std::vector<unsigned> t129 = {cmd::ID_FILE_OPEN,
                                               cmd::ID_FILE_SAVE,
                                               cmd::ID_FILE_BROWSE,
                                               cmd::ID_FILE_THUMBNAIL,
                                               0,
                                               cmd::ID_TARGET_COMBO,
                                               0,
                                               cmd::ID_IMAGE_TYPE_COMBO,
                                               cmd::ID_TIME_LAPSE,
                                               cmd::ID_BATCH_RECORD,
                                               0,
                                               cmd::ID_PAUSE,
                                               0,
                                               cmd::ID_GO_TO_FOLDER,
                                               0,
                                               cmd::ID_ZOOM_COMBO,
                                               0,
                                               cmd::ID_MODE_TRACK,
                                               0,
                                               cmd::ID_VIEW_HISTOGRAM2,
                                               0,
                                               cmd::ID_CROSSHAIR,
                                               cmd::ID_CIRCLE_MARKER,
                                               cmd::ID_CIRCLE_HOLE,
                                               cmd::ID_CENTER,
                                               0,
                                               cmd::ID_ST4_GUIDING,
                                               0,
                                               cmd::ID_PREVIOUS_FRAME,
                                               cmd::ID_NEXT_FRAME,
                                               0,
                                               cmd::ID_COMPOSITE_STITCH,
                                               0,
                                               cmd::ID_PREFERENCES,
                                               cmd::ID_PLAY};
    return astronomy ? t129 : t128;
}

const std::map<unsigned, const char*>& ToolbarTooltipKeys() {
    static const std::map<unsigned, const char*> keys = {
        {cmd::ID_MEASURE_OBJECT_SELECT, "ids_toolbarselect"},
        {cmd::ID_MEASURE_PARALLEL, "ids_parallel"},
        {cmd::ID_MEASURE_CIRCLE, "ids_circle"},
        {cmd::ID_MEASURE_ARC, "ids_arc"},
        {cmd::ID_MEASURE_ANNULUS, "ids_annulus"},
        {cmd::ID_MEASURE_TWO_PARALLELS, "ids_line4"},
        {cmd::ID_FILE_BROWSE, "ids_browse"},
        {cmd::ID_MODE_RECT_SELECT, "ids_toolbarrectselect"},
        {cmd::ID_MODE_TRACK, "ids_toolbartrack"},
        {cmd::ID_MEASURE_VERTICAL, "ids_vertical"},
        {cmd::ID_MEASURE_TWO_CIRCLES, "ids_twocircles"},
        {cmd::ID_MEASURE_ANGLE, "ids_angle"},
        {cmd::ID_MEASURE_POINT, "ids_point"},
        {cmd::ID_MEASURE_RECTANGLE, "ids_rect"},
        {cmd::ID_MEASURE_ELLIPSE, "ids_ellipse"},
        {cmd::ID_MEASURE_POLYGON, "ids_polygon"},
        {cmd::ID_MEASURE_TEXT, "ids_text"},
        {cmd::ID_MEASURE_CALIBRATE, "ids_calibrate"},
        {cmd::ID_FILE_QUICK_SAVE, "ids_quicksave"},
        {cmd::ID_ZOOM_COMBO, "ids_zoom"},
        {cmd::ID_MAGNIFICATION_COMBO, "ids_beilv"},
        {cmd::ID_UNIT_COMBO, "ids_unit"},
        {cmd::ID_MEASURE_LINE, "ids_line"},
        {cmd::ID_MEASURE_ARBITRARY_LINE, "ids_line3p"},
        {cmd::ID_COMPOSITE_EDF, "ids_edf"},
        {cmd::ID_COMPOSITE_HDR, "ids_toolbarhdr"},
        {cmd::ID_GRAY_CALIBRATION, "ids_toolbargray"},
        {cmd::ID_COMPOSITE_STITCH, "ids_stitch"},
        {cmd::ID_CROSSHAIR, "ids_toolbarcrosshair"},
        {cmd::ID_CIRCLE_MARKER, "ids_circle"},
        {cmd::ID_CIRCLE_HOLE, "ids_toolbarcirclehole"},
        {cmd::ID_FILE_OPEN, "ids_open"},
        {cmd::ID_FILE_SAVE, "ids_save"},
        {cmd::ID_ST4_GUIDING, "ids_toolbar_st4"},
        {cmd::ID_NEXT_FRAME, "ids_sernext"},
        {cmd::ID_PREVIOUS_FRAME, "ids_serprev"},
        {cmd::ID_BATCH_RECORD, "ids_batchrecord"},
        {cmd::ID_PREFERENCES, "ids_preferences"},
        {cmd::ID_TIME_LAPSE, "ids_autocapture"},
        {cmd::ID_VIEW_HISTOGRAM2, "ids_histogram"},
        {cmd::ID_TARGET_COMBO, "ids_target"},
        {cmd::ID_GO_TO_FOLDER, "ids_toolbargoto"},
        {cmd::ID_CENTER, "ids_toolbarcenter"},
        {cmd::ID_MEASURE_SCALE_BAR, "ids_scalebar"},
        {cmd::ID_MEASURE_ARROW, "ids_arrow"},
        {cmd::ID_FILE_THUMBNAIL, "ids_thumbnail"},
        {cmd::ID_IMAGE_TYPE_COMBO, "ids_imagetype"},
        {cmd::ID_EXTERNAL_APPLICATION, "ids_external"},
        {cmd::ID_REPORT, "ids_report"},
        {cmd::ID_PAUSE, "ids_pause"},
        {cmd::ID_MEASURE_CUSTOM_OBJECT, "ids_custommo"},
    };
    return keys;
}

QString IconNameForCommand(unsigned id) {
    // One place for every command's icon; names of the freedesktop set that Breeze draws.
    static const std::map<unsigned, const char*> icons = {
        {cmd::ID_FILE_OPEN, "document-open"},
        {cmd::ID_FILE_SAVE, "document-save"},
        {cmd::ID_FILE_SAVE_AS, "document-save-as"},
        {cmd::ID_FILE_QUICK_SAVE, "document-save-all"},
        {cmd::ID_FILE_BATCH_SAVE, "document-save-all"},
        {cmd::ID_FILE_BROWSE, "folder-open"},
        {cmd::ID_FILE_THUMBNAIL, "view-preview"},
        {cmd::ID_MODE_TRACK, "transform-move"},
        {cmd::ID_MEASURE_OBJECT_SELECT, "edit-select"},
        {cmd::ID_MODE_RECT_SELECT, "select-rectangular"},
        {cmd::ID_MEASURE_ANGLE, "snap-angle"},
        {cmd::ID_MEASURE_POINT, "draw-freehand"},
        {cmd::ID_MEASURE_LINE, "draw-line"},
        {cmd::ID_MEASURE_ARBITRARY_LINE, "draw-bezier-curves"},
        {cmd::ID_MEASURE_PARALLEL, "distribute-horizontal-equal"},
        {cmd::ID_MEASURE_TWO_PARALLELS, "object-columns"},
        {cmd::ID_MEASURE_VERTICAL, "align-vertical-center"},
        {cmd::ID_MEASURE_RECTANGLE, "draw-rectangle"},
        {cmd::ID_MEASURE_ELLIPSE, "draw-ellipse"},
        {cmd::ID_MEASURE_CIRCLE, "draw-circle"},
        {cmd::ID_MEASURE_ANNULUS, "draw-donut"},
        {cmd::ID_MEASURE_TWO_CIRCLES, "draw-halfcircle3"},
        {cmd::ID_MEASURE_ARC, "draw-halfcircle1"},
        {cmd::ID_MEASURE_TEXT, "draw-text"},
        {cmd::ID_MEASURE_POLYGON, "draw-polygon"},
        {cmd::ID_MEASURE_SCALE_BAR, "tool-measure"},
        {cmd::ID_MEASURE_ARROW, "draw-arrow"},
        {cmd::ID_MEASURE_CUSTOM_OBJECT, "draw-cuboid"},
        {cmd::ID_MEASURE_CALIBRATE, "measure"},
        {cmd::ID_GRAY_CALIBRATION, "color-mode-black-white"},
        {cmd::ID_COMPOSITE_STITCH, "view-split-left-right"},
        {cmd::ID_COMPOSITE_EDF, "merge"},
        {cmd::ID_COMPOSITE_HDR, "color-management"},
        {cmd::ID_REPORT, "x-office-document"},
        {cmd::ID_EXTERNAL_APPLICATION, "system-run"},
        {cmd::ID_PREFERENCES, "configure"},
        {cmd::ID_GRID_SETTINGS, "configure"},
        {cmd::ID_EDIT_UNDO, "edit-undo"},
        {cmd::ID_EDIT_REDO, "edit-redo"},
        {cmd::ID_EDIT_CUT, "edit-cut"},
        {cmd::ID_EDIT_COPY, "edit-copy"},
        {cmd::ID_EDIT_PASTE, "edit-paste"},
        {cmd::ID_EDIT_DELETE, "edit-delete"},
        {cmd::ID_EDIT_SELECT_ALL, "edit-select-all"},
        {cmd::ID_EDIT_SELECT_NONE, "edit-select-none"},
        {cmd::ID_VIEW_ACTUAL_SIZE, "zoom-original"},
        {cmd::ID_CAPTURE_IMAGE, "camera-photo"},
        {cmd::ID_RECORD, "media-record"},
        {cmd::ID_BATCH_RECORD, "media-record"},
        {cmd::ID_TIME_LAPSE, "chronometer"},
        {cmd::ID_PAUSE, "media-playback-pause"},
        {cmd::ID_PLAY, "media-playback-start"},
        {cmd::ID_PLAYBACK_SLOWER, "media-seek-backward"},
        {cmd::ID_PLAYBACK_FASTER, "media-seek-forward"},
        {cmd::ID_PLAYBACK_NORMAL_SPEED, "media-playlist-normal"},
        {cmd::ID_PLAYBACK_STEP, "media-skip-forward"},
        {cmd::ID_CROSSHAIR, "crosshairs"},
        {cmd::ID_CIRCLE_MARKER, "draw-circle"},
        {cmd::ID_CIRCLE_HOLE, "draw-donut"},
        {cmd::ID_CENTER, "zoom-fit-best"},
        {cmd::ID_VIEW_HISTOGRAM2, "view-statistics"},
        {cmd::ID_VIEW_HISTOGRAM, "view-statistics"},
        {cmd::ID_NEXT_FRAME, "go-next"},
        {cmd::ID_PREVIOUS_FRAME, "go-previous"},
        {cmd::ID_GO_TO_FOLDER, "folder-pictures"},
        {cmd::ID_HELP_CONTENTS, "help-contents"},
        {cmd::ID_APP_ABOUT, "help-about"},
        {cmd::ID_APP_EXIT, "application-exit"},
        {cmd::ID_CLOSE_ALL, "window-close"},
        {cmd::ID_FILE_PROPERTIES, "document-properties"},
        {cmd::ID_IMAGE_SIZE, "transform-scale"},
        {cmd::ID_VIEW_CAMERA, "camera-web"},
        {cmd::ID_VIEW_FOLDERS, "folder"},
        {cmd::ID_VIEW_UNDO, "edit-undo"},
        {cmd::ID_MEASURE_OPTIONS, "tool-measure"},
        {cmd::ID_PROCESS_BRIGHTNESS_CONTRAST, "adjustlevels"},
        {cmd::ID_IMAGE_INVERT, "edit-select-invert"},
        {cmd::ID_ROTATE_90, "object-rotate-right"},
        {cmd::ID_ROTATE_270, "object-rotate-left"},
        {cmd::ID_ST4_GUIDING, "view-media-visualization"},
        {cmd::ID_CUSTOMIZE_TOOLBAR, "configure-toolbars"},
        {cmd::ID_LAYER_PANE_NEW, "list-add"},
        {cmd::ID_LAYER_PANE_REMOVE, "list-remove"},
        {cmd::ID_LAYER_PANE_RENAME, "edit-rename"},
        {cmd::ID_LAYER_PANE_SHOW_HIDE, "view-visible"},
        {cmd::ID_LAYER_PANE_CURRENT, "checkmark"},
        {cmd::ID_MEASURE_PANE_HTML, "text-html"},
        {cmd::ID_MEASURE_PANE_WORKBOOK, "x-office-spreadsheet"},
        {cmd::ID_MEASURE_PANE_CSV, "text-csv"},
        {cmd::ID_MEASURE_PANE_CSV_PLUS, "document-export"},
        {cmd::ID_MEASURE_PANE_CSV_PLUS_RESET, "edit-clear"},
        {cmd::ID_MEASURE_PANE_HIGHLIGHT, "draw-highlight"},
        {cmd::ID_MEASURE_PANE_SUBOBJECTS, "object-group"},
        {cmd::ID_MEASURE_PANE_OPTIONS, "configure"},
    };
    const auto it = icons.find(id);
    return it == icons.end() ? QString() : QString::fromLatin1(it->second);
}

QString MenuKey(unsigned id) {
    return QStringLiteral("mnu_%1").arg(id);
}

MenuText SplitMenuText(const QString& translated) {
    const qsizetype tab = translated.indexOf(u'\t');
    if (tab < 0)
        return {translated, {}};
    return {translated.left(tab), translated.mid(tab + 1)};
}

QString ToolbarTooltip(unsigned id, const QString& buttonText) {
    const auto& keys = ToolbarTooltipKeys();
    if (const auto it = keys.find(id); it != keys.end()) {
        const QString text = lngx_string(it->second);
        if (!text.isEmpty())
            return text;
    }
    if (buttonText.isEmpty())
        return {};
    QString text = buttonText;
    text.remove(u'&');
    if (const qsizetype tab = text.indexOf(u'\t'); tab >= 0)
        text.truncate(tab);
    text.remove(QStringLiteral("..."));
    return text;
}
