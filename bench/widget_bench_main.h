#pragma once
// The main of a widget benchmark: an application that draws off screen unless a platform was chosen,
// the registered benchmarks run with their medians kept, and `report` printing the comparison under
// its heading while the application still lives (it lets its windows go before the application).

#include "bench_report.h"

#include <QApplication>

#include <cstdio>
#include <functional>

namespace bench {

inline int RunWidgetBenchmarks(int argc, char** argv, const char* reference,
                               const std::function<void(MedianReporter&)>& report) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MedianReporter reporter;
    run_benchmarks(argc, argv, reporter);
    reporter.print_heading(reference);
    report(reporter);
    std::fflush(stdout);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
