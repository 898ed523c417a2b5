#include "mainframe/command_table.h"

#include "platform/command_ids.h"
#include "sdk/lngx/lngx.h"

namespace {

MenuItemDef I(unsigned id) {
    return MenuItemDef{id, nullptr, {}};
}
MenuItemDef Sep() {
    return MenuItemDef{};
}
MenuItemDef Sub(const char* key, std::vector<MenuItemDef> items) {
    return MenuItemDef{0, key, std::move(items)};
}

std::vector<MenuItemDef> FileMenu(bool astronomy) {
    std::vector<MenuItemDef> m = {I(cmd::ID_FILE_OPEN),
                                  I(cmd::ID_FILE_OPEN_VIDEO),
                                  I(cmd::ID_FILE_OPEN_BROADCAST),
                                  Sep(),
                                  I(cmd::ID_FILE_SAVE),
                                  I(cmd::ID_FILE_SAVE_AS),
                                  I(cmd::ID_FILE_QUICK_SAVE),
                                  I(cmd::ID_FILE_BATCH_SAVE),
                                  Sep(),
                                  I(cmd::ID_FILE_BROWSE),
                                  I(cmd::ID_FILE_THUMBNAIL)};
    if (!astronomy) {
        m.push_back(Sep());
        m.push_back(I(cmd::ID_TWAIN_SELECT_DEVICE));
        m.push_back(I(cmd::ID_TWAIN_ACQUIRE));
    }
    m.insert(m.end(),
             {Sep(), I(cmd::ID_CLOSE_ALL), Sep(), I(cmd::ID_FILE_MRU_FIRST), Sep(), I(cmd::ID_APP_EXIT)});
    return m;
}

std::vector<MenuItemDef> EditMenu() {
    return {I(cmd::ID_EDIT_UNDO),
            I(cmd::ID_EDIT_REDO),
            Sep(),
            I(cmd::ID_EDIT_CUT),
            I(cmd::ID_EDIT_COPY),
            I(cmd::ID_EDIT_PASTE),
            I(cmd::ID_EDIT_PASTE_AS_NEW_FILE),
            I(cmd::ID_EDIT_DELETE),
            Sep(),
            I(cmd::ID_EDIT_SELECT_ALL),
            I(cmd::ID_EDIT_SELECT_NONE)};
}

std::vector<MenuItemDef> ViewMenu(bool astronomy) {
    std::vector<MenuItemDef> m = {I(cmd::ID_VIEW_CAMERA), I(cmd::ID_VIEW_FOLDERS), I(cmd::ID_VIEW_UNDO)};
    if (astronomy)
        m.push_back(I(cmd::ID_VIEW_HISTOGRAM));
    else
        m.insert(m.end(), {I(cmd::ID_VIEW_MEASURE_SHEET), I(cmd::ID_VIEW_LAYER), I(cmd::ID_VIEW_PROPERTY)});
    m.insert(m.end(), {Sep(), I(cmd::ID_VIEW_ACTUAL_SIZE), Sep(), I(cmd::ID_CUSTOMIZE_TOOLBAR),
                       I(cmd::ID_RESET_LAYOUT)});
    return m;
}

std::vector<MenuItemDef> CameraMenu(bool astronomy) {
    std::vector<MenuItemDef> m = {I(cmd::ID_CAPTURE_IMAGE),
                                  I(cmd::ID_RECORD),
                                  I(cmd::ID_BATCH_RECORD),
                                  I(cmd::ID_TIME_LAPSE),
                                  I(cmd::ID_BROADCAST),
                                  I(cmd::ID_ACTIVATE_VIDEO_WINDOW),
                                  Sep(),
                                  I(cmd::ID_OPEN_RECORD_FOLDER),
                                  I(cmd::ID_OPEN_IMAGE_FOLDER)};
    if (!astronomy)
        m.insert(m.end(),
                 {Sep(), I(cmd::ID_VIDEO_OVERLAY), I(cmd::ID_VIDEO_WATERMARK), I(cmd::ID_WATERMARK_ROTATE_TO),
                  I(cmd::ID_WATERMARK_ROTATE_TO_ZERO), I(cmd::ID_WATERMARK_MOVE_TO),
                  I(cmd::ID_WATERMARK_MOVE_TO_ZERO), I(cmd::ID_CAMERA_DIAGNOSE)});
    m.insert(m.end(), {Sep(), I(cmd::ID_DEVICE_PROPERTIES), I(cmd::ID_DEVICE_FORMAT)});
    return m;
}

std::vector<MenuItemDef> ImageMenu() {
    return {Sub("mnu_imagemode", {I(cmd::ID_PROCESS_COLOR_QUANTIZE), I(cmd::ID_PROCESS_GRAY_SCALE)}),
            Sub("mnu_imageadjust",
                {I(cmd::ID_PROCESS_BRIGHTNESS_CONTRAST), I(cmd::ID_PROCESS_COLOR), I(cmd::ID_PROCESS_HMS),
                 I(cmd::ID_PROCESS_CURVE), I(cmd::ID_PROCESS_FILTER_COLOR), I(cmd::ID_PROCESS_EXTRACT_COLOR),
                 I(cmd::ID_IMAGE_INVERT), Sep(), I(cmd::ID_PROCESS_AUTO_LEVEL),
                 I(cmd::ID_PROCESS_AUTO_CONTRAST), I(cmd::ID_PROCESS_AUTO_CORRECTION)}),
            Sub("mnu_imagerotate",
                {I(cmd::ID_ROTATE_90), I(cmd::ID_ROTATE_180), I(cmd::ID_ROTATE_270),
                 I(cmd::ID_ROTATE_ARBITRARY), Sep(), I(cmd::ID_FLIP_HORIZONTAL), I(cmd::ID_FLIP_VERTICAL)}),
            Sep(),
            I(cmd::ID_IMAGE_CROP),
            I(cmd::ID_IMAGE_SIZE),
            I(cmd::ID_IMAGE_RESOLUTION),
            I(cmd::ID_FILE_PROPERTIES)};
}

std::vector<MenuItemDef> ProcessMenu() {
    return {Sub("mnu_colortoning", {I(cmd::ID_PROCESS_GAMMA)}),
            Sep(),
            I(cmd::ID_PROCESS_FILTER),
            I(cmd::ID_PROCESS_PSEUDO_COLOR),
            I(cmd::ID_PROCESS_RANGE),
            I(cmd::ID_PROCESS_BINARY),
            Sep(),
            Sub("mnu_segmentation",
                {I(cmd::ID_COUNT_MANUAL), Sep(), I(cmd::ID_COUNT_WATERSHED), I(cmd::ID_COUNT_OTSU_DARK),
                 I(cmd::ID_COUNT_OTSU_BRIGHT), I(cmd::ID_COUNT_RGB_HISTOGRAM), I(cmd::ID_COUNT_HSV_HISTOGRAM),
                 I(cmd::ID_COUNT_COLOR_CUBE), Sep(), I(cmd::ID_COUNT_SPLIT_OBJECTS), Sep(),
                 I(cmd::ID_COUNT_RESULT)})};
}

std::vector<MenuItemDef> CompositeMenu() {
    return {I(cmd::ID_COMPOSITE_STITCH),
            I(cmd::ID_COMPOSITE_EDF),
            I(cmd::ID_COMPOSITE_HDR),
            I(cmd::ID_COMPOSITE_STACKING),
            I(cmd::ID_COMPOSITE_COLOR),
            I(cmd::ID_COMPOSITE_MOSAIC),
            Sep(),
            I(cmd::ID_COMPOSITE_EDIT_DYE_LIST)};
}

std::vector<MenuItemDef> LayerMenu() {
    return {I(cmd::ID_LAYER_NEW),
            I(cmd::ID_LAYER_REMOVE),
            I(cmd::ID_LAYER_CURRENT),
            I(cmd::ID_LAYER_SHOW_HIDE),
            I(cmd::ID_LAYER_RENAME),
            Sep(),
            Sub("mnu_arrangement", {Sub("mnu_zorder", {I(cmd::ID_ZORDER_TOP), I(cmd::ID_ZORDER_BOTTOM),
                                                       I(cmd::ID_ZORDER_UP), I(cmd::ID_ZORDER_DOWN)})})};
}

std::vector<MenuItemDef> MeasureMenu() {
    return {I(cmd::ID_MEASURE_OBJECT_SELECT),
            Sep(),
            I(cmd::ID_MEASURE_POINT),
            I(cmd::ID_MEASURE_LINE),
            I(cmd::ID_MEASURE_LINE_HORIZONTAL),
            I(cmd::ID_MEASURE_LINE_VERTICAL),
            I(cmd::ID_MEASURE_LINE_MULTIPOINT),
            I(cmd::ID_MEASURE_ARBITRARY_LINE),
            I(cmd::ID_MEASURE_LINE3P_HORIZONTAL),
            I(cmd::ID_MEASURE_LINE3P_VERTICAL),
            Sub("mnu_measure_angle", {I(cmd::ID_MEASURE_ANGLE_3), I(cmd::ID_MEASURE_ANGLE_4)}),
            I(cmd::ID_MEASURE_PARALLEL),
            I(cmd::ID_MEASURE_TWO_PARALLELS),
            Sub("mnu_measure_vertical", {I(cmd::ID_MEASURE_VERTICAL_4), I(cmd::ID_MEASURE_VERTICAL_3)}),
            Sub("mnu_measure_rectangle", {I(cmd::ID_MEASURE_RECTANGLE_2), I(cmd::ID_MEASURE_RECTANGLE_3)}),
            Sub("mnu_measure_ellipse", {I(cmd::ID_MEASURE_ELLIPSE_2), I(cmd::ID_MEASURE_ELLIPSE_5)}),
            Sub("mnu_measure_circle",
                {I(cmd::ID_MEASURE_CIRCLE_CENTRE), I(cmd::ID_MEASURE_CIRCLE_2), I(cmd::ID_MEASURE_CIRCLE_3)}),
            Sub("mnu_measure_annulus", {I(cmd::ID_MEASURE_ANNULUS_CENTRE), I(cmd::ID_MEASURE_ANNULUS_3)}),
            Sub("mnu_measure_twocircles",
                {I(cmd::ID_MEASURE_TWO_CIRCLES_CENTRE), I(cmd::ID_MEASURE_TWO_CIRCLES_3)}),
            I(cmd::ID_MEASURE_ARC),
            I(cmd::ID_MEASURE_TEXT),
            I(cmd::ID_MEASURE_POLYGON),
            I(cmd::ID_MEASURE_CURVE_RANDOM),
            I(cmd::ID_MEASURE_CURVE_MULTIPOINT),
            Sub("mnu_measure_extras",
                {I(cmd::ID_MEASURE_PROFILE_DEGREE), I(cmd::ID_MEASURE_FLATNESS_RATIO),
                 I(cmd::ID_MEASURE_CIRCLE_HOLLOWNESS), I(cmd::ID_MEASURE_POLYGON_HOLLOWNESS)}),
            I(cmd::ID_MEASURE_ARROW),
            I(cmd::ID_MEASURE_SCALE_BAR),
            Sep(),
            I(cmd::ID_MEASURE_CALIBRATE),
            I(cmd::ID_MEASURE_OPTIONS)};
}

std::vector<MenuItemDef> UnitsMenu() {
    return {I(cmd::ID_MAGNIFICATION), I(cmd::ID_CUSTOMIZE_UNITS), I(cmd::ID_ANGLE_UNIT)};
}

std::vector<MenuItemDef> ToolsMenu() {
    return {I(cmd::ID_CROSSHAIR),
            I(cmd::ID_CIRCLE_MARKER),
            I(cmd::ID_CIRCLE_HOLE),
            I(cmd::ID_CENTER),
            Sep(),
            I(cmd::ID_ST4_GUIDING),
            Sep(),
            I(cmd::ID_PREVIOUS_FRAME),
            I(cmd::ID_NEXT_FRAME)};
}

std::vector<MenuItemDef> OptionsMenu(bool astronomy) {
    std::vector<MenuItemDef> m = {I(cmd::ID_PREFERENCES), I(cmd::ID_GRID_SETTINGS)};
    if (!astronomy)
        m.push_back(I(cmd::ID_GRID_PRESET_MANAGEMENT));
    return m;
}

// The main window has one tabbed MDI area, so there are no tab groups to make or move between: their
// four commands stay out of the menu, as they stay out of the tab context menu.
std::vector<MenuItemDef> WindowMenu() {
    return {I(171)};
}

std::vector<MenuItemDef> HelpMenu() {
    return {I(cmd::ID_HELP_CONTENTS), Sep(), I(cmd::ID_APP_ABOUT)};
}

std::vector<MenuItemDef> BuildMenu(bool astronomy) {
    std::vector<MenuItemDef> menus = {
        Sub("mnu_file", FileMenu(astronomy)),
        Sub("mnu_edit", EditMenu()),
        Sub("mnu_view", ViewMenu(astronomy)),
        Sub(astronomy ? "mnu_capture" : "mnu_camera", CameraMenu(astronomy)),
        Sub("mnu_image", ImageMenu()),
        Sub("mnu_process", ProcessMenu()),
        Sub("mnu_composite", CompositeMenu()),
    };
    if (astronomy) {
        menus.push_back(Sub("mnu_tools", ToolsMenu()));
    } else {
        menus.push_back(Sub("mnu_layer", LayerMenu()));
        menus.push_back(Sub("mnu_measure", MeasureMenu()));
        menus.push_back(Sub("mnu_units", UnitsMenu()));
    }
    menus.push_back(Sub("mnu_options", OptionsMenu(astronomy)));
    menus.push_back(Sub("mnu_window", WindowMenu()));
    menus.push_back(Sub("mnu_help", HelpMenu()));
    return menus;
}

} // namespace

const std::vector<MenuItemDef>& MainMenuDefinition(bool astronomy) {
    static const std::vector<MenuItemDef> microscope = BuildMenu(false);
    static const std::vector<MenuItemDef> sky = BuildMenu(true);
    return astronomy ? sky : microscope;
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
