/*
 * Builds the menus as plain lists of command ids, with 0 as separator, and converts the toolbar to
 * and from its saved text. Saving goes from button states through ToolbarStateText to a
 * comma-separated list; loading goes back through ToolbarButtonsFromText, which checks every id
 * again because the text may name commands this run does not know. Both directions use
 * IsGeneratedCommand, so an id made at run time is neither written nor accepted.
 */
#include "mainframe/bar_menus.h"

#include "mainframe/tab_group_rules.h"
#include "platform/command_ids.h"
#include "view/grid_presets.h"

#include <QStringList>

#include <algorithm>

std::vector<unsigned> BarContextMenuItems(bool astronomy, BarMenuSpot spot) {
    std::vector<unsigned> items =
        astronomy ? std::vector<unsigned>{cmd::ID_VIEW_CAMERA,      cmd::ID_VIEW_FOLDERS,
                                          cmd::ID_VIEW_UNDO,        0,
                                          cmd::ID_VIEW_HISTOGRAM,   0,
                                          cmd::ID_CUSTOMIZE_TOOLBAR}
                  : std::vector<unsigned>{cmd::ID_VIEW_MEASURE_SHEET, 0,
                                          cmd::ID_VIEW_CAMERA,        cmd::ID_VIEW_FOLDERS,
                                          cmd::ID_VIEW_UNDO,          cmd::ID_VIEW_LAYER,
                                          cmd::ID_VIEW_PROPERTY,      0,
                                          cmd::ID_CUSTOMIZE_TOOLBAR};
    if (spot == BarMenuSpot::MainToolbar) {
        items.push_back(0);
        items.push_back(kResetToolbarCommand);
    } else if (spot == BarMenuSpot::Other && items.size() > 2) {
        // Cuts by position, so both lists above must end with a separator and the customize entry.
        // The astronomy list shrinks from 7 entries to 5 and then ends with ID_VIEW_HISTOGRAM.
        items.resize(items.size() - 2); // Customize Toolbar... needs the toolbar in reach
    }
    return items;
}

std::vector<unsigned> TabContextMenuItems(bool imageWindow, std::uint32_t groupMoves) {
    std::vector<unsigned> items{cmd::ID_CLOSE_WINDOW, cmd::ID_CLOSE_ALL_BUT_THIS,
                                cmd::ID_ACTIVATE_VIDEO_WINDOW};
    if (imageWindow)
        items.insert(items.end(), {cmd::ID_FILE_PROPERTIES, cmd::ID_COPY_FULL_PATH,
                                   cmd::ID_BROWSE_CONTAINING_FOLDER, cmd::ID_OPEN_CONTAINING_FOLDER});
    // The order of this table, not the value of the move bits, sets the order in the menu.
    const std::pair<unsigned, std::uint32_t> groupItems[] = {
        {cmd::ID_NEW_HORIZONTAL_TAB_GROUP, kNewHorizontalGroup},
        {cmd::ID_NEW_VERTICAL_TAB_GROUP, kNewVerticalGroup},
        {cmd::ID_MOVE_TO_NEXT_TAB_GROUP, kMoveToNextGroup},
        {cmd::ID_MOVE_TO_PREVIOUS_TAB_GROUP, kMoveToPreviousGroup},
    };
    // The separator waits for the first permitted move, so a tab with none does not end its menu
    // on a bare line.
    bool separated = false;
    for (const auto& [id, move] : groupItems) {
        if (!(groupMoves & move))
            continue;
        if (!separated)
            items.push_back(0);
        separated = true;
        items.push_back(id);
    }
    return items;
}

QString DroppedButtonLabel(QString text) {
    text.remove(QStringLiteral("..."));
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        const QString hint = QStringLiteral("(%1)").arg(QChar(letter));
        // Only the first place of each letter's hint is looked at. "File(F)..." has lost its dots
        // by now, finds "(F)" at 4 and becomes "File"; a hint at 0 or 1 is left alone and the
        // search goes on with the next letter.
        const qsizetype at = text.indexOf(hint);
        if (at > 1) {
            text.remove(at, hint.size());
            break;
        }
    }
    return text;
}

bool IsGeneratedCommand(unsigned id) {
    // The grid range excludes its upper end because it is computed from a count; the other two
    // name their last id and include it.
    return (id >= cmd::ID_GRID_NO_PRESET && id < cmd::ID_GRID_NO_PRESET + unsigned(kMaxGridPresets)) ||
           (id >= cmd::ID_REPORT_TEMPLATE_FIRST && id <= cmd::ID_REPORT_TEMPLATE_LAST) ||
           (id >= cmd::ID_MEASURE_OBJECT_TYPE_FIRST && id <= cmd::ID_MEASURE_OBJECT_TYPE_LAST);
}

bool IsToolbarAsShipped(const std::vector<unsigned>& shipped,
                        const std::vector<ToolbarButtonState>& current) {
    // Equal sizes let the loop below index both lists with one counter.
    if (shipped.size() != current.size())
        return false;
    for (std::size_t i = 0; i < shipped.size(); ++i)
        if (current[i].id != shipped[i] || !current[i].visible)
            return false;
    return true;
}

QString ToolbarStateText(const std::vector<ToolbarButtonState>& buttons) {
    QStringList parts;
    // Separators are written as 0 like any other id, so the grouping survives a save and a load.
    for (const ToolbarButtonState& b : buttons)
        if (b.visible && !IsGeneratedCommand(b.id))
            parts.append(QString::number(b.id));
    return parts.join(u',');
}

std::vector<unsigned> ToolbarButtonsFromText(const QString& text, const std::vector<unsigned>& known) {
    std::vector<unsigned> ids;
    // Skipping empty parts makes an empty text give no buttons, and "5,,7" does not gain a
    // separator.
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const unsigned id = part.trimmed().toUInt(&ok);
        // toUInt returns 0 on failure, which would read as a separator, so `ok` has to be checked
        // before the id is used.
        if (!ok || IsGeneratedCommand(id))
            continue;
        // A separator need not be in `known`. Order and repeated ids are kept as they stand in the
        // text.
        if (id == 0 || std::find(known.begin(), known.end(), id) != known.end())
            ids.push_back(id);
    }
    return ids;
}

// Both tables are built once and live until the program ends, so callers may keep the reference.
// The custom-object entry has no items here and sets the flag instead.
const std::vector<ToolbarDropMenu>& ToolbarDropMenus(bool astronomy) {
    static const std::vector<ToolbarDropMenu> microscope{
        {cmd::ID_MEASURE_CIRCLE,
         "ids_circle",
         {cmd::ID_MEASURE_CIRCLE_CENTRE, cmd::ID_MEASURE_CIRCLE_2, cmd::ID_MEASURE_CIRCLE_3}},
        {cmd::ID_MEASURE_ANNULUS, "ids_annulus", {cmd::ID_MEASURE_ANNULUS_CENTRE, cmd::ID_MEASURE_ANNULUS_3}},
        {cmd::ID_MEASURE_TWO_CIRCLES,
         "ids_twocircles",
         {cmd::ID_MEASURE_TWO_CIRCLES_CENTRE, cmd::ID_MEASURE_TWO_CIRCLES_3}},
        {cmd::ID_MEASURE_VERTICAL, "ids_vertical", {cmd::ID_MEASURE_VERTICAL_4, cmd::ID_MEASURE_VERTICAL_3}},
        {cmd::ID_MEASURE_ANGLE, "ids_angle", {cmd::ID_MEASURE_ANGLE_3, cmd::ID_MEASURE_ANGLE_4}},
        {cmd::ID_MEASURE_CUSTOM_OBJECT, "ids_custommo", {}, true},
        {cmd::ID_MEASURE_ELLIPSE, "ids_ellipse", {cmd::ID_MEASURE_ELLIPSE_2, cmd::ID_MEASURE_ELLIPSE_5}},
        {cmd::ID_MEASURE_RECTANGLE, "ids_rect", {cmd::ID_MEASURE_RECTANGLE_2, cmd::ID_MEASURE_RECTANGLE_3}},
    };
    static const std::vector<ToolbarDropMenu> sky{
        {cmd::ID_GO_TO_FOLDER, "ids_toolbargoto", {cmd::ID_OPEN_RECORD_FOLDER, cmd::ID_OPEN_IMAGE_FOLDER}},
    };
    return astronomy ? sky : microscope;
}
