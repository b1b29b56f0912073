/*
 * Tests the weather and runway-condition helpers. METAR lines are parsed into station, wind,
 * temperature, dew point, QNH, flags and French problem texts, and each corpus line is also parsed
 * truncated at every length to check nothing throws. Pressure and density altitude, the split of
 * wind into headwind and crosswind, and the rounding of wind, altitude and temperature toward the
 * pessimistic side are checked with worked values. Runway surface texts are sorted into hard,
 * grass or unknown, and slope is computed from two end elevations and a length.
 */
#include "conditions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace avelko {
namespace {

// The problems are French texts with a narrow no-break space before the colon; the tables
// write a plain space.
std::string french(std::string text)
{
    // Each plain " :" is replaced with the narrow form. The search resumes after the inserted text
    // (4 bytes against the 2 replaced), so replaced text is never scanned again. Texts such as
    // "Pas de QNH" come back unchanged.
    const std::string plain = " :";
    const std::string narrow = "\xE2\x80\xAF:";
    for (std::size_t at = text.find(plain); at != std::string::npos; at = text.find(plain, at + narrow.size()))
        text.replace(at, plain.size(), narrow);
    return text;
}

// Presence must match first. ASSERT_EQ returns only from this helper, so on a mismatch the value
// is not dereferenced, and the calling test still goes on. Values are then compared within 4 ULPs.
void expectSame(const char* what, const std::optional<double>& actual, const std::optional<double>& expected)
{
    ASSERT_EQ(actual.has_value(), expected.has_value()) << what;
    if (expected) {
        EXPECT_DOUBLE_EQ(*actual, *expected) << what;
    }
}

// --- METAR corpus ----------------------------------------------------------------------------

struct MetarCase {
    std::string line;
    std::string station;
    // nullopt when no wind group was read at all, as opposed to a wind whose fields are missing.
    std::optional<MetarWind> wind;
    std::optional<double> temperature;
    std::optional<double> dewPoint;
    std::optional<double> qnh;
    std::string flags;  // "CAVOK AUTO COR NIL", those set, in that order
    // Written with plain spaces before colons; converted by french() before comparing.
    std::vector<std::string> problems;
};

std::ostream& operator<<(std::ostream& out, const MetarCase& c) { return out << '"' << c.line << '"'; }

// Builds the set flags in the fixed order CAVOK AUTO COR NIL, so their order in the line does not
// matter. For example, "METAR COR LFPN ... AUTO ... CAVOK" yields "CAVOK AUTO COR".
std::string flagsOf(const MetarReport& r)
{
    std::string flags;
    auto add = [&](bool set, const char* name) {
        // The first name goes in bare; each later one is preceded by a space.
        if (set)
            flags += flags.empty() ? name : std::string(" ") + name;
    };
    add(r.cavok, "CAVOK");
    add(r.automatic, "AUTO");
    add(r.corrected, "COR");
    add(r.nil, "NIL");
    return flags;
}

class MetarCorpus : public testing::TestWithParam<MetarCase> {};

TEST_P(MetarCorpus, readsWhatThePilotNeeds)
{
    const MetarCase& c = GetParam();
    const MetarReport r = parseMetar(c.line);
    EXPECT_EQ(r.station, c.station);
    // ASSERT, so the wind fields below are read only when both sides hold a wind.
    ASSERT_EQ(r.wind.has_value(), c.wind.has_value());
    if (c.wind) {
        expectSame("direction", r.wind->direction, c.wind->direction);
        EXPECT_EQ(r.wind->variable, c.wind->variable);
        expectSame("speed", r.wind->speed, c.wind->speed);
        expectSame("gust", r.wind->gust, c.wind->gust);
        expectSame("sector from", r.wind->sectorFrom, c.wind->sectorFrom);
        expectSame("sector to", r.wind->sectorTo, c.wind->sectorTo);
    }
    expectSame("temperature", r.temperature, c.temperature);
    expectSame("dew point", r.dewPoint, c.dewPoint);
    expectSame("QNH", r.qnh, c.qnh);
    EXPECT_EQ(flagsOf(r), c.flags);
    // Problems are compared as a whole vector, so their count and order both matter.
    std::vector<std::string> expected;
    for (const std::string& p : c.problems)
        expected.push_back(french(p));
    EXPECT_EQ(r.problems, expected);
}

// Feeds every prefix of the line, from empty up to the full line, so a cut at any character is
// covered.
TEST_P(MetarCorpus, everyTruncationReadsWithoutFailing)
{
    const std::string& line = GetParam().line;
    for (std::size_t n = 0; n <= line.size(); ++n)
        EXPECT_NO_THROW(parseMetar(std::string_view(line).substr(0, n)));
}

// Knots per metre per second, from 1852 m to the nautical mile; 5 MPS is about 9.72 kt.
constexpr double mps = 3600.0 / 1852.0;
// Knots per kilometre per hour; 36 KMH is about 19.44 kt.
constexpr double kmh = 1000.0 / 1852.0;
// Hectopascals per inch of mercury; A3012 is 30.12 × 33.8639 ≈ 1019.98 hPa.
constexpr double inHg = 33.8639;

constexpr std::nullopt_t none = std::nullopt;

// Builds an expected wind with variable left at its default. A nullopt direction or speed stands
// for a group whose part was not measured.
MetarWind wind(std::optional<double> direction, std::optional<double> speed, std::optional<double> gust = none,
               std::optional<double> sectorFrom = none, std::optional<double> sectorTo = none)
{
    MetarWind w;
    w.direction = direction;
    w.speed = speed;
    w.gust = gust;
    w.sectorFrom = sectorFrom;
    w.sectorTo = sectorTo;
    return w;
}

// Builds an expected VRB wind: variable set, no direction.
MetarWind variableWind(double speed)
{
    MetarWind w;
    w.variable = true;
    w.speed = speed;
    return w;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, MetarCorpus, testing::Values(
    // Complete reports in the usual shapes.
    MetarCase{"METAR LFPN 171030Z AUTO 24012G25KT 200V280 9999 FEW030 12/M01 Q1008 TEMPO 25020G35KT=", "LFPN",
              wind(240, 12, 25, 200, 280),
              12, -1, 1008, "AUTO", {}},
    MetarCase{"LFPG 171030Z 27015KT 9999 SCT040 15/08 Q1015 NOSIG", "LFPG", wind(270, 15), 15, 8, 1015, "", {}},
    MetarCase{"METAR LFBO 171000Z 00000KT CAVOK 08/05 Q1022 NOSIG=", "LFBO", wind(0, 0), 8, 5, 1022, "CAVOK", {}},
    MetarCase{"METAR LFLY 171000Z VRB03KT CAVOK M02/M05 Q1030=", "LFLY",
              variableWind(3), -2, -5, 1030, "CAVOK", {}},
    MetarCase{"SPECI LFRS 171015Z 31025G40KT 5000 SHRA BKN015CB 10/08 Q0998=", "LFRS",
              wind(310, 25, 40), 10, 8, 998, "", {}},
    MetarCase{"METAR LFPN 171030Z 24012KT 200V280 9999 12/05 Q1008", "LFPN",
              wind(240, 12, none, 200, 280), 12, 5, 1008, "", {}},
    MetarCase{"METAR LFPN 171030Z 00000KT 0800 FG VV002 02/02 Q1025=", "LFPN", wind(0, 0), 2, 2, 1025, "", {}},
    MetarCase{"METAR LFPN 171030Z 24012KT 9999 R24/P1500 BR BKN002 12/11 Q1008 NOSIG", "LFPN",
              wind(240, 12), 12, 11, 1008, "", {}},
    MetarCase{"METAR LFPN 171030Z AUTO 24012KT 9999 NCD 12/05 Q1008 ///=", "LFPN", wind(240, 12), 12, 5, 1008,
              "AUTO", {}},
    MetarCase{"24012KT 12/05 Q1008", "", wind(240, 12), 12, 5, 1008, "", {}},
    // Units.
    MetarCase{"METAR UUEE 171030Z 18005MPS 9999 M05/M10 Q1010", "UUEE", wind(180, 5 * mps), -5, -10, 1010, "", {}},
    MetarCase{"METAR UUEE 171030Z 18010G15MPS 9999 M05/M10 Q1010", "UUEE",
              wind(180, 10 * mps, 15 * mps), -5, -10, 1010, "", {}},
    MetarCase{"METAR LFPN 171030Z 27036KMH 9999 12/05 Q1008", "LFPN", wind(270, 36 * kmh), 12, 5, 1008, "", {}},
    MetarCase{"METAR KJFK 171051Z 31012KT 10SM FEW250 05/M07 A3012 RMK AO2 SLP199 T00501072=", "KJFK",
              wind(310, 12), 5, -7, 30.12 * inHg, "", {}},
    MetarCase{"METAR LFPN 171030Z 24012KT 9999 12/05 A2992", "LFPN", wind(240, 12), 12, 5, 29.92 * inHg, "", {}},
    // Speeds of three digits and "more than".
    MetarCase{"METAR LFPN 171030Z 240105G120KT 9999 12/05 Q1008", "LFPN",
              wind(240, 105, 120), 12, 5, 1008, "", {}},
    MetarCase{"METAR LFPN 171030Z 240P99KT 9999 12/05 Q1008", "LFPN", wind(240, 100), 12, 5, 1008, "", {}},
    MetarCase{"METAR LFPN 171030Z 24050GP99KT 9999 12/05 Q1008", "LFPN",
              wind(240, 50, 100), 12, 5, 1008, "", {}},
    MetarCase{"METAR LFPN 171030Z 24050P99KT 9999 12/05 Q1008", "LFPN",
              wind(240, 50, 100), 12, 5, 1008, "", {}},
    MetarCase{"METAR LFPN 171030Z 24012G//KT 9999 12/05 Q1008", "LFPN", wind(240, 12), 12, 5, 1008, "", {}},
    // Flags.
    MetarCase{"METAR LFPN 171030Z COR 24012KT 9999 12/05 Q1008=", "LFPN", wind(240, 12), 12, 5, 1008, "COR", {}},
    MetarCase{"METAR COR LFPN 171030Z AUTO 24012KT CAVOK 12/05 Q1008=", "LFPN", wind(240, 12), 12, 5, 1008,
              "CAVOK AUTO COR", {}},
    MetarCase{"METAR LFPN 171030Z NIL=", "LFPN", none, none, none, none, "NIL",
              {"METAR NIL : aucune observation"}},
    // Temperatures.
    MetarCase{"METAR LFPN 171030Z 24012KT 9999 M00/M03 Q1008", "LFPN", wind(240, 12), 0, -3, 1008, "", {}},
    MetarCase{"METAR LFPN 171030Z 24012KT 9999 12/ Q1008", "LFPN", wind(240, 12), 12, none, 1008, "", {}},
    MetarCase{"METAR LFPN 171030Z 24012KT 9999 12/// Q1008", "LFPN", wind(240, 12), 12, none, 1008, "", {}},
    MetarCase{"METAR LFPN 171030Z AUTO 24012KT 9999 ///// Q1008", "LFPN", wind(240, 12), none,
              none, 1008, "AUTO", {"Température non mesurée : /////"}},
    MetarCase{"METAR LFPN 171030Z AUTO 24012KT 9999 ///M01 Q1008", "LFPN", wind(240, 12), none, -1, 1008,
              "AUTO", {"Température non mesurée : ///M01"}},
    MetarCase{"METAR LFPN 171030Z AUTO 24012KT /////", "LFPN", wind(240, 12), none, none, none, "AUTO",
              {"Température non mesurée : /////", "Pas de QNH"}},
    // What is ignored: remarks, trends, a second report.
    MetarCase{"METAR LFPN 171030Z 24012KT 9999 12/05 Q1008 RMK 27030KT 40/30 Q0900", "LFPN", wind(240, 12), 12, 5,
              1008, "", {}},
    MetarCase{"METAR LFPN 171030Z 24012KT 9999 12/05 Q1008 BECMG 30020KT", "LFPN", wind(240, 12), 12, 5, 1008, "",
              {}},
    MetarCase{"METAR LFPN 171030Z 9999 TEMPO 24012KT 12/05 Q1008", "LFPN", none, none,
              none, none, "", {"Pas de groupe de vent", "Pas de température", "Pas de QNH"}},
    MetarCase{"METAR LFPN 171030Z 24012KT 12/05 Q1008=METAR LFPO 171030Z 09005KT 20/10 Q1020=", "LFPN",
              wind(240, 12), 12, 5, 1008, "", {}},
    // Two reports pasted without "=": the second fills in nothing the first lacks.
    MetarCase{"METAR LFAA 121200Z 27010KT 9999 12/08 METAR LFBB 121130Z 18020KT 9999 15/10 Q0995", "LFAA",
              wind(270, 10), 12, 8, none, "", {"Pas de QNH"}},
    MetarCase{"LFAA 121200Z 27010KT 9999 12/08\nLFBB 121130Z 18020KT 9999 15/10 Q0995", "LFAA", wind(270, 10), 12,
              8, none, "", {"Pas de QNH"}},
    // Lower case, spaces, pasted line breaks and no-break spaces.
    MetarCase{"metar lfpn 171030z 24012g20kt 9999 12/m05 q1008=", "LFPN",
              wind(240, 12, 20), 12, -5, 1008, "", {}},
    MetarCase{"  METAR   LFPN  171030Z   24012KT  9999   12/05  Q1008 = ", "LFPN", wind(240, 12), 12, 5, 1008, "",
              {}},
    MetarCase{"METAR\xC2\xA0LFPN 171030Z\n24012KT\t12/05\r\nQ1008=", "LFPN", wind(240, 12), 12, 5, 1008, "", {}},
    // Winds not measured or not readable.
    MetarCase{"METAR LFMN 171000Z /////KT 9999 15/10 Q1012=", "LFMN", wind(none, none), 15, 10, 1012, "",
              {"Vent non mesuré : /////KT"}},
    MetarCase{"METAR LFPN 171030Z ///12KT 9999 12/05 Q1008", "LFPN", wind(none, 12), 12, 5, 1008, "",
              {"Direction du vent non mesurée : ///12KT"}},
    MetarCase{"METAR LFPN 171030Z 240//KT 9999 12/05 Q1008", "LFPN", wind(240, none), 12, 5, 1008, "",
              {"Vitesse du vent non mesurée : 240//KT"}},
    MetarCase{"METAR LFPN 171030Z 27O15KT 9999 12/05 Q1008", "LFPN", none, 12, 5, 1008, "",
              {"Vent illisible : 27O15KT"}},
    MetarCase{"METAR LFPN 171030Z 37010KT 9999 12/05 Q1008", "LFPN", none, 12, 5, 1008, "",
              {"Vent illisible : 37010KT"}},
    MetarCase{"METAR LFPN 171030Z 24012GKT 9999 12/05 Q1008", "LFPN", none, 12, 5, 1008, "",
              {"Vent illisible : 24012GKT"}},
    MetarCase{"METAR LFPN 171030Z 240300KT 12/05 Q1008", "LFPN", none, 12, 5, 1008, "",
              {"Vent illisible : 240300KT"}},
    MetarCase{"METAR LFPN 171030Z 240999MPS 12/05 Q1008", "LFPN", none, 12, 5, 1008, "",
              {"Vent illisible : 240999MPS"}},
    MetarCase{"METAR LFPN 171030Z 1KT 12/05 Q1008", "LFPN", none, 12, 5, 1008, "",
              {"Vent illisible : 1KT"}},
    // QNH not measured or not plausible.
    MetarCase{"METAR LFPN 171030Z 24012KT 9999 12/05 Q////", "LFPN", wind(240, 12), 12, 5, none, "",
              {"QNH non mesuré : Q////"}},
    MetarCase{"METAR LFPN 171030Z 24012KT 9999 12/05 Q0113", "LFPN", wind(240, 12), 12, 5, none, "",
              {"QNH invraisemblable : Q0113"}},
    // Truncated.
    MetarCase{"METAR LFPN 171030Z 24012KT 9999 12/05", "LFPN", wind(240, 12), 12, 5, none, "",
              {"Pas de QNH"}},
    MetarCase{"METAR LFPN 171030Z 24012KT 9999 12/05 Q10", "LFPN", wind(240, 12), 12, 5, none, "",
              {"Pas de QNH"}},
    MetarCase{"METAR LFPN 171030Z 24012KT 9999 12/0", "LFPN", wind(240, 12), none, none,
              none, "", {"Pas de température", "Pas de QNH"}},
    MetarCase{"METAR LFPN 171030Z 2401", "LFPN", none, none, none, none, "",
              {"Pas de groupe de vent", "Pas de température", "Pas de QNH"}},
    MetarCase{"METAR LFPN", "LFPN", none, none, none, none, "",
              {"Pas de groupe de vent", "Pas de température", "Pas de QNH"}},
    MetarCase{"METAR", "", none, none, none, none, "",
              {"Pas de groupe de vent", "Pas de température", "Pas de QNH"}},
    // Not a METAR, or nothing at all.
    MetarCase{"Bonjour le monde", "", none, none, none, none, "",
              {"Ce texte n'est pas un METAR"}},
    MetarCase{"LFPN", "LFPN", none, none, none, none, "",
              {"Ce texte n'est pas un METAR"}},
    MetarCase{"Vent fort", "VENT", none, none, none, none, "",
              {"Ce texte n'est pas un METAR"}},
    MetarCase{"QNH 1013", "", none, none, none, none, "",
              {"Ce texte n'est pas un METAR"}},
    MetarCase{"   ", "", none, none, none, none, "", {}}));
// clang-format on

TEST(Metar, quotesALongUnreadableGroupShortened)
{
    // The wind group is 5004 characters long. Three problems are expected, and the first, which
    // quotes the group, must come out shorter than 60 bytes.
    const MetarReport r = parseMetar("LFPN 24" + std::string(5000, '9') + "KT");
    ASSERT_EQ(r.problems.size(), 3u);
    EXPECT_LT(r.problems[0].size(), 60u);
}

// --- Pressure and density altitude -----------------------------------------------------------

struct AltitudeCase {
    // tolerance 0 means the result must be exact.
    double elevation;
    double qnh;
    double expected;
    double tolerance;
};

std::ostream& operator<<(std::ostream& out, const AltitudeCase& c)
{
    return out << c.elevation << " ft, QNH " << c.qnh;
}

class PressureAltitudes : public testing::TestWithParam<AltitudeCase> {};

TEST_P(PressureAltitudes, followTheStandardAtmosphere)
{
    const AltitudeCase& c = GetParam();
    // Zero tolerance selects exact equality, for standard-pressure cases where the answer must be
    // the elevation itself.
    if (c.tolerance == 0.0)
        EXPECT_EQ(pressureAltitude(c.elevation, c.qnh), c.expected);
    else
        EXPECT_NEAR(pressureAltitude(c.elevation, c.qnh), c.expected, c.tolerance);
}

// The offset from QNH is independent of elevation. QNH 1000 adds 363.6446 ft at 0 and at 1500 ft,
// and QNH 1030 subtracts 454.2314 ft at 0 and at 300 ft.
INSTANTIATE_TEST_SUITE_P(Qnh, PressureAltitudes,
                         testing::Values(AltitudeCase{0, 1013.25, 0, 0}, AltitudeCase{1500, 1013.25, 1500, 0},
                                         AltitudeCase{0, 1000, 363.6446, 1e-3},
                                         AltitudeCase{1500, 1000, 1863.6446, 1e-3},
                                         AltitudeCase{0, 1030, -454.2314, 1e-3},
                                         AltitudeCase{300, 1030, -154.2314, 1e-3}));

TEST(DensityAltitude, addsAboutOneHundredAndTwentyFeetADegreeAboveStandard)
{
    // The expectations put standard temperature at 15 C at 0 ft and 13 C at 1000 ft. So 23 C is 10
    // degrees above standard, giving +1188 ft, and 3 C is 10 below, giving −1188 ft.
    EXPECT_EQ(densityAltitude(0, 15), 0);
    EXPECT_EQ(densityAltitude(1000, 23), 1000 + 118.8 * 10);
    EXPECT_EQ(densityAltitude(1000, 3), 1000 - 118.8 * 10);
}

// --- Wind components -------------------------------------------------------------------------

struct ComponentCase {
    // from is where the wind blows from and heading is the runway's heading, both in degrees.
    double from;
    double speed;
    double heading;
    double headwind;
    double crosswind;
};

std::ostream& operator<<(std::ostream& out, const ComponentCase& c)
{
    return out << c.speed << " kt from " << c.from << " on " << c.heading;
}

class WindAroundTheCompass : public testing::TestWithParam<ComponentCase> {};

TEST_P(WindAroundTheCompass, splitsAlongAndAcrossTheRunway)
{
    const ComponentCase& c = GetParam();
    const WindComponents w = windComponents(c.from, c.speed, c.heading);
    // A tolerance of 1e-9 absorbs the trigonometric rounding in the angled cases.
    EXPECT_NEAR(w.headwind, c.headwind, 1e-9);
    EXPECT_NEAR(w.crosswind, c.crosswind, 1e-9);
}

// Positive headwind comes from ahead; negative is a tailwind. Positive crosswind comes from the
// right: 90 on heading 0 gives +10. Directions are taken modulo 360, so −90, 810 and a heading of
// −360 behave like 270, 90 and 0. Wind 30 on 270 is 120° off: headwind 14 cos 120° = −7.
INSTANTIATE_TEST_SUITE_P(
    Angles, WindAroundTheCompass,
    testing::Values(ComponentCase{270, 10, 270, 10, 0}, ComponentCase{360, 10, 0, 10, 0},
                    ComponentCase{0, 10, 360, 10, 0},
                    ComponentCase{10, 10, 350, 10 * std::cos(20 * std::numbers::pi / 180), 10 * std::sin(20 * std::numbers::pi / 180)},
                    ComponentCase{350, 10, 10, 10 * std::cos(20 * std::numbers::pi / 180), -10 * std::sin(20 * std::numbers::pi / 180)},
                    ComponentCase{90, 10, 0, 0, 10}, ComponentCase{270, 10, 0, 0, -10},
                    ComponentCase{180, 10, 0, -10, 0}, ComponentCase{90, 10, 270, -10, 0},
                    ComponentCase{240, 20, 270, 20 * std::cos(30 * std::numbers::pi / 180), -10},
                    ComponentCase{30, 14, 270, -7, 14 * std::sin(120 * std::numbers::pi / 180)}, ComponentCase{-90, 10, 0, 0, -10},
                    ComponentCase{810, 10, 0, 0, 10}, ComponentCase{90, 10, -360, 0, 10}));

TEST(WindComponents, areExactAtTheQuarters)
{
    // At quarter angles the results must be exact, not merely close. A wind from straight behind
    // must give a crosswind of +0.0, never −0.0. Heading 360 also tests wind directions of 450 and
    // 540.
    for (double heading : {0.0, 90.0, 180.0, 270.0, 360.0}) {
        EXPECT_EQ(windComponents(heading + 90, 12, heading).headwind, 0.0) << heading;
        EXPECT_EQ(windComponents(heading + 90, 12, heading).crosswind, 12.0) << heading;
        EXPECT_EQ(windComponents(heading + 180, 12, heading).headwind, -12.0) << heading;
        EXPECT_FALSE(std::signbit(windComponents(heading + 180, 12, heading).crosswind)) << heading;
    }
}

// --- Safe-side rounding ----------------------------------------------------------------------

WindReport report(std::optional<double> direction, double speed, std::optional<double> gust = none,
                  std::optional<double> sectorFrom = none, std::optional<double> sectorTo = none)
{
    // A nullopt direction is the variable-wind case in the tables below.
    WindReport w;
    w.direction = direction;
    w.speed = speed;
    w.gust = gust;
    w.sectorFrom = sectorFrom;
    w.sectorTo = sectorTo;
    return w;
}

// expected is the signed component in whole knots: positive headwind, negative tailwind.
struct SafeWindCase {
    const char* name;
    WindReport wind;
    double heading;
    double expected;
};

std::ostream& operator<<(std::ostream& out, const SafeWindCase& c) { return out << c.name; }

class SafeWind : public testing::TestWithParam<SafeWindCase> {};

TEST_P(SafeWind, neverCreditsMoreHeadwindThanThereIs)
{
    const SafeWindCase& c = GetParam();
    // Headwind is rounded down and the gust is ignored; tailwind is rounded up and the gust
    // counts. Tiny floating errors are forgiven. 15 kt at 60° gives 7.5, so 7; 14 kt computes just
    // under 7 and stays 7; 13.99 gives 6.995, so 6. A tailwind of 4.2 gives −5, and 7.01 gives −8.
    // A variable wind counts its speed or gust as full tailwind.
    const double component = safeWindComponent(c.wind, c.heading);
    // A sector is judged by its worst direction, inside it as well as at its ends. 200–280 on 270
    // is worst at 200, 70° off: 12 cos 70° ≈ 4.1, so 4. 250–20 is worst at 20, 110° off: ≈ −4.1,
    // so −5. 340–40 on 180 contains 360, straight behind, so the 10 kt gust gives −10.
    EXPECT_EQ(component, c.expected);
    // A zero result must be +0.0; signbit tells −0.0 apart, which == cannot.
    EXPECT_FALSE(std::signbit(component) && component == 0.0) << "negative zero";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, SafeWind, testing::Values(
    SafeWindCase{"straight headwind", report(270, 10), 270, 10},
    SafeWindCase{"headwind 7.5 kt rounds down", report(270, 15), 330, 7},
    SafeWindCase{"headwind computed as 6.9999999 stays 7", report(270, 14), 330, 7},
    SafeWindCase{"headwind just below 7 becomes 6", report(270, 13.99), 330, 6},
    SafeWindCase{"headwind below 1 gives nothing", report(270, 0.9), 270, 0},
    SafeWindCase{"gust not credited", report(270, 10, 20), 270, 10},
    SafeWindCase{"straight tailwind", report(90, 10), 270, -10},
    SafeWindCase{"tailwind with its gust", report(90, 10, 18), 270, -18},
    SafeWindCase{"tailwind 4.2 kt rounds up", report(90, 4.2), 270, -5},
    SafeWindCase{"tailwind of 120°", report(30, 14), 270, -7},
    SafeWindCase{"tailwind a hair above 7 stays 7", report(90, 7.0000000001), 270, -7},
    SafeWindCase{"tailwind 7.01 kt becomes 8", report(90, 7.01), 270, -8},
    SafeWindCase{"tailwind gust at 120°", report(30, 10, 15), 270, -8},
    SafeWindCase{"wind straight across", report(360, 15, 25), 270, 0},
    SafeWindCase{"calm", report(0, 0), 270, 0},
    SafeWindCase{"variable: tailwind of its speed", report(none, 4), 270, -4},
    SafeWindCase{"variable with gust", report(none, 4, 12), 270, -12},
    SafeWindCase{"variable 4.5 kt", report(none, 4.5), 270, -5},
    SafeWindCase{"sector: its end farthest from the runway",
                 report(240, 12, none, 200, 280), 270, 4},
    SafeWindCase{"sector reaching the beam",
                 report(300, 12, none, 250, 360), 270, 0},
    SafeWindCase{"sector reaching past the beam",
                 report(300, 12, none, 250, 20), 270, -5},
    SafeWindCase{"sector over north reaching straight behind",
                 report(40, 6, 10, 340, 40), 180, -10}));
// clang-format on

TEST(SafeWind, theFixtureSitsOnTheRoundingBoundary) { EXPECT_LT(windComponents(270, 14, 330).headwind, 7.0); }

struct CrosswindCase {
    const char* name;
    WindReport wind;
    double heading;
    double expected;
};

std::ostream& operator<<(std::ostream& out, const CrosswindCase& c) { return out << c.name; }

class WorstCrosswind : public testing::TestWithParam<CrosswindCase> {};

TEST_P(WorstCrosswind, countsTheGustAndTheWholeSector)
{
    const CrosswindCase& c = GetParam();
    // Returns the crosswind size, counting the gust, a variable wind's full speed, and the worst
    // direction of a sector. 150–250 on 270 contains 180, straight across, so 12. 240–300 is at
    // most 30° off, so 12 sin 30° = 6. 240 at 20 kt is 30° off, so 10.
    EXPECT_NEAR(worstCrosswind(c.wind, c.heading), c.expected, 1e-9);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, WorstCrosswind, testing::Values(
    CrosswindCase{"along the runway", report(270, 10, 20), 270, 0},
    CrosswindCase{"from the left with gust", report(180, 10, 20), 270, 20},
    CrosswindCase{"from the right", report(360, 10), 270, 10},
    CrosswindCase{"30° off", report(240, 20), 270, 10},
    CrosswindCase{"variable", report(none, 5, 10), 270, 10},
    CrosswindCase{"sector across", report(200, 12, none, 150, 250), 270, 12},
    CrosswindCase{"sector near the axis", report(270, 12, none, 240, 300),
                  270, 6}));
// clang-format on

struct RoundingCase {
    // value is the raw input and expected is the rounded result.
    double value;
    double expected;
};

std::ostream& operator<<(std::ostream& out, const RoundingCase& c) { return out << c.value; }

class SafeAltitude : public testing::TestWithParam<RoundingCase> {};
class SafeTemperature : public testing::TestWithParam<RoundingCase> {};

TEST_P(SafeAltitude, roundsUpToTheFoot)
{
    // Rounds up to the whole foot but forgives floating noise. 1500.0000000002 stays 1500 while
    // 1500.01 gives 1501. pressureAltitude(0, 1000) ≈ 363.64 gives 364, −454.23 gives −454, and
    // −0.4 gives +0, not −0.
    const double rounded = safeAltitude(GetParam().value);
    EXPECT_EQ(rounded, GetParam().expected);
    EXPECT_FALSE(std::signbit(rounded) && rounded == 0.0) << "negative zero";
}

TEST_P(SafeTemperature, roundsUpToTheDegree)
{
    // Rounds up to the whole degree with the same tolerance. 12.2 gives 13, 11.9999999999 gives
    // 12, −3.7 gives −3, and −0.5 gives +0.
    const double rounded = safeTemperature(GetParam().value);
    EXPECT_EQ(rounded, GetParam().expected);
    EXPECT_FALSE(std::signbit(rounded) && rounded == 0.0) << "negative zero";
}

INSTANTIATE_TEST_SUITE_P(Values, SafeAltitude,
                         testing::Values(RoundingCase{1500, 1500}, RoundingCase{pressureAltitude(1500, 1013.25), 1500},
                                         RoundingCase{1500.0000000002, 1500}, RoundingCase{1500.01, 1501},
                                         RoundingCase{pressureAltitude(0, 1000), 364},
                                         RoundingCase{pressureAltitude(0, 1030), -454}, RoundingCase{-0.4, 0}));

INSTANTIATE_TEST_SUITE_P(Values, SafeTemperature,
                         testing::Values(RoundingCase{12, 12}, RoundingCase{12.2, 13}, RoundingCase{11.9999999999, 12},
                                         RoundingCase{-3.7, -3}, RoundingCase{-0.5, 0}));

// --- Surfaces --------------------------------------------------------------------------------

struct SurfaceCase {
    const char* text;
    SurfaceClass expected;
};

std::ostream& operator<<(std::ostream& out, const SurfaceCase& c) { return out << '"' << c.text << '"'; }

class Surfaces : public testing::TestWithParam<SurfaceCase> {};

// Case and surrounding spaces are ignored ("  asp " is hard). A text naming two surfaces, such as
// "ASP/GRS", "Grass/Snow" or "Gravel/Grass", gives unknown, as do empty and "-".
TEST_P(Surfaces, sortOnlyWhatIsPlainlyHardOrGrass) { EXPECT_EQ(classifySurface(GetParam().text), GetParam().expected); }

constexpr SurfaceClass hard = SurfaceClass::hard;
constexpr SurfaceClass grass = SurfaceClass::grass;
constexpr SurfaceClass unknown = SurfaceClass::unknown;

// Every value the French extract holds, and a few it may hold tomorrow.
INSTANTIATE_TEST_SUITE_P(
    Dataset, Surfaces,
    testing::Values(SurfaceCase{"ASP", hard}, SurfaceCase{"UNK", unknown}, SurfaceCase{"GRS", grass},
                    SurfaceCase{"grass", grass}, SurfaceCase{"Grass", grass}, SurfaceCase{"CON", hard},
                    SurfaceCase{"paved", hard}, SurfaceCase{"GRASS", grass}, SurfaceCase{"G", grass},
                    SurfaceCase{"Turf", grass}, SurfaceCase{"Paved", hard}, SurfaceCase{"Earth", unknown},
                    SurfaceCase{"Unpaved", unknown}, SurfaceCase{"ASPH", hard}, SurfaceCase{"SNO", unknown},
                    SurfaceCase{"PEM", hard}, SurfaceCase{"Asphalt", hard}, SurfaceCase{"", unknown},
                    SurfaceCase{"PAVED", hard}, SurfaceCase{"Snow", unknown}, SurfaceCase{"asphalt", hard},
                    SurfaceCase{"UnPaved", unknown}, SurfaceCase{"Grass/Snow", unknown}, SurfaceCase{"Dirt", unknown},
                    SurfaceCase{"gravel", unknown}, SurfaceCase{"Hard", hard}, SurfaceCase{"MAC", hard},
                    SurfaceCase{"sand", unknown}, SurfaceCase{"Concrete", hard}, SurfaceCase{"CONCRETE", hard},
                    SurfaceCase{"HARD", hard}, SurfaceCase{"grass - herbe  (planeur)", grass},
                    SurfaceCase{"grass - herbe  (avion)", grass}, SurfaceCase{"Grass - Herbe -> Avion - ULM", grass},
                    SurfaceCase{"UNPAVED", unknown}, SurfaceCase{"  asp ", hard}, SurfaceCase{"ASP/GRS", unknown},
                    SurfaceCase{"Water", unknown}, SurfaceCase{"GRE", unknown}, SurfaceCase{"Gravel/Grass", unknown},
                    SurfaceCase{"-", unknown}));

// --- Slope -----------------------------------------------------------------------------------

TEST(RunwaySlope, isTheRiseOverTheLengthFromTheStart)
{
    // The slope is the rise from the start elevation to the end, over the length, in percent: 20
    // ft over 1000 gives 2.0. It is nullopt when either elevation is missing, or when the length
    // is zero, negative or NaN.
    EXPECT_EQ(runwaySlopePercent(100, 120, 1000), 2.0);
    EXPECT_EQ(runwaySlopePercent(120, 100, 1000), -2.0);
    EXPECT_EQ(runwaySlopePercent(100, 100, 1000), 0.0);
    EXPECT_EQ(runwaySlopePercent(std::nullopt, 100, 1000), std::nullopt);
    EXPECT_EQ(runwaySlopePercent(100, std::nullopt, 1000), std::nullopt);
    EXPECT_EQ(runwaySlopePercent(100, 120, 0), std::nullopt);
    EXPECT_EQ(runwaySlopePercent(100, 120, -1000), std::nullopt);
    EXPECT_EQ(runwaySlopePercent(100, 120, std::nan("")), std::nullopt);
}

}  // namespace
}  // namespace avelko
