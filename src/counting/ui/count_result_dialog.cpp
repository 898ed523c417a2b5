/*
 * Shows the counted objects in a sortable table, with the averages in a line below it, and hands
 * the same data to the clipboard and to a workbook. SetResults() is the source of everything: it
 * builds table_ and png_ and fills the list from them. Copying and exporting read those two
 * members and not the list, so sorting on screen does not change the order of their rows.
 * Selecting rows reports their labels to the handler.
 */
#include "counting/ui/count_result_dialog.h"

#include "image/dib_convert.h"
#include "sdk/lngx/lngx.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <vector>

namespace {

// The numbers of a cell: one, or the two of a pair "(x, y)".
std::vector<double> NumbersOf(const QString& text) {
    // "(12.5, 3)" gives {12.5, 3} and "7" gives {7}. Text that is no number, or an empty cell,
    // counts as 0.
    std::vector<double> numbers;
    for (const QString& part : QString(text).remove(u'(').remove(u')').split(u','))
        numbers.push_back(part.trimmed().toDouble());
    return numbers;
}

// Sorts numbers as numbers, and pairs by their first number, then their second.
class NumberItem final : public QTableWidgetItem {
public:
    explicit NumberItem(const QString& text) : QTableWidgetItem(text) {}
    // Vectors compare element by element, so 2 comes before 10, where text order would put "10"
    // first.
    bool operator<(const QTableWidgetItem& other) const override {
        return NumbersOf(text()) < NumbersOf(other.text());
    }
};

} // namespace

CCountResultDlg::CCountResultDlg(QWidget* parent)
    : QDialog(parent), list_(new QTableWidget(this)),
      export_(new QPushButton(lngx_string("ids_countexport"), this)), average_(new QLabel(this)) {
    setObjectName(QStringLiteral("CountResult"));
    setWindowTitle(lngx_string("ids_countresult"));
    list_->setObjectName(QStringLiteral("1040"));
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    export_->setObjectName(QStringLiteral("1103"));
    auto* copy = new QPushButton(lngx_string("ids_countcopy"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(export_, QDialogButtonBox::ActionRole);
    buttons->addButton(copy, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(copy, &QPushButton::clicked, this, &CCountResultDlg::CopyToClipboard);
    connect(list_, &QTableWidget::itemSelectionChanged, this, [this] {
        // The handler is optional and may be set after construction, so it is tested at each
        // change.
        if (!selected_)
            return;
        std::vector<std::int32_t> labels;
        // Column 0 holds the label. Taking it from the cell and not from the row number keeps it
        // right after sorting.
        for (const QModelIndex& index : list_->selectionModel()->selectedRows(0))
            labels.push_back(index.data().toInt());
        selected_(labels);
    });
    connect(export_, &QPushButton::clicked, this, [this] {
        const QString path = chooser_ ? chooser_()
                                      : QFileDialog::getSaveFileName(this, windowTitle(), QString(),
                                                                     QStringLiteral("Excel (*.xlsx)"));
        // An empty path means the choice was cancelled. The workbook is opened only once it has
        // been written.
        if (!path.isEmpty() && Export(path))
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(average_);
    layout->addWidget(buttons);
    resize(560, 360);
}

void CCountResultDlg::SetResults(const PackedDib* image, const std::vector<SegmResultRow>& rows, ShapeFit fit,
                                 double unitScale) {
    table_ = MakeCountTable(rows, fit, unitScale);
    // Without an image the export must not reuse the picture of an earlier result.
    png_.clear();
    if (image) {
        QBuffer buffer(&png_);
        buffer.open(QIODevice::WriteOnly);
        PackedDibToQImage(*image).save(&buffer, "PNG");
    }
    // Refilling is no selection by the user.
    const QSignalBlocker quiet(list_);
    // With sorting on, each setItem() could move the row being filled, and later cells would land
    // in another object's row.
    list_->setSortingEnabled(false);
    list_->clear();
    list_->setColumnCount(int(table_.headers.size()));
    list_->setHorizontalHeaderLabels(table_.headers);
    list_->setRowCount(int(table_.cells.size()));
    int r = 0;
    for (const QStringList& row : table_.cells) {
        for (int c = 0; c < row.size(); ++c)
            list_->setItem(r, c, new NumberItem(row[c]));
        ++r;
    }
    list_->setSortingEnabled(true);
    // The average stays below the list, out of the sorting.
    QStringList average;
    // Column 0 of the average row is its caption, used as the prefix below. Columns without an
    // average are skipped; if none has one, the line is blank.
    for (int c = 1; c < table_.average.size(); ++c)
        if (!table_.average[c].isEmpty())
            average << QStringLiteral("%1 %2").arg(table_.headers[c], table_.average[c]);
    average_->setText(average.isEmpty() ? QString()
                                        : QStringLiteral("%1: %2").arg(table_.average[0],
                                                                       average.join(QStringLiteral(", "))));
    // An empty result leaves nothing to export.
    export_->setEnabled(!table_.cells.empty());
}

bool CCountResultDlg::Export(const QString& path) {
    QString why;
    if (WriteCountWorkbook(path, table_, png_, &why))
        return true;
    QMessageBox::warning(this, windowTitle(), lngx_string("ids_countexportfail").arg(why));
    return false;
}

void CCountResultDlg::CopyToClipboard() const {
    QApplication::clipboard()->setText(CountTableText(table_));
}
