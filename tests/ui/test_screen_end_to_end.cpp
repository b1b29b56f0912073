// The whole application from a stored aircraft to the figures on screen: typed fields, chosen
// drop-downs, loaded pilot level and mass, all the way through the computation to the result view.

#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

#include "app/avelko_app.h"
#include "await_task.h"
#include "reference_aircraft.h"
#include "screen/performance_calculator.h"
#include "screen/plane_result_view.h"
#include "screen_driver.h"
#include "storage_service.h"
#include "stored_aircraft.h"
#include "temporary_working_directory.h"

using namespace avelko;
using avelko::testing::awaitTask;
using avelko::testing::TemporaryWorkingDirectory;
using avelko::testing::typeInto;

namespace {

// Loaded at its default mass: 400 m take-off as the screen opens.
Json fixture()
{
    // The fixture has a defaultMass of 900, which the test expects in the mass field once loading
    // ends; rows that type nothing into the mass field compute at this mass.
    Json definition = testing::referenceAircraft("Robin Essai");
    definition["defaultMass"] = 900;
    return definition;
}

// Picks a choice with the keyboard, as a user without a mouse would.
void choose(QComboBox* box, const QString& choice)
{
    // Focus makes the key clicks reach the box, and Home moves to the first entry, so the search
    // starts from the top whatever was chosen before. If the text is absent, the loop stops on the
    // last entry and the later comparison with the screen state fails.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    while (box->currentText() != choice && box->currentIndex() < box->count() - 1)
        QTest::keyClick(box, Qt::Key_Down);
}

// Object names of the six figure boxes, in the order of the figures column: take-off roll,
// take-off with margin, take-off distance, then the same three for landing. For example 480 m* is
// the 400 m take-off distance times 1.2, the 20% of the margin line.
const char* const figureNames[] = {"resultTakeoffRoll",  "resultTakeoffDistanceWithMargin", "resultTakeoffDistance",
                                   "resultLandingRoll",  "resultLandingDistanceWithMargin", "resultLandingDistance"};

}  // namespace

// Data-driven test. Each row stores the fixture in a fresh directory, starts the whole
// application, drives its fields and drop-downs from the keyboard and reads the result view.
class TestScreenEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void figuresFollowTheInputs_data()
    {
        QTest::addColumn<QString>("storedPilot");  // empty: nothing stored
        QTest::addColumn<QStringList>("typed");    // altitude, temperature, mass, wind; null: left alone
        QTest::addColumn<QString>("surface");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QStringList>("figures");  // as the six boxes read; empty: the message instead
        QTest::addColumn<QString>("status");       // warning text, message, or empty for the gap
        // Expected text of the wind factor line. It is empty on the missing-data rows, which
        // return before it is read.
        QTest::addColumn<QString>("windLine");

        const QString dry = QStringLiteral("Sèche");
        const QString wet = QStringLiteral("Mouillée");
        const QString hard = QStringLiteral("Dur");
        const QString grass = QStringLiteral("Herbe");
        const QString calm = QStringLiteral("• Vent TO: x1.00 | LD: x1.00");
        // Four null strings: the loop skips every field, so the loaded values stay.
        const QStringList untouched = {QString(), QString(), QString(), QString()};
        // Figures at the default mass, 0 ft and 15 °C on a dry hard runway; the landing margin
        // follows the same rule, 350 × 1.2 = 420.
        const QStringList reference = {"220 m", "480 m*", "400 m", "150 m", "420 m*", "350 m"};

        QTest::newRow("as loaded: default mass, 0 ft, 15 °C")
            << QString() << untouched << hard << dry << reference << QString() << calm;
        // Typing the loaded values again must not move any figure.
        QTest::newRow("typed back to the same values")
            << QString() << QStringList{"0", "15", "900", "0"} << hard << dry << reference << QString() << calm;
        // The margin is still 20%: 480 × 1.2 = 576.
        QTest::newRow("2000 ft, 11 °C: the upper altitude at ISA")
            << QString() << QStringList{"2000", "11", "900", "0"} << hard << dry
            << QStringList{"260 m", "576 m*", "480 m", "170 m", "468 m*", "390 m"} << QString() << calm;
        // This is the only condition for which the test expects the wet-runway line to be visible.
        QTest::newRow("wet hard runway")
            << QString() << untouched << hard << wet
            << QStringList{"243 m", "528 m*", "441 m", "173 m", "483 m*", "403 m"} << QString() << calm;
        // The warning box must show the interpolation note, and the wind line shows reduced
        // factors for a headwind.
        QTest::newRow("grass, 850 kg, 10 kt headwind")
            << QString() << QStringList{"0", "15", "850", "10"} << grass << dry
            << QStringList{"206 m", "458 m*", "382 m", "131 m", "366 m*", "305 m"}
            << QStringLiteral("Note : Valeurs interpolées.") << QStringLiteral("• Vent TO: x0.85 | LD: x0.78");
        // Only the wind field is typed. With the 1.15 factor on both the take-off and the landing
        // figures, 400 becomes 460 and 350 × 1.15 = 402.5 reads 403 m.
        QTest::newRow("3 kt tailwind")
            << QString() << QStringList{QString(), QString(), QString(), "-3"} << hard << dry
            << QStringList{"253 m", "552 m*", "460 m", "173 m", "483 m*", "403 m"}
            << QStringLiteral("EXTRAPOLATION : résultats calculés et imprécis.")
            << QStringLiteral("• Vent TO: x1.15 | LD: x1.15");
        // The roll and distance figures match the reference, but the margin becomes 40%: 400 × 1.4
        // = 560 and 350 × 1.4 = 490.
        QTest::newRow("stored beginner")
            << QStringLiteral("Débutant") << untouched << hard << dry
            << QStringList{"220 m", "560 m*", "400 m", "150 m", "490 m*", "350 m"} << QString() << calm;
        // An empty figures list means the missing-data message replaces the six boxes.
        QTest::newRow("lone minus in the altitude")
            << QString() << QStringList{"-", QString(), QString(), QString()} << hard << dry << QStringList()
            << QStringLiteral("Données manquantes ou invalides.") << QString();
        // "" is empty but not null, so the loop types it and the mass field is cleared, unlike the
        // null entries that are skipped.
        QTest::newRow("mass emptied")
            << QString() << QStringList{QString(), QString(), "", QString()} << hard << dry << QStringList()
            << QStringLiteral("Données manquantes ou invalides.") << QString();
    }

    void figuresFollowTheInputs()
    {
        QFETCH(QString, storedPilot);
        QFETCH(QStringList, typed);
        QFETCH(QString, surface);
        QFETCH(QString, condition);
        QFETCH(QStringList, figures);
        QFETCH(QString, status);
        QFETCH(QString, windLine);

        // Each row gets its own working directory, so the stored aircraft and the pilot level of
        // one row do not carry over to the next.
        TemporaryWorkingDirectory dir;
        QVERIFY(dir.isValid());
        testing::storeAircraft(fixture());
        // The level is stored and awaited before the application is built, so the application
        // finds it when it loads.
        if (!storedPilot.isEmpty())
            awaitTask(StorageService().setPilotLevel(storedPilot));

        AvelkoApp app;
        app.resize(450, 800);
        app.show();
        // The window must be exposed before the isVisible checks below can hold.
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        PerformanceCalculator* screen = app.calculator();
        // QTRY_VERIFY retries until the state reports that loading has ended, or times out; the
        // fields are only typed into after that.
        QTRY_VERIFY(!screen->state()->isLoading());
        QCOMPARE(app.findChild<QLineEdit*>(QStringLiteral("massField"))->text(), QStringLiteral("900"));

        const char* fields[] = {"altitudeField", "temperatureField", "massField", "windField"};
        for (int i = 0; i < 4; ++i) {
            if (typed[i].isNull())
                continue;
            auto* field = app.findChild<QLineEdit*>(QLatin1String(fields[i]));
            typeInto(field, typed[i]);
            // A field that refused some of the typed characters fails the row here rather than
            // later in the figures.
            QCOMPARE(field->text(), typed[i]);
        }
        choose(app.findChild<QComboBox*>(QStringLiteral("runwaySurfaceBox")), surface);
        choose(app.findChild<QComboBox*>(QStringLiteral("runwayConditionBox")), condition);
        // Checks that the keyboard choices reached the screen state, not only the widgets.
        QCOMPARE(choiceText(screen->state()->runwaySurface()), surface);
        QCOMPARE(choiceText(screen->state()->runwayCondition()), condition);

        auto* view = app.findChild<PlaneResultView*>();
        QVERIFY(view && view->isVisible());
        // Labels and figure boxes alike carry their text as a property.
        auto label = [&](const char* name) { return view->findChild<QWidget*>(QLatin1String(name)); };
        // Each lookup returns a plain QWidget, so the text is read through the generic "text"
        // property.
        auto textOf = [&](const char* name) { return label(name)->property("text").toString(); };
        // Missing-data rows check the message and one hidden figure box, then stop; the wind and
        // margin lines are not read for them.
        if (figures.isEmpty()) {
            QVERIFY(label("missingDataText")->isVisible());
            QCOMPARE(textOf("missingDataText"), status);
            QVERIFY(!label("resultTakeoffRoll")->isVisible());
            return;
        }
        QVERIFY(!label("missingDataText")->isVisible());
        for (int i = 0; i < 6; ++i) {
            QVERIFY(label(figureNames[i])->isVisible());
            QCOMPARE(textOf(figureNames[i]), figures[i]);
        }
        // The warning box is visible exactly when the row gives a status text.
        QCOMPARE(view->findChild<QWidget*>(QStringLiteral("statusWarning"))->isVisible(), !status.isEmpty());
        if (!status.isEmpty())
            QCOMPARE(textOf("statusWarningText"), status);
        QCOMPARE(textOf("windLine"), windLine);
        QCOMPARE(label("wetRunwayLine")->isVisible(), condition == QStringLiteral("Mouillée"));
        // With no stored level the margin line reads the experienced 20%; the only stored level in
        // the rows is Débutant, at 40%.
        QCOMPARE(textOf("marginLine"),
                 storedPilot.isEmpty() ? QStringLiteral("(*) Distance majorée de 20% (Pilote Expérimenté)")
                                       : QStringLiteral("(*) Distance majorée de 40% (Pilote Débutant)"));
    }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestScreenEndToEnd)
#include "test_screen_end_to_end.moc"
