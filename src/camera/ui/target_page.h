#pragma once
// CTargetPage: the astronomy preferences page that edits the observation target names (a copy of
// the list; only Apply hands it back), with CTargetNameDlg for a new name. Import reads a ".tgt"
// file through the bounded reader: a file that does not read leaves the names as they were.

#include "controls/ui/option_page.h"

#include <QDialog>

#include <functional>
#include <vector>

class AstronomyTargets;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CTargetNameDlg final : public QDialog {
    Q_OBJECT
public:
    explicit CTargetNameDlg(QWidget* parent = nullptr);
    QLineEdit* edit() const { return edit_; }
    QPushButton* okButton() const { return ok_; }
    // The text without surrounding blanks.
    QString name() const;

private:
    QLineEdit* edit_;
    QPushButton* ok_;
};

class CTargetPage final : public COptionPage {
    Q_OBJECT
public:
    // The page edits a copy of the service's names (none without the service).
    explicit CTargetPage(AstronomyTargets* targets, QWidget* parent = nullptr);

    bool OnApply() override;

    const std::vector<QString>& names() const { return names_; }
    QTreeWidget* list() const { return list_; }
    QPushButton* button(int id) const;

    void Add(const QString& name);
    void MoveSelected(int direction); // -1 Up, +1 Down
    void RemoveSelected();
    void Import(const QString& path);
    void Export(const QString& path);

    // For tests: the answers of the name dialog and the file dialogs (empty: Cancel).
    void SetDialogHooksForTesting(std::function<QString()> name, std::function<QString(bool save)> file) {
        nameHook_ = std::move(name);
        fileHook_ = std::move(file);
    }

private:
    void FillRows(int selected);
    void UpdateButtons();
    int SelectedRow() const;
    QString AskFile(bool save);

    AstronomyTargets* targets_;
    std::vector<QString> names_;
    QTreeWidget* list_;
    std::vector<QPushButton*> buttons_;
    std::function<QString()> nameHook_;
    std::function<QString(bool)> fileHook_;
};
