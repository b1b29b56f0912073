// "Conditions du jour": from the keyboard, a METAR typed for a real aerodrome of the shipped list
// writes the screen's values on the safe side; Annuler writes nothing; what cannot be read is
// said; the pilot's own runway figures are kept for the next time.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "conditions.h"
#include "dialogs/calculation_detail_dialog.h"
#include "dialogs/conditions_dialog.h"
#include "reference_aircraft.h"
#include "screen_driver.h"
#include "stored_aircraft.h"
#include "test_dialogs_fixture.h"
#include "widgets/detail_text.h"

using namespace avelko;
using namespace avelko::testing;

namespace {

// Toussus-le-Noble in the shipped list (airports-fr.csv, runways-fr.csv):
//   LFPN elevation 538 ft; 07L/25R 3609 ft ASP, headings 70°/250° true; 07R/25L 3445 ft ASP.
// The wind from 240° is 10° off both 25s: the longer one, 25R, is chosen.
//   pressure altitude = 538 + 145366.45 × (1 − (1005 / 1013.25)^0.190284) = 763.96 ft → 764 ft
//   temperature 18 °C → 18
//   headwind 12 × cos 10° = 11.82 kt → 11 (the 22 kt gust is never credited)
//   runway 3609 ft × 0.3048 = 1100.02 m → 1100 m, no displaced threshold: 1100 m for landing too
const QString metar = QStringLiteral("METAR LFPN 171200Z 24012G22KT 9999 FEW030 18/09 Q1005 NOSIG=");

struct Screen {
    QString altitude, temperature, mass, wind, takeoffRunway, landingRunway;
    RunwaySurface surface;
    bool operator==(const Screen&) const = default;
};

char* toString(const Screen& s)
{
    const QStringList parts{s.altitude,      s.temperature,        s.mass, s.wind, s.takeoffRunway,
                            s.landingRunway, choiceText(s.surface)};
    return qstrdup(qPrintable(parts.join(QStringLiteral(" | "))));
}

}  // namespace

class ConditionsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        window.prepare();
        Json definition = referenceAircraft("Robin Essai");
        definition["defaultMass"] = 850;
        definition["maxCrosswind"] = 12;
        storeAircraft(definition);
        QVERIFY(window.start());
        QApplication::setActiveWindow(window.app.get());
        QVERIFY(QTest::qWaitForWindowActive(window.app.get()));
        // The screen holds values of its own before the dialog opens, grass among them.
        typeInto(field(*window.screen, InputField::altitude), QStringLiteral("1500"));
        typeInto(field(*window.screen, InputField::takeoffRunway), QStringLiteral("700"));
        window.screen->state()->setRunwaySurface(RunwaySurface::grass);
    }

    void cleanup() { window.finish(); }

    void theKeyboardPathWritesTheSafeValues()
    {
        const QString massBefore = shown().mass;
        ConditionsDialog* dialog = openWithKeys();
        QVERIFY(dialog);
        QTRY_COMPARE(QApplication::focusWidget(), metarField(dialog));
        QTest::keyClicks(metarField(dialog), metar);
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("aerodromeField"))->text(), QStringLiteral("LFPN"));
        QVERIFY(dialog->findChild<QComboBox*>(QStringLiteral("runwayEndBox"))
                    ->currentText()
                    .startsWith(QStringLiteral("25R")));
        QTest::keyClick(metarField(dialog), Qt::Key_Return);
        const QPointer<ConditionsDialog> closing(dialog);
        QTRY_VERIFY(!closing);

        const Screen expected{QStringLiteral("764"),  QStringLiteral("18"),   massBefore,         QStringLiteral("11"),
                              QStringLiteral("1100"), QStringLiteral("1100"), RunwaySurface::hard};
        QCOMPARE(shown(), expected);
        QCOMPARE(held(), expected);
    }

    // "Annuler" clicked, or pressed by Enter while it has the focus, changes nothing.
    void annulerChangesNothing_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("clicked") << false;
        QTest::newRow("Enter on it") << true;
    }

    void annulerChangesNothing()
    {
        QFETCH(bool, byEnter);
        const Screen before = shown();
        ConditionsDialog* dialog = openWithKeys();
        QVERIFY(dialog);
        QTest::keyClicks(metarField(dialog), metar);
        QTRY_VERIFY(dialog->conditionsToApply().has_value());
        auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"));
        const QPointer<ConditionsDialog> closing(dialog);
        if (byEnter) {
            cancel->setFocus();
            QTRY_VERIFY(cancel->hasFocus());
            QTest::keyClick(cancel, Qt::Key_Return);
        } else {
            QTest::mouseClick(cancel, Qt::LeftButton);
        }
        QTRY_VERIFY(!closing);
        QCOMPARE(shown(), before);
        QCOMPARE(held(), before);
        QVERIFY(!window.screen->state()->conditionsProvenance().holdsAny());
    }

    void anAerodromeIsChosenByItsName()
    {
        ConditionsDialog* dialog = openWithKeys();
        QVERIFY(dialog);
        auto* aerodrome = dialog->findChild<QLineEdit*>(QStringLiteral("aerodromeField"));
        QTRY_COMPARE(QApplication::focusWidget(), metarField(dialog));
        QTest::keyClick(metarField(dialog), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), aerodrome);
        QTest::keyClicks(aerodrome, QStringLiteral("toussus"));
        QAbstractItemView* list = aerodrome->completer() ? aerodrome->completer()->popup() : nullptr;
        QVERIFY(list);
        QTRY_VERIFY(list->isVisible());
        QVERIFY2(list->model()->index(0, 0).data().toString().startsWith(QStringLiteral("LFPN  Toussus-le-Noble")),
                 qPrintable(list->model()->index(0, 0).data().toString()));
        // Down to the first row, Enter takes it: the aerodrome, its runways, and the dialog stays.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_COMPARE(aerodrome->text(), QStringLiteral("LFPN"));
        QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("runwayEndBox"))->count(), 4);
        QVERIFY(dialog->isVisible());
        QVERIFY(!list->isVisible());
    }

    void whatCannotBeReadIsSaid_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("wind") << QStringLiteral("LFPN 171200Z 27O15KT 18/09 Q1005");
        QTest::newRow("truncated") << QStringLiteral("LFPN 171200Z 2401");
        QTest::newRow("no station") << QStringLiteral("bonjour");
    }

    void whatCannotBeReadIsSaid()
    {
        QFETCH(QString, line);
        const MetarReport report = parseMetar(line.toStdString());
        ConditionsDialog* dialog = openWithKeys();
        QVERIFY(dialog);
        QTest::keyClicks(metarField(dialog), line);
        const QString reading = dialog->findChild<QLabel*>(QStringLiteral("metarReading"))->text();
        // The parser's own words, or failing them the dialog's; never silence, never English.
        QStringList expected;
        for (const std::string& problem : report.problems)
            expected << QString::fromStdString(problem);
        QVERIFY2(!expected.isEmpty(), qPrintable(line));
        for (const QString& problem : expected)
            QVERIFY2(reading.contains(problem), qPrintable(reading));
        // Nothing that was not read goes to the screen.
        QVERIFY(!dialog->conditionsToApply());
        QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("applyButton"))->isEnabled());
    }

    void thePilotsRunwayFiguresAreUsedNextTime()
    {
        ConditionsDialog* dialog = openWithKeys();
        QVERIFY(dialog);
        QTest::keyClicks(metarField(dialog), metar);
        QTest::mouseClick(dialog->findChild<QToolButton*>(QStringLiteral("correctionToggle")), Qt::LeftButton);
        typeInto(dialog->findChild<QLineEdit*>(QStringLiteral("takeoffCorrectionField")), QStringLiteral("1080"));
        typeInto(dialog->findChild<QLineEdit*>(QStringLiteral("landingCorrectionField")), QStringLiteral("980"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("saveCorrectionButton")), Qt::LeftButton);
        auto* runway = dialog->findChild<QComboBox*>(QStringLiteral("runwayEndBox"));
        QTRY_VERIFY2(runway->currentText().contains(QStringLiteral("vos valeurs")), qPrintable(runway->currentText()));
        QPointer<ConditionsDialog> closing(dialog);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        QTRY_VERIFY(!closing);
        QCOMPARE(shown().takeoffRunway, QStringLiteral("700"));

        // Next time: read from the store, marked as the pilot's, and what Enter writes.
        dialog = openWithKeys();
        QVERIFY(dialog);
        QTest::keyClicks(metarField(dialog), metar);
        QTest::keyClick(metarField(dialog), Qt::Key_Return);
        closing = dialog;
        QTRY_VERIFY(!closing);
        QCOMPARE(shown().takeoffRunway, QStringLiteral("1080"));
        QCOMPARE(shown().landingRunway, QStringLiteral("980"));
        QVERIFY(window.screen->state()->conditionsProvenance().takeoffRunway->pilots);

        // And the aerodrome last applied is the one offered when the dialog opens again.
        dialog = openWithKeys();
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("aerodromeField"))->text(), QStringLiteral("LFPN"));
        QTRY_VERIFY(dialog->findChild<QComboBox*>(QStringLiteral("runwayEndBox"))->count() == 4);
    }

    void aCrosswindBeyondTheAircraftsIsWarned_data()
    {
        // The aircraft has shown 12 kt; on 25R (250°) a wind from 300° is 50° across.
        QTest::addColumn<QString>("wind");
        QTest::addColumn<bool>("warned");
        QTest::newRow("10° off, gust within") << QStringLiteral("24012G22KT") << false;
        QTest::newRow("mean within, gust beyond") << QStringLiteral("30010G25KT") << true;
        QTest::newRow("mean beyond") << QStringLiteral("34015KT") << true;
        QTest::newRow("variable, counted across") << QStringLiteral("VRB13KT") << true;
    }

    void aCrosswindBeyondTheAircraftsIsWarned()
    {
        QFETCH(QString, wind);
        QFETCH(bool, warned);
        ConditionsDialog* dialog = openWithKeys();
        QVERIFY(dialog);
        QTest::keyClicks(metarField(dialog), QStringLiteral("LFPN 171200Z ") + wind + QStringLiteral(" 18/09 Q1005"));
        // Said whether or not it can be applied (13 kt variable is a tailwind the screen cannot hold).
        QTRY_COMPARE(dialog->findChild<QComboBox*>(QStringLiteral("runwayEndBox"))->count(), 4);
        const QStringList warning = dialog->findChild<DetailText*>(QStringLiteral("conditionsFigures"))
                                        ->texts(QStringLiteral("crosswindWarning"));
        QCOMPARE(warning.size(), warned ? 1 : 0);
        if (warned)
            QVERIFY2(warning[0].contains(QStringLiteral("12\u00A0kt")), qPrintable(warning[0]));
    }

    void aTailwindTheScreenCannotHoldIsNotApplied_data()
    {
        // A variable wind counts as a tailwind of its speed, gust included; the screen's wind field
        // holds down to -10 kt and shrinks anything below to it when the pilot leaves the field.
        QTest::addColumn<QString>("wind");
        QTest::addColumn<QString>("written");  // empty: nothing may be applied
        QTest::newRow("10 kt, the field's least") << QStringLiteral("VRB10KT") << QStringLiteral("-10");
        QTest::newRow("11 kt") << QStringLiteral("VRB11KT") << QString();
        QTest::newRow("5 kt gusting 15") << QStringLiteral("VRB05G15KT") << QString();
        QTest::newRow("headwind") << QStringLiteral("24012G22KT") << QStringLiteral("11");
        // 3 m/s is 5.83 kt along 25R: shown "5,8", and credited as 5 kt, not as the 6 it rounds to.
        QTest::newRow("metres per second") << QStringLiteral("25003MPS") << QStringLiteral("5");
    }

    void aTailwindTheScreenCannotHoldIsNotApplied()
    {
        QFETCH(QString, wind);
        QFETCH(QString, written);
        const Screen before = shown();
        ConditionsDialog* dialog = openWithKeys();
        QVERIFY(dialog);
        QTest::keyClicks(metarField(dialog), QStringLiteral("LFPN 171200Z ") + wind + QStringLiteral(" 18/09 Q1005"));
        const QStringList warning = dialog->findChild<DetailText*>(QStringLiteral("conditionsFigures"))
                                        ->texts(QStringLiteral("tailwindWarning"));
        const QPointer<ConditionsDialog> closing(dialog);
        if (written.isEmpty()) {
            QCOMPARE(warning.size(), 1);
            QVERIFY2(warning[0].startsWith(QStringLiteral("Attention\u202F: vent arrière de ")),
                     qPrintable(warning[0]));
            QVERIFY2(warning[0].contains(QStringLiteral("au-delà des 10\u00A0kt")), qPrintable(warning[0]));
            QVERIFY(!dialog->conditionsToApply());
            QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("applyButton"))->isEnabled());
            const QString reason = dialog->findChild<QLabel*>(QStringLiteral("applyLine"))->text();
            QVERIFY2(reason.startsWith(QStringLiteral("Impossible d'appliquer un vent arrière")), qPrintable(reason));
            // Enter leaves the dialog open and the screen as it was; Annuler closes it.
            QTest::keyClick(metarField(dialog), Qt::Key_Return);
            QVERIFY(closing);
            QCOMPARE(shown(), before);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
            QTRY_VERIFY(!closing);
            QCOMPARE(shown(), before);
            QCOMPARE(held(), before);
        } else {
            QVERIFY(warning.isEmpty());
            QTest::keyClick(metarField(dialog), Qt::Key_Return);
            QTRY_VERIFY(!closing);
            QCOMPARE(shown().wind, written);
            QCOMPARE(held().wind, written);
        }
    }

    // Glacier du Tour, 10 170 ft: its pressure altitude is above what the screen's field holds, which
    // would lower it (and the distances) when the pilot leaves the field.
    void anAltitudeTheScreenCannotHoldIsNotApplied()
    {
        const Screen before = shown();
        ConditionsDialog* dialog = openWithKeys();
        QVERIFY(dialog);
        auto* aerodrome = dialog->findChild<QLineEdit*>(QStringLiteral("aerodromeField"));
        QTest::keyClick(metarField(dialog), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), aerodrome);
        QTest::keyClicks(aerodrome, QStringLiteral("FR-0278"));
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("qnhField")), QStringLiteral("1005"));
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("conditionsTemperatureField")),
                         QStringLiteral("2"));
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("windSpeedField")), QStringLiteral("0"));
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->conditionsToApply());
        QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("applyButton"))->isEnabled());
        const QString reason = dialog->findChild<QLabel*>(QStringLiteral("applyLine"))->text();
        QVERIFY2(reason.startsWith(QStringLiteral("Impossible d'appliquer une altitude-pression")), qPrintable(reason));
        dialog->apply();
        QCOMPARE(shown(), before);
    }

    // A pilot at a field without a METAR reads the nearest one: the aerodrome chosen stays.
    void aNeighboursMetarKeepsTheAerodromeChosen()
    {
        ConditionsDialog* dialog = openWithKeys();
        QVERIFY(dialog);
        auto* aerodrome = dialog->findChild<QLineEdit*>(QStringLiteral("aerodromeField"));
        QTest::keyClick(metarField(dialog), Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), aerodrome);
        QTest::keyClicks(aerodrome, QStringLiteral("LFPO"));
        QTest::keyClicks(metarField(dialog), metar);
        QCOMPARE(aerodrome->text(), QStringLiteral("LFPO"));
        const QString reading = dialog->findChild<QLabel*>(QStringLiteral("metarReading"))->text();
        QVERIFY2(reading.contains(QStringLiteral("METAR de LFPN, appliqué à LFPO")), qPrintable(reading));
        const std::optional<ConditionsToApply> out = dialog->conditionsToApply();
        QVERIFY(out);
        QCOMPARE(out->provenance.aerodrome, QStringLiteral("LFPO"));
    }

    // Figures being typed for the runway stay while the QNH or the temperature is corrected, and
    // Enter in them saves them rather than applying the data's lengths.
    void thePilotsFiguresBeingTypedStay()
    {
        const Screen before = shown();
        ConditionsDialog* dialog = openWithKeys();
        QVERIFY(dialog);
        QTest::keyClicks(metarField(dialog), metar);
        QTest::mouseClick(dialog->findChild<QToolButton*>(QStringLiteral("correctionToggle")), Qt::LeftButton);
        auto* takeoff = dialog->findChild<QLineEdit*>(QStringLiteral("takeoffCorrectionField"));
        typeInto(takeoff, QStringLiteral("800"));
        auto* qnh = dialog->findChild<QLineEdit*>(QStringLiteral("qnhField"));
        QTest::keyClick(qnh, Qt::Key_Backspace);
        QTest::keyClicks(qnh, QStringLiteral("6"));
        QCOMPARE(takeoff->text(), QStringLiteral("800"));
        takeoff->setFocus();
        QTRY_VERIFY(takeoff->hasFocus());
        QTest::keyClick(takeoff, Qt::Key_Return);
        auto* runway = dialog->findChild<QComboBox*>(QStringLiteral("runwayEndBox"));
        QTRY_VERIFY2(runway->currentText().contains(QStringLiteral("vos valeurs")), qPrintable(runway->currentText()));
        QVERIFY(dialog->isVisible());
        QCOMPARE(shown(), before);
    }

    void theDetailSaysWhereTheValuesCameFromWhileTheyHold()
    {
        ConditionsDialog* dialog = openWithKeys();
        QVERIFY(dialog);
        QTest::keyClicks(metarField(dialog), metar);
        QTRY_VERIFY(dialog->conditionsToApply().has_value());
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("applyButton")), Qt::LeftButton);
        const QPointer<ConditionsDialog> closing(dialog);
        QTRY_VERIFY(!closing);

        const QStringList all = detailOrigins();
        QCOMPARE(all.size(), 5);
        QCOMPARE(all[0], QStringLiteral("METAR : ") + metar);
        QVERIFY2(all[1].startsWith(QStringLiteral("Altitude de LFPN 538 ft, QNH 1005 hPa → altitude-pression 763.96")),
                 qPrintable(all[1]));
        QVERIFY2(all[1].endsWith(QStringLiteral("→ 764 ft")), qPrintable(all[1]));
        QVERIFY2(all[3].contains(QStringLiteral("piste 25R (250°) → vent de face 11 kt")), qPrintable(all[3]));

        // A value the pilot types over is no longer said to come from the METAR; the others still are.
        typeInto(field(*window.screen, InputField::altitude), QStringLiteral("800"));
        typeInto(field(*window.screen, InputField::wind), QStringLiteral("5"));
        const QStringList left = detailOrigins();
        QCOMPARE(left.size(), 3);
        QVERIFY(left[0].startsWith(QStringLiteral("METAR : ")));
        QVERIFY(left[1].startsWith(QStringLiteral("Température 18")));
        QVERIFY(left[2].startsWith(QStringLiteral("Piste 25R, décollage : 1100 m")));
    }

private:
    ConditionsDialog* openWithKeys()
    {
        QTest::keyClick(keyboardTarget(), Qt::Key_M, Qt::ControlModifier);
        return window.shownDialog<ConditionsDialog>(QStringLiteral("conditionsDialog"));
    }

    /// Where the pilot's keys go: the window, given the keyboard as a window manager would.
    QWidget* keyboardTarget() const
    {
        QApplication::setActiveWindow(window.app.get());
        if (!QTest::qWaitForWindowActive(window.app.get()))
            qWarning("the window never got the keyboard");
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused : window.app.get();
    }

    static QLineEdit* metarField(ConditionsDialog* dialog)
    {
        return dialog->findChild<QLineEdit*>(QStringLiteral("metarField"));
    }

    /// The lines of the take-off page of "Détail du calcul" that say where the values came from.
    QStringList detailOrigins()
    {
        QTest::keyClick(keyboardTarget(), Qt::Key_D, Qt::ControlModifier);
        auto* detail = window.shownDialog<CalculationDetailDialog>(QStringLiteral("calculationDetailDialog"));
        if (!detail)
            return {QStringLiteral("no detail")};
        const QStringList lines =
            detail->findChild<DetailText*>(QStringLiteral("takeoffDetail"))->texts(QStringLiteral("detailConditions"));
        const QPointer<CalculationDetailDialog> closing(detail);
        detail->reject();
        if (!QTest::qWaitFor([&] { return !closing; }))
            return {QStringLiteral("the detail stayed open")};
        return lines;
    }

    Screen shown() const
    {
        const auto text = [this](InputField id) { return field(*window.screen, id)->text(); };
        return {text(InputField::altitude),
                text(InputField::temperature),
                text(InputField::mass),
                text(InputField::wind),
                text(InputField::takeoffRunway),
                text(InputField::landingRunway),
                window.screen->state()->runwaySurface()};
    }

    Screen held() const
    {
        const PerformanceCalculatorState* state = window.screen->state();
        return {state->text(InputField::altitude),
                state->text(InputField::temperature),
                state->text(InputField::mass),
                state->text(InputField::wind),
                state->text(InputField::takeoffRunway),
                state->text(InputField::landingRunway),
                state->runwaySurface()};
    }

    WindowFixture window;
};

QTEST_MAIN(ConditionsDialogTest)
#include "test_conditions_dialog.moc"
