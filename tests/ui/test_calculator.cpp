// The calculator screen: loading from the store, title, atmosphere line, large text, result area.

#include <memory>

#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <SQLiteCpp/Database.h>

#include "app/avelko_app.h"
#include "await_task.h"
#include "catalogue_client.h"
#include "catalogue_rows.h"
#include "definition_builder.h"
#include "loopback_http_server.h"
#include "screen/performance_calculator.h"
#include "screen/plane_result_view.h"
#include "screen/title_bar.h"
#include "screen_driver.h"
#include "storage_service.h"
#include "stored_aircraft.h"
#include "temporary_working_directory.h"
#include "widgets/message_bar.h"
#include "widgets/outlined_field.h"
#include "widgets/theme.h"

using namespace avelko;
using avelko::testing::awaitTask;
using avelko::testing::catalogueRows;
using avelko::testing::field;
using avelko::testing::startScreen;
using avelko::testing::storeAircraft;
using avelko::testing::TemporaryWorkingDirectory;

namespace {

// One small nested table serves as both coefficient tables, so every stored test aircraft carries
// tables the screen can compute with; only the aircraft's name and default mass change between
// cases.
const Json smallTable = Json::parse(R"({"0": {"0": {"400": {"roll": 100, "distance": 200},
                                                     "600": {"roll": 150, "distance": 300}}}})");

// Builds a "coeff" definition whose default mass the screen copies into the mass field. The
// fallback of 500 is the "500" expected for Bravo, and 472.5 shows as "473" because the display
// rounds an exact half up.
Json aircraftJson(const std::string& name, double defaultMass = 500.0)
{
    return fixtures::DefinitionBuilder(name)
        .type("coeff")
        .with("defaultMass", defaultMass)
        .coeffTables(smallTable, smallTable);
}

// The label must exist under this object name, because the findChild result is dereferenced
// without a check.
QString titleOf(const PerformanceCalculator& screen)
{
    return screen.findChild<QLabel*>(QStringLiteral("titleText"))->text();
}

// Reads the text of the atmosphere label; the same unchecked lookup applies as in titleOf.
QString atmosphereOf(const PerformanceCalculator& screen)
{
    return screen.findChild<QLabel*>(QStringLiteral("atmosphereLine"))->text();
}

}  // namespace

// Each private slot is a QtTest case, and each xxx_data slot feeds rows to the slot of the same
// name through QFETCH. Every case opens its own TemporaryWorkingDirectory before touching storage,
// and the empty-store case relies on starting with nothing stored.
class TestCalculator : public QObject {
    Q_OBJECT

private slots:
    void firstStartOnEmptyStore()
    {
        // Declared before the screen, so it is destroyed after it, since locals are destroyed in
        // reverse order.
        TemporaryWorkingDirectory dir;
        PerformanceCalculator screen;
        screen.show();
        // Waiting for exposure makes the isVisible checks reflect a shown window, while the first
        // load has not yet been applied.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        // Until the first load is applied, only the spinner shows.
        QVERIFY(screen.state()->isLoading());
        QVERIFY(screen.findChild<QWidget*>(QStringLiteral("loadingIndicator"))->isVisible());
        QVERIFY(!screen.findChild<QWidget*>(QStringLiteral("titleBar"))->isVisible());
        QVERIFY(!screen.findChild<QWidget*>(QStringLiteral("altitudeField"))->isVisible());

        // QTRY_VERIFY keeps processing events until the condition holds or its timeout passes,
        // which lets the asynchronous load finish.
        QTRY_VERIFY(!screen.state()->isLoading());
        QVERIFY(!screen.findChild<QWidget*>(QStringLiteral("loadingIndicator"))->isVisible());
        QCOMPARE(titleOf(screen), QStringLiteral("Calcul des Performances"));
        // With no aircraft, these are the defaults: altitude 0, temperature 15 and wind 0. Mass
        // stays empty because no aircraft supplies a default mass.
        QCOMPARE(field(screen, InputField::altitude)->text(), QStringLiteral("0"));
        QCOMPARE(field(screen, InputField::temperature)->text(), QStringLiteral("15"));
        QCOMPARE(field(screen, InputField::mass)->text(), QString());
        QCOMPARE(field(screen, InputField::wind)->text(), QStringLiteral("0"));
        QCOMPARE(screen.findChild<QComboBox*>(QStringLiteral("runwaySurfaceBox"))->currentText(),
                 QStringLiteral("Dur"));
        QCOMPARE(screen.findChild<QComboBox*>(QStringLiteral("runwayConditionBox"))->currentText(),
                 QStringLiteral("Sèche"));
        // At altitude 0 and 15 °C the deviation is exactly zero, and it prints with a plus sign.
        QCOMPARE(atmosphereOf(screen), QStringLiteral("Atmosphère : ISA +0.0°C"));
        auto* noAircraft = screen.findChild<QLabel*>(QStringLiteral("noAircraftText"));
        QVERIFY(noAircraft->isVisible());
        QCOMPARE(noAircraft->text(), QStringLiteral("Aucun avion sélectionné. Allez dans les paramètres."));
        QVERIFY(!screen.findChild<PlaneResultView*>()->isVisible());
        // With nothing stored, the pilot level is "Expérimenté", and large text is off.
        QCOMPARE(choiceText(screen.state()->pilotLevel()), QStringLiteral("Expérimenté"));
        QVERIFY(!screen.state()->isLargeText());
        // The mass field stays editable even when no aircraft is selected.
        QVERIFY(field(screen, InputField::mass)->isEnabled());
    }

    // Rows check that a stored selection wins only on an exact match, with the same case and no
    // extra spaces. Any other stored name falls back to Alpha, the first aircraft in the list.
    void selectionOnLoad_data()
    {
        QTest::addColumn<QString>("storedSelection");  // empty: none stored
        QTest::addColumn<QString>("expectedName");
        QTest::addColumn<QString>("expectedMass");

        // Nothing is stored, so the first aircraft is chosen, and its 472.5 kg default shows as
        // 473.
        QTest::newRow("nothing stored: the first") << QString() << "Alpha" << "473";
        QTest::newRow("stored: that one") << "Bravo" << "Bravo" << "500";
        QTest::newRow("stored but gone: the first") << "Zulu" << "Alpha" << "473";
        // "bravo" differs from "Bravo" only in case, yet it still falls back to Alpha.
        QTest::newRow("names compare exactly") << "bravo" << "Alpha" << "473";
        QTest::newRow("spaces count") << "Bravo " << "Alpha" << "473";
    }

    void selectionOnLoad()
    {
        QFETCH(QString, storedSelection);
        QFETCH(QString, expectedName);
        QFETCH(QString, expectedMass);
        TemporaryWorkingDirectory dir;
        storeAircraft(aircraftJson("Alpha", 472.5));  // an exact half goes up
        storeAircraft(aircraftJson("Bravo"));
        // An empty row skips the write, so that case runs with no selection stored at all.
        if (!storedSelection.isEmpty())
            awaitTask(StorageService().setSelectedAircraft(storedSelection));
        // A non-default pilot level is stored so the test can see it loaded into the state and
        // copied into the result inputs.
        awaitTask(StorageService().setPilotLevel(QStringLiteral("Débutant")));

        // The checks below read the state immediately, so startScreen is expected to hand back a
        // screen whose load has already been applied.
        auto screen = startScreen();
        QCOMPARE(screen->state()->aircraftList().size(), size_t(2));
        QVERIFY(screen->state()->selectedAircraft());
        QCOMPARE(QString::fromStdString(screen->state()->selectedAircraft()->name), expectedName);
        QCOMPARE(titleOf(*screen), QStringLiteral("Avelko : ") + expectedName);
        QCOMPARE(field(*screen, InputField::mass)->text(), expectedMass);
        QCOMPARE(choiceText(screen->state()->pilotLevel()), QStringLiteral("Débutant"));
        QVERIFY(!screen->findChild<QLabel*>(QStringLiteral("noAircraftText"))->isVisible());
        auto* results = screen->findChild<PlaneResultView*>();
        QVERIFY(results->isVisible());
        // The drawn result names the chosen aircraft and carries the stored pilot level as one of
        // its inputs.
        const CalculationResult& drawn = screen->state()->result();
        QCOMPARE(QString::fromStdString(drawn.aircraft->name), expectedName);
        QCOMPARE(choiceText(drawn.inputs.pilotLevel), QStringLiteral("Débutant"));

        // A fallback choice is not written back.
        const std::optional<QString> stillStored = awaitTask(StorageService().getSelectedAircraft());
        // value_or maps "nothing stored" to an empty string, so the first row compares empty with
        // empty. The fallback rows prove the unmatched name is still stored.
        QCOMPARE(stillStored.value_or(QString()), storedSelection);
    }

    // Field edits must reach the state values and the result without replacing the result widget.
    void resultInputsFollowTheFields()
    {
        TemporaryWorkingDirectory dir;
        storeAircraft(aircraftJson("Alpha"));
        auto screen = startScreen();
        auto* results = screen->findChild<PlaneResultView*>();
        // The pointer is kept so the test can later prove the same view was updated, not rebuilt.
        PlaneResultView* const sameView = results;

        field(*screen, InputField::altitude)->setText(QStringLiteral("1200"));
        // A lone minus sign parses as no value at all, not as zero.
        field(*screen, InputField::temperature)->setText(QStringLiteral("-"));
        // Leading zeros are accepted: "007" reads as 7.
        field(*screen, InputField::mass)->setText(QStringLiteral("007"));
        // Surrounding spaces are ignored: " 12 " reads as 12.
        field(*screen, InputField::wind)->setText(QStringLiteral(" 12 "));
        const PerformanceCalculatorState& state = *screen->state();
        QCOMPARE(state.value(InputField::altitude), std::optional<double>(1200));
        QCOMPARE(state.value(InputField::temperature), std::optional<double>());
        QCOMPARE(state.value(InputField::mass), std::optional<double>(7));
        QCOMPARE(state.value(InputField::wind), std::optional<double>(12));
        QCOMPARE(choiceText(state.runwaySurface()), QStringLiteral("Dur"));
        QCOMPARE(choiceText(state.runwayCondition()), QStringLiteral("Sèche"));
        // The result refers to the same aircraft as the selection.
        QCOMPARE(state.result().aircraft, state.selectedAircraft());
        // One result view, updated in place.
        QCOMPARE(screen->findChildren<PlaneResultView*>().size(), qsizetype(1));
        QCOMPARE(screen->findChild<PlaneResultView*>(), sameView);
    }

    // The rows fit a standard temperature of 15 °C minus 2 °C per 1000 ft. At 5000 ft the standard
    // is 5 °C, so 20 °C gives +15.0. At 8000 ft the standard is −1 °C, so −10 °C gives −9.0.
    void atmosphereLine_data()
    {
        QTest::addColumn<QString>("altitude");
        QTest::addColumn<QString>("temperature");
        QTest::addColumn<QString>("expected");

        QTest::newRow("5000 ft, 20 °C") << "5000" << "20" << "Atmosphère : ISA +15.0°C";
        QTest::newRow("8000 ft, -10 °C") << "8000" << "-10" << "Atmosphère : ISA -9.0°C";
        // At −1 ft the standard is 15.002 °C, so the deviation is −0.002. It rounds to zero but
        // keeps its minus sign.
        QTest::newRow("just below zero") << "-1" << "15" << "Atmosphère : ISA -0.0°C";
        QTest::newRow("zero gets a plus") << "0" << "15" << "Atmosphère : ISA +0.0°C";
        // At 125 ft the standard is 14.75 °C, a deviation of 0.25, which rounds to +0.3. At −125
        // ft the deviation is −0.25, which rounds away from zero to −0.3.
        QTest::newRow("half up") << "125" << "15" << "Atmosphère : ISA +0.3°C";
        QTest::newRow("half away from zero") << "-125" << "15" << "Atmosphère : ISA -0.3°C";
        // At 7500 ft the standard is 0 °C, and "-0" minus 0 is an exact zero, so it gets a plus
        // sign. Only a nonzero value that rounds to zero keeps its minus.
        QTest::newRow("minus zero deviation") << "7500" << "-0" << "Atmosphère : ISA +0.0°C";
        // An empty altitude, or a lone minus in either field, leaves no value, and the line shows
        // "--".
        QTest::newRow("no altitude") << "" << "15" << "Atmosphère : --";
        QTest::newRow("lone minus temperature") << "0" << "-" << "Atmosphère : --";
        QTest::newRow("lone minus altitude") << "-" << "15" << "Atmosphère : --";
    }

    void atmosphereLine()
    {
        QFETCH(QString, altitude);
        QFETCH(QString, temperature);
        QFETCH(QString, expected);
        TemporaryWorkingDirectory dir;
        auto screen = startScreen();
        // The line is compared right after setText with no event processing, so it must update
        // synchronously on each text change.
        field(*screen, InputField::altitude)->setText(altitude);
        field(*screen, InputField::temperature)->setText(temperature);
        QCOMPARE(atmosphereOf(*screen), expected);
    }

    // Large text must scale the body but not the title, survive a storage restart and be saved
    // when switched off.
    void largeTextScalesTheBodyOnlyAndIsRestored()
    {
        TemporaryWorkingDirectory dir;
        storeAircraft(aircraftJson("Alpha"));
        // These values are kept outside the inner block so they outlive the first screen, which is
        // destroyed at the block's end.
        double normalBody = 0;
        double titleSize = 0;
        {
            auto screen = startScreen();
            auto* body = screen->findChild<QWidget*>(QStringLiteral("calculatorBody"));
            auto* title = screen->findChild<QLabel*>(QStringLiteral("titleText"));
            auto* toggle = screen->findChild<IconButton*>(QStringLiteral("largeTextButton"));
            normalBody = body->font().pointSizeF();
            titleSize = title->font().pointSizeF();
            QCOMPARE(toggle->iconName(), QStringLiteral("text-increase"));

            // One click switches large text on. The body, the field frames and the result view
            // take normalBody × largeTextScale, while the title keeps its size and the icon flips.
            QTest::mouseClick(toggle, Qt::LeftButton);
            QVERIFY(screen->state()->isLargeText());
            QCOMPARE(body->font().pointSizeF(), normalBody * largeTextScale);
            QCOMPARE(screen->findChild<QWidget*>(QStringLiteral("altitudeFieldFrame"))->font().pointSizeF(),
                     normalBody * largeTextScale);
            QCOMPARE(title->font().pointSizeF(), titleSize);
            QCOMPARE(toggle->iconName(), QStringLiteral("text-decrease"));
            QCOMPARE(screen->findChild<PlaneResultView*>()->font().pointSizeF(), normalBody * largeTextScale);
            // The save was started; a read issued after it sees it.
            QVERIFY(awaitTask(StorageService().getIsLargeText()));
        }
        // The first screen is already gone. After the restart, the new screen must read the saved
        // flag back from storage.
        dir.restartStorage();
        auto restarted = startScreen();
        QVERIFY(restarted->state()->isLargeText());
        QCOMPARE(restarted->findChild<QWidget*>(QStringLiteral("calculatorBody"))->font().pointSizeF(),
                 normalBody * largeTextScale);
        QCOMPARE(restarted->findChild<IconButton*>(QStringLiteral("largeTextButton"))->iconName(),
                 QStringLiteral("text-decrease"));

        // A second click switches large text off, restores the normal body size and saves false.
        QTest::mouseClick(restarted->findChild<IconButton*>(QStringLiteral("largeTextButton")), Qt::LeftButton);
        QVERIFY(!restarted->state()->isLargeText());
        QCOMPARE(restarted->findChild<QWidget*>(QStringLiteral("calculatorBody"))->font().pointSizeF(),
                 normalBody);
        QVERIFY(!awaitTask(StorageService().getIsLargeText()));
    }

    // A reload picks up newly stored aircraft and keeps the typed fields and runway choices, but
    // it puts the mass back to the aircraft's default.
    void reloadKeepsInputsAndResetsTheMass()
    {
        TemporaryWorkingDirectory dir;
        // A default of 550 differs from the typed 480, so the reset is visible.
        storeAircraft(aircraftJson("Alpha", 550));
        auto screen = startScreen();
        field(*screen, InputField::altitude)->setText(QStringLiteral("2500"));
        field(*screen, InputField::temperature)->setText(QStringLiteral("-5"));
        field(*screen, InputField::wind)->setText(QStringLiteral("12"));
        field(*screen, InputField::mass)->setText(QStringLiteral("480"));
        // Index 1 of each box is what later reads "Herbe" and "Mouillée".
        screen->findChild<QComboBox*>(QStringLiteral("runwaySurfaceBox"))->setCurrentIndex(1);
        screen->findChild<QComboBox*>(QStringLiteral("runwayConditionBox"))->setCurrentIndex(1);
        // Bravo is stored after the screen has loaded, so only the reload can show it.
        storeAircraft(aircraftJson("Bravo"));

        QSignalSpy refreshed(screen.get(), &PerformanceCalculator::refreshed);
        // The loading flag and the spinner are set before the returned task is awaited.
        auto reload = screen->state()->_loadData();
        QVERIFY(screen->state()->isLoading());
        QVERIFY(screen->findChild<QWidget*>(QStringLiteral("loadingIndicator"))->isVisible());
        awaitTask(std::move(reload));
        QVERIFY(!screen->state()->isLoading());
        // The spy only counts signals, and at least two refreshed signals are expected over the
        // reload.
        QVERIFY(refreshed.size() >= 2);

        QCOMPARE(screen->state()->aircraftList().size(), size_t(2));
        QCOMPARE(field(*screen, InputField::altitude)->text(), QStringLiteral("2500"));
        QCOMPARE(field(*screen, InputField::temperature)->text(), QStringLiteral("-5"));
        QCOMPARE(field(*screen, InputField::wind)->text(), QStringLiteral("12"));
        // Alpha is still selected, so the mass returns to its 550 default, replacing the typed
        // 480.
        QCOMPARE(field(*screen, InputField::mass)->text(), QStringLiteral("550"));
        QCOMPARE(choiceText(screen->state()->runwaySurface()), QStringLiteral("Herbe"));
        QCOMPARE(choiceText(screen->state()->runwayCondition()), QStringLiteral("Mouillée"));
        // The kept condition is also the one the new result was computed with.
        QCOMPARE(choiceText(screen->state()->result().inputs.condition), QStringLiteral("Mouillée"));
    }

    // A load that fails must show the error message while leaving the stored rows untouched.
    void failedLoadShowsItsMessageAndKeepsTheStore()
    {
        TemporaryWorkingDirectory dir;
        storeAircraft(aircraftJson("Alpha"));
        {
            SQLite::Database db(dir.databaseFile().toStdString(), SQLite::OPEN_READWRITE);
            // The row's data is cut off mid-object, so reading it as JSON fails.
            db.exec("INSERT INTO aircrafts (id, name, data) VALUES ('Broken', 'Broken', '{\"name\": ')");
        }
        // Storage is restarted after the direct database write, before the app opens it.
        dir.restartStorage();

        // QtTest fails the case if an ignored message never arrives, so this also asserts the
        // warning is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Unhandled error: ")));
        // The full app is used because the message bar belongs to it, not to the screen.
        AvelkoApp app;
        app.resize(450, 800);
        app.show();
        PerformanceCalculator* screen = app.calculator();
        QTRY_VERIFY(!screen->state()->isLoading());
        // One unreadable row leaves the whole list empty: even the valid Alpha is not loaded.
        QVERIFY(screen->state()->aircraftList().empty());
        QVERIFY(!screen->state()->selectedAircraft());
        QVERIFY(field(*screen, InputField::altitude)->isVisible());
        QVERIFY(screen->findChild<QLabel*>(QStringLiteral("noAircraftText"))->isVisible());
        auto* bar = app.findChild<QWidget*>(QStringLiteral("messageBar"));
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->findChild<QLabel*>(QStringLiteral("messageText"))->text(),
                 QStringLiteral("Impossible de lire les données locales."));
        // An error stays on screen for the error duration, not the normal one.
        QCOMPARE(qobject_cast<MessageBar*>(bar)->displayDuration(), MessageBar::errorDisplayMilliseconds);

        SQLite::Database db(dir.databaseFile().toStdString(), SQLite::OPEN_READONLY);
        // Both rows remain after the failure: the good one and the broken one.
        QCOMPARE(db.execAndGet("SELECT count(*) FROM aircrafts").getInt(), 2);
    }

    // A reload that fails must throw to its awaiter and keep the state from the earlier successful
    // load.
    void failedReloadKeepsWhatWasLoaded()
    {
        TemporaryWorkingDirectory dir;
        storeAircraft(aircraftJson("Alpha"));
        auto screen = startScreen();
        field(*screen, InputField::mass)->setText(QStringLiteral("480"));
        {
            SQLite::Database db(dir.databaseFile().toStdString(), SQLite::OPEN_READWRITE);
            // '[]' is valid JSON, but it is an array rather than a definition object.
            db.exec("INSERT INTO aircrafts (id, name, data) VALUES ('Broken', 'Broken', '[]')");
        }
        // The error reaches the caller through awaitTask, yet the loading flag is still cleared
        // afterwards.
        QVERIFY_THROWS_EXCEPTION(std::exception, awaitTask(screen->state()->_loadData()));
        QVERIFY(!screen->state()->isLoading());
        QCOMPARE(screen->state()->aircraftList().size(), size_t(1));
        QCOMPARE(QString::fromStdString(screen->state()->selectedAircraft()->name), QStringLiteral("Alpha"));
        // The typed mass is kept because the failed reload did not apply anything.
        QCOMPARE(field(*screen, InputField::mass)->text(), QStringLiteral("480"));
        QCOMPARE(titleOf(*screen), QStringLiteral("Avelko : Alpha"));
    }

    // Downloading through the screen's state uses the addresses set on it, then selects the new
    // aircraft and reports success.
    void downloadsGoThroughTheScreensClient()
    {
        TemporaryWorkingDirectory dir;
        avelko::testing::LoopbackHttpServer server;
        QVERIFY(server.isListening());
        // The file is served at the files base plus its name, which is the address the download of
        // "zulu.json" must build.
        server.setJson(QStringLiteral("/files/zulu.json"), QByteArray::fromStdString(aircraftJson("Zulu", 590).dump()));

        AvelkoApp app;
        app.resize(450, 800);
        app.show();
        PerformanceCalculator* screen = app.calculator();
        QTRY_VERIFY(!screen->state()->isLoading());
        // The addresses are set only after the initial load finishes. The second address is the
        // base that file names are appended to.
        screen->state()->setCatalogueAddresses(
            {server.url(QStringLiteral("/listing")), server.url(QStringLiteral("/files/"))});

        // The downloaded aircraft becomes the selection, so the title and the 590 kg default
        // follow it.
        awaitTask(screen->state()->downloadAircraft(QStringLiteral("zulu.json")));
        QCOMPARE(screen->state()->aircraftList().size(), size_t(1));
        QCOMPARE(titleOf(*screen), QStringLiteral("Avelko : Zulu"));
        QCOMPARE(field(*screen, InputField::mass)->text(), QStringLiteral("590"));
        QCOMPARE(app.findChild<QLabel*>(QStringLiteral("messageText"))->text(), QStringLiteral("Avion Zulu ajouté !"));
        // A success message uses the normal display duration.
        QCOMPARE(app.findChild<MessageBar*>()->displayDuration(), MessageBar::displayMilliseconds);
    }

    // The empty-state button opens the download dialog, and once an aircraft exists, the results
    // replace both the message and the button.
    void theEmptyScreenOffersTheDownload()
    {
        TemporaryWorkingDirectory dir;
        avelko::testing::LoopbackHttpServer server;
        QVERIFY(server.isListening());
        // Only the listing is served, since the dialog is closed before anything is downloaded.
        server.setJson(QStringLiteral("/listing"), R"([{"type":"file","name":"zulu.json"}])");
        AvelkoApp app;
        app.resize(450, 800);
        app.show();
        PerformanceCalculator* screen = app.calculator();
        QTRY_VERIFY(!screen->state()->isLoading());
        screen->state()->setCatalogueAddresses(
            {server.url(QStringLiteral("/listing")), server.url(QStringLiteral("/files/"))});

        auto* button = screen->findChild<QPushButton*>(QStringLiteral("downloadFromEmptyButton"));
        QVERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QDialog* dialog = nullptr;
        // The assignment runs again on every poll, so dialog is set as soon as the dialog exists.
        QTRY_VERIFY((dialog = screen->findChild<QDialog*>(QStringLiteral("downloadDialog"))) && dialog->isVisible());
        // This waits for the listing fetch to fill the dialog's rows.
        QTRY_VERIFY(!catalogueRows(dialog).isEmpty());
        dialog->reject();

        // Once an aircraft is there, the results take the place of the message and its button.
        storeAircraft(aircraftJson("Alpha"));
        // The button pointer from before the reload is reused, so the button must be hidden rather
        // than deleted.
        awaitTask(screen->state()->_loadData());
        QVERIFY(!button->isVisible());
        QVERIFY(!screen->findChild<QLabel*>(QStringLiteral("noAircraftText"))->isVisible());
    }

    // An empty runway hides the runway and limit lines. "1" and "2000" test a too-short runway and
    // a long-enough one.
    void nothingIsCutAtTheMinimumSize_data()
    {
        QTest::addColumn<bool>("largeText");
        QTest::addColumn<QString>("runway");
        QTest::newRow("normal text") << false << QString();
        QTest::newRow("large text") << true << QString();
        QTest::newRow("large text, runway far too short") << true << QStringLiteral("1");
        QTest::newRow("large text, runway long enough") << true << QStringLiteral("2000");
    }

    void nothingIsCutAtTheMinimumSize()
    {
        QFETCH(bool, largeText);
        QFETCH(QString, runway);
        TemporaryWorkingDirectory dir;
        storeAircraft(aircraftJson("Alpha"));
        awaitTask(StorageService().setIsLargeText(largeText));
        AvelkoApp app;
        // 350×600 is the smallest size tested. The later width check proves the app was not
        // widened beyond it.
        app.resize(350, 600);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        PerformanceCalculator* screen = app.calculator();
        QTRY_VERIFY(!screen->state()->isLoading());
        QCOMPARE(screen->state()->isLargeText(), largeText);
        QCOMPARE(app.width(), 350);
        field(*screen, InputField::takeoffRunway)->setText(runway);
        field(*screen, InputField::landingRunway)->setText(runway);
        // Pending layout work is processed so the widgets are measured at their final sizes.
        QCoreApplication::processEvents();

        // Each field is wide enough for the label set into its border.
        for (auto* field : screen->findChildren<OutlinedField*>())
            QVERIFY2(field->width() >= field->minimumSizeHint().width(), qPrintable(field->objectName()));
        // And no label of the inputs is squeezed below its text.
        for (auto* label : screen->findChild<QWidget*>(QStringLiteral("inputPanel"))->findChildren<QLabel*>()) {
            // Word-wrapping labels are skipped, since they may be narrower than their one-line
            // size hint.
            if (label->isVisible() && !label->wordWrap())
                QVERIFY2(label->width() >= label->minimumSizeHint().width(), qPrintable(label->objectName()));
        }
        // The runway lines have room for their longest text, and the figures stay in the view.
        auto* view = screen->findChild<PlaneResultView*>();
        // So do the limits under them, wrapped whole between their parts.
        for (const char* name : {"takeoffRunwayLine", "landingRunwayLine", "takeoffLimitLine", "landingLimitLine"}) {
            auto* line = view->findChild<QWidget*>(QLatin1String(name));
            // The runway and limit lines appear only when a runway length is entered.
            QCOMPARE(line->isVisible(), !runway.isEmpty());
            if (runway.isEmpty())
                continue;
            QVERIFY2(line->width() >= line->minimumSizeHint().width(), name);
            // A height at least heightForWidth means every wrapped line of the text fits.
            QVERIFY2(line->height() >= line->heightForWidth(line->width()), name);
            // The line's right edge, mapped into the view, must not pass the viewport width.
            QVERIFY(line->mapTo(view, QPoint(line->width(), 0)).x() <= view->viewport()->width());
            // A line breaks only at a plain space: each piece between two has room of its own.
            for (const QString& piece : line->property("text").toString().split(QLatin1Char(' ')))
                QVERIFY2(line->fontMetrics().horizontalAdvance(piece) <= line->contentsRect().width(), qPrintable(piece));
        }
    }

    // With both runway lines, a wet runway and an aircraft that adds its own line, every note can
    // still be read whole, at once or by scrolling the results.
    void everyNoteCanBeRead_data()
    {
        // The minimum and default sizes are each tested with and without large text.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("largeText");
        QTest::newRow("minimum size") << QSize(350, 600) << false;
        QTest::newRow("minimum size, large text") << QSize(350, 600) << true;
        QTest::newRow("default size") << QSize(450, 800) << false;
        QTest::newRow("default size, large text") << QSize(450, 800) << true;
    }

    void everyNoteCanBeRead()
    {
        QFETCH(QSize, size);
        QFETCH(bool, largeText);
        TemporaryWorkingDirectory dir;
        storeAircraft(aircraftJson("WT9 ULM"));
        awaitTask(StorageService().setIsLargeText(largeText));
        AvelkoApp app;
        app.resize(size);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        PerformanceCalculator* screen = app.calculator();
        QTRY_VERIFY(!screen->state()->isLoading());
        QCOMPARE(app.size(), size);
        // The wet condition, a 600 runway and a too-short landing runway of 1 make all nine listed
        // lines visible.
        screen->state()->setRunwayCondition(RunwayCondition::wet);
        field(*screen, InputField::takeoffRunway)->setText(QStringLiteral("600"));
        field(*screen, InputField::landingRunway)->setText(QStringLiteral("1"));
        QCoreApplication::processEvents();

        auto* view = screen->findChild<PlaneResultView*>();
        QStringList lines;
        for (const char* name : {"takeoffRunwayLine", "takeoffLimitLine", "landingRunwayLine", "landingLimitLine",
                                 "notesTitle", "marginLine", "windLine", "wetRunwayLine", "flapsLine"}) {
            auto* line = view->findChild<QWidget*>(QLatin1String(name));
            QVERIFY2(line->isVisible(), name);
            lines << QLatin1String(name);
            // Drawn at its full height: a wrapped text has all its lines.
            if (line->hasHeightForWidth())
                QVERIFY2(line->height() >= line->heightForWidth(line->width()), name);
            else
                QVERIFY2(line->height() >= line->minimumSizeHint().height(), name);
            QVERIFY2(line->width() >= line->minimumSizeHint().width(), name);
            // And it can be brought whole into the view.
            view->ensureWidgetVisible(line, 0, 0);
            QCoreApplication::processEvents();
            // The line's rectangle in viewport coordinates must lie wholly inside the viewport.
            const QRect shown(line->mapTo(view->viewport(), QPoint(0, 0)), line->size());
            QVERIFY2(view->viewport()->rect().contains(shown),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4×%5 in %6×%7")
                                    .arg(QLatin1String(name))
                                    .arg(shown.x())
                                    .arg(shown.y())
                                    .arg(shown.width())
                                    .arg(shown.height())
                                    .arg(view->viewport()->width())
                                    .arg(view->viewport()->height())));
        }
    }

    // Switching the theme must recolour existing labels in place. The case ends back on light, the
    // theme it started with.
    void darkThemeRestylesTheScreen()
    {
        TemporaryWorkingDirectory dir;
        auto screen = startScreen();
        auto* line = screen->findChild<QLabel*>(QStringLiteral("atmosphereLine"));
        // The muted text colour of each theme is the expected colour of the atmosphere line.
        QCOMPARE(line->palette().color(QPalette::WindowText), themeColors(ThemeMode::light).mutedText);
        applyTheme(ThemeMode::dark);
        QCOMPARE(line->palette().color(QPalette::WindowText), themeColors(ThemeMode::dark).mutedText);
        applyTheme(ThemeMode::light);
        QCOMPARE(line->palette().color(QPalette::WindowText), themeColors(ThemeMode::light).mutedText);
    }
};

QTEST_MAIN(TestCalculator)
#include "test_calculator.moc"
