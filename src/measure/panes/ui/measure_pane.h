#pragma once
// The measurement pane: a toolbar of exports, the highlight and sub-object switches and the options
// beside the list of the active layer's table rows. The list follows the measurement events as
// their reaction table says (while the pane is hidden repaints wait until it shows), a click
// selects the object in its image, Delete removes the selected objects after asking, Ctrl+C copies
// the rows and the header's menu shows or hides columns and handles column presets.

#include "measure/objects/measure_event_types.h"

#include <QWidget>

#include <functional>
#include <vector>

class CustomCalculationRunner;
class LayerSet;
class MeasureListModel;
class QTableView;
class QToolBar;
class QUrl;
struct MeasureTable;

// What the pane asks of the module that makes it; each may be empty.
struct MeasurePaneLinks {
    // The scripted calculations' runner, looked up when a cell needs one.
    std::function<CustomCalculationRunner*()> findRunner;
    // Runs a command that opens the measurement options sheet: the options button's (on the Object
    // page) or the list header's Select... (on the Measurement List page).
    std::function<void(unsigned command)> openOptions;
    // Called when the visual style changes (a new application palette).
    std::function<void()> styleChanged;
};

class MeasurePane final : public QWidget {
public:
    explicit MeasurePane(QWidget* parent, MeasurePaneLinks links = {});
    ~MeasurePane() override;

    // Shows the active layer set again (the layout, the current layer and its objects).
    void Reload();
    MeasureListModel& model() const { return *model_; }
    QTableView& table() const { return *table_; }
    QToolBar& toolbar() const { return *toolbar_; }
    // Opens an exported page or workbook with the desktop's program (tests put a stand-in).
    void SetUrlOpenerForTesting(std::function<bool(const QUrl&)> open) { openUrl_ = std::move(open); }
    // The file CSV+ appends to; chosen at its first use and kept until reset.
    const QString& csvPlusPath() const { return csvPlusPath_; }
    void SetCsvPlusPath(const QString& path);

    // The selected rows' objects become the image's selection.
    void SelectRows(const std::vector<int>& rows);
    // Asks, then removes the selected objects; false when nothing was removed.
    bool DeleteSelected();
    // The header and the selected rows (all rows when none is selected), tab-separated.
    QString CopyText() const;
    void SetColumnShown(int slot, bool shown);
    // Scrolls to the most recently selected object's row and, with highlighting on, marks it.
    void ShowSelectedRow();
    // The toolbar's switches: highlighting the selected row, and rows for composite objects' members.
    void ToggleHighlight();
    void ToggleSubobjects();
    QAction* highlightAction() const { return highlight_; }
    QAction* subobjectsAction() const { return subobjects_; }

    // Column presets of the header menu. Adding refuses a name in use (false, after saying so);
    // applying refuses a preset that lost its first two columns or names one twice.
    bool AddPreset(const QString& name);
    bool ApplyPreset(int index);
    // Opens the manager; OK replaces the presets with its copy.
    void ManagePresets();

    // The exports; false (an error box naming the path) when a file cannot be written.
    bool ExportCsv(const QString& path, bool append);
    bool ExportWorkbook(const QString& path);
    // The page's path, or empty.
    QString ExportHtml();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OnMeasureEvent(LayerSet* set, MeasureEvent code, const void* detail);
    void RedrawShapeRows(const void* detail);
    void SyncSelectionFromSet();
    void OnViewSelectionChanged();
    void ShowHeaderMenu(const QPoint& at);
    void AskAndAddPreset();
    void KeepColumnWidths();
    void AskAndExportCsv();
    void AppendCsvPlus();
    void UpdateActions();
    void AskAndExportWorkbook();
    // Every layer's rows (CSV, HTML) or the current layer's (the workbook); pruned: without the
    // columns that are empty in every row (CSV+ keeps the live layout).
    MeasureTable ExportTable(bool allLayers, bool prune) const;
    void ReportFailure(const QString& why);

    MeasureListModel* model_;
    QTableView* table_;
    QToolBar* toolbar_;
    std::vector<QAction*> exportActions_;
    QAction* resetCsvPlus_ = nullptr;
    QAction* highlight_ = nullptr;
    QAction* subobjects_ = nullptr;
    std::function<void(unsigned command)> openOptions_;
    std::function<bool(const QUrl&)> openUrl_;
    std::function<void()> styleChanged_;
    QString csvPlusPath_;
    bool stale_ = false;
    bool syncing_ = false;
};
