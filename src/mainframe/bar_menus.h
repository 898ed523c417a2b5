#pragma once
// The main window's bar and tab menus as data: the right-click menu of the toolbar, menu bar and
// pane captions, the image tabs' menu, the labels of buttons dropped on the
// toolbar and whether the toolbar is still as shipped. Command ids; 0 is a separator.

#include "platform/command_ids.h"

#include <QString>

#include <cstdint>
#include <vector>

// Where a bar menu was asked for.
enum class BarMenuSpot {
    MainToolbar, // the main toolbar itself
    ToolbarDock, // the area the toolbar docks in, or the menu bar beside it
    Other,       // a pane caption or any other bar
};
// The pane toggles, and Customize Toolbar... where the toolbar can be reached; the main toolbar adds
// its reset entry.
std::vector<unsigned> BarContextMenuItems(bool astronomy, BarMenuSpot spot);
constexpr unsigned kResetToolbarCommand = cmd::ID_TOOLBAR_RESET;

// The menu of an image tab (a still-image or camera window) or of another tab; after a separator the
// tab-group commands the tab may use (TabGroupMove bits in `groupMoves`), none and no separator when
// it may use none.
std::vector<unsigned> TabContextMenuItems(bool imageWindow, std::uint32_t groupMoves);

// The label of a command dropped on the toolbar as a text button: every "..." removed, then the first
// mnemonic hint "(X)" (X from A to Z, tried in that order) that starts after the second character.
QString DroppedButtonLabel(QString text);

// Commands generated at run time (grid presets, unit and custom-object items) never enter a saved
// toolbar.
bool IsGeneratedCommand(unsigned id);

// A toolbar button as the saved state describes it.
struct ToolbarButtonState {
    unsigned id = 0; // 0: separator
    bool visible = true;
    friend bool operator==(const ToolbarButtonState&, const ToolbarButtonState&) = default;
};
// True when the buttons are the shipped ones in their order, all visible: nothing needs saving.
bool IsToolbarAsShipped(const std::vector<unsigned>& shipped, const std::vector<ToolbarButtonState>& current);
// The saved form of the toolbar ("30771,0,31476"), generated commands and hidden buttons left out;
// and back, unknown or generated ids dropped.
QString ToolbarStateText(const std::vector<ToolbarButtonState>& buttons);
std::vector<unsigned> ToolbarButtonsFromText(const QString& text, const std::vector<unsigned>& known);

// A toolbar button whose arrow opens a menu of the tool's variants.
struct ToolbarDropMenu {
    unsigned command = 0;
    const char* labelKey = nullptr;
    std::vector<unsigned> items;
    bool customObjects = false; // the items are the custom measurement objects, made at run time
};
const std::vector<ToolbarDropMenu>& ToolbarDropMenus(bool astronomy);
