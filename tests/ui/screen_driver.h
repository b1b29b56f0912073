#pragma once
/// @file Starting the calculator screen on its own and typing into its fields as a user does.

#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include "screen/performance_calculator.h"

namespace avelko::testing {

/// What startScreen() waits for: typing needs an active window, for the fields' focus changes.
enum class ScreenWindow { exposed, active };

/// A screen shown in its own window, its first load done.
inline std::unique_ptr<PerformanceCalculator> startScreen(ScreenWindow wanted = ScreenWindow::exposed)
{
    auto screen = std::make_unique<PerformanceCalculator>();
    screen->resize(450, 800);
    screen->show();
    if (wanted == ScreenWindow::active) {
        QApplication::setActiveWindow(screen.get());
        if (!QTest::qWaitForWindowActive(screen.get()))
            qWarning("the screen's window never became active");
    } else if (!QTest::qWaitForWindowExposed(screen.get())) {
        qWarning("the screen was never exposed");
    }
    if (!QTest::qWaitFor([&] { return !screen->state()->isLoading(); }))
        qWarning("the screen never finished loading");
    return screen;
}

/// The screen's field for that input (its object name is the input's name and "Field").
inline QLineEdit* field(const PerformanceCalculator& screen, InputField id)
{
    static const char* const names[] = {"altitudeField", "temperatureField",   "massField",
                                        "windField",     "takeoffRunwayField", "landingRunwayField"};
    return screen.findChild<QLineEdit*>(QLatin1String(names[static_cast<int>(id)]));
}

/// Gives the field focus, empties it as a user would (select everything, erase), and types keys.
inline void typeInto(QLineEdit* field, const QString& keys)
{
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, keys);
}

}  // namespace avelko::testing
