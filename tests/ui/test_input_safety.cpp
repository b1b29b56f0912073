// What keeps the figures the pilot typed: a wheel turned over a control without focus changes
// nothing, and the keyboard goes through the inputs in reading order.

#include <QComboBox>
#include <QPushButton>
#include <QWheelEvent>
#include <QtTest>

#include "dialogs/settings_dialog.h"
#include "screen_driver.h"
#include "test_dialogs_fixture.h"
#include "widgets/number_field.h"

using namespace avelko;
using namespace avelko::testing;

namespace {

/// One wheel notch over the middle of the widget, as a mouse under the pointer sends it.
void turnWheel(QWidget* widget, int notches)
{
    const QPointF centre = QRectF(widget->rect()).center();
    QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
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

}  // namespace

class InputSafetyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { captureConsole(); }
    void init()
    {
        window.prepare();
        storeAircraft(QStringLiteral("Alpha"), 500);
        storeAircraft(QStringLiteral("Bravo"), 650);
        QVERIFY(window.start());
        QApplication::setActiveWindow(window.app.get());
        QVERIFY(QTest::qWaitForWindowActive(window.app.get()));
    }
    void cleanup() { window.finish(); }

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
        field(*window.screen, InputField::mass)->setText(QStringLiteral("512"));
        QWidget* parent = window.screen;
        if (inSettings) {
            parent =
                window.openFromMenu<SettingsDialog>(QStringLiteral("Paramètres"), QStringLiteral("settingsDialog"));
            QVERIFY(parent);
            parent->setFocus();
        } else {
            window.screen->findChild<QWidget*>(QStringLiteral("calculatorBody"))->setFocus();
        }
        auto* target = parent->findChild<QWidget*>(control);
        QVERIFY(target);
        QVERIFY(!target->hasFocus());
        const Seen before = seen(*window.screen);

        for (int notches : {1, -1, 1})
            turnWheel(target, notches);
        QVERIFY(!target->hasFocus());
        QCOMPARE(seen(*window.screen), before);
        QCOMPARE(window.app->themeMode(), ThemeMode::light);
    }

    void aWheelWithFocusStillChooses_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("runway surface") << "runwaySurfaceBox";
        QTest::newRow("runway condition") << "runwayConditionBox";
    }

    void aWheelWithFocusStillChooses()
    {
        QFETCH(QString, control);
        auto* box = window.screen->findChild<QComboBox*>(control);
        box->setFocus(Qt::TabFocusReason);
        QVERIFY(box->hasFocus());
        turnWheel(box, 1);
        QCOMPARE(box->currentIndex(), 1);
        const PerformanceCase& inputs = window.screen->state()->result().inputs;
        QCOMPARE(control == QStringLiteral("runwaySurfaceBox") ? choiceText(inputs.surface)
                                                               : choiceText(inputs.condition),
                 box->itemText(1));
    }

    void theCaretStartsInTheAltitudeAndTabGoesInReadingOrder()
    {
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field(*window.screen, InputField::altitude)));
        const QStringList expected{QStringLiteral("temperatureField"), QStringLiteral("massField"),
                                   QStringLiteral("windField"),        QStringLiteral("runwaySurfaceBox"),
                                   QStringLiteral("runwayConditionBox"), QStringLiteral("runwayField"),
                                   QStringLiteral("largeTextButton"), QStringLiteral("menuButton")};
        QStringList visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, expected);
    }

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
    }

    void enterCorrectsTheFieldAndMovesOn()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, corrected);
        QFETCH(QString, next);
        auto* edit = window.screen->findChild<QLineEdit*>(field);
        typeInto(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), corrected);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }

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
        const QString shown = figure->property("text").toString();
        QVERIFY2(shown.endsWith(QStringLiteral(" m*")), qPrintable(shown));
        QCOMPARE(figure->accessibleName(),
                 QStringLiteral("Décollage, distance totale avec marge : ") + shown.chopped(1));
        auto* roll = window.screen->findChild<QWidget*>(QStringLiteral("resultLandingRoll"));
        QCOMPARE(roll->accessibleName(),
                 QStringLiteral("Atterrissage, roulement : ") + roll->property("text").toString());
    }

private:
    WindowFixture window;
};

QTEST_MAIN(InputSafetyTest)
#include "test_input_safety.moc"
