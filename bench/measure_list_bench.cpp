// The measurement table's exports of 10,000 rows x 25 columns beside references writing the same
// output alone: CSV against one buffered write of the same bytes (goal <= 1.5x), the workbook
// against libxlsxwriter writing the same cells already typed (goal <= 1.2x). Also: collecting the
// rows of a layer of 10,000 objects in 25 columns and the memory they take (goal < 32 MB), and one
// repaint of the measurement list scrolled by a page against a table view over a standard item
// model of the same texts (goal <= 1.0x).

#include "measure/panes/csv_export.h"
#include "measure/panes/xlsx_export.h"
#include "widget_bench_main.h"

#include "measure/model/layer_set.h"
#include "measure/model/measure_manager.h"
#include "measure/objects/object_kind.h"
#include "measure/objects/poly_shape.h"
#include "measure/panes/ui/measure_list_model.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <fstream>

namespace {

// The same two counts size the table, the layer of objects and the set of visible columns. The
// labels printed in main spell out 10000 x 25 by hand, so change them together.
constexpr int kRows = 10000, kColumns = 25;

// Built on the first call and then shared, so the export benchmarks and their references work from
// identical texts.
const MeasureTable& Table() {
    static const MeasureTable table = [] {
        MeasureTable t;
        for (int c = 0; c < kColumns; ++c)
            t.columns.push_back({c, {}, QStringLiteral("Column %1").arg(c), c});
        for (int r = 0; r < kRows; ++r) {
            std::vector<QString> row;
            // Columns 1, 6, 11, 16 and 21 hold text with a comma and quotes, which CSV has to
            // quote and escape; the other twenty hold numbers with two decimals. Row 2, column 3
            // is 2 * 0.37 + 3 = "3.74".
            for (int c = 0; c < kColumns; ++c)
                row.push_back(c % 5 == 1 ? QStringLiteral("Obj, \"%1\"").arg(r)
                                         : QString::number(r * 0.37 + c, 'f', 2));
            t.rows.push_back(std::move(row));
        }
        return t;
    }();
    return table;
}

// The static directory lasts until the program exits and is then deleted with its contents. The
// benchmarks share it, so each uses its own file name.
QString Folder() {
    static QTemporaryDir dir;
    return dir.path();
}

void OurCsv(benchmark::State& state) {
    const QString path = Folder() + QStringLiteral("/ours.csv");
    for (auto _ : state) {
        QString why;
        // A failed write marks the run as an error with the writer's reason, so it does not pass
        // for a fast time.
        if (!WriteMeasureCsv(path, Table(), false, &why))
            state.SkipWithError(why.toStdString().c_str());
    }
}

void PlainCsvWrite(benchmark::State& state) {
    // The text is built and encoded before the loop, which leaves the file write alone to be
    // timed. The three leading bytes are the UTF-8 byte order mark.
    const QByteArray bytes = "\xEF\xBB\xBF" + MeasureCsvText(Table(), true).toUtf8();
    const std::string path = (Folder() + QStringLiteral("/plain.csv")).toStdString();
    for (auto _ : state) {
        // Opening inside the loop truncates the previous output, and the stream's destructor
        // flushes and closes the file within the timed iteration.
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.constData(), bytes.size());
    }
}

void OurWorkbook(benchmark::State& state) {
    const QString path = Folder() + QStringLiteral("/ours.xlsx");
    for (auto _ : state) {
        QString why;
        if (!WriteMeasureWorkbook(path, Table(), &why))
            state.SkipWithError(why.toStdString().c_str());
    }
}

void PlainWorkbook(benchmark::State& state) {
    // The same cells, typed and converted beforehand.
    struct Cell {
        bool number;
        double value;
        std::string text;
    };
    std::vector<Cell> cells;
    for (const auto& row : Table().rows)
        for (const QString& text : row) {
            // A cell is typed by whether its text parses: "3.74" becomes a number, while "Obj,
            // ..." fails and stays a string.
            bool ok = false;
            const double v = text.toDouble(&ok);
            cells.push_back({ok, v, text.toStdString()});
        }
    const std::string path = (Folder() + QStringLiteral("/plain.xlsx")).toStdString();
    for (auto _ : state) {
        lxw_workbook* book = workbook_new(path.c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        for (int c = 0; c < kColumns; ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), "Column", nullptr);
        // Runs on across rows in the order the cells were stored, so row 2, column 3 reads cell 2
        // * 25 + 3 = 53. Sheet row 0 holds the headings, hence r + 1 below.
        std::size_t i = 0;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c, ++i) {
                if (cells[i].number)
                    worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), cells[i].value, nullptr);
                else
                    worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), cells[i].text.c_str(),
                                           nullptr);
            }
        // libxlsxwriter assembles and writes the file here and frees the book, so the close has to
        // stay inside the timed loop.
        workbook_close(book);
    }
}

// A layer of 10,000 multi-segment lines shown in the first 25 columns.
LayerSet& BigLayer() {
    // Declared before the set that is given its address, so it is destroyed after it.
    static QObject view;
    static LayerSet set(&view, {});
    // The static initialiser makes the filling run once, however many benchmarks ask for the
    // layer.
    static const bool filled = [] {
        set.SetImageRect({0, 0, 4000, 4000});
        set.AddLayer(nullptr);
        for (int i = 0; i < kRows; ++i) {
            const int x = i % 3000, y = i / 3;
            auto line = std::make_unique<Poly>(ObjectKind::MultiSegmentLine, POINT{x, y});
            // Two segments of lengths 50 (30, 40) and 13 (5, 12). The largest coordinates are x =
            // 2999 + 35 = 3034 and y = 3333 + 52 = 3385, inside the 4000 x 4000 image.
            line->SetPoints({{x, y}, {x + 30, y + 40}, {x + 35, y + 52}});
            set.currentLayer()->AddShape(std::move(line));
        }
        // This is the shared layout, changed in place. Callers read Measure().columns after
        // calling BigLayer(), or they would miss the columns switched on here. The layout must
        // hold at least kColumns entries.
        MeasureColumnTable& layout = Measure().columns;
        BuildDefaultColumnLayout(layout, MeasureLists(), 96);
        for (int k = 0; k < kColumns; ++k)
            layout.columns[std::size_t(k)].visible = 1;
        return true;
    }();
    (void)filled;
    return set;
}

// What the collected rows hold: the cell texts with their offsets, and the segment texts.
std::size_t TableBytes(const MeasureTable& t) {
    // Counts capacity rather than size, since reserved space is memory too. The loop adds the
    // segments' characters at two bytes each plus a flat 16 per text: a capacity of 10 counts as
    // 36 bytes, an empty text as none.
    std::size_t bytes = t.rows.MemoryBytes() + t.segments.capacity() * sizeof(QString);
    for (const QString& s : t.segments)
        bytes += s.isEmpty() ? 0 : std::size_t(s.capacity()) * 2 + 16;
    return bytes;
}

// Set by CollectRows and read by main after the run. It stays 0 if a filter leaves that benchmark
// out, and main then prints no memory line.
double g_collectedMegabytes = 0;

void CollectRows(benchmark::State& state) {
    LayerSet& set = BigLayer();
    const auto columns = VisibleMeasureColumns(Measure().columns);
    for (auto _ : state) {
        // The table is local to the iteration, so freeing it is timed along with collecting it.
        MeasureTable t = CollectMeasureTable(*set.currentLayer(), columns);
        g_collectedMegabytes = double(TableBytes(t)) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(t.rows.size());
    }
}

// One repaint after scrolling a page down (back to the top after the last page).
void ScrollAndRepaint(QTableView& view, benchmark::State& state) {
    // A fixed size gives both views the same area to paint. Showing the view and handling its
    // pending events first lets the layout settle before the scroll bar's range is used.
    view.resize(1200, 700);
    view.show();
    QApplication::processEvents();
    QScrollBar* bar = view.verticalScrollBar();
    for (auto _ : state) {
        // The bar clamps values past its end, so the last page may be a short step. With a maximum
        // of 50 and a page of 20 it goes 0, 20, 40, 50, 0.
        bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
        // Paints at once, where update() would only queue a paint for the event loop that does not
        // run here.
        view.viewport()->repaint();
    }
}

void OurListScroll(benchmark::State& state) {
    LayerSet& set = BigLayer();
    // Declared before the view so that it outlives it. Loading happens before the timed loop, so
    // collecting rows is not part of the repaint time.
    MeasureListModel model;
    model.Reload(&set, Measure().columns);
    QTableView view;
    view.setModel(&model);
    ScrollAndRepaint(view, state);
}

void StandardModelScroll(benchmark::State& state) {
    LayerSet& set = BigLayer();
    // Serves as the source of the texts, so both views show the same cells and headings.
    MeasureListModel ours;
    ours.Reload(&set, Measure().columns);
    QStandardItemModel model(ours.rowCount(), ours.columnCount());
    for (int c = 0; c < ours.columnCount(); ++c)
        model.setHorizontalHeaderItem(
            c, new QStandardItem(ours.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()));
    // The standard model takes ownership of each item, so nothing is deleted here.
    for (int r = 0; r < ours.rowCount(); ++r)
        for (int c = 0; c < ours.columnCount(); ++c)
            model.setItem(r, c, new QStandardItem(ours.index(r, c).data().toString()));
    QTableView view;
    view.setModel(&model);
    ScrollAndRepaint(view, state);
}

// main finds these results by function name, so renaming one means changing its string there too.
BENCHMARK(OurCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCsvWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(OurWorkbook)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWorkbook)->Unit(benchmark::kMillisecond);
BENCHMARK(CollectRows)->Unit(benchmark::kMillisecond);
BENCHMARK(OurListScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(StandardModelScroll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWidgetBenchmarks(argc, argv, "reference", [](bench::MedianReporter& reporter) {
        reporter.print_ratio("CSV 10000 x 25 / one buffered write", "OurCsv", "PlainCsvWrite", 1.5, true);
        reporter.print_ratio(".xlsx 10000 x 25 / libxlsxwriter alone", "OurWorkbook", "PlainWorkbook", 1.2,
                             true);
        reporter.print_ratio("list repaint after a page / standard item model", "OurListScroll",
                             "StandardModelScroll", 1.0, true);
        if (g_collectedMegabytes > 0)
            std::printf("%-46s %7.1f MB  (goal < 32: %s)\n", "collected rows 10000 x 25, memory",
                        g_collectedMegabytes, g_collectedMegabytes < 32 ? "met" : "not met");
    });
}
