#pragma once
// The measurement-list page of the measurement options sheet: which columns the measurement table
// shows and in which order, the default layout, the user's calculations, and the whole table
// set-up exported to and imported from a measure-table file. The layout is edited on a working
// copy and applied with the sheet; the definition editors and an import commit at once.

#include "measure/model/column_layout.h"

#include <QWidget>

class QListWidget;
class QPushButton;

class CMeasureListPage final : public QWidget {
    Q_OBJECT
public:
    explicit CMeasureListPage(QWidget* parent = nullptr);
    void OnApply();
    void MoveUp();
    void MoveDown();
    void ResetToDefault();
    // The buttons' file steps, without the file dialogs; false when the file was refused.
    bool ExportTo(const QString& path);
    bool ImportFrom(const QString& path);
    const MeasureColumnTable& Working() const { return working_; }

    QListWidget* list;
    QPushButton* up;
    QPushButton* down;
    QPushButton* defaults;
    QPushButton* customObject;
    QPushButton* customColumn;
    QPushButton* customRow;
    QPushButton* customCalculation;
    QPushButton* exportButton;
    QPushButton* importButton;

private:
    // Refills the list from the working copy; keepChecks leaves the visible flags as they are
    // instead of taking the ticks first.
    void Refill(int selectSlot, bool keepChecks);
    void TakeChecks();
    void UpdateButtons();
    void ManageCalculations();
    void EditObjectTypes();
    void EditColumns();
    void EditRows();
    void AskExport();
    void AskImport();

    MeasureColumnTable working_;
};
