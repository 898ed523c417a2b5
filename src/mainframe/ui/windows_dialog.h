#pragma once
// The Windows... dialog: every child window of the main window in a list, with Activate, Save,
// Close, Cascade, Tile and Minimize for the chosen ones. Texts are translated where the language
// has them; English keeps the dialog's own texts.

#include <QDialog>

#include <functional>

class QListWidget;
class MdiTabGroups;
class QMdiSubWindow;

class CMFCWindowsManagerDialogEx : public QDialog {
    Q_OBJECT
public:
    // groups: the main window's tab groups, whose windows the list shows; save: saves one window as
    // the File menu's Save does.
    CMFCWindowsManagerDialogEx(MdiTabGroups* groups, std::function<void(QMdiSubWindow*)> save,
                               QWidget* parent);

    QListWidget* list() const { return list_; }
    // The selected windows, still open, in list order.
    QList<QMdiSubWindow*> SelectedWindows() const;

private:
    void Fill();
    void Activate();
    void SaveSelected();
    void CloseSelected();
    void MinimizeSelected();
    void UpdateButtons();

    MdiTabGroups* groups_;
    std::function<void(QMdiSubWindow*)> save_;
    QListWidget* list_;
};
