// The screen's state without any window: loading, selection, choices and deletion over a real store.

#include <stdexcept>
#include <string>

#include <QSignalSpy>
#include <QtTest>

#include "await_task.h"
#include "database.h"
#include "state/performance_calculator_state.h"
#include "stored_aircraft.h"
#include "temporary_working_directory.h"
#include "test_dialogs_fixture.h"

using namespace avelko;
using namespace avelko::testing;

namespace {

QString storedSelection() { return awaitTask(StorageService().getSelectedAircraft()).value_or(QString()); }

QString selectedName(const PerformanceCalculatorState& state)
{
    return state.selectedAircraft() ? QString::fromStdString(state.selectedAircraft()->name) : QString();
}

}  // namespace

class CalculatorStateTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        directory.emplace();
        storeAircraft(QStringLiteral("Alpha"), 472.5);
        storeAircraft(QStringLiteral("Bravo"), 650);
        storeAircraft(QStringLiteral("Charlie"), 800);
    }
    void cleanup()
    {
        Database::setStatementHookForTesting({});
        directory.reset();
    }

    void startsWithTheInitialValues()
    {
        PerformanceCalculatorState state;
        QVERIFY(state.isLoading());
        QCOMPARE(state.text(InputField::altitude), QStringLiteral("0"));
        QCOMPARE(state.text(InputField::temperature), QStringLiteral("15"));
        QCOMPARE(state.text(InputField::mass), QString());
        QCOMPARE(state.text(InputField::wind), QStringLiteral("0"));
        QCOMPARE(state.runwaySurface(), QStringLiteral("Dur"));
        QCOMPARE(state.runwayCondition(), QStringLiteral("Sèche"));
        QCOMPARE(state.pilotLevel(), QStringLiteral("Expérimenté"));
        QVERIFY(!state.isLargeText());
        QVERIFY(!state.selectedAircraft());
    }

    // A load applies all it read, or nothing when any read fails; the failure reaches the pilot.
    void loadIsAllOrNothing()
    {
        awaitTask(StorageService().setSelectedAircraft(QStringLiteral("Bravo")));
        PerformanceCalculatorState state;
        QSignalSpy messages(&state, &PerformanceCalculatorState::message);
        awaitTask(state._loadData());
        QCOMPARE(namesOf(state.aircraftList()), (QStringList{"Alpha", "Bravo", "Charlie"}));
        QCOMPARE(selectedName(state), QStringLiteral("Bravo"));
        QCOMPARE(state.text(InputField::mass), QStringLiteral("650"));

        // The store changes, then the settings can no longer be read: the aircraft list read first
        // is not applied either.
        storeAircraft(QStringLiteral("Delta"), 900);
        awaitTask(StorageService().setPilotLevel(QStringLiteral("Débutant")));
        awaitTask(StorageService().setIsLargeText(true));
        Database::setStatementHookForTesting([](std::string_view sql) {
            if (sql.find("settings") != std::string_view::npos)
                throw std::runtime_error("read refused");
        });
        state.setText(InputField::mass, QStringLiteral("700"));
        QSignalSpy finished(&state, &PerformanceCalculatorState::loadFinished);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(state._loadData()));
        QVERIFY(!state.isLoading());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(namesOf(state.aircraftList()), (QStringList{"Alpha", "Bravo", "Charlie"}));
        QCOMPARE(selectedName(state), QStringLiteral("Bravo"));
        QCOMPARE(state.pilotLevel(), QStringLiteral("Expérimenté"));
        QVERIFY(!state.isLargeText());
        QCOMPARE(state.text(InputField::mass), QStringLiteral("700"));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), QStringLiteral("Impossible de lire les données locales."));
    }

    // A stored name that matches no aircraft falls back to the first one, and the store keeps the name.
    void fallbackSelectionIsNotStored()
    {
        awaitTask(StorageService().setSelectedAircraft(QStringLiteral("bravo")));
        PerformanceCalculatorState state;
        awaitTask(state._loadData());
        QCOMPARE(selectedName(state), QStringLiteral("Alpha"));
        QCOMPARE(state.text(InputField::mass), QStringLiteral("473"));
        QCOMPARE(storedSelection(), QStringLiteral("bravo"));
    }

    // The choice is stored before it is applied: once applied it is in the store, and a refused
    // write leaves the state as it was.
    void choosingStoresThenApplies()
    {
        PerformanceCalculatorState state;
        awaitTask(state._loadData());
        state.setText(InputField::mass, QStringLiteral("999"));
        QString storedWhenApplied;
        connect(&state, &PerformanceCalculatorState::changed, &state, [&] {
            if (selectedName(state) == QLatin1String("Charlie") && storedWhenApplied.isEmpty())
                storedWhenApplied = storedSelection();
        });
        awaitTask(state.chooseAircraft(QStringLiteral("Charlie")));
        QCOMPARE(storedWhenApplied, QStringLiteral("Charlie"));
        QCOMPARE(state.text(InputField::mass), QStringLiteral("800"));

        awaitTask(state.choosePilotLevel(QStringLiteral("Débutant")));
        QCOMPARE(state.pilotLevel(), QStringLiteral("Débutant"));
        QCOMPARE(awaitTask(StorageService().getPilotLevel()), QStringLiteral("Débutant"));

        Database::setStatementHookForTesting([](std::string_view sql) {
            if (sql.find("INSERT") != std::string_view::npos)
                throw std::runtime_error("write refused");
        });
        state.setText(InputField::mass, QStringLiteral("999"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(state.chooseAircraft(QStringLiteral("Alpha"))));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 awaitTask(state.choosePilotLevel(QStringLiteral("Expérimenté"))));
        QCOMPARE(selectedName(state), QStringLiteral("Charlie"));
        QCOMPARE(state.text(InputField::mass), QStringLiteral("999"));
        QCOMPARE(state.pilotLevel(), QStringLiteral("Débutant"));
    }

    // Deleting the aircraft in use reloads: the next one takes its place, then none is left.
    void deletingMovesToTheNextAircraft()
    {
        awaitTask(StorageService().setSelectedAircraft(QStringLiteral("Alpha")));
        PerformanceCalculatorState state;
        awaitTask(state._loadData());
        QSignalSpy listChanges(&state, &PerformanceCalculatorState::aircraftListChanged);
        awaitTask(state.deleteAircraft(QStringLiteral("Alpha")));
        QCOMPARE(listChanges.size(), 1);
        QCOMPARE(namesOf(state.aircraftList()), (QStringList{"Bravo", "Charlie"}));
        QCOMPARE(selectedName(state), QStringLiteral("Bravo"));
        QCOMPARE(state.text(InputField::mass), QStringLiteral("650"));

        awaitTask(state.deleteAircraft(QStringLiteral("Bravo")));
        awaitTask(state.deleteAircraft(QStringLiteral("Charlie")));
        QVERIFY(state.aircraftList().empty());
        QVERIFY(!state.selectedAircraft());
        QCOMPARE(state.text(InputField::mass), QStringLiteral("800"));  // left as it was
    }

    // A reload keeps what the pilot typed and chose, except the mass, which is the aircraft's again.
    void reloadKeepsTheTextsButResetsTheMass()
    {
        PerformanceCalculatorState state;
        awaitTask(state._loadData());
        state.setText(InputField::altitude, QStringLiteral("2500"));
        state.setText(InputField::temperature, QStringLiteral("-5"));
        state.setText(InputField::mass, QStringLiteral("480"));
        state.setText(InputField::wind, QStringLiteral("12"));
        state.setRunwaySurface(QStringLiteral("Herbe"));
        state.setRunwayCondition(QStringLiteral("Mouillée"));

        QSignalSpy texts(&state, &PerformanceCalculatorState::textChanged);
        auto reloading = state._loadData();
        QVERIFY(state.isLoading());
        awaitTask(std::move(reloading));
        QVERIFY(!state.isLoading());
        QCOMPARE(state.text(InputField::altitude), QStringLiteral("2500"));
        QCOMPARE(state.text(InputField::temperature), QStringLiteral("-5"));
        QCOMPARE(state.text(InputField::wind), QStringLiteral("12"));
        QCOMPARE(state.text(InputField::mass), QStringLiteral("473"));
        QCOMPARE(state.runwaySurface(), QStringLiteral("Herbe"));
        QCOMPARE(state.runwayCondition(), QStringLiteral("Mouillée"));
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.first().at(0).value<InputField>(), InputField::mass);
    }

    // Without a listener a message still reaches the console, never the void.
    void messagesWithoutListenerGoToTheConsole()
    {
        PerformanceCalculatorState state;
        QTest::ignoreMessage(QtInfoMsg, "Avion X ajouté !");
        state.showMessage(QStringLiteral("Avion X ajouté !"));
    }

private:
    std::optional<TemporaryWorkingDirectory> directory;
};

QTEST_MAIN(CalculatorStateTest)
#include "test_calculator_state.moc"
