// Reports and custom calculations against references doing the bare work alone:
// - a 1000 x 20 workbook report filled into a template against libxlsxwriter writing the same cells
//   into a new workbook (goal <= 2x);
// - 1000 rows x 3 custom columns evaluated as the list paints them, each cell isolated from the others
//   (its own globals and libraries, the script's top level run anew), against one state that compiled
//   the script once and calls main for every cell with nothing reset (goal <= 2x), and the whole 3000
//   cells as one list repaint (goal < 50 ms).

#include "bench_report.h"
#include "measure/objects/rect_shape.h"
#include "reports/report_generation.h"
#include "reports/scripting/custom_calculation.h"
#include "reports/scripting/lua_object_tables.h"
#include "reports/scripting/lua_sandbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

extern "C" {
#include <lua.h>
}

namespace {

constexpr int kRows = 1000, kColumns = 20;

QString Folder() {
    static QTemporaryDir dir;
    return dir.path();
}

const ReportContent& Content() {
    static const ReportContent content = [] {
        ReportContent c;
        MeasureTable t;
        for (int col = 0; col < kColumns; ++col)
            t.columns.push_back({col, {}, QStringLiteral("Column %1").arg(col), col});
        for (int r = 0; r < kRows; ++r) {
            std::vector<QString> row;
            for (int col = 0; col < kColumns; ++col)
                row.push_back(QString::number(r * 0.37 + col, 'f', 2));
            t.rows.push_back(std::move(row));
        }
        c.tables.push_back(std::move(t));
        c.now = QDateTime::currentDateTime();
        return c;
    }();
    return content;
}

// A template as a spreadsheet program writes it: shared strings, {{MH}} in A1 and {{MT}} in A2.
QString Template() {
    static const QString path = [] {
        const QString p = Folder() + QStringLiteral("/template.xlsx");
        lxw_workbook* book = workbook_new(p.toStdString().c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        worksheet_write_string(sheet, 0, 0, "{{MH}}", nullptr);
        worksheet_write_string(sheet, 1, 0, "{{MT}}", nullptr);
        worksheet_write_string(sheet, 0, 22, "Report of {{YYYY}}-{{mm}}-{{DD}}", nullptr);
        workbook_close(book);
        return p;
    }();
    return path;
}

void OurWorkbookReport(benchmark::State& state) {
    const QString reports = Folder() + QStringLiteral("/reports");
    for (auto _ : state) {
        const ReportOutcome outcome = GenerateReportFile(Template(), reports, Content());
        if (!outcome.ok)
            state.SkipWithError(outcome.error.toStdString().c_str());
        QFile::remove(outcome.path);
    }
}

void PlainWorkbook(benchmark::State& state) {
    std::vector<std::string> cells;
    for (const auto& row : Content().tables[0].rows)
        for (const QString& text : row)
            cells.push_back(text.toStdString());
    const std::string path = (Folder() + QStringLiteral("/plain.xlsx")).toStdString();
    for (auto _ : state) {
        lxw_workbook* book = workbook_new(path.c_str());
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        for (int c = 0; c < kColumns; ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), "Column", nullptr);
        std::size_t i = 0;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c, ++i)
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), cells[i].c_str(), nullptr);
        workbook_close(book);
    }
}

const char kScript[] =
    "function main(o, info)\n"
    "  local t = o[1]\n"
    "  return t.length / (#t.pt) + math.sqrt(t.pt[2].x * t.pt[2].x + t.pt[2].y * t.pt[2].y)\n"
    "end\n";

const std::vector<std::unique_ptr<Rect>>& Lines() {
    static const std::vector<std::unique_ptr<Rect>> lines = [] {
        std::vector<std::unique_ptr<Rect>> v;
        for (int r = 0; r < kRows; ++r)
            v.push_back(std::make_unique<Rect>(kRectLine, RECT{0, 0, 10 + r % 50, 20 + r % 30}));
        return v;
    }();
    return lines;
}

// What one list repaint of 1000 rows x 3 custom columns runs, every cell isolated.
void IsolatedCells(benchmark::State& state) {
    const CalculationInfo info{"px", -1, 0, {}};
    for (auto _ : state)
        for (const auto& line : Lines())
            for (int c = 0; c < 3; ++c)
                benchmark::DoNotOptimize(RunCustomCalculation(kScript, {line.get()}, info));
}

void ReusedCompiledChunk(benchmark::State& state) {
    LuaSandbox sandbox;
    std::string error;
    if (!sandbox.Load(kScript, &error) || !sandbox.Call(0, 0))
        state.SkipWithError(error.c_str());
    lua_State* L = sandbox.state();
    for (auto _ : state)
        for (const auto& line : Lines())
            for (int c = 0; c < 3; ++c) {
                lua_getglobal(L, "main");
                lua_createtable(L, 1, 0);
                PushLuaObject(L, *line);
                lua_rawseti(L, -2, 1);
                lua_createtable(L, 0, 3);
                sandbox.Call(2, 1);
                benchmark::DoNotOptimize(lua_tonumber(L, -1));
                lua_settop(L, 0);
            }
}

BENCHMARK(OurWorkbookReport)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWorkbook)->Unit(benchmark::kMillisecond);
BENCHMARK(IsolatedCells)->Unit(benchmark::kMillisecond);
BENCHMARK(ReusedCompiledChunk)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench::MedianReporter reporter;
    bench::run_benchmarks(argc, argv, reporter);
    reporter.print_heading("reference");
    reporter.print_ratio(".xlsx report 1000 x 20 / libxlsxwriter alone", "OurWorkbookReport", "PlainWorkbook",
                         2.0, true);
    reporter.print_ratio("3000 custom cells, each isolated / reused chunk", "IsolatedCells",
                         "ReusedCompiledChunk", 2.0, true);
    const double repaint = reporter.median_of("IsolatedCells");
    std::printf("%-46s %7.2f ms (goal < 50 ms: %s)\n", "one list repaint of 3000 custom cells", repaint,
                repaint < 50 ? "met" : "NOT met");
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}
