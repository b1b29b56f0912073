/*
 * Tests the aerodrome data path end to end: compactAerodromes turns the published airports and
 * runways CSV files into a compact text, and AerodromeDirectory::fromCompact reads that text back.
 * The resulting directory is then searched by code, completed from typed text, and expanded by
 * runwayEnds into runway ends with takeoff and landing lengths, which endMostIntoWind chooses
 * from. Helpers build CSV rows against fixed headers, so each test sends small hand-written files
 * through the same two steps as the shipped data. Parameterised suites hold the case tables, and
 * each case type has an operator<< so gtest names a failing case readably.
 */
#include "aerodromes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace avelko {
namespace {

// The published airports header, with every column quoted; airportRow writes its fields in exactly
// this order.
const std::string airportsHeader =
    "\"id\",\"ident\",\"type\",\"name\",\"latitude_deg\",\"longitude_deg\",\"elevation_ft\","
    "\"continent\",\"iso_country\",\"iso_region\",\"municipality\"\n";
// The published runways header with 20 columns, which runwayRow fills in this order; one test
// renames he_displaced_threshold_ft to show the reader needs it.
const std::string runwaysHeader = "\"id\",\"airport_ref\",\"airport_ident\",\"length_ft\",\"width_ft\",\"surface\","
                                  "\"lighted\",\"closed\",\"le_ident\",\"le_latitude_deg\",\"le_longitude_deg\","
                                  "\"le_elevation_ft\",\"le_heading_degT\",\"le_displaced_threshold_ft\",\"he_ident\","
                                  "\"he_latitude_deg\",\"he_longitude_deg\",\"he_elevation_ft\",\"he_heading_degT\","
                                  "\"he_displaced_threshold_ft\"\n";

std::string airportRow(const std::string& ident, const std::string& name, const std::string& town = "Ville",
                       const std::string& elevation = "100", const std::string& type = "small_airport",
                       const std::string& country = "FR")
{
    // The id, coordinates, continent and region are fixed. The elevation goes in unquoted, so ""
    // leaves the field empty and "1e20" reaches the reader as written.
    return "1,\"" + ident + "\",\"" + type + "\",\"" + name + "\",48.0,2.0," + elevation + ",\"EU\",\"" + country
           + "\",\"FR-IDF\",\"" + town + "\"\n";
}

// A runway "lowIdent/highIdent": length, surface, then per end elevation, heading, displaced threshold.
std::string runwayRow(const std::string& airport, const std::string& length, const std::string& surface,
                      const std::string& lowIdent, const std::string& highIdent, const std::string& lowEnd = ",,",
                      const std::string& highEnd = ",,", const std::string& closed = "0")
{
    // The id is fixed at 9, airport_ref at 1 and width at 60, unlit. Each end's latitude and
    // longitude stay empty; lowEnd or highEnd supplies that end's elevation, heading and displaced
    // threshold as three comma-separated fields, so ",," leaves all three empty.
    return "9,1,\"" + airport + "\"," + length + ",60,\"" + surface + "\",0," + closed + ",\"" + lowIdent + "\",,,"
           + lowEnd + ",\"" + highIdent + "\",,," + highEnd + "\n";
}

AerodromeDirectory directoryOf(const std::string& airports, const std::string& runways = "")
{
    // Prepends both headers and goes through compaction and then read-back, the same two steps the
    // shipped data takes.
    return AerodromeDirectory::fromCompact(compactAerodromes(airportsHeader + airports, runwaysHeader + runways));
}

std::vector<std::string> identsOf(const AerodromeDirectory& directory, const std::vector<std::size_t>& indexes)
{
    // Maps the indexes complete() returns to codes; at() throws on an index past the end, so a bad
    // index fails the test.
    std::vector<std::string> idents;
    for (const std::size_t i : indexes)
        idents.push_back(directory.all().at(i).ident);
    return idents;
}

// ---- Reading the CSV files ----

struct CsvCase {
    const char* what;
    // The whole airports file, header included, so a case can change the header itself.
    std::string airports;  // the whole file, header included
    std::string name;
    std::string town;
    // nullopt where the elevation must be dropped, as for a missing field or a non-number.
    std::optional<double> elevation;
};

std::ostream& operator<<(std::ostream& out, const CsvCase& c) { return out << c.what; }

class CompactCsv : public testing::TestWithParam<CsvCase> {};

TEST_P(CompactCsv, ReadsTheFieldsAsPublished)
{
    const CsvCase& c = GetParam();
    // Only the airports file varies; the runways file is the header alone.
    const auto directory = AerodromeDirectory::fromCompact(compactAerodromes(c.airports, runwaysHeader));
    ASSERT_EQ(directory.all().size(), 1u);
    const Aerodrome& aerodrome = directory.all().front();
    EXPECT_EQ(aerodrome.ident, "LFXA");
    EXPECT_EQ(aerodrome.name, c.name);
    EXPECT_EQ(aerodrome.municipality, c.town);
    EXPECT_EQ(aerodrome.elevationFt, c.elevation);
}

// A shorter header than the published one, in another order, which shows that columns are found by
// name.
const std::string shortHeader = "ident,type,name,elevation_ft,iso_country,municipality\n";

// Expected per case: a comma or a doubled quote inside quotes stays part of the field; CRLF and a
// missing last line end read like LF; a byte-order mark and blank lines are skipped; extra and
// reordered columns are tolerated; a short row leaves its missing fields empty; a non-number
// elevation is dropped. Control characters inside a field become spaces and each field is trimmed,
// as the tab, line break and vertical tab cases show.
INSTANTIATE_TEST_SUITE_P(
    Quirks, CompactCsv,
    testing::Values(
        CsvCase{"plain", airportsHeader + airportRow("LFXA", "Ambérieu", "Ambérieu-en-Bugey", "823"), "Ambérieu",
                "Ambérieu-en-Bugey", 823.0},
        CsvCase{"comma inside quotes",
                airportsHeader + airportRow("LFXA", "Nangis, les Loges", "Nangis, Seine-et-Marne"), "Nangis, les Loges",
                "Nangis, Seine-et-Marne", 100.0},
        CsvCase{"doubled quotes", airportsHeader + airportRow("LFXA", "Aérodrome \"\"Les Ailes\"\"", "X"),
                "Aérodrome \"Les Ailes\"", "X", 100.0},
        CsvCase{"CRLF line ends",
                shortHeader.substr(0, shortHeader.size() - 1) + "\r\nLFXA,small_airport,Nom,12,FR,Ville\r\n", "Nom",
                "Ville", 12.0},
        CsvCase{"no final line end", shortHeader + "LFXA,small_airport,Nom,12,FR,Ville", "Nom", "Ville", 12.0},
        CsvCase{"line break and tab inside quotes",
                shortHeader + "LFXA,small_airport,\"Nom\nsur deux\tlignes\",12,FR,\"\"\n", "Nom sur deux lignes", "",
                12.0},
        CsvCase{"other control characters", shortHeader + "LFXA,small_airport,\"Nom\x01\x1B[1m\x7F\",12,FR,\"A\vB\"\n",
                "Nom  [1m", "A B", 12.0},
        CsvCase{"columns in another order, one more",
                "municipality,extra,elevation_ft,iso_country,name,type,ident\nVille,\"a,b\",-5,FR,Nom,medium_airport,"
                "LFXA\n",
                "Nom", "Ville", -5.0},
        CsvCase{"byte-order mark", "\xEF\xBB\xBF" + shortHeader + "LFXA,small_airport,Nom,12,FR,Ville\n", "Nom",
                "Ville", 12.0},
        CsvCase{"blank lines and a short row",
                "ident,iso_country,type,name,elevation_ft,municipality\n\n\nLFXA,FR,small_airport,Nom\n\n", "Nom", "",
                std::nullopt},
        CsvCase{"elevation not a number", shortHeader + "LFXA,small_airport,Nom,environ 300,FR,Ville\n", "Nom", "Ville",
                std::nullopt},
        CsvCase{"decimal elevation, spaces around fields",
                shortHeader + "LFXA , small_airport ,  Nom , 12.5 ,FR, Ville \n", "Nom", "Ville", 12.5}));

TEST(CompactAerodromes, RefusesAFileWithoutAColumnItNeeds)
{
    // Each required column is renamed to other in turn; the file must then be refused with an
    // error that names that column in double quotes.
    for (const std::string column : {"ident", "type", "elevation_ft", "iso_country"}) {
        std::string header = shortHeader;
        header.replace(header.find(column), column.size(), "other");
        try {
            compactAerodromes(header + "LFXA,small_airport,Nom,12,FR,Ville\n", runwaysHeader);
            ADD_FAILURE() << "accepted without " << column;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("\"" + column + "\""), std::string::npos) << error.what();
        }
    }
    std::string runways = runwaysHeader;
    // 25 is the length of he_displaced_threshold_ft, so the whole name is replaced: the runways
    // file needs that column as well.
    runways.replace(runways.find("he_displaced_threshold_ft"), 25, "other");
    EXPECT_THROW(compactAerodromes(airportsHeader, runways), std::runtime_error);
    // An empty airports file has no header at all and is refused too.
    EXPECT_THROW(compactAerodromes("", runwaysHeader), std::runtime_error);
}

// ---- Which airfields and runways are kept ----

struct FilterCase {
    std::string ident;
    std::string type;
    std::string country;
    bool kept;
};

std::ostream& operator<<(std::ostream& out, const FilterCase& c)
{
    return out << c.ident << ' ' << c.type << ' ' << c.country;
}

class CompactFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(CompactFilter, KeepsTheFrenchOpenAirfields)
{
    const FilterCase& c = GetParam();
    const auto directory = directoryOf(airportRow(c.ident, "Nom", "Ville", "100", c.type, c.country));
    // A kept airfield is both found by its code and the only entry; a refused one leaves the
    // directory empty.
    EXPECT_EQ(directory.find(c.ident) != nullptr, c.kept);
    EXPECT_EQ(directory.all().size(), c.kept ? 1u : 0u);
}

// Kept here are small, medium and large airports in FR with codes such as LFPN or FR-0158. Each
// refused row breaks one of these: a closed, heliport, seaplane or balloon type, another country
// code, or a code with another start, such as EBBR or ZFR-1.
INSTANTIATE_TEST_SUITE_P(
    Airfields, CompactFilter,
    testing::Values(FilterCase{"LFPN", "small_airport", "FR", true}, FilterCase{"LFPG", "large_airport", "FR", true},
                    FilterCase{"LFMN", "medium_airport", "FR", true},
                    FilterCase{"FR-0158", "small_airport", "FR", true}, FilterCase{"LFXX", "closed", "FR", false},
                    FilterCase{"LFXX", "heliport", "FR", false}, FilterCase{"LFXX", "seaplane_base", "FR", false},
                    FilterCase{"LFXX", "balloonport", "FR", false}, FilterCase{"EGLL", "large_airport", "GB", false},
                    FilterCase{"EBBR", "large_airport", "FR", false},
                    FilterCase{"LFXX", "small_airport", "PF", false},  // French Polynesia: another country code
                    FilterCase{"FR-0001", "small_airport", "BE", false},
                    FilterCase{"ZFR-1", "small_airport", "FR", false}));

TEST(CompactAerodromes, KeepsTheOpenRunwaysOfKeptAirfields)
{
    // LFXA keeps two of its three runways, because the grass one whose closed field is 1 goes.
    // LFXB's runway goes with its closed airfield, and EGLL's goes because no kept airfield has
    // that code.
    const auto directory = directoryOf(
        airportRow("LFXA", "Gardé") + airportRow("LFXB", "Fermé", "V", "1", "closed"),
        runwayRow("LFXA", "3000", "ASP", "07", "25") + runwayRow("LFXA", "2000", "GRS", "07G", "25G", ",,", ",,", "1")
            + runwayRow("LFXB", "1000", "ASP", "09", "27") + runwayRow("EGLL", "1000", "ASP", "09", "27")
            + runwayRow("LFXA", "900", "Grass", "16", "34"));
    ASSERT_EQ(directory.all().size(), 1u);
    const Aerodrome& kept = directory.all().front();
    // The kept runways stay in file order, 07 before 16, and the surface text is kept exactly as
    // written.
    ASSERT_EQ(kept.runways.size(), 2u);
    EXPECT_EQ(kept.runways[0].low.ident, "07");
    EXPECT_EQ(kept.runways[1].low.ident, "16");
    EXPECT_EQ(kept.runways[1].surface, "Grass");
}

// A newer download could hold values no airfield has: they are left out, as missing ones are.
// A code written twice in two cases is one aerodrome, with its runways.
TEST(CompactAerodromes, ImplausibleValuesAndCodesInTwoCases)
{
    // Trace: LFXA's elevation 1e20 and its length 1e308 are dropped. Its low end loses elevation
    // 1e20 and heading 720, and threshold 99999 becomes 0. Its high end keeps elevation 100 but
    // loses heading -5. LFxb and LFXB merge into one aerodrome, which keeps the first row's name
    // and gets LFXB's runway.
    const auto directory = directoryOf(airportRow("LFXA", "Démesuré", "V", "1e20") + airportRow("LFxb", "Minuscules")
                                           + airportRow("LFXB", "Doublon"),
                                       runwayRow("LFXA", "1e308", "ASP", "07", "25", "1e20,720,99999", "100,-5,")
                                           + runwayRow("LFXB", "2000", "GRS", "09", "27"));
    ASSERT_EQ(directory.all().size(), 2u);
    const Aerodrome* huge = directory.find("LFXA");
    ASSERT_NE(huge, nullptr);
    EXPECT_FALSE(huge->elevationFt);
    ASSERT_EQ(huge->runways.size(), 1u);
    const Runway& runway = huge->runways.front();
    EXPECT_FALSE(runway.lengthFt);
    EXPECT_FALSE(runway.low.elevationFt);
    EXPECT_FALSE(runway.low.headingTrue);
    EXPECT_EQ(runway.low.displacedThresholdFt, 0.0);
    EXPECT_EQ(runway.high.elevationFt, 100.0);
    EXPECT_FALSE(runway.high.headingTrue);

    // Looked up in lower case, which matches either spelling.
    const Aerodrome* twice = directory.find("lfxb");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->name, "Minuscules");
    ASSERT_EQ(twice->runways.size(), 1u);
    EXPECT_EQ(twice->runways.front().lengthFt, 2000.0);
}

// The files kept in the repository, as their source note counts them; filtering them again
// changes nothing, as a newer world download is filtered the same way.
TEST(CompactAerodromes, TheShippedExtract)
{
    // An unreadable file gives empty text, hence the check that airports is not empty before
    // counting.
    const auto read = [](const std::string& name) {
        std::ifstream file(std::string(AVELKO_AERODROME_DATA_FOLDER) + "/" + name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    };
    const std::string airports = read("airports-fr.csv");
    const std::string runways = read("runways-fr.csv");
    ASSERT_FALSE(airports.empty());
    const auto directory = AerodromeDirectory::fromCompact(compactAerodromes(airports, runways));
    std::size_t runwayCount = 0;
    std::size_t withElevation = 0;
    for (const Aerodrome& aerodrome : directory.all()) {
        runwayCount += aerodrome.runways.size();
        withElevation += aerodrome.elevationFt ? 1 : 0;
    }
    // These counts are fixed for the shipped extract, so changing the CSV files means updating
    // them.
    EXPECT_EQ(directory.all().size(), 1189u);
    EXPECT_EQ(withElevation, 1165u);
    EXPECT_EQ(runwayCount, 629u);

    const Aerodrome* toussus = directory.find("lfpn");
    ASSERT_NE(toussus, nullptr);
    EXPECT_EQ(toussus->name, "Toussus-le-Noble Airport");
    EXPECT_EQ(toussus->elevationFt, 538.0);
}

// ---- The shipped text ----

TEST(AerodromeDirectory, RoundTripKeepsEveryField)
{
    // The input lists LFXB first; LFXB has an empty elevation and LFXA a negative decimal one.
    // LFXA also has a second runway with no length, surface or end data.
    const auto directory =
        directoryOf(airportRow("LFXB", "Bêta", "Bourg", "") + airportRow("LFXA", "Alpha", "", "-12.5"),
                    runwayRow("LFXA", "2625", "ASP", "07L", "25R", "410,67.4,300", "420.5,247.4,")
                        + runwayRow("LFXA", "", "", "ALL", "WAY"));
    ASSERT_EQ(directory.all().size(), 2u);
    EXPECT_EQ(directory.all()[0].ident, "LFXA");  // in code order
    const Aerodrome& alpha = directory.all()[0];
    EXPECT_EQ(alpha.name, "Alpha");
    EXPECT_EQ(alpha.municipality, "");
    EXPECT_EQ(alpha.elevationFt, -12.5);
    ASSERT_EQ(alpha.runways.size(), 2u);
    const Runway& first = alpha.runways[0];
    EXPECT_EQ(first.lengthFt, 2625.0);
    EXPECT_EQ(first.surface, "ASP");
    EXPECT_EQ(first.low.ident, "07L");
    EXPECT_EQ(first.low.elevationFt, 410.0);
    EXPECT_EQ(first.low.headingTrue, 67.4);
    EXPECT_EQ(first.low.displacedThresholdFt, 300.0);
    EXPECT_EQ(first.high.ident, "25R");
    EXPECT_EQ(first.high.elevationFt, 420.5);
    EXPECT_EQ(first.high.headingTrue, 247.4);
    // An empty threshold field reads as 0, not as missing, unlike elevation and heading.
    EXPECT_EQ(first.high.displacedThresholdFt, 0.0);
    const Runway& unknown = alpha.runways[1];
    // An empty length stays missing after the round trip rather than becoming 0.
    EXPECT_EQ(unknown.lengthFt, std::nullopt);
    EXPECT_EQ(unknown.low.headingTrue, std::nullopt);
    EXPECT_EQ(unknown.low.elevationFt, std::nullopt);
    EXPECT_EQ(directory.all()[1].elevationFt, std::nullopt);
    EXPECT_TRUE(directory.all()[1].runways.empty());
}

TEST(AerodromeDirectory, RefusesAMalformedText)
{
    // The compact text is a header line with a version, then tab-separated records. A is an
    // aerodrome with code, name, town and elevation; R is a runway of the aerodrome before it,
    // with ten fields.
    const std::string header = "avelko-aerodromes\t1\n";
    const std::string aerodrome = "A\tLFXA\tNom\tVille\t100\n";
    // Refused: empty text, no header, version 2, a runway first, four aerodrome fields, an empty
    // code, a word or a leading space as elevation, nine or eleven runway fields, a degree sign in
    // a number, and an unknown record letter.
    for (const std::string& text : {
             std::string(),
             std::string("LFXA,Nom\n"),
             std::string("avelko-aerodromes\t2\n") + aerodrome,
             header + "R\t1000\tASP\t07\t\t\t\t25\t\t\t\n",  // a runway before its aerodrome
             header + "A\tLFXA\tNom\t100\n",
             header + "A\t\tNom\tVille\t100\n",
             header + "A\tLFXA\tNom\tVille\tcent\n",
             header + "A\tLFXA\tNom\tVille\t 100\n",
             header + aerodrome + "R\t1000\tASP\t07\t\t\t\t25\t\t\n",
             header + aerodrome + "R\t1000\tASP\t07\t\t\t\t25\t\t\tx\n",
             header + aerodrome + "R\t1000\tASP\t07\t70°\t\t\t25\t\t\t\n",
             header + aerodrome + "X\tLFXA\n",
         }) {
        EXPECT_THROW(AerodromeDirectory::fromCompact(text), std::runtime_error) << text;
    }
    // A header alone gives an empty directory, and a trailing empty line is accepted.
    EXPECT_EQ(AerodromeDirectory::fromCompact(header).all().size(), 0u);
    EXPECT_EQ(AerodromeDirectory::fromCompact(header + aerodrome + "\n").all().size(), 1u);
    // Spaces around a code are no part of it: found as typed.
    const auto spaced = AerodromeDirectory::fromCompact(header + "A\t LFXA \tNom\tVille\t100\n");
    ASSERT_NE(spaced.find("LFXA"), nullptr);
    // Unlike the elevation, where a leading space is refused, the code is trimmed, so the stored
    // ident has no spaces.
    EXPECT_EQ(spaced.find("LFXA")->ident, "LFXA");
}

TEST(AerodromeDirectory, FindsByCodeWhateverTheCase)
{
    const auto directory = directoryOf(airportRow("LFPN", "Toussus") + airportRow("FR-0158", "Piste"));
    // Lookup ignores case and surrounding spaces.
    for (const std::string typed : {"LFPN", "lfpn", "LfPn", " lfpn "}) {
        const Aerodrome* found = directory.find(typed);
        ASSERT_NE(found, nullptr) << typed;
        EXPECT_EQ(found->ident, "LFPN");
    }
    ASSERT_NE(directory.find("fr-0158"), nullptr);
    // Only a whole code matches: no prefix, no longer text, no name, and here a space does not
    // stand for the hyphen, unlike in completion.
    for (const std::string typed : {"", "LFP", "LFPNX", "Toussus", "FR 0158"}) {
        EXPECT_EQ(directory.find(typed), nullptr) << typed;
    }
}

// ---- Completion ----

struct CompletionCase {
    std::string typed;
    std::vector<std::string> expected;
};

std::ostream& operator<<(std::ostream& out, const CompletionCase& c) { return out << '"' << c.typed << '"'; }

class Completion : public testing::TestWithParam<CompletionCase> {};

const AerodromeDirectory& completionDirectory()
{
    // Built once on first use and shared by every completion test; complete() returns indexes into
    // its all().
    static const AerodromeDirectory directory =
        directoryOf(airportRow("LFMH", "Saint-Étienne-Bouthéon", "Andrézieux-Bouthéon")
                    + airportRow("LFLS", "Grenoble-Isère", "Saint-Étienne-de-Saint-Geoirs")
                    + airportRow("LFPN", "Toussus-le-Noble", "Toussus-le-Noble, Yvelines")
                    + airportRow("LFPT", "Pontoise - Cormeilles", "Cormeilles-en-Vexin")
                    + airportRow("LFOC", "Châteaudun", "Châteaudun") + airportRow("LFAQ", "Albert-Bray", "Péronne")
                    + airportRow("FR-0158", "Cœuvres-et-Valsery", "Cœuvres")
                    + airportRow("LFXN", "Lens", "Benifontaine") + airportRow("LFQL", "Lens-Bénifontaine", "Lens")
                    + airportRow("LFGA", "Colmar", "Colmar") + airportRow("LFOB", "Beauvais-Tillé", "Beauvais"));
    return directory;
}

TEST_P(Completion, CodesFirstThenNamesAndTowns)
{
    const CompletionCase& c = GetParam();
    EXPECT_EQ(identsOf(completionDirectory(), completionDirectory().complete(c.typed)), c.expected);
}

// Within one kind of match, results follow code order. For example, saint etienne gives LFLS,
// matched in its town, before LFMH, matched in its name, and lens gives LFQL before LFXN. A typed
// space matches the hyphen in FR-0158 and the " - " in Pontoise - Cormeilles.
INSTANTIATE_TEST_SUITE_P(
    Typed, Completion,
    testing::Values(
        CompletionCase{"", {}}, CompletionCase{"   ", {}}, CompletionCase{"LFP", {"LFPN", "LFPT"}},
        CompletionCase{"lfp", {"LFPN", "LFPT"}}, CompletionCase{"LFPN", {"LFPN"}}, CompletionCase{"fr-01", {"FR-0158"}},
        CompletionCase{"fr 01", {"FR-0158"}},
        // Accents and case ignored, both ways.
        CompletionCase{"chateaudun", {"LFOC"}}, CompletionCase{"CHÂTEAU", {"LFOC"}},
        CompletionCase{"peronne", {"LFAQ"}}, CompletionCase{"Péronne", {"LFAQ"}},
        CompletionCase{"coeuvres", {"FR-0158"}}, CompletionCase{"cœuvres", {"FR-0158"}},
        // Hyphens, spaces and apostrophes alike.
        CompletionCase{"saint etienne", {"LFLS", "LFMH"}}, CompletionCase{"saint-étienne-bouthéon", {"LFMH"}},
        CompletionCase{"pontoise cormeilles", {"LFPT"}}, CompletionCase{"toussus le", {"LFPN"}},
        // A code before a name; a name's word before the inside of a word.
        CompletionCase{"lf", {"LFAQ", "LFGA", "LFLS", "LFMH", "LFOB", "LFOC", "LFPN", "LFPT", "LFQL", "LFXN"}},
        CompletionCase{"lens", {"LFQL", "LFXN"}}, CompletionCase{"mar", {"LFGA"}},
        CompletionCase{"ben", {"LFQL", "LFXN"}}, CompletionCase{"ill", {"LFOB", "LFPT"}}, CompletionCase{"xyz", {}},
        // The name and the town are not one text.
        CompletionCase{"colmar colmar", {}}, CompletionCase{"colmar\ncolmar", {}}));

TEST(Completion, StopsAtTheLimit)
{
    const AerodromeDirectory& directory = completionDirectory();
    // The limit keeps the first results in ranked order: three of the ten LF codes and, for e, the
    // first two codes that have a word starting with e.
    EXPECT_EQ(identsOf(directory, directory.complete("lf", 3)), (std::vector<std::string>{"LFAQ", "LFGA", "LFLS"}));
    EXPECT_EQ(identsOf(directory, directory.complete("e", 2)), (std::vector<std::string>{"FR-0158", "LFLS"}));
    // A limit of 0 gives nothing.
    EXPECT_TRUE(directory.complete("lf", 0).empty());
}

TEST(Completion, BrokenUtf8IsNoCrash)
{
    const AerodromeDirectory& directory = completionDirectory();
    for (const std::string& typed :
         std::vector<std::string>{"\xC3", "ch\xC3", "\xE2\x82", "\x80\x80", "\xF0\x9F\x98\x80", std::string(1, '\0')}) {
        // Each byte string, including a lone NUL, must give a bounded result without crashing; 20
        // is the bound asserted here.
        EXPECT_LE(directory.complete(typed).size(), 20u);
    }
}

// ---- Runway ends ----

Aerodrome oneRunway(Runway runway)
{
    // Wraps one runway in an aerodrome coded LFXA, the code the correction test refers to.
    Aerodrome aerodrome;
    aerodrome.ident = "LFXA";
    aerodrome.runways.push_back(std::move(runway));
    return aerodrome;
}

TEST(RunwayEnds, BothEndsOfEachRunway)
{
    // Runway fields are the length in feet, the surface text, then the low and high ends, each
    // given as designator, true heading, elevation and displaced threshold.
    Runway paved{1000.0, "ASP", {"07L", 67.0, 100.0, 150.0}, {"25R", 247.0, 120.0, 0.0}};
    Runway grass{2000.0, "Herbe rase", {"16", std::nullopt, 300.0, 0.0}, {"34", 341.0, std::nullopt, 500.0}};
    Aerodrome aerodrome = oneRunway(paved);
    aerodrome.runways.push_back(grass);
    // Two ends per runway, with each runway's low end first, in runway order.
    const std::vector<RunwayEnd> ends = runwayEnds(aerodrome);
    ASSERT_EQ(ends.size(), 4u);

    EXPECT_EQ(ends[0].designator, "07L");
    EXPECT_EQ(ends[0].runway, 0u);
    EXPECT_TRUE(ends[0].fromLow);
    EXPECT_EQ(ends[0].heading, 67.0);
    EXPECT_FALSE(ends[0].headingFromDesignator);
    // Lengths are converted from feet to metres. Takeoff uses the whole runway, and landing
    // subtracts the displaced threshold at that end: (1000 - 150) x 0.3048.
    EXPECT_EQ(ends[0].takeoffLengthM, 1000.0 * 0.3048);
    EXPECT_EQ(ends[0].landingLengthM, 850.0 * 0.3048);  // displaced threshold at 07L
    // ASP is classed as hard; the grass runway's own wording, Herbe rase, is left unknown but kept
    // as text.
    EXPECT_EQ(ends[0].surface, SurfaceClass::hard);
    EXPECT_EQ(ends[0].surfaceText, "ASP");
    // The slope runs from this end's elevation to the other end's: 100 to 120 ft over 1000 ft is
    // uphill.
    EXPECT_EQ(ends[0].slopePercent, runwaySlopePercent(100.0, 120.0, 1000.0));
    EXPECT_GT(*ends[0].slopePercent, 0.0);  // uphill towards 25R
    EXPECT_FALSE(ends[0].corrected);

    EXPECT_EQ(ends[1].designator, "25R");
    EXPECT_FALSE(ends[1].fromLow);
    EXPECT_EQ(ends[1].takeoffLengthM, 1000.0 * 0.3048);
    EXPECT_EQ(ends[1].landingLengthM, 1000.0 * 0.3048);
    EXPECT_EQ(ends[1].slopePercent, runwaySlopePercent(120.0, 100.0, 1000.0));
    EXPECT_LT(*ends[1].slopePercent, 0.0);

    // No true heading of its own: the other end's, turned round.
    EXPECT_EQ(ends[2].designator, "16");
    EXPECT_EQ(ends[2].runway, 1u);
    // 34's true heading of 341 turned round gives 161.
    EXPECT_EQ(ends[2].heading, 161.0);
    EXPECT_FALSE(ends[2].headingFromDesignator);
    EXPECT_EQ(ends[2].surface, SurfaceClass::unknown);
    EXPECT_EQ(ends[2].surfaceText, "Herbe rase");
    // With 34's elevation missing, 16 gets no slope.
    EXPECT_EQ(ends[2].slopePercent, std::nullopt);
    // 34 lands on 2000 - 500 ft.
    EXPECT_EQ(ends[3].landingLengthM, 1500.0 * 0.3048);
}

struct HeadingCase {
    std::string designator;
    std::optional<double> trueHeading;
    std::optional<double> heading;
    bool fromDesignator;
};

std::ostream& operator<<(std::ostream& out, const HeadingCase& c) { return out << c.designator; }

class EndHeading : public testing::TestWithParam<HeadingCase> {};

TEST_P(EndHeading, TrueWhenGivenElseTheDesignator)
{
    const HeadingCase& c = GetParam();
    // Only the low end carries data; the high end is blank.
    const auto ends =
        runwayEnds(oneRunway(Runway{800.0, "GRS", {c.designator, c.trueHeading, {}, 0.0}, {"", {}, {}, 0.0}}));
    EXPECT_EQ(ends[0].heading, c.heading);
    EXPECT_EQ(ends[0].headingFromDesignator, c.fromDesignator);
}

// A true heading wins and is brought round, so 362 gives 2. Otherwise the designator's digits
// times ten give the heading, ignoring a letter suffix: 07L gives 70 and 1 gives 10, while 36
// stays 360. Letters, 00, 37, three digits and an empty designator give no heading.
INSTANTIATE_TEST_SUITE_P(
    Designators, EndHeading,
    testing::Values(HeadingCase{"07", 71.3, 71.3, false}, HeadingCase{"36", 362.0, 2.0, false},
                    HeadingCase{"07", std::nullopt, 70.0, true}, HeadingCase{"07L", std::nullopt, 70.0, true},
                    HeadingCase{"05H", std::nullopt, 50.0, true}, HeadingCase{"36", std::nullopt, 360.0, true},
                    HeadingCase{"1", std::nullopt, 10.0, true}, HeadingCase{"ALL", std::nullopt, std::nullopt, false},
                    HeadingCase{"N", std::nullopt, std::nullopt, false},
                    HeadingCase{"00", std::nullopt, std::nullopt, false},
                    HeadingCase{"37", std::nullopt, std::nullopt, false},
                    HeadingCase{"123", std::nullopt, std::nullopt, false},
                    HeadingCase{"", std::nullopt, std::nullopt, false}));

TEST(RunwayEnds, UnknownOrOddLengths)
{
    struct LengthCase {
        std::optional<double> lengthFt;
        double displacedFt;
        std::optional<double> takeoff;
        std::optional<double> landing;
    };
    // Missing, zero or negative lengths give neither length. A threshold as long as the runway or
    // longer keeps the takeoff length but gives no landing length. A negative threshold is
    // ignored.
    for (const LengthCase& c : std::vector<LengthCase>{
             {std::nullopt, 0.0, std::nullopt, std::nullopt},
             {0.0, 0.0, std::nullopt, std::nullopt},
             {-100.0, 0.0, std::nullopt, std::nullopt},
             {1000.0, 1000.0, 1000.0 * 0.3048, std::nullopt},  // the threshold leaves nothing to land on
             {1000.0, 1200.0, 1000.0 * 0.3048, std::nullopt},
             {1000.0, -50.0, 1000.0 * 0.3048, 1000.0 * 0.3048},
         }) {
        const auto ends = runwayEnds(
            oneRunway(Runway{c.lengthFt, "ASP", {"09", 90.0, 10.0, c.displacedFt}, {"27", 270.0, 20.0, 0.0}}));
        EXPECT_EQ(ends[0].takeoffLengthM, c.takeoff) << c.lengthFt.value_or(-1) << " " << c.displacedFt;
        EXPECT_EQ(ends[0].landingLengthM, c.landing) << c.lengthFt.value_or(-1) << " " << c.displacedFt;
    }
}

TEST(RunwayEnds, ThePilotsCorrectionsReplaceTheDataset)
{
    const Runway runway{3000.0, "UNK", {"07", 70.0, {}, 0.0}, {"25", 250.0, {}, 0.0}};
    // Corrections are in metres and match the aerodrome code in any case and the end designator;
    // those for another aerodrome or an absent end are ignored.
    const std::vector<RunwayCorrection> corrections = {
        {"lfxa", "25", 850.0, 790.0, SurfaceClass::grass},
        {"LFXA", "07", std::nullopt, 700.0, std::nullopt},  // landing only
        {"LFXB", "07", 10.0, 10.0, SurfaceClass::hard},     // another aerodrome
        {"LFXA", "16", 10.0, 10.0, SurfaceClass::hard},     // no such end
    };
    const auto ends = runwayEnds(oneRunway(runway), corrections);
    ASSERT_EQ(ends.size(), 2u);
    // 07 takes only the corrected landing length; its takeoff length and surface stay from the
    // dataset.
    EXPECT_TRUE(ends[0].corrected);
    EXPECT_EQ(ends[0].takeoffLengthM, 3000.0 * 0.3048);
    EXPECT_EQ(ends[0].landingLengthM, 700.0);
    EXPECT_EQ(ends[0].surface, SurfaceClass::unknown);
    EXPECT_TRUE(ends[1].corrected);
    EXPECT_EQ(ends[1].takeoffLengthM, 850.0);
    EXPECT_EQ(ends[1].landingLengthM, 790.0);
    // 25 takes the corrected surface class, but its text still shows the dataset's UNK.
    EXPECT_EQ(ends[1].surface, SurfaceClass::grass);
    EXPECT_EQ(ends[1].surfaceText, "UNK");

    // Nothing in it, or no length: the dataset's figures stay.
    for (const RunwayCorrection& none :
         {RunwayCorrection{"LFXA", "07", {}, {}, {}}, RunwayCorrection{"LFXA", "07", 0.0, -1.0, {}},
          RunwayCorrection{
              "LFXA", "07", std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), {}}}) {
        // Empty, zero, negative, NaN and infinite values all count as no correction, so the end is
        // not marked corrected.
        const RunwayEnd end = runwayEnds(oneRunway(runway), {none})[0];
        EXPECT_FALSE(end.corrected);
        EXPECT_EQ(end.takeoffLengthM, 3000.0 * 0.3048);
        EXPECT_EQ(end.landingLengthM, 3000.0 * 0.3048);
    }
}

// ---- The end most into the wind ----

WindReport windFrom(std::optional<double> direction, double speed)
{
    WindReport wind;
    wind.direction = direction;
    wind.speed = speed;
    return wind;
}

struct WindCase {
    const char* what;
    // nullopt stands for a wind with no direction.
    std::optional<double> direction;
    double speed;
    // nullopt when no end should be chosen.
    std::optional<std::string> expected;
};

std::ostream& operator<<(std::ostream& out, const WindCase& c) { return out << c.what; }

class MostIntoWind : public testing::TestWithParam<WindCase> {};

TEST_P(MostIntoWind, SmallestAngleThenTheLonger)
{
    const WindCase& c = GetParam();
    // Four runways: 04/22 of 2000 ft, 14/32 of 3000 ft, 18/36 with only designator headings, and
    // ALL/WAY of 9000 ft with no heading at all, which is never chosen in these cases.
    Aerodrome aerodrome = oneRunway(Runway{2000.0, "ASP", {"04", 40.0, {}, 0.0}, {"22", 220.0, {}, 0.0}});
    aerodrome.runways.push_back(Runway{3000.0, "ASP", {"14", 140.0, {}, 0.0}, {"32", 320.0, {}, 0.0}});
    aerodrome.runways.push_back(Runway{1000.0, "GRS", {"18", std::nullopt, {}, 0.0}, {"36", std::nullopt, {}, 0.0}});
    aerodrome.runways.push_back(Runway{9000.0, "GRS", {"ALL", {}, {}, 0.0}, {"WAY", {}, {}, 0.0}});
    const auto ends = runwayEnds(aerodrome);
    // The result is an index into ends, or none.
    const auto best = endMostIntoWind(ends, windFrom(c.direction, c.speed));
    ASSERT_EQ(best.has_value(), c.expected.has_value());
    if (best) {
        EXPECT_EQ(ends[*best].designator, *c.expected);
    }
}

// Traces: a wind from 5 is 5 from 36's 360 and 35 from 04. A wind from 90 is 50 from both 04 and
// 14, so 14 wins on the 3000 ft runway. A wind from 340 is 20 from both 32 and 36, so 32 wins on
// its longer runway. With no direction or zero speed, the longest end with a heading wins, 14
// ahead of 32 on the same runway.
INSTANTIATE_TEST_SUITE_P(
    Winds, MostIntoWind,
    testing::Values(WindCase{"straight down 04", 40.0, 10.0, "04"}, WindCase{"near 22", 230.0, 10.0, "22"},
                    WindCase{"across the north: 36 by the designator", 5.0, 10.0, "36"},
                    WindCase{"wrap past north", 355.0, 10.0, "36"}, WindCase{"360 is north", 360.0, 10.0, "36"},
                    WindCase{"south", 181.0, 10.0, "18"},
                    WindCase{"equal angles between 04 and 14: the longer", 90.0, 10.0, "14"},
                    WindCase{"equal angles between 32 and 36 (340°): the longer", 340.0, 10.0, "32"},
                    WindCase{"no direction: the longest with a heading", std::nullopt, 10.0, "14"},
                    WindCase{"calm: the longest", 40.0, 0.0, "14"}));

TEST(MostIntoWind, NoEndWithAHeading)
{
    // No end here has a heading, and an empty list has no end at all, so both give none.
    const auto ends = runwayEnds(oneRunway(Runway{1000.0, "GRS", {"ALL", {}, {}, 0.0}, {"WAY", {}, {}, 0.0}}));
    EXPECT_EQ(endMostIntoWind(ends, windFrom(90.0, 10.0)), std::nullopt);
    EXPECT_EQ(endMostIntoWind({}, windFrom(90.0, 10.0)), std::nullopt);
}

}  // namespace
}  // namespace avelko
