#pragma once
// CReportPage: the Report page of the preferences. It lists the report templates of the per-user
// data folder by full path, chooses the current template (stored on Apply), opens a template in the
// desktop's program for editing, clones it under a new name, deletes it and resets the store to the
// shipped defaults. The defaults are installed when the page opens on an empty store.

#include "controls/ui/option_page.h"

#include <functional>
#include <optional>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

class CReportPage final : public COptionPage {
    Q_OBJECT
public:
    explicit CReportPage(QWidget* parent = nullptr);

    bool OnApply() override;

    QComboBox* templates() const { return list_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* cloneButton() const { return clone_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* resetButton() const { return reset_; }

    void OnEdit();
    void OnClone();
    void OnDelete();
    void OnReset();

    // For tests: the clone name dialog's answer (none: Cancel) instead of the dialog.
    void SetCloneNameHookForTesting(std::function<std::optional<QString>(const QString& extension)> hook) {
        cloneName_ = std::move(hook);
    }

private:
    void FillTemplateList();
    void SelectTemplate(const QString& name);
    void UpdateButtons();
    QString SelectedPath() const;
    std::optional<QString> AskCloneName(const QString& extension);

    QString folder_;
    QComboBox* list_;
    QPushButton* edit_;
    QPushButton* clone_;
    QPushButton* delete_;
    QPushButton* reset_;
    QPlainTextEdit* tips_;
    std::function<std::optional<QString>(const QString&)> cloneName_;
};
