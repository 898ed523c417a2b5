#pragma once
// The translation library's widget side: dialogs and menus take their texts from the table.

class QWidget;
class QMenu;

// Caption from the dialog's key, each child's text from "<dialog>.<objectName>" when present.
void lngx_dialog(QWidget* dialog, const char* templateName);
// Item texts of a menu and its submenus, keyed by each action's objectName.
void lngx_menu(QMenu* menu);
