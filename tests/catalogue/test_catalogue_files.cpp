// Every file of the development catalogue is a definition the application can read, with
// figures that behave as a pilot expects.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QtTest>

#include "performance_logic.h"

using avelko::Aircraft;
using avelko::AircraftWithMultiTables;
using avelko::CalculationStatus;
using avelko::Json;
using avelko::RunwaySurface;

namespace {

// Reads every file in the catalogue folder as an aircraft definition and checks it in four ways.
// The three data-driven slots share one row generator, so each file gets its own row. They check
// that the file loads and survives a store-and-reload cycle, that its tables grow along each axis,
// and that the reference case gives exact results. The last slot walks the whole folder once and
// checks that it holds the aircraft kinds and names that other tests expect.
const QString catalogueFolder = QStringLiteral(AVELKO_CATALOGUE_FOLDER);

// A file that can't be opened yields a default Json rather than failing here, so the failure shows
// up in whatever reads the result next.
Json readDocument(const QString& fileName)
{
    QFile file(QDir(catalogueFolder).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return Json();
    return Json::parse(file.readAll().toStdString());
}

using Grid = std::map<double, std::map<double, std::map<double, std::pair<double, double>>>>;

// Keys are converted with stod so each level sorts numerically: as strings "1000" would sort
// before "500", but as doubles 500 comes first, and the neighbour lookups depend on that order. An
// entry without roll or distance makes at() throw.
Grid gridOf(const Json& table)
{
    Grid grid;
    for (const auto& [altitude, deviations] : table.items())
        for (const auto& [deviation, masses] : deviations.items())
            for (const auto& [mass, entry] : masses.items())
                grid[std::stod(altitude)][std::stod(deviation)][std::stod(mass)] = {
                    entry.at("roll").get<double>(), entry.at("distance").get<double>()};
    return grid;
}

/// The entry one key below key in a sorted level, if any.
template <typename Level>
const typename Level::mapped_type* below(const Level& level, double key)
{
    // The key must be present: an absent key gives end(), and its predecessor would be the last
    // entry rather than null.
    const auto at = level.find(key);
    return at == level.begin() ? nullptr : &std::prev(at)->second;
}

// Rows are sorted by name. An empty folder fails the setup, and the message shows the folder path.
void addEveryFile()
{
    QTest::addColumn<QString>("fileName");
    const QStringList files = QDir(catalogueFolder).entryList(QDir::Files, QDir::Name);
    QVERIFY2(!files.isEmpty(), qPrintable(catalogueFolder));
    for (const QString& file : files)
        QTest::newRow(qPrintable(file)) << file;
}

}  // namespace

class CatalogueFilesTest : public QObject {
    Q_OBJECT

private slots:
    void everyFileIsReadable_data() { addEveryFile(); }
    void everyFileIsReadable();
    void figuresRiseWithAltitudeTemperatureAndMass_data() { addEveryFile(); }
    void figuresRiseWithAltitudeTemperatureAndMass();
    void referenceConditionsAtDefaultMassAreExact_data() { addEveryFile(); }
    void referenceConditionsAtDefaultMassAreExact();
    void catalogueOffersTheAircraftOthersRelyOn();
};

void CatalogueFilesTest::everyFileIsReadable()
{
    QFETCH(QString, fileName);
    QVERIFY2(fileName.endsWith(QLatin1String(".json")), "only definition files belong here");
    // Storage equality is judged on the serialised form of the loaded aircraft, not on the
    // original document.
    const std::unique_ptr<Aircraft> aircraft = Aircraft::fromJson(readDocument(fileName));
    QVERIFY(!aircraft->name.empty());
    // What storage keeps reads back as the same aircraft.
    QVERIFY(Aircraft::fromJson(aircraft->toJson())->toJson() == aircraft->toJson());
}

void CatalogueFilesTest::figuresRiseWithAltitudeTemperatureAndMass()
{
    QFETCH(QString, fileName);
    const Json document = readDocument(fileName);
    // A key that is missing is skipped, so a file may carry any subset of these tables.
    for (const char* key : {"takeoffTable", "takeoffDur", "takeoffHerbe", "landing", "landingHerbe"}) {
        if (!document.contains(key))
            continue;
        const Grid grid = gridOf(document.at(key));
        for (const auto& [altitude, deviations] : grid) {
            for (const auto& [deviation, masses] : deviations) {
                for (const auto& [mass, figures] : masses) {
                    const QString where = QStringLiteral("%1 at %2 ft, %3 °C, %4 kg")
                                              .arg(QLatin1String(key)).arg(altitude).arg(deviation).arg(mass);
                    QVERIFY2(figures.first < figures.second, qPrintable(where));
                    // Each neighbour one key lower on one axis has smaller figures.
                    std::vector<const std::pair<double, double>*> lower{below(masses, mass)};
                    if (const auto* colder = below(deviations, deviation); colder && colder->contains(mass))
                        lower.push_back(&colder->at(mass));
                    if (const auto* lowerAltitude = below(grid, altitude);
                        lowerAltitude && lowerAltitude->contains(deviation) && lowerAltitude->at(deviation).contains(mass))
                        lower.push_back(&lowerAltitude->at(deviation).at(mass));
                    for (const auto* smaller : lower) {
                        // The mass neighbour is null for the lightest mass, so that entry is
                        // skipped.
                        if (smaller)
                            QVERIFY2(smaller->first < figures.first && smaller->second < figures.second,
                                     qPrintable(where));
                    }
                }
            }
        }
    }
}

void CatalogueFilesTest::referenceConditionsAtDefaultMassAreExact()
{
    QFETCH(QString, fileName);
    const std::unique_ptr<Aircraft> aircraft = Aircraft::fromJson(readDocument(fileName));
    // Both surfaces are checked, so each definition must give exact figures on grass as well as on
    // hard runways at these inputs.
    for (const RunwaySurface surface : {RunwaySurface::hard, RunwaySurface::grass}) {
        const auto takeoff = aircraft->getTakeoffPerformance(surface, 0, 15, aircraft->defaultMass);
        const auto landing = aircraft->getLandingPerformance(surface, 0, 15, aircraft->defaultMass);
        QCOMPARE(takeoff.status, CalculationStatus::exact);
        QCOMPARE(landing.status, CalculationStatus::exact);
        QVERIFY(takeoff.entry.roll > 0 && landing.entry.roll > 0);
    }
}

void CatalogueFilesTest::catalogueOffersTheAircraftOthersRelyOn()
{
    QStringList names;
    bool coefficientKind = false;
    bool grassLanding = false;
    bool lightWithBounds = false;
    bool massLocked = false;
    bool crosswindLimit = false;
    // Only flags and names are gathered, so the file order does not matter here.
    for (const QString& file : QDir(catalogueFolder).entryList(QDir::Files)) {
        const std::unique_ptr<Aircraft> aircraft = Aircraft::fromJson(readDocument(file));
        names.append(QString::fromStdString(aircraft->name));
        const auto* multi = dynamic_cast<const AircraftWithMultiTables*>(aircraft.get());
        // Any definition that isn't multi-table counts as the coefficient kind.
        coefficientKind = coefficientKind || multi == nullptr;
        grassLanding = grassLanding || (multi != nullptr && multi->landingHerbe.has_value());
        // Both bounds must be set, and the maximum must be under 1000.
        lightWithBounds = lightWithBounds || (aircraft->minMass && aircraft->maxMass && *aircraft->maxMass < 1000);
        massLocked = massLocked || aircraft->isMassLocked;
        crosswindLimit = crosswindLimit || aircraft->maxCrosswind.has_value();
    }
    QVERIFY2(names.contains(QStringLiteral("WT9 ULM")), qPrintable(names.join(QStringLiteral(", "))));
    QVERIFY2(names.contains(QStringLiteral("WT9 LSA")), qPrintable(names.join(QStringLiteral(", "))));
    QVERIFY(coefficientKind);
    QVERIFY(grassLanding);
    QVERIFY(lightWithBounds);
    QVERIFY(massLocked);
    QVERIFY(crosswindLimit);
    // removeDuplicates returns the count it removed, so zero means every name is distinct.
    QCOMPARE(names.removeDuplicates(), 0);
}

QTEST_GUILESS_MAIN(CatalogueFilesTest)
#include "test_catalogue_files.moc"
