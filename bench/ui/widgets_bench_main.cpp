// The entry point of the interface benchmarks: a Qt Widgets application in the light theme,
// offscreen unless a platform is asked for.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "widgets/theme.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    avelko::applyTheme(avelko::ThemeMode::light);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
