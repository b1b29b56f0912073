// Avelko: take-off and landing distances for light aircraft.

#include <cstdio>
#include <cstdlib>
#include <exception>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "app/avelko_app.h"
#include "app/startup.h"
#include "database.h"
#include "platform/detached_task.h"
#include "screen/performance_calculator.h"

namespace {

/// Start-up measurements and screenshots: prints a marker once the calculator screen has been
/// drawn with its data (AVELKO_REPORT_FIRST_FRAME), and then quits
/// (AVELKO_BENCH_EXIT_AFTER_FIRST_FRAME).
class FirstFrameProbe : public QObject {
public:
    FirstFrameProbe(avelko::PerformanceCalculator* calculator, bool quit)
        : QObject(calculator), calculator(calculator), quit(quit)
    {
        if (QWidget* body = calculator->findChild<QWidget*>(QStringLiteral("calculatorBody")))
            body->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !done && calculator && !calculator->state()->isLoading()) {
            done = true;
            // Queued: the frame is flushed to the screen once every widget has painted.
            QTimer::singleShot(0, qApp, [quit = quit] {
                std::printf("AVELKO_FIRST_FRAME\n");
                std::fflush(stdout);
                if (quit)
                    QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<avelko::PerformanceCalculator> calculator;
    bool quit;
    bool done = false;
};

}  // namespace

int main(int argc, char* argv[])
{
    avelko::registerPlatformServices();
    QApplication application(argc, argv);
    avelko::installQtTranslations();

    QWidget window;
    try {
        avelko::prepareWindow(window);
    } catch (...) {
        // Without a window nobody could end the program: report and stop.
        avelko::reportUncaughtError(std::current_exception());
        return EXIT_FAILURE;
    }

    try {
        avelko::loadSqlite();
    } catch (...) {
        // The window stays, empty, until the user closes it.
        avelko::reportUncaughtError(std::current_exception());
        return application.exec();
    }
    // Storage has a single, desktop database layer: there is nothing to select.

    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* root = new avelko::AvelkoApp(&window);
    layout->addWidget(root);

    const bool quitAfterFirstFrame = qEnvironmentVariableIsSet("AVELKO_BENCH_EXIT_AFTER_FIRST_FRAME");
    if (quitAfterFirstFrame || qEnvironmentVariableIsSet("AVELKO_REPORT_FIRST_FRAME"))
        new FirstFrameProbe(root->calculator(), quitAfterFirstFrame);

    return application.exec();
}
