// The performance card: written from the menu or Ctrl+P where the pilot chooses, read back with
// pdftotext, it holds every figure and note the screen shows, on one A5 page; a card that cannot
// be written says so and leaves nothing behind.

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include "catalogue_client.h"
#include "dialogs/detail_wording.h"
#include "dialogs/performance_card.h"
#include "dialogs/result_wording.h"
#include "number_text.h"
#include "platform/desktop_services.h"
#include "reference_aircraft.h"
#include "screen_driver.h"
#include "temporary_working_directory.h"
#include "widgets/limit_wording.h"

using namespace avelko;
using namespace avelko::testing;

namespace {

// A case as the pilot enters it, and how the card is asked for.
struct CardCase {
    // Drives the calculator screen with fixture aircraft and entered fields, asks for a
    // performance card by menu or Ctrl+P through a stubbed save-file chooser, and checks the
    // message the state emits and what is left on disk. The chooser records the path it is
    // offered, counts its calls and returns the path the case chose. Each case runs in a fresh
    // temporary working directory with a new screen, and cleanup drops both and removes the
    // chooser. Written cards are read back with pdfinfo and pdftotext. Each text the screen shows
    // is looked for in the extracted text after compact strips spaces and turns decimal points
    // into commas.
    QString aircraft;
    QStringList fields;  // altitude, temperature, mass, wind, take-off runway, landing runway
    // The defaults give a hard, dry runway and an experienced pilot.
    RunwaySurface surface = RunwaySurface::hard;
    RunwayCondition condition = RunwayCondition::dry;
    PilotLevel level = PilotLevel::experienced;
    bool fromMenu = false;                        // otherwise Ctrl+P
    std::optional<ConditionsToApply> conditions;  // written by "Conditions du jour" afterwards
};

// Toussus-le-Noble from a METAR: what "Conditions du jour" hands the state.
ConditionsToApply toussus()
{
    ConditionsProvenance from;
    from.metar = QStringLiteral("LFPN 171030Z 27010KT 9999 FEW030 08/02 Q1010");
    from.aerodrome = QStringLiteral("LFPN");
    from.altitude = ConditionsProvenance::Altitude{538, 1010, 625.75, 626};
    from.temperature = ConditionsProvenance::Temperature{8, 8};
    WindReport wind;
    wind.direction = 270.0;
    wind.speed = 10;
    from.wind = ConditionsProvenance::Wind{wind, QStringLiteral("25"), 250, 9};
    from.takeoffRunway = ConditionsProvenance::Runway{QStringLiteral("25"), 1100, false};
    from.landingRunway = ConditionsProvenance::Runway{QStringLiteral("25"), 1050, true};
    // The handed values match the provenance: altitude 626, 8 °C, a 9 kt wind and runways of 1100
    // and 1050 m on a hard surface; the card row using this case expects "Vent de face 9 kt" and
    // "1 100 m / 1 050 m".
    return {626, 8, 9, 1100, 1050, RunwaySurface::hard, from};
}

std::shared_ptr<const Aircraft> fixture(const QString& name)
{
    // Loads the reference JSON for the name; for a name containing "anomalie" one landing entry is
    // overwritten before the aircraft is built, so it carries one table anomaly.
    Json doc = referenceAircraft(name.toStdString());
    // One distance that falls as the mass rises: an anomaly that the card counts.
    if (name.contains(QStringLiteral("anomalie")))
        doc["landing"]["2000"]["10"]["900"] = Json::parse(R"({"roll": 175, "distance": 370})");
    return Aircraft::fromJson(doc);
}

// A text with its white space taken out and a decimal comma: the screen's texts and the card's
// compare whatever spaces each puts between a value and its unit.
QString compact(QString text)
{
    // Matches runs of ordinary white space, no-break spaces (U+00A0) and narrow no-break spaces
    // (U+202F), as French number formatting puts between thousands and before units.
    static const QRegularExpression spaces(QStringLiteral("[\\s\\x{00A0}\\x{202F}]+"));
    // A dot only between two digits, so "1.5" becomes "1,5" while a dot ending a sentence stays.
    static const QRegularExpression decimalPoint(QStringLiteral("(?<=\\d)\\.(?=\\d)"));
    text = text.normalized(QString::NormalizationForm_KC);  // the ligatures of the PDF's text ("ﬁ")
    // "1 200 m" with any mix of those spaces becomes "1200m" on both sides.
    text.replace(spaces, QString());
    text.replace(decimalPoint, QStringLiteral(","));
    return text;
}

// Found whole: "41m" is not found inside "441m".
bool holds(const QString& card, const QString& text)
{
    const QString wanted = compact(text);
    // Tries every occurrence, not just the first: looking for "41m" in "441m … 41m", the first hit
    // follows a digit and is skipped, and the later one matches.
    for (qsizetype at = card.indexOf(wanted); at >= 0; at = card.indexOf(wanted, at + 1)) {
        // A hit counts when it starts the card, when the wanted text does not start with a digit,
        // or when the character before it is neither a digit nor a comma; the comma covers
        // decimals, so "5m" is not found in "2,5m".
        if (at == 0 || !wanted[0].isDigit() || !(card[at - 1].isDigit() || card[at - 1] == u','))
            return true;
    }
    return false;
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A timeout or a non-zero exit gives an empty string, which the callers' checks then report.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Only pdftotext is looked up; pdfinfo is run without a check.
bool hasPoppler() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

}  // namespace

Q_DECLARE_METATYPE(CardCase)

class PerformanceCardTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cardHoldsWhatTheScreenShows_data();
    void cardHoldsWhatTheScreenShows();
    void defaultNameHoldsAircraftAndDate_data();
    void defaultNameHoldsAircraftAndDate();
    void cardNotWrittenIsSaidAndLeavesNothing_data();
    void cardNotWrittenIsSaidAndLeavesNothing();
    void aNameWithoutExtensionNeverReplacesACardUnasked();

private:
    void enter(const CardCase& c);
    /// Asks for the card as the pilot does; the path the chooser gives is path.
    void askForCard(bool fromMenu, const QString& path);

    // Optional so init can create a fresh directory and cleanup remove it after the screen is
    // gone.
    std::optional<TemporaryWorkingDirectory> directory;
    std::unique_ptr<PerformanceCalculator> screen;
    // The path the chooser was offered, stored by the stub in askForCard.
    QString suggested;
    // Calls of the chooser; a case waits on it when no message follows, as on a cancel.
    int choices = 0;
};

void PerformanceCardTest::init()
{
    directory.emplace();
    QVERIFY(directory->isValid());
    screen = startScreen(ScreenWindow::active);
    suggested.clear();
    choices = 0;
}

void PerformanceCardTest::cleanup()
{
    screen.reset();
    directory.reset();
    // Cleared so no later case reaches this test's lambda, which captures this.
    DesktopServices::setSaveFileChooser({});
}

void PerformanceCardTest::enter(const CardCase& c)
{
    PerformanceCalculatorState* state = screen->state();
    state->setSelectedAircraft(fixture(c.aircraft));
    state->setRunwaySurface(c.surface);
    state->setRunwayCondition(c.condition);
    state->setPilotLevel(c.level);
    const InputField ids[] = {InputField::altitude, InputField::temperature,   InputField::mass,
                              InputField::wind,     InputField::takeoffRunway, InputField::landingRunway};
    // Fields fill in order altitude, temperature, mass, wind, take-off runway, landing runway; a
    // shorter list leaves the rest as they are, and an empty string clears a field.
    for (int i = 0; i < c.fields.size(); ++i)
        field(*screen, ids[i])->setText(c.fields[i]);
    // Applied after the fields and the surface: the METAR row enters grass, yet expects "Dur,
    // Sèche" on the card.
    if (c.conditions)
        state->applyConditions(*c.conditions);
}

void PerformanceCardTest::askForCard(bool fromMenu, const QString& path)
{
    // Installed before the request so the screen's call reaches it; an empty path stands for a
    // cancelled chooser.
    DesktopServices::setSaveFileChooser([this, path](QWidget*, const QString& offered) {
        suggested = offered;
        ++choices;
        return path;
    });
    if (!fromMenu) {
        QTest::keyClick(screen.get(), Qt::Key_P, Qt::ControlModifier);
        return;
    }
    QTest::mouseClick(screen->findChild<QAbstractButton*>(QStringLiteral("menuButton")), Qt::LeftButton);
    QMenu* menu = nullptr;
    // Waits for the main menu to show, then clicks the centre of the entry whose text matches
    // exactly, ellipsis character included.
    QTRY_VERIFY((menu = screen->findChild<QMenu*>(QStringLiteral("mainMenu"))) && menu->isVisible());
    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Carte de performances…"))
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }
}

void PerformanceCardTest::cardHoldsWhatTheScreenShows_data()
{
    QTest::addColumn<CardCase>("entered");
    QTest::addColumn<QStringList>("alsoOnCard");  // what the card says beyond the screen
    QTest::newRow("dry, both runways fit, from the menu")
        << CardCase{.aircraft = QStringLiteral("Pélican P4"),
                    .fields = {"1000", "20", "850", "10", "1200", "900"},
                    .fromMenu = true,
                    .conditions = {}}
        << QStringList{QStringLiteral("Aucune anomalie dans les tables de l'avion"),
                       QStringLiteral("Vent de face 10 kt"), QStringLiteral("Dur, Sèche"),
                       QStringLiteral("1 200 m / 900 m")};
    // The anomaly fixture makes the card count a finding, and the empty take-off runway shows as
    // "—" on the runway line.
    QTest::newRow("wet grass, tailwind, beginner, landing too short")
        << CardCase{.aircraft = QStringLiteral("Pélican P4 anomalie"),
                    .fields = {"1500", "25", "880", "-5", "", "300"},
                    .surface = RunwaySurface::grass,
                    .condition = RunwayCondition::wet,
                    .level = PilotLevel::beginner,
                    .conditions = {}}
        << QStringList{QStringLiteral("Vent arrière 5 kt"), QStringLiteral("Herbe, Mouillée"),
                       QStringLiteral("— / 300 m")};
    QTest::newRow("an aircraft's flaps, outside its reference conditions")
        << CardCase{.aircraft = QStringLiteral("WT9 ULM"),
                    .fields = {"1000", "15", "450", "0", "", ""},
                    .conditions = {}}
        << QStringList{QStringLiteral("Vent nul"), QStringLiteral("— / —")};
    QTest::newRow("a name that looks like markup, written as it is")
        << CardCase{.aircraft = QStringLiteral("Pélican <b>@TITLE@</b> @HEADING@"),
                    .fields = {"1000", "20", "850", "0", "", ""},
                    .conditions = {}}
        << QStringList{QStringLiteral("Vent nul")};
    QTest::newRow("values from a METAR and an aerodrome's runway")
        << CardCase{.aircraft = QStringLiteral("Pélican P4"),
                    .fields = {"0", "15", "870", "0"},
                    .surface = RunwaySurface::grass,
                    .conditions = toussus()}
        << QStringList{QStringLiteral("Aérodrome : LFPN"), QStringLiteral("Vent de face 9 kt"),
                       QStringLiteral("Dur, Sèche"), QStringLiteral("1 100 m / 1 050 m")};
}

void PerformanceCardTest::cardHoldsWhatTheScreenShows()
{
    QFETCH(CardCase, entered);
    QFETCH(QStringList, alsoOnCard);
    enter(entered);
    QSignalSpy messages(screen->state(), &PerformanceCalculatorState::message);
    const QString path = directory->filePath(QStringLiteral("carte.pdf"));
    askForCard(entered.fromMenu, path);
    // Exactly one message: the confirmation carrying the native form of the path.
    QTRY_COMPARE(messages.size(), 1);
    QCOMPARE(messages[0][0].toString(),
             QStringLiteral("Carte de performances enregistrée : ") + QDir::toNativeSeparators(path));
    QCOMPARE(messages[0][1].value<MessageKind>(), MessageKind::information);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The first five bytes must be the PDF header, checked before any reader is needed.
    QVERIFY(written.read(5) == "%PDF-");
    // Without pdftotext the case is skipped on Windows and fails elsewhere.
    if (!hasPoppler()) {
#ifdef Q_OS_WIN
        QSKIP("pdftotext is not on the PATH: the card is written but not read back");
#else
        QFAIL("pdftotext is missing: scripts/install-deps installs poppler-utils");
#endif
    }

    // One A5 page.
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+420 x 595 pts \\(A5\\)"))),
             qPrintable(info));

    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    const QString card = compact(text);
    QVERIFY2(!card.isEmpty(), "pdftotext read nothing");

    // The screen's own texts: figures, warning, runway lines, notes, and the values entered.
    QStringList shown;
    for (const char* name :
         {"resultTakeoffRoll", "resultTakeoffDistanceWithMargin", "resultTakeoffDistance", "resultLandingRoll",
          "resultLandingDistanceWithMargin", "resultLandingDistance", "statusWarningText", "takeoffRunwayLine",
          "landingRunwayLine", "marginLine", "windLine", "wetRunwayLine", "flapsLine"}) {
        const QWidget* widget = screen->findChild<QWidget*>(QString::fromLatin1(name));
        QVERIFY2(widget, name);
        // Only widgets visible on the screen are expected; hidden lines need not be on the card.
        if (widget->isVisibleTo(screen.get()))
            shown << widget->property("text").toString();
    }
    const QString atmosphere =
        screen->findChild<QWidget*>(QStringLiteral("atmosphereLine"))->property("text").toString();
    // Only the part after " : " is looked for, so the label before it need not match the card's.
    shown << atmosphere.section(QStringLiteral(" : "), 1);
    const CalculationResult& result = screen->state()->result();
    // Every row must give figures, or the lists below would be empty.
    QCOMPARE(result.outcome, CalculationResult::Outcome::figures);
    shown << QString::fromStdString(result.aircraft->name) << choiceText(entered.level);
    // The findings count is expected only when there are findings; otherwise the first row lists
    // "Aucune anomalie dans les tables de l'avion" itself.
    if (result.findings > 0)
        shown << findingsCountText(result.findings);
    const QStringList units = {QStringLiteral(" ft"), QStringLiteral(" °C"), QStringLiteral(" kg")};
    const InputField ids[] = {InputField::altitude, InputField::temperature, InputField::mass};
    // Altitude, temperature and mass are expected as typed plus their unit: "1000" becomes "1000
    // ft", which compact turns into "1000ft" and matches a card showing "1 000 ft".
    for (int i = 0; i < units.size(); ++i)
        shown << field(*screen, ids[i])->text() + units[i];
    // Where "Conditions du jour" took the values from, as the detail words it.
    for (const ResultSection section : {ResultSection::takeoff, ResultSection::landing})
        shown << wording::conditionsLines(result.provenance, section);
    // Each section's limits against its runway, as the screen words them.
    const RunwayLimits limits = runwayLimits(
        *result.aircraft, result.inputs,
        {screen->state()->value(InputField::takeoffRunway), screen->state()->value(InputField::landingRunway)});
    // A limit line is expected only for a section whose runway length has a value, so a row with
    // an empty take-off runway expects only the landing line.
    for (const auto& [length, section] : {std::pair{screen->state()->value(InputField::takeoffRunway), limits.takeoff},
                                          std::pair{screen->state()->value(InputField::landingRunway), limits.landing}})
        if (length)
            shown << limitLineText(section, result.inputs);
    // The short table: the entered temperature and warmer, each distance with margin as shown.
    for (const TemperatureRow& row : limits.temperatures) {
        // Each temperature row is expected with its value in °C and, for each section with
        // figures, its distance with margin in whole metres followed by "m*".
        shown << wording::plain(row.temperature) + QStringLiteral(" °C");
        for (const SectionAtTemperature* section : {&row.takeoff, &row.landing})
            if (section->figures)
                shown << QString::fromStdString(formatWholeMetres(section->distanceWithMargin)) + QStringLiteral(" m*");
    }
    // The flight-manual disclaimer is expected on every card.
    shown << QStringLiteral("ne remplacent pas le manuel de vol") << alsoOnCard;
    // On a miss, the failure names the missing text and prints the whole extracted card.
    for (const QString& each : shown)
        QVERIFY2(holds(card, each),
                 qPrintable(QStringLiteral("not on the card: ") + each + QStringLiteral("\n") + text));
}

void PerformanceCardTest::defaultNameHoldsAircraftAndDate_data()
{
    QTest::addColumn<QString>("aircraft");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QStringLiteral("Pélican P4") << QStringLiteral("Avelko - Pélican P4 - 2026-12-17.pdf");
    // What no file name may hold on Windows, and a trailing dot it would drop.
    QTest::newRow("forbidden characters") << QStringLiteral("DR400/120 \"Dauphin\" : 2*?.")
                                          << QStringLiteral("Avelko - DR400-120 -Dauphin- - 2-- - 2026-12-17.pdf");
    // A name made only of dots is left with nothing once they are dropped, so the name falls back
    // to "avion".
    QTest::newRow("nothing left") << QStringLiteral("...") << QStringLiteral("Avelko - avion - 2026-12-17.pdf");
}

void PerformanceCardTest::defaultNameHoldsAircraftAndDate()
{
    QFETCH(QString, aircraft);
    QFETCH(QString, expected);
    // Each of "/", "\"", ":", "*" and "?" becomes "-" and the trailing dot is dropped: "DR400/120
    // \"Dauphin\" : 2*?." gives "DR400-120 -Dauphin- - 2--".
    QCOMPARE(performanceCardFileName(aircraft, QDate(2026, 12, 17)), expected);

    // Offered in the documents folder, named after the aircraft in use and today; cancelling
    // writes nothing and says nothing.
    enter({.aircraft = aircraft, .fields = {"0", "15", "850", "0"}, .conditions = {}});
    QSignalSpy messages(screen->state(), &PerformanceCalculatorState::message);
    askForCard(false, QString());
    // Waits on the chooser call rather than a message, since a cancel sends none.
    QTRY_COMPARE(choices, 1);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Compared against today's date, not the fixed one, because the screen names the card with the
    // current date.
    QCOMPARE(suggested, QDir(folder).filePath(performanceCardFileName(aircraft, QDate::currentDate())));
    // Lets any pending message arrive before checking that none was sent.
    QCoreApplication::processEvents();
    QCOMPARE(messages.size(), 0);
}

void PerformanceCardTest::aNameWithoutExtensionNeverReplacesACardUnasked()
{
    // The save dialog asked about "carte"; "carte.pdf", already there, is not replaced.
    const QString existing = directory->filePath(QStringLiteral("carte.pdf"));
    QFile earlier(existing);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier card");
    earlier.close();
    enter({.aircraft = QStringLiteral("Pélican P4"), .fields = {"0", "15", "850", "0"}, .conditions = {}});
    QSignalSpy messages(screen->state(), &PerformanceCalculatorState::message);
    askForCard(false, directory->filePath(QStringLiteral("carte")));
    QTRY_COMPARE(messages.size(), 1);
    // The error names the existing path with ".pdf" added, in native form, not the "carte" the
    // chooser returned.
    QCOMPARE(messages[0][0].toString(), QStringLiteral("Carte de performances : ") + QDir::toNativeSeparators(existing)
                                            + QStringLiteral(" existe déjà ; choisissez-le ou un autre nom."));
    QCOMPARE(messages[0][1].value<MessageKind>(), MessageKind::error);
    // Reopened to show the earlier content is unchanged.
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier card"));
}

void PerformanceCardTest::cardNotWrittenIsSaidAndLeavesNothing_data()
{
    QTest::addColumn<QString>("target");  // inside the test's folder
    QTest::addColumn<QString>("mass");
    QTest::addColumn<QString>("expected");  // %1: the path chosen
    // %1 takes the native path, and each failure ends with its reason in parentheses.
    const QString failed = QStringLiteral("Carte de performances non enregistrée : impossible d'écrire « %1 » (");
    QTest::newRow("missing folder") << QStringLiteral("absent/carte.pdf") << QStringLiteral("850")
                                    << failed + QStringLiteral("le dossier n'existe pas).");
    QTest::newRow("a folder") << QStringLiteral("dossier") << QStringLiteral("850")
                              << failed + QStringLiteral("c'est un dossier).");
    // Without a mass there are no figures, so the card is refused and no file appears at
    // carte.pdf.
    QTest::newRow("no figures") << QStringLiteral("carte.pdf") << QString()
                                << QStringLiteral("Carte de performances : aucun chiffre à y porter.");
}

void PerformanceCardTest::cardNotWrittenIsSaidAndLeavesNothing()
{
    QFETCH(QString, target);
    QFETCH(QString, mass);
    QFETCH(QString, expected);
    // "dossier" exists in every row, so the "a folder" row targets a real directory and every row
    // can check that it stays empty.
    QVERIFY(QDir(directory->path()).mkdir(QStringLiteral("dossier")));
    enter({.aircraft = QStringLiteral("Pélican P4"), .fields = {"0", "15", mass, "0"}, .conditions = {}});
    const QString path = directory->filePath(target);
    QSignalSpy messages(screen->state(), &PerformanceCalculatorState::message);
    askForCard(false, path);
    QTRY_COMPARE(messages.size(), 1);
    QCOMPARE(messages[0][0].toString(), expected.arg(QDir::toNativeSeparators(path)));
    QCOMPARE(messages[0][1].value<MessageKind>(), MessageKind::error);
    // Nothing at the target but what was there, nothing left beside it.
    QCOMPARE(QFileInfo(path).isFile(), false);
    QCOMPARE(QDir(directory->filePath(QStringLiteral("dossier"))).isEmpty(), true);
    QStringList left = QDir(directory->path()).entryList(QDir::Files);
    // Files ending in .db are left out; any other file in the folder fails the check.
    left.removeIf([](const QString& name) { return name.endsWith(QStringLiteral(".db")); });
    QCOMPARE(left, QStringList());
}

QTEST_MAIN(PerformanceCardTest)
#include "test_performance_card.moc"
