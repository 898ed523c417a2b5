#pragma once
// The manual counting tool window: the categories of the active image view with the one that
// receives new marks, their colours, counts and shares; adding, deleting and resetting categories,
// erase mode, running numbers, saved category sets and the exports. It follows the active view.

#include "counting/manual_count_sets.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class ImageWindow;
class ManualCountOverlay;
class QCheckBox;
class QPushButton;
class QTableWidget;
class QToolButton;

struct MarkedPictureSource;

class CCountManualDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCountManualDlg(QWidget* parent);
    ~CCountManualDlg() override;

    // Takes the view's working list; an empty list gets the categories the window last left with.
    void Attach(ImageWindow& view, std::shared_ptr<ManualCountOverlay> overlay);
    // Gives the list back to its view (which keeps its marks, undrawn) and remembers the categories.
    void Detach();
    ImageWindow* View() const;

    std::vector<CountCategory>& Categories();
    int Current() const { return current_; }
    bool Erasing() const { return erasing_; }
    bool Numbering() const { return numbering_; }
    const std::vector<CountSet>& SavedSets() const { return sets_; }
    QTableWidget* List() const { return list_; }

    // The window's commands (the buttons and menus run these).
    void AddCategory(const CountCategoryTemplate& category);
    void SetCurrent(int index);
    void DeleteCurrent();
    void ResetCurrent();
    void SetErasing(bool on);
    void SetNumbering(bool on);
    void SaveSetAs(const QString& name);
    void ApplySet(int index);
    void ReloadSets();
    QString ClipboardText() const;
    bool ExportWorkbook(const QString& path);
    // The picture with the marks burned in, opened in a new image window; false (after saying so)
    // when there is no picture or no window opened.
    bool ExportImage(int percent, int weightChoice);
    // The counts and shares after marks changed.
    void RefreshCounts();

    // Tests answer the window's modal dialogs and file choice here.
    static void SetAddRunnerForTesting(std::function<bool(CountCategoryTemplate&)> runner);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void RefreshCategoryNames();
    void UpdateButtons();
    void RepaintView();
    void OnAdd();
    void OnCellClicked(int row, int column);
    void OnNameEdited(int row, int column);
    void ShowPresetMenu();
    void ShowExportMenu();
    void OnManage();
    void OnSave();
    void OnExportImage();
    void OnExportWorkbook();
    MarkedPictureSource PictureToExport() const;
    bool ExportImage(const MarkedPictureSource& source, int percent, int weightChoice);

    QPointer<ImageWindow> view_;
    std::shared_ptr<ManualCountOverlay> overlay_;
    std::vector<CountCategory> detached_; // the list while no view is attached
    int current_ = -1;
    bool erasing_ = false;
    bool numbering_ = false;
    bool refreshing_ = false;
    std::vector<CountSet> sets_;
    QTableWidget* list_;
    QPushButton* add_;
    QPushButton* delete_;
    QPushButton* reset_;
    QPushButton* erase_;
    QCheckBox* sequence_;
    QToolButton* preset_;
    QToolButton* export_;
};

// The process-wide categories the counting window held when it last left a view (none before the
// first time).
std::optional<std::vector<CountCategory>>& CountCategoryStore();
