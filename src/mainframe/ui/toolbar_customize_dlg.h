#pragma once
// Customising the main toolbar: the commands of every menu, by menu, to drag onto the toolbar, and
// the toolbar's buttons to remove. The toolbar accepts the dropped commands while the dialog is
// open; a command without an icon becomes a text button with a short label.

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QMenuBar;
class QToolBar;

inline constexpr char kCommandMimeType[] = "application/x-scope-command";

class CMFCToolBarsCustomizeDialogEx : public QDialog {
    Q_OBJECT
public:
    // addButton: puts the command's button on the toolbar before the given action (null: at the end).
    using AddButton = std::function<void(unsigned commandId, QAction* before)>;
    CMFCToolBarsCustomizeDialogEx(QMenuBar* menus, QToolBar* toolbar, AddButton addButton, QWidget* parent);
    ~CMFCToolBarsCustomizeDialogEx() override;

    QListWidget* categories() const { return categories_; }
    QListWidget* commands() const { return commands_; }
    QListWidget* buttons() const { return buttons_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowCategory(int row);
    void FillButtons();
    void RemoveSelectedButton();

    QMenuBar* menus_;
    QToolBar* toolbar_;
    AddButton addButton_;
    QListWidget* categories_;
    QListWidget* commands_;
    QListWidget* buttons_;
    QLabel* description_;
    std::vector<std::vector<QAction*>> categoryActions_;
};
