// What keeps the figures the pilot typed: a wheel turned over a control without focus changes
// nothing, and the keyboard goes through the inputs in reading order, seen where it is.

#include <algorithm>
#include <cmath>
#include <utility>

#include <QAbstractItemView>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest>

#include "dialogs/settings_dialog.h"
#include "screen_driver.h"
#include "test_dialogs_fixture.h"
#include "widgets/number_field.h"
#include "widgets/theme.h"

using namespace avelko;
using namespace avelko::testing;

// Registers ThemeMode so it can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(avelko::ThemeMode)

namespace {

/// One wheel notch over the middle of the widget, as a mouse under the pointer sends it.
void turnWheel(QWidget* widget, int notches)
{
    // The position is the widget's local centre, and the global position is mapped from it. One
    // notch is 120 in angleDelta, and a negative y turns the wheel toward the user: notches = 1
    // gives (0, -120). The pixel delta is left empty and the event is not inverted.
    const QPointF centre = QRectF(widget->rect()).center();
    QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent delivers the event synchronously to this widget, whatever has focus, as a wheel
    // under the pointer does.
    QApplication::sendEvent(widget, &event);
}

/// Everything a wheel could change: the screen's choices and texts, the figures, the store.
struct Seen {
    QStringList texts;
    QString aircraft;
    QString pilotLevel;
    QString storedSelection;
    QString storedLevel;
    QString storedTheme;

    bool operator==(const Seen&) const = default;
};

// Reads the live screen and, through a new StorageService, what is stored. awaitTask blocks until
// each read finishes. The texts run altitude, temperature, mass, wind, surface, condition. An
// absent aircraft or stored selection becomes an empty string.
Seen seen(PerformanceCalculator& screen)
{
    const CalculationResult& result = screen.state()->result();
    const PerformanceCase& inputs = result.inputs;
    StorageService store;
    return Seen{{field(screen, InputField::altitude)->text(), field(screen, InputField::temperature)->text(),
                 field(screen, InputField::mass)->text(), field(screen, InputField::wind)->text(),
                 choiceText(inputs.surface), choiceText(inputs.condition)},
                result.aircraft ? QString::fromStdString(result.aircraft->name) : QString(),
                choiceText(inputs.pilotLevel),
                awaitTask(store.getSelectedAircraft()).value_or(QString()),
                awaitTask(store.getPilotLevel()),
                awaitTask(store.getThemeMode())};
}

/// The contrast ratio of two colours, as accessibility guidelines count it (1 to 21).
double contrast(const QColor& a, const QColor& b)
{
    // Each sRGB channel is made linear, with a straight division below 0.03928 and a 2.4 power
    // above it. The channels are then weighted 0.2126, 0.7152 and 0.0722.
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double first = luminance(a), second = luminance(b);
    // Taking the larger luminance over the smaller makes the result independent of argument order.
    // White against black gives 1.05 / 0.05 = 21, and two equal colours give 1.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

}  // namespace

// Every test starts a window over a store holding two aircraft, Alpha at 500 and Bravo at 650.
class InputSafetyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { captureConsole(); }
    void init()
    {
        // The aircraft are stored between prepare() and start(), so they are already in the store
        // when the window starts.
        window.prepare();
        storeAircraft(QStringLiteral("Alpha"), 500);
        storeAircraft(QStringLiteral("Bravo"), 650);
        QVERIFY(window.start());
        // The window is made active so focus changes and Tab presses are real.
        QApplication::setActiveWindow(window.app.get());
        QVERIFY(QTest::qWaitForWindowActive(window.app.get()));
    }
    void cleanup() { window.finish(); }

    // Each row names a control by object name and says whether it lives in the settings dialog
    // rather than on the main screen.
    void aWheelWithoutFocusChangesNothing_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("inSettings");
        QTest::newRow("runway surface") << "runwaySurfaceBox" << false;
        QTest::newRow("runway condition") << "runwayConditionBox" << false;
        QTest::newRow("altitude") << "altitudeField" << false;
        QTest::newRow("temperature") << "temperatureField" << false;
        QTest::newRow("mass") << "massField" << false;
        QTest::newRow("wind") << "windField" << false;
        QTest::newRow("aircraft") << "aircraftBox" << true;
        QTest::newRow("pilot level") << "pilotLevelBox" << true;
        QTest::newRow("theme") << "themeBox" << true;
    }

    void aWheelWithoutFocusChangesNothing()
    {
        QFETCH(QString, control);
        QFETCH(bool, inSettings);
        // 512 differs from Alpha's default mass of 500, so a wheel that reset or stepped the
        // figure would show in the snapshot.
        field(*window.screen, InputField::mass)->setText(QStringLiteral("512"));
        QWidget* parent = window.screen;
        if (inSettings) {
            // The settings dialog is opened through its menu entry, and the dialog itself takes
            // focus, so none of its controls has it.
            parent =
                window.openFromMenu<SettingsDialog>(QStringLiteral("Paramètres"), QStringLiteral("settingsDialog"));
            QVERIFY(parent);
            parent->setFocus();
        } else {
            // Focus goes to the calculator body, so no input has it.
            window.screen->findChild<QWidget*>(QStringLiteral("calculatorBody"))->setFocus();
        }
        auto* target = parent->findChild<QWidget*>(control);
        QVERIFY(target);
        QVERIFY(!target->hasFocus());
        // The snapshot is taken after the typed mass and the open dialog, so only the wheel can
        // make a difference.
        const Seen before = seen(*window.screen);

        // The turns go down, up, down. A control at either end of its range would still move on at
        // least one of them.
        for (int notches : {1, -1, 1})
            turnWheel(target, notches);
        // The wheel must not give the control focus either.
        QVERIFY(!target->hasFocus());
        QCOMPARE(seen(*window.screen), before);
        // The stored theme is already in the snapshot; this checks the mode the running
        // application uses.
        QCOMPARE(window.app->themeMode(), ThemeMode::light);
    }

    void aWheelWithFocusStillChooses_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("runway surface") << "runwaySurfaceBox";
        QTest::newRow("runway condition") << "runwayConditionBox";
    }

    // With keyboard focus, one notch moves the box from item 0 to item 1. The box is expected to
    // start on item 0.
    void aWheelWithFocusStillChooses()
    {
        QFETCH(QString, control);
        auto* box = window.screen->findChild<QComboBox*>(control);
        box->setFocus(Qt::TabFocusReason);
        QVERIFY(box->hasFocus());
        turnWheel(box, 1);
        QCOMPARE(box->currentIndex(), 1);
        const PerformanceCase& inputs = window.screen->state()->result().inputs;
        // The calculation's input must now read as item 1, so the screen and the state agree.
        QCOMPARE(control == QStringLiteral("runwaySurfaceBox") ? choiceText(inputs.surface)
                                                               : choiceText(inputs.condition),
                 box->itemText(1));
    }

    // At start-up the caret is in the altitude field, with its "0" selected.
    void theCaretStartsInTheAltitudeAndTabGoesInReadingOrder()
    {
        QLineEdit* altitude = field(*window.screen, InputField::altitude);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(altitude));
        // Its text is selected: the first figure typed replaces the "0" rather than follow it.
        QCOMPARE(altitude->selectedText(), QStringLiteral("0"));
        QTest::keyClicks(altitude, QStringLiteral("1500"));
        QCOMPARE(altitude->text(), QStringLiteral("1500"));
        // From altitude, nine Tab presses go through the remaining figures, the two lists, both
        // runway fields, and then the title bar buttons.
        const QStringList expected{QStringLiteral("temperatureField"),   QStringLiteral("massField"),
                                   QStringLiteral("windField"),          QStringLiteral("runwaySurfaceBox"),
                                   QStringLiteral("runwayConditionBox"), QStringLiteral("takeoffRunwayField"),
                                   QStringLiteral("landingRunwayField"), QStringLiteral("largeTextButton"),
                                   QStringLiteral("menuButton")};
        QStringList visited;
        // Each Tab is sent to whatever has focus at that moment, so the list records the real
        // chain.
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, expected);
    }

    // Each row gives the text typed, the text after Return, and the widget that should then have
    // focus. Values below a minimum are raised to it: altitude -1500 becomes -1000. Values inside
    // the bounds, such as mass 480, stay as typed.
    void enterCorrectsTheFieldAndMovesOn_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("corrected");
        QTest::addColumn<QString>("next");
        QTest::newRow("altitude under its minimum") << "altitudeField" << "-1500" << "-1000" << "temperatureField";
        QTest::newRow("temperature under its minimum") << "temperatureField" << "-45" << "-40" << "massField";
        QTest::newRow("mass in its bounds") << "massField" << "480" << "480" << "windField";
        QTest::newRow("wind under its minimum") << "windField" << "-15" << "-10" << "runwaySurfaceBox";
        QTest::newRow("take-off runway to landing") << "takeoffRunwayField" << "650" << "650" << "landingRunwayField";
    }

    void enterCorrectsTheFieldAndMovesOn()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, corrected);
        QFETCH(QString, next);
        auto* edit = window.screen->findChild<QLineEdit*>(field);
        typeInto(edit, typed);
        // A single Return both corrects the figure and moves focus on.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), corrected);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }

    void enterOnAListMovesOn_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("next");
        // Each list is tried with both Return and Enter. The key is kept as an int in the data
        // column.
        for (const auto& [key, name] : {std::pair{Qt::Key_Return, "Return"}, std::pair{Qt::Key_Enter, "Enter"}}) {
            QTest::addRow("surface, %s", name) << "runwaySurfaceBox" << int(key) << "runwayConditionBox";
            QTest::addRow("condition, %s", name) << "runwayConditionBox" << int(key) << "takeoffRunwayField";
        }
    }

    void enterOnAListMovesOn()
    {
        QFETCH(QString, list);
        QFETCH(int, key);
        QFETCH(QString, next);
        auto* box = window.screen->findChild<QComboBox*>(list);
        box->setFocus(Qt::TabFocusReason);
        // On a closed list, the key moves focus on without opening the popup or changing the
        // choice.
        QTest::keyClick(box, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
        QCOMPARE(box->currentIndex(), 0);  // the choice stays
        QVERIFY(!box->view()->isVisible());
    }

    void enterPressesTheTitleBarButtons_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }

    // Return or Enter presses a focused title bar button: the large text turns on, and the menu
    // opens.
    void enterPressesTheTitleBarButtons()
    {
        QFETCH(int, key);
        auto* largeText = window.screen->findChild<QAbstractButton*>(QStringLiteral("largeTextButton"));
        largeText->setFocus(Qt::TabFocusReason);
        QTest::keyClick(largeText, Qt::Key(key));
        QVERIFY(window.screen->state()->isLargeText());

        auto* menuButton = window.screen->findChild<QAbstractButton*>(QStringLiteral("menuButton"));
        menuButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(menuButton, Qt::Key(key));
        QPointer<QMenu> menu;
        // The QPointer goes null if the menu is deleted. The first wait lasts until the menu
        // exists and is visible; after Escape, the menu must be either gone or hidden.
        QTRY_VERIFY((menu = window.screen->findChild<QMenu*>(QStringLiteral("mainMenu"))) && menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu || !menu->isVisible());
    }

    // The ring stands out from the bar as the icons do; a faint tint did not.
    void titleBarButtonsShowTheKeyboardFocus_data()
    {
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("light") << ThemeMode::light;
        QTest::newRow("dark") << ThemeMode::dark;
    }

    // At the top-centre point of each button, the contrast against the bar colour must be under
    // 1.2 without focus and at least 3.0 with it. The wind field takes focus before each
    // measurement, so the button starts unfocused.
    void titleBarButtonsShowTheKeyboardFocus()
    {
        QFETCH(ThemeMode, mode);
        window.app->setThemeMode(mode);
        auto* bar = window.screen->findChild<QWidget*>(QStringLiteral("titleBar"));
        const QColor background = themeColors(mode).titleBar;
        for (const QString& name : {QStringLiteral("largeTextButton"), QStringLiteral("menuButton")}) {
            auto* button = window.screen->findChild<QWidget*>(name);
            // The top of the ring, in the middle of the button.
            const QPoint ringTop = button->mapTo(bar, QPoint(button->width() / 2, 1));
            field(*window.screen, InputField::wind)->setFocus(Qt::TabFocusReason);
            // Grabbing the bar rather than the button takes in the background the bar paints
            // behind the button.
            const double unfocused = contrast(bar->grab().toImage().pixelColor(ringTop), background);
            button->setFocus(Qt::TabFocusReason);
            QVERIFY(button->hasFocus());
            const double focused = contrast(bar->grab().toImage().pixelColor(ringTop), background);
            QVERIFY2(unfocused < 1.2, qPrintable(QStringLiteral("%1 without focus: %2").arg(name).arg(unfocused)));
            QVERIFY2(focused >= 3.0, qPrintable(QStringLiteral("%1 focused: %2").arg(name).arg(focused)));
        }
    }

    // Each title bar button's accessible name must equal its tooltip, and the tooltip must not be
    // empty.
    void titleBarButtonsAndFiguresAreNamed()
    {
        for (const QString& name : {QStringLiteral("largeTextButton"), QStringLiteral("menuButton")}) {
            auto* button = window.screen->findChild<QWidget*>(name);
            QVERIFY2(!button->toolTip().isEmpty(), qPrintable(name));
            QCOMPARE(button->accessibleName(), button->toolTip());
        }
        QCOMPARE(field(*window.screen, InputField::altitude)->accessibleName(), QStringLiteral("Altitude (ft)"));
        QCOMPARE(window.screen->findChild<QComboBox*>(QStringLiteral("runwaySurfaceBox"))->accessibleName(),
                 QStringLiteral("Piste"));

        // The figure as a screen reader says it: the section, the row, the figure without its star.
        auto* figure = window.screen->findChild<QWidget*>(QStringLiteral("resultTakeoffDistanceWithMargin"));
        // The shown text ends in " m*", and the accessible name drops only the star: "352 m*" is
        // read as "352 m".
        const QString shown = figure->property("text").toString();
        QVERIFY2(shown.endsWith(QStringLiteral(" m*")), qPrintable(shown));
        QCOMPARE(figure->accessibleName(),
                 QStringLiteral("Décollage, distance totale avec marge : ") + shown.chopped(1));
        // The landing roll carries no star, so its whole text follows the section and row.
        auto* roll = window.screen->findChild<QWidget*>(QStringLiteral("resultLandingRoll"));
        QCOMPARE(roll->accessibleName(),
                 QStringLiteral("Atterrissage, roulement : ") + roll->property("text").toString());
    }

private:
    // Prepared and started in init(), and finished in cleanup(), so each test has its own window.
    WindowFixture window;
};

QTEST_MAIN(InputSafetyTest)
#include "test_input_safety.moc"
