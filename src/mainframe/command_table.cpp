#include "mainframe/command_table.h"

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
    std::vector<MenuItemDef> m = {I(57601), I(31393), I(30202), Sep(),    I(57603), I(57604),
                                  I(30248), I(31405), Sep(),    I(30771), I(31476)};
    if (!astronomy) {
        m.push_back(Sep());
        m.push_back(I(30869));
        m.push_back(I(30870));
    }
    m.insert(m.end(), {Sep(), I(30208), Sep(), I(57616), Sep(), I(57665)});
    return m;
}

std::vector<MenuItemDef> EditMenu() {
    return {I(57643), I(57644), Sep(), I(57635), I(57634), I(57637),
            I(30773), I(57632), Sep(), I(30778), I(30777)};
}

std::vector<MenuItemDef> ViewMenu(bool astronomy) {
    std::vector<MenuItemDef> m = {I(30235), I(30987), I(30988)};
    if (astronomy)
        m.push_back(I(31451));
    else
        m.insert(m.end(), {I(30860), I(30859), I(30989)});
    m.insert(m.end(), {Sep(), I(30780), Sep(), I(31174), I(30251)});
    return m;
}

std::vector<MenuItemDef> CameraMenu(bool astronomy) {
    std::vector<MenuItemDef> m = {I(30835), I(30823), I(31452), I(30844), I(30201),
                                  I(31477), Sep(),    I(30502), I(30501)};
    if (!astronomy)
        m.insert(m.end(), {Sep(), I(30236), I(30985), I(31055)});
    return m;
}

std::vector<MenuItemDef> ImageMenu() {
    return {I(30903), I(30866), I(31190), Sep(), I(30896), I(30897), I(30898), Sep(), I(30895)};
}

std::vector<MenuItemDef> ProcessMenu() {
    return {I(30885), I(30886), I(30904), Sep(),    I(30889), I(30890), I(30891),
            I(30892), I(30884), Sep(),    I(30883), I(30882), I(30893), I(30894)};
}

std::vector<MenuItemDef> CompositeMenu() {
    return {I(30244), I(31078), I(30261), I(30253), I(31409), I(30920), Sep(), I(31408)};
}

std::vector<MenuItemDef> LayerMenu() {
    return {I(30505), I(31105), I(31106), I(30200), I(30503)};
}

std::vector<MenuItemDef> MeasureMenu() {
    return {I(30864), Sep(),    I(30852), I(31017), I(30925), I(30936), I(30932),
            I(30857), I(30858), I(31474), I(31439), Sep(),    I(31002), I(30862)};
}

std::vector<MenuItemDef> UnitsMenu() {
    return {I(30881), I(31175), I(30233)};
}

std::vector<MenuItemDef> ToolsMenu() {
    return {I(31441), I(31447), I(31450), I(31458), Sep(), I(31402), Sep(), I(31448), I(31446)};
}

std::vector<MenuItemDef> OptionsMenu(bool astronomy) {
    std::vector<MenuItemDef> m = {I(31107), I(30978)};
    if (!astronomy)
        m.push_back(I(31523));
    return m;
}

std::vector<MenuItemDef> WindowMenu() {
    return {I(31435), I(31436), I(31437), I(31438), Sep(), I(171)};
}

std::vector<MenuItemDef> HelpMenu() {
    return {I(57667), Sep(), I(57664)};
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
    static const std::vector<unsigned> t128 = {57601, 57603, 30248, 0,     30771, 31476, 0,     30232, 31075,
                                               30980, 0,     30775, 0,     30864, 30849, 30852, 31017, 31475,
                                               30925, 30936, 30944, 30854, 30856, 30927, 30933, 30947, 30932,
                                               30858, 30857, 31439, 31474, 0,     31620, 0,     31002, 31399,
                                               0,     30244, 31078, 30261, 0,     31516, 0,     31478};
    static const std::vector<unsigned> t129 = {57601, 57603, 30771, 31476, 0,     31456, 0,     31022, 30844,
                                               31452, 0,     31597, 0,     31457, 0,     30980, 0,     30775,
                                               0,     31453, 0,     31441, 31447, 31450, 31458, 0,     31402,
                                               0,     31448, 31446, 0,     30244, 0,     31107, 31596};
    return astronomy ? t129 : t128;
}

const std::map<unsigned, const char*>& ToolbarTooltipKeys() {
    static const std::map<unsigned, const char*> keys = {
        {30864, "ids_toolbarselect"},
        {30925, "ids_parallel"},
        {30927, "ids_circle"},
        {30932, "ids_arc"},
        {30933, "ids_annulus"},
        {30936, "ids_line4"},
        {30771, "ids_browse"},
        {30774, "ids_toolbarrectselect"},
        {30775, "ids_toolbartrack"},
        {30944, "ids_vertical"},
        {30947, "ids_twocircles"},
        {30849, "ids_angle"},
        {30852, "ids_point"},
        {30854, "ids_rect"},
        {30856, "ids_ellipse"},
        {30857, "ids_polygon"},
        {30858, "ids_text"},
        {31002, "ids_calibrate"},
        {30248, "ids_quicksave"},
        {30980, "ids_zoom"},
        {31075, "ids_beilv"},
        {30232, "ids_unit"},
        {31017, "ids_line"},
        {31475, "ids_line3p"},
        {31078, "ids_edf"},
        {30261, "ids_toolbarhdr"},
        {31399, "ids_toolbargray"},
        {30244, "ids_stitch"},
        {31441, "ids_toolbarcrosshair"},
        {31447, "ids_circle"},
        {31450, "ids_toolbarcirclehole"},
        {57601, "ids_open"},
        {57603, "ids_save"},
        {31402, "ids_toolbar_st4"},
        {31446, "ids_sernext"},
        {31448, "ids_serprev"},
        {31452, "ids_batchrecord"},
        {31107, "ids_preferences"},
        {30844, "ids_autocapture"},
        {31453, "ids_histogram"},
        {31456, "ids_target"},
        {31457, "ids_toolbargoto"},
        {31458, "ids_toolbarcenter"},
        {31439, "ids_scalebar"},
        {31474, "ids_arrow"},
        {31476, "ids_thumbnail"},
        {31022, "ids_imagetype"},
        {31478, "ids_external"},
        {31516, "ids_report"},
        {31597, "ids_pause"},
        {31620, "ids_custommo"},
    };
    return keys;
}

QString IconNameForCommand(unsigned id) {
    // One place for every command's icon; names of the freedesktop set that Breeze draws.
    static const std::map<unsigned, const char*> icons = {
        {57601, "document-open"},
        {57603, "document-save"},
        {57604, "document-save-as"},
        {30248, "document-save-all"},
        {31405, "document-save-all"},
        {30771, "folder-open"},
        {31476, "view-preview"},
        {30775, "transform-move"},
        {30864, "edit-select"},
        {30774, "select-rectangular"},
        {30849, "snap-angle"},
        {30852, "draw-freehand"},
        {31017, "draw-line"},
        {31475, "draw-bezier-curves"},
        {30925, "distribute-horizontal-equal"},
        {30936, "object-columns"},
        {30944, "align-vertical-center"},
        {30854, "draw-rectangle"},
        {30856, "draw-ellipse"},
        {30927, "draw-circle"},
        {30933, "draw-donut"},
        {30947, "draw-halfcircle3"},
        {30932, "draw-halfcircle1"},
        {30858, "draw-text"},
        {30857, "draw-polygon"},
        {31439, "tool-measure"},
        {31474, "draw-arrow"},
        {31620, "draw-cuboid"},
        {31002, "measure"},
        {31399, "color-mode-black-white"},
        {30244, "view-split-left-right"},
        {31078, "merge"},
        {30261, "color-management"},
        {31516, "x-office-document"},
        {31478, "system-run"},
        {31107, "configure"},
        {30978, "configure"},
        {57643, "edit-undo"},
        {57644, "edit-redo"},
        {57635, "edit-cut"},
        {57634, "edit-copy"},
        {57637, "edit-paste"},
        {57632, "edit-delete"},
        {30778, "edit-select-all"},
        {30777, "edit-select-none"},
        {30780, "zoom-original"},
        {30835, "camera-photo"},
        {30823, "media-record"},
        {31452, "media-record"},
        {30844, "chronometer"},
        {31597, "media-playback-pause"},
        {31596, "media-playback-start"},
        {31591, "media-seek-backward"},
        {31592, "media-seek-forward"},
        {31593, "media-playlist-normal"},
        {31594, "media-skip-forward"},
        {31441, "crosshairs"},
        {31447, "draw-circle"},
        {31450, "draw-donut"},
        {31458, "zoom-fit-best"},
        {31453, "view-statistics"},
        {31451, "view-statistics"},
        {31446, "go-next"},
        {31448, "go-previous"},
        {31457, "folder-pictures"},
        {57667, "help-contents"},
        {57664, "help-about"},
        {57665, "application-exit"},
        {30208, "window-close"},
        {31190, "document-properties"},
        {30903, "transform-scale"},
        {30235, "camera-web"},
        {30987, "folder"},
        {30988, "edit-undo"},
        {30862, "tool-measure"},
        {30889, "adjustlevels"},
        {30895, "edit-select-invert"},
        {30896, "object-rotate-right"},
        {30898, "object-rotate-left"},
        {31402, "view-media-visualization"},
        {31174, "configure-toolbars"},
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
