#pragma once
// Count Result: the objects of a count result window in the current unit, sortable by any column,
// with the average row; Copy puts the table on the clipboard as text and Export writes a workbook
// with the picture below the table.

#include "counting/count_table.h"
#include "image/packed_dib.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

class CCountResultDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCountResultDlg(QWidget* parent = nullptr);

    // New rows (after a count, a split or a history step); `image` is the picture an export shows.
    void SetResults(const PackedDib* image, const std::vector<SegmResultRow>& rows, ShapeFit fit,
                    double unitScale);
    const CountTable& Table() const { return table_; }
    QTableWidget* List() const { return list_; }
    // Asks for the workbook's path (tests answer without a dialog).
    void SetPathChooserForTesting(std::function<QString()> chooser) { chooser_ = std::move(chooser); }
    // Writes the workbook; false after an error box naming the path.
    bool Export(const QString& path);
    void CopyToClipboard() const;
    // Told the labels of the selected rows whenever the selection changes (none: no selection).
    void SetSelectionHandler(std::function<void(const std::vector<std::int32_t>&)> handler) {
        selected_ = std::move(handler);
    }

private:
    QTableWidget* list_;
    QPushButton* export_;
    QLabel* average_;
    CountTable table_;
    QByteArray png_;
    std::function<QString()> chooser_;
    std::function<void(const std::vector<std::int32_t>&)> selected_;
};
