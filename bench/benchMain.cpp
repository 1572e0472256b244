// The one main of the benchmark program; benchmarks register themselves in their own files.

#include "core/AllocatorTuning.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {
int run(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    // As the program does.
    allocatorTuning::keepFreedMemory();
    // A report's whole-process run (BM_ReportOnce) draws nothing: it starts no widgets.
    if (!qEnvironmentVariableIsEmpty("LEDVORA_REPORT_CONN")) {
        QCoreApplication app(argc, argv);
        return run(argc, argv);
    }
    // The report grids are widgets: an application without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return run(argc, argv);
}

