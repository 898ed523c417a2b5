// The measurement table's exports of 10,000 rows x 25 columns beside references writing the same
// output alone: CSV against one buffered write of the same bytes (goal <= 1.5x), the workbook
// against libxlsxwriter writing the same cells already typed (goal <= 1.2x).

#include "bench_report.h"
#include "measure/panes/csv_export.h"
#include "measure/panes/xlsx_export.h"

#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <fstream>

namespace {

constexpr int kRows = 10000, kColumns = 25;

const MeasureTable& Table() {
    static const MeasureTable table = [] {
        MeasureTable t;
        for (int c = 0; c < kColumns; ++c)
            t.columns.push_back({c, {}, QStringLiteral("Column %1").arg(c), c});
        for (int r = 0; r < kRows; ++r) {
            std::vector<QString> row;
            for (int c = 0; c < kColumns; ++c)
                row.push_back(c % 5 == 1 ? QStringLiteral("Obj, \"%1\"").arg(r)
                                         : QString::number(r * 0.37 + c, 'f', 2));
            t.rows.push_back(std::move(row));
        }
        return t;
    }();
    return table;
}

QString Folder() {
    static QTemporaryDir dir;
    return dir.path();
}

void OurCsv(benchmark::State& state) {
    const QString path = Folder() + QStringLiteral("/ours.csv");
    for (auto _ : state) {
        QString why;
        if (!WriteMeasureCsv(path, Table(), false, &why))
            state.SkipWithError(why.toStdString().c_str());
    }
}

void PlainCsvWrite(benchmark::State& state) {
    const QByteArray bytes = "\xEF\xBB\xBF" + MeasureCsvText(Table(), true).toUtf8();
    const std::string path = (Folder() + QStringLiteral("/plain.csv")).toStdString();
    for (auto _ : state) {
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
        std::size_t i = 0;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c, ++i) {
                if (cells[i].number)
                    worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), cells[i].value, nullptr);
                else
                    worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), cells[i].text.c_str(),
                                           nullptr);
            }
        workbook_close(book);
    }
}

BENCHMARK(OurCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCsvWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(OurWorkbook)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWorkbook)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("reference");
    reporter.print_ratio("CSV 10000 x 25 / one buffered write", "OurCsv", "PlainCsvWrite", 1.5, true);
    reporter.print_ratio(".xlsx 10000 x 25 / libxlsxwriter alone", "OurWorkbook", "PlainWorkbook", 1.2, true);
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
