// The screen's state without any window: loading, selection, choices and deletion over a real store.

#include <stdexcept>
#include <string>

#include <QSignalSpy>
#include <QtTest>

#include "await_task.h"
#include "checked_model.h"
#include "database.h"
#include "reference_aircraft.h"
#include "state/aircraft_list_model.h"
#include "state/performance_calculator_state.h"
#include "stored_aircraft.h"
#include "temporary_working_directory.h"
#include "test_dialogs_fixture.h"

using namespace avelko;
using namespace avelko::testing;

namespace {

// Reads the selection straight from the store through a fresh StorageService, so a test sees what
// was persisted rather than what a state object holds; no stored selection gives an empty QString.
QString storedSelection() { return awaitTask(StorageService().getSelectedAircraft()).value_or(QString()); }

QString selectedName(const PerformanceCalculatorState& state)
{
    // Gives an empty QString when nothing is selected, so a missing selection can be compared like
    // any name instead of dereferencing a null aircraft.
    return state.selectedAircraft() ? QString::fromStdString(state.selectedAircraft()->name) : QString();
}

/// "fits 120" or "short 20" (metres left or missing); empty when nothing is compared.
QString marginText(const std::optional<RunwayMargin>& margin)
{
    // No margin means no comparison was made; the empty text matches the empty cells in the data
    // tables below.
    if (!margin)
        return QString();
    // For example, a take-off length of 600 m against 480 m gives fits with 120 left, and a
    // landing length of 400 m against 420 m gives short with 20 missing.
    return (margin->fits ? QStringLiteral("fits ") : QStringLiteral("short ")) + QString::number(margin->metres);
}

/// The reference aircraft at 900 kg: 480 m with margin at take-off, 420 m at landing.
void useReferenceAircraft(PerformanceCalculatorState& state)
{
    // The aircraft is set directly, without the store or _loadData, so the runway tests depend
    // only on this definition; the mass is typed afterwards so every figure is for 900 kg.
    state.setSelectedAircraft(Aircraft::fromJson(referenceAircraft("Référence")));
    state.setText(InputField::mass, QStringLiteral("900"));
}

}  // namespace

// Each private slot is one test, and Qt calls init before it and cleanup after it, so every test
// starts from its own store holding Alpha, Bravo and Charlie.
class CalculatorStateTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // A new temporary working directory for each test gives each test its own store, so
        // aircraft and settings written by one test never reach the next.
        directory.emplace();
        // The 472.5 kg mass is shown rounded to 473 wherever Alpha supplies the mass text.
        storeAircraft(QStringLiteral("Alpha"), 472.5);
        storeAircraft(QStringLiteral("Bravo"), 650);
        storeAircraft(QStringLiteral("Charlie"), 800);
    }
    void cleanup()
    {
        // The statement hook is cleared before the directory goes, so a failure injected by one
        // test cannot break the next test's init when it stores its aircraft.
        Database::setStatementHookForTesting({});
        directory.reset();
    }

    void startsWithTheInitialValues()
    {
        PerformanceCalculatorState state;
        // A new state counts as loading until a load finishes; the texts and choices below are the
        // defaults before anything is read.
        QVERIFY(state.isLoading());
        QCOMPARE(state.text(InputField::altitude), QStringLiteral("0"));
        QCOMPARE(state.text(InputField::temperature), QStringLiteral("15"));
        QCOMPARE(state.text(InputField::mass), QString());
        QCOMPARE(state.text(InputField::wind), QStringLiteral("0"));
        QCOMPARE(choiceText(state.runwaySurface()), QStringLiteral("Dur"));
        QCOMPARE(choiceText(state.runwayCondition()), QStringLiteral("Sèche"));
        QCOMPARE(choiceText(state.pilotLevel()), QStringLiteral("Expérimenté"));
        QVERIFY(!state.isLargeText());
        QVERIFY(!state.selectedAircraft());
    }

    // A load applies all it read, or nothing when any read fails; the failure reaches the pilot.
    void loadIsAllOrNothing()
    {
        // The selection is stored before the state exists, so the first load has a stored name to
        // apply.
        awaitTask(StorageService().setSelectedAircraft(QStringLiteral("Bravo")));
        PerformanceCalculatorState state;
        AircraftListModel listed(&state);
        // The list model is checked for consistency while the state under it is loaded and
        // reloaded.
        checkModel(&listed);
        QSignalSpy messages(&state, &PerformanceCalculatorState::message);
        awaitTask(state._loadData());
        QCOMPARE(namesOf(state.aircraftList()), (QStringList{"Alpha", "Bravo", "Charlie"}));
        QCOMPARE(selectedName(state), QStringLiteral("Bravo"));
        // Loading selects Bravo and puts its stored mass, 650, into the mass field.
        QCOMPARE(state.text(InputField::mass), QStringLiteral("650"));

        // The store changes, then the settings can no longer be read: the aircraft list read first
        // is not applied either.
        storeAircraft(QStringLiteral("Delta"), 900);
        // These settings differ from what the state holds, so a load that applied even part of its
        // reads would show Débutant or large text.
        awaitTask(StorageService().setPilotLevel(QStringLiteral("Débutant")));
        awaitTask(StorageService().setIsLargeText(true));
        // The hook throws for any statement that mentions settings, so reads of the aircraft still
        // succeed and only the settings read fails.
        Database::setStatementHookForTesting([](std::string_view sql) {
            if (sql.find("settings") != std::string_view::npos)
                throw std::runtime_error("read refused");
        });
        // The typed 700 must survive the failed load, which shows the mass is not reset when
        // nothing is applied.
        state.setText(InputField::mass, QStringLiteral("700"));
        // loadFinished is emitted exactly once even when the load fails, and isLoading is cleared
        // as well.
        QSignalSpy finished(&state, &PerformanceCalculatorState::loadFinished);
        // The failure is both thrown out of the task and reported to the pilot as one error
        // message.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(state._loadData()));
        QVERIFY(!state.isLoading());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(namesOf(state.aircraftList()), (QStringList{"Alpha", "Bravo", "Charlie"}));
        QCOMPARE(selectedName(state), QStringLiteral("Bravo"));
        QCOMPARE(choiceText(state.pilotLevel()), QStringLiteral("Expérimenté"));
        QVERIFY(!state.isLargeText());
        QCOMPARE(state.text(InputField::mass), QStringLiteral("700"));
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().first().toString(), QStringLiteral("Impossible de lire les données locales."));
        QCOMPARE(messages.first().at(1).value<MessageKind>(), MessageKind::error);
    }

    // A stored name that matches no aircraft falls back to the first one, and the store keeps the name.
    void fallbackSelectionIsNotStored()
    {
        // The lowercase name matches none of the stored aircraft, since names are compared as
        // written.
        awaitTask(StorageService().setSelectedAircraft(QStringLiteral("bravo")));
        PerformanceCalculatorState state;
        awaitTask(state._loadData());
        QCOMPARE(selectedName(state), QStringLiteral("Alpha"));
        // The fallback takes Alpha's mass, 472.5 rounded to 473.
        QCOMPARE(state.text(InputField::mass), QStringLiteral("473"));
        // Falling back does not overwrite the stored name, so it stays "bravo".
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
        // The handler runs on every change but records the store only the first time Charlie
        // appears as selected, which proves the write came before the state changed.
        connect(&state, &PerformanceCalculatorState::changed, &state, [&] {
            if (selectedName(state) == QLatin1String("Charlie") && storedWhenApplied.isEmpty())
                storedWhenApplied = storedSelection();
        });
        awaitTask(state.chooseAircraft(QStringLiteral("Charlie")));
        QCOMPARE(storedWhenApplied, QStringLiteral("Charlie"));
        // A successful choice replaces the typed 999 with Charlie's mass, 800.
        QCOMPARE(state.text(InputField::mass), QStringLiteral("800"));

        awaitTask(state.choosePilotLevel(PilotLevel::beginner));
        QCOMPARE(choiceText(state.pilotLevel()), QStringLiteral("Débutant"));
        QCOMPARE(awaitTask(StorageService().getPilotLevel()), QStringLiteral("Débutant"));

        // Every INSERT now throws, so writes to the store fail while reads keep working.
        Database::setStatementHookForTesting([](std::string_view sql) {
            if (sql.find("INSERT") != std::string_view::npos)
                throw std::runtime_error("write refused");
        });
        // The mass is typed again so the test can check that a refused choice leaves it alone.
        state.setText(InputField::mass, QStringLiteral("999"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(state.chooseAircraft(QStringLiteral("Alpha"))));
        // A refused pilot level throws too, and the level stays Débutant.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, awaitTask(state.choosePilotLevel(PilotLevel::experienced)));
        QCOMPARE(selectedName(state), QStringLiteral("Charlie"));
        QCOMPARE(state.text(InputField::mass), QStringLiteral("999"));
        QCOMPARE(choiceText(state.pilotLevel()), QStringLiteral("Débutant"));
    }

    // Deleting the aircraft in use reloads: the next one takes its place, then none is left.
    void deletingMovesToTheNextAircraft()
    {
        // Alpha is the stored selection, so deleting it deletes the aircraft in use.
        awaitTask(StorageService().setSelectedAircraft(QStringLiteral("Alpha")));
        PerformanceCalculatorState state;
        AircraftListModel listed(&state);
        checkModel(&listed);
        awaitTask(state._loadData());
        QSignalSpy listChanges(&state, &PerformanceCalculatorState::aircraftListChanged);
        awaitTask(state.deleteAircraft(QStringLiteral("Alpha")));
        // Deleting reloads the list, and the list change is signalled once.
        QCOMPARE(listChanges.size(), 1);
        QCOMPARE(namesOf(state.aircraftList()), (QStringList{"Bravo", "Charlie"}));
        QCOMPARE(selectedName(state), QStringLiteral("Bravo"));
        // Bravo, next in the list, becomes the selection and brings its mass, 650.
        QCOMPARE(state.text(InputField::mass), QStringLiteral("650"));

        awaitTask(state.deleteAircraft(QStringLiteral("Bravo")));
        awaitTask(state.deleteAircraft(QStringLiteral("Charlie")));
        QVERIFY(state.aircraftList().empty());
        QVERIFY(!state.selectedAircraft());
        // With no aircraft left there is no mass to apply, so the field keeps Charlie's 800 from
        // the previous reload.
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
        state.setRunwaySurface(RunwaySurface::grass);
        state.setRunwayCondition(RunwayCondition::wet);

        QSignalSpy texts(&state, &PerformanceCalculatorState::textChanged);
        // The reload is started but not awaited yet, so the state can be checked while it is still
        // loading.
        auto reloading = state._loadData();
        QVERIFY(state.isLoading());
        awaitTask(std::move(reloading));
        QVERIFY(!state.isLoading());
        QCOMPARE(state.text(InputField::altitude), QStringLiteral("2500"));
        QCOMPARE(state.text(InputField::temperature), QStringLiteral("-5"));
        QCOMPARE(state.text(InputField::wind), QStringLiteral("12"));
        // The typed 480 is replaced by the selected aircraft's mass, Alpha's 473.
        QCOMPARE(state.text(InputField::mass), QStringLiteral("473"));
        QCOMPARE(choiceText(state.runwaySurface()), QStringLiteral("Herbe"));
        QCOMPARE(choiceText(state.runwayCondition()), QStringLiteral("Mouillée"));
        // Only the mass text changes, so textChanged is emitted once and only for the mass; the
        // kept fields emit nothing.
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts.first().at(0).value<InputField>(), InputField::mass);
    }

    // Each length is compared with its own section's distance with margin, never the other's.
    void eachRunwayLengthIsComparedWithItsOwnSection_data()
    {
        QTest::addColumn<QStringList>("lengths");  // take-off, landing
        // Expected margin texts in the format of marginText, take-off first then landing; the
        // reference aircraft needs 480 m to take off and 420 m to land.
        QTest::addColumn<QStringList>("margins");  // what each leaves; empty: not compared
        QTest::newRow("none") << QStringList{"", ""} << QStringList{"", ""};
        // 479 m against 480 m leaves 1 m missing.
        QTest::newRow("take-off only") << QStringList{"479", ""} << QStringList{"short 1", ""};
        // 420 m against 420 m fits with 0 left, so an equal length counts as fitting.
        QTest::newRow("landing only") << QStringList{"", "420"} << QStringList{"", "fits 0"};
        QTest::newRow("take-off fits, landing does not")
            << QStringList{"600", "400"} << QStringList{"fits 120", "short 20"};
        QTest::newRow("landing fits, take-off does not")
            << QStringList{"450", "450"} << QStringList{"short 30", "fits 30"};
        // Texts that are not numbers give no comparison and no limits.
        QTest::newRow("not a number") << QStringList{"-", " "} << QStringList{"", ""};
    }

    void eachRunwayLengthIsComparedWithItsOwnSection()
    {
        QFETCH(QStringList, lengths);
        QFETCH(QStringList, margins);
        PerformanceCalculatorState state;
        useReferenceAircraft(state);
        QSignalSpy results(&state, &PerformanceCalculatorState::resultChanged);
        // Counters taken before the lengths are typed, so the differences below count only what
        // the two lengths caused.
        const unsigned long long runs = correctionChainRuns();
        const LimitSearchRuns searches = runwayLimitsRuns();
        state.setText(InputField::takeoffRunway, lengths[0]);
        state.setText(InputField::landingRunway, lengths[1]);
        // Only compared, and their limits found once per length: the figures are not computed again.
        const int numbers = int(state.result().runwayLengths.takeoff.has_value())
                            + int(state.result().runwayLengths.landing.has_value());
        // One limit search is made for each length that was read as a number, none for empty or
        // non-numeric text.
        QCOMPARE(runwayLimitsRuns().searches - searches.searches, (unsigned long long)numbers);
        // Every correction-chain run after the lengths were typed came from the limit searches, so
        // the figures themselves were not computed again.
        QCOMPARE(correctionChainRuns() - runs, runwayLimitsRuns().chains - searches.chains);
        QCOMPARE(state.result().limits.has_value(), numbers > 0);
        // resultChanged is emitted once for each length field given non-empty text, even text that
        // is not a number, as in the last row.
        QCOMPARE(results.size(), int(!lengths[0].isEmpty()) + int(!lengths[1].isEmpty()));
        QCOMPARE(marginText(state.result().takeoffRunway), margins[0]);
        QCOMPARE(marginText(state.result().landingRunway), margins[1]);
    }

    // The limits are those of the case held, found once per change of the case or of a length,
    // and only while a length is entered and the figures can be shown.
    void limitsFollowTheCaseAndTheLengths()
    {
        PerformanceCalculatorState state;
        useReferenceAircraft(state);
        // Counts the limit searches caused by one change.
        const auto searchesOf = [&](auto change) {
            const unsigned long long before = runwayLimitsRuns().searches;
            change();
            return runwayLimitsRuns().searches - before;
        };
        // Recomputes the limits from the aircraft, inputs and lengths held in the result and
        // checks they equal the held limits.
        const auto heldAreFresh = [&] {
            const CalculationResult& held = state.result();
            QVERIFY(held.limits);
            const RunwayLimits fresh = runwayLimits(*held.aircraft, held.inputs, held.runwayLengths);
            QCOMPARE(held.limits->takeoff, fresh.takeoff);
            QCOMPARE(held.limits->landing, fresh.landing);
            QVERIFY(held.limits->temperatures == fresh.temperatures);
        };
        // No length is entered, so a new temperature causes no search and no limits.
        QCOMPARE(searchesOf([&] { state.setText(InputField::temperature, QStringLiteral("20")); }), 0ull);
        QVERIFY(!state.result().limits);

        QCOMPARE(searchesOf([&] { state.setText(InputField::takeoffRunway, QStringLiteral("500")); }), 1ull);
        heldAreFresh();
        // With only a take-off length, the take-off has a limit and the landing cannot be
        // computed.
        QCOMPARE(state.result().limits->takeoff.temperature.kind, LimitKind::limit);
        QCOMPARE(state.result().limits->landing.temperature.kind, LimitKind::notComputable);
        QCOMPARE(searchesOf([&] { state.setText(InputField::landingRunway, QStringLiteral("400")); }), 1ull);
        heldAreFresh();
        // A change to the mass, condition or pilot level changes the case, so each causes exactly
        // one new search.
        QCOMPARE(searchesOf([&] { state.setText(InputField::mass, QStringLiteral("850")); }), 1ull);
        heldAreFresh();
        QCOMPARE(searchesOf([&] { state.setRunwayCondition(RunwayCondition::wet); }), 1ull);
        heldAreFresh();
        QCOMPARE(searchesOf([&] { state.setPilotLevel(PilotLevel::beginner); }), 1ull);
        heldAreFresh();
        // No figures, nothing to search; back with them, searched again.
        QCOMPARE(searchesOf([&] { state.setText(InputField::wind, QString()); }), 0ull);
        QVERIFY(!state.result().limits);
        QCOMPARE(searchesOf([&] { state.setText(InputField::wind, QStringLiteral("5")); }), 1ull);
        heldAreFresh();
        // With both lengths cleared, the limits are dropped even though the figures can be shown.
        state.setText(InputField::takeoffRunway, QString());
        state.setText(InputField::landingRunway, QString());
        QVERIFY(!state.result().limits);
    }

    // A new figure is compared again with the lengths held, each with its own section.
    void runwayLengthsFollowTheFigures()
    {
        PerformanceCalculatorState state;
        useReferenceAircraft(state);
        state.setText(InputField::takeoffRunway, QStringLiteral("470"));
        state.setText(InputField::landingRunway, QStringLiteral("400"));
        // 470 m is 10 m short of 480 m, and 400 m is 20 m short of 420 m.
        QCOMPARE(marginText(state.result().takeoffRunway), QStringLiteral("short 10"));
        QCOMPARE(marginText(state.result().landingRunway), QStringLiteral("short 20"));
        state.setText(InputField::mass, QStringLiteral("800"));  // 456 m* and 396 m*
        // At 800 kg, 470 m against 456 m leaves 14 m, and 400 m against 396 m leaves 4 m.
        QCOMPARE(marginText(state.result().takeoffRunway), QStringLiteral("fits 14"));
        QCOMPARE(marginText(state.result().landingRunway), QStringLiteral("fits 4"));
        state.setText(InputField::mass, QString());  // no figures: nothing to compare
        QVERIFY(!state.result().takeoffRunway && !state.result().landingRunway);
        // The typed length stays while there is nothing to compare it with.
        QCOMPARE(state.text(InputField::takeoffRunway), QStringLiteral("470"));
        state.setText(InputField::mass, QStringLiteral("800"));
        // Once the figures are back, the held length is compared again with no new typing.
        QCOMPARE(marginText(state.result().takeoffRunway), QStringLiteral("fits 14"));
    }

    // A stored download is in the list by the time the pilot hears of it; a reload that fails
    // after the download is said by the load, then by the download.
    void aDownloadReloadsThenTellsThePilot_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("reloadRefused");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<MessageKind>>("kinds");
        // The names listed when the last message is received, which shows whether the reload came
        // before it.
        QTest::addColumn<QStringList>("listed");  // when the last message is sent

        const QStringList before{QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")};
        QTest::newRow("stored") << 200 << false << QStringList{QStringLiteral("Avion Delta ajouté !")}
                                << QList<MessageKind>{MessageKind::information}
                                << before + QStringList{QStringLiteral("Delta")};
        // A 404 answer is reported as an error, and the list is unchanged.
        QTest::newRow("refused") << 404 << false
                                 << QStringList{QStringLiteral("Erreur : Exception: Erreur de téléchargement (404)")}
                                 << QList<MessageKind>{MessageKind::error} << before;
        // The download is stored, but the reload fails: the load reports its own error, then the
        // download reports the exception's text, and the list stays as it was.
        QTest::newRow("stored, reload refused")
            << 200 << true
            << QStringList{QStringLiteral("Impossible de lire les données locales."),
                           QStringLiteral("Erreur : read refused")}
            << QList<MessageKind>{MessageKind::error, MessageKind::error} << before;
    }

    void aDownloadReloadsThenTellsThePilot()
    {
        QFETCH(int, status);
        QFETCH(bool, reloadRefused);
        QFETCH(QStringList, messages);
        QFETCH(QList<MessageKind>, kinds);
        QFETCH(QStringList, listed);
        LoopbackHttpServer server;
        // The local server answers for the file delta.json with the given status and a definition
        // of Delta at 900 kg.
        server.setResponse(
            filesPath + QStringLiteral("delta.json"),
            LoopbackHttpServer::makeResponse(status, "application/json", definition(QStringLiteral("Delta"), 900)));
        PerformanceCalculatorState state;
        AircraftListModel rows(&state);
        checkModel(&rows);
        awaitTask(state._loadData());
        // The catalogue addresses point at the local server, so downloads never leave the machine.
        state.setCatalogueAddresses({server.url(listingPath), server.url(filesPath)});
        QStringList told;
        QList<MessageKind> toldKinds;
        QStringList listedWhenTold;
        // Records each message, its kind and the names listed when it arrives.
        connect(&state, &PerformanceCalculatorState::message, &state, [&](const QString& text, MessageKind kind) {
            told << text;
            toldKinds << kind;
            listedWhenTold = namesOf(state.aircraftList());
        });
        if (reloadRefused) {
            // Only the read of the aircraft table fails, so the download can still be stored while
            // the reload that follows is refused.
            Database::setStatementHookForTesting([](std::string_view sql) {
                if (sql.find("SELECT * FROM aircrafts") != std::string_view::npos)
                    throw std::runtime_error("read refused");
            });
        }

        awaitTask(state.downloadAircraft(QStringLiteral("delta.json")));
        // That it is under way first, then the outcome.
        QCOMPARE(told, QStringList{QStringLiteral("Téléchargement de DELTA en cours…")} + messages);
        QCOMPARE(toldKinds, QList<MessageKind>{MessageKind::underWay} + kinds);
        QCOMPARE(listedWhenTold, listed);
        // The hook is cleared first because storedNames reads the aircraft from the store.
        Database::setStatementHookForTesting({});
        QCOMPARE(storedNames().contains(QStringLiteral("Delta")), status == 200);
    }

    // A definition downloaded again under its name, its tables corrected: the rows stay as they
    // are, and its mark of anomalies goes.
    void aCorrectedDownloadKeepsTheRowsAndDropsTheMark()
    {
        // Delta is stored with the same table for both sections, which gives it two findings and a
        // mark in the list.
        const Json table = fixtures::pointTable(200, 400, "600");
        storeAircraft(fixtures::DefinitionBuilder("Delta").with("defaultMass", 700).coeffTables(table, table));
        LoopbackHttpServer server;
        // The served definition keeps the name Delta and a mass of 700 but has no coefficient
        // tables like those stored.
        server.setJson(filesPath + QStringLiteral("delta.json"), definition(QStringLiteral("Delta"), 700));
        PerformanceCalculatorState state;
        AircraftListModel listed(&state);
        checkModel(&listed);
        awaitTask(state._loadData());
        // Delta's row is recorded so the test can check that the download does not move it.
        const int delta = listed.rowOf(QStringLiteral("Delta"));
        QCOMPARE(listed.findingCount(delta), std::size_t(2));
        // The decoration role carries the mark while findings exist.
        QVERIFY(!listed.index(delta).data(Qt::DecorationRole).isNull());
        state.setCatalogueAddresses({server.url(listingPath), server.url(filesPath)});
        QSignalSpy resets(&listed, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&listed, &QAbstractItemModel::dataChanged);

        awaitTask(state.downloadAircraft(QStringLiteral("delta.json")));
        // The download updates Delta's row in place: no model reset and a single dataChanged.
        QCOMPARE(resets.size(), 0);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(listed.rowOf(QStringLiteral("Delta")), delta);
        // The corrected definition has no findings, so the count drops to zero and the mark goes.
        QCOMPARE(listed.findingCount(delta), std::size_t(0));
        QVERIFY(listed.index(delta).data(Qt::DecorationRole).isNull());
    }

    // A download whose state goes while the answer is on its way still stores what came, and
    // neither reloads nor tells anyone more than that it was under way.
    void nothingIsShownOnceTheStateIsGone_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("stored");

        QTest::newRow("success") << 200 << true;
        QTest::newRow("failure") << 404 << false;
    }

    void nothingIsShownOnceTheStateIsGone()
    {
        QFETCH(int, status);
        QFETCH(bool, stored);
        LoopbackHttpServer server;
        server.setResponse(
            filesPath + QStringLiteral("delta.json"),
            LoopbackHttpServer::makeResponse(status, "application/json", definition(QStringLiteral("Delta"), 900)));
        // The server holds its answers until released, which keeps the download waiting.
        server.setHolding(true);
        // The state is held by a unique_ptr so it can be destroyed while its download is still in
        // progress.
        auto state = std::make_unique<PerformanceCalculatorState>();
        state->setCatalogueAddresses({server.url(listingPath), server.url(filesPath)});
        QSignalSpy messages(state.get(), &PerformanceCalculatorState::message);
        QSignalSpy loads(state.get(), &PerformanceCalculatorState::loadFinished);

        auto downloading = state->downloadAircraft(QStringLiteral("delta.json"));
        // Waits until the request has reached the server, so the download is really under way when
        // the state goes.
        QTRY_COMPARE(server.requests().size(), 1);
        // The state is destroyed while the answer is held.
        state.reset();
        server.setHolding(false);
        // The task still completes after the state is gone, and the download is stored when the
        // status is 200.
        awaitTask(std::move(downloading));

        // Only the under-way message was sent, before the state went; after that nothing is told
        // and nothing reloads.
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().at(1).value<MessageKind>(), MessageKind::underWay);
        QCOMPARE(loads.size(), 0);
        QCOMPARE(storedNames().contains(QStringLiteral("Delta")), stored);
    }

    // Without a listener a message still reaches the console, never the void.
    void messagesWithoutListenerGoToTheConsole()
    {
        PerformanceCalculatorState state;
        // ignoreMessage makes the test fail unless this exact info message is logged, proving the
        // message reaches the console.
        QTest::ignoreMessage(QtInfoMsg, "Avion X ajouté !");
        state.showMessage(QStringLiteral("Avion X ajouté !"), MessageKind::information);
    }

private:
    // Optional so that init can create a fresh directory and cleanup can remove it for each test.
    std::optional<TemporaryWorkingDirectory> directory;
};

// QTEST_MAIN provides main for this test class; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(CalculatorStateTest)
#include "test_calculator_state.moc"
