/*
 * Turns a pasted METAR line and a runway's data into the inputs the performance tables need.
 * parseMetar splits the line into upper-case ASCII words and walks them once. Header words (METAR,
 * SPECI, COR, AUTO, NIL, CAVOK, date-time, station) set flags, while the first wind, temperature
 * and pressure groups are each read by their own helper and taken at most once. French problem
 * texts are gathered per group and joined in the order wind, temperature, QNH. The wind helpers
 * turn a WindReport and a runway heading into components, the safe variants testing the mean
 * direction, the sector ends and the runway-relative quarters inside the sector and rounding
 * toward the pessimistic side; surface words and end elevations are classified and turned into a
 * slope separately.
 */
#include "conditions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "performance_logic.h"

namespace avelko {

namespace {

// Before ":" in a French text, so that the colon never starts a line.
constexpr std::string_view narrowSpace = "\xE2\x80\xAF";

// Multiplying a speed in metres per second (or in km/h, next line) by these gives knots, a knot
// being 1852 m per hour: 10 MPS gives about 19.44 kt.
constexpr double knotsPerMetrePerSecond = 3600.0 / 1852.0;
constexpr double knotsPerKilometrePerHour = 1000.0 / 1852.0;
constexpr double hectopascalsPerInchOfMercury = 33.8639;

// A QNH outside this range is a misread group, not a pressure.
constexpr double lowestQnh = 850.0;
constexpr double highestQnh = 1100.0;
// Beyond the strongest gust ever measured at the surface: a misread group.
constexpr double strongestWindKt = 250.0;

// Rounding on the safe side must not move a value that is whole but for the last bits of a
// floating-point computation (7 kt computed as 6.9999999999999991): a millionth of a knot, a
// foot or a degree is taken as that value itself.
constexpr double wholeTolerance = 1e-6;

// The tolerance is added before flooring, so 6.9999999999999991 floors to 7 rather than 6 while
// 6.5 still floors to 6; the + 0.0 turns a negative zero into zero.
double floorSafe(double value) { return std::floor(value + wholeTolerance) + 0.0; }
// Mirror of floorSafe: subtracting the tolerance keeps 7.0000000000000009 at 7 instead of 8;
// ceil(-0.4) is a negative zero, which + 0.0 makes plain 0.
double ceilSafe(double value) { return std::ceil(value - wholeTolerance) + 0.0; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return c >= 'A' && c <= 'Z'; }

// An empty text is never all digits, so a bare "Q" or an empty part of a group is rejected rather
// than read as zero.
bool allDigits(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), isDigit); }

bool allLetters(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), isLetter); }

bool allSlashes(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c == '/'; });
}

// Callers check the characters first; each digit shifts the value one decimal place, so "015"
// gives 15.
double digitsValue(std::string_view s)
{
    double value = 0.0;
    for (char c : s)
        value = value * 10.0 + (c - '0');
    return value;
}

// A group as the pilot will see it quoted; a pasted line may hold anything.
std::string quoted(std::string_view token)
{
    constexpr std::size_t longest = 24;
    if (token.size() <= longest)
        return std::string(token);
    // Longer tokens are cut to 24 bytes with an ellipsis so a pasted paragraph cannot fill the
    // message; the tokens passed here come from metarTokens and are ASCII, so the cut never splits
    // a character.
    return std::string(token.substr(0, longest)) + "…";
}

// Gives "what : token" with a narrow no-break space before the colon, such as "Vent illisible :
// 27O15KT".
std::string problem(std::string_view what, std::string_view token)
{
    std::string text(what);
    text += narrowSpace;
    text += ": ";
    text += quoted(token);
    return text;
}

// The words of a line, upper case; anything but printable ASCII separates them (a pasted line
// may carry non-breaking spaces or line breaks). A "=" ends the report.
std::vector<std::string> metarTokens(std::string_view line)
{
    std::vector<std::string> tokens;
    std::string current;
    auto flush = [&] {
        if (!current.empty())
            tokens.push_back(std::move(current));
        current.clear();
    };
    for (char raw : line) {
        const auto c = static_cast<unsigned char>(raw);
        // "=" closes the report: anything after it, even on the same line, is not read.
        if (c == '=')
            break;
        // Every byte of a multi-byte UTF-8 character is 0x80 or above, so accented letters or
        // non-breaking spaces split words instead of joining them.
        if (c <= ' ' || c >= 0x7F) {
            flush();
            continue;
        }
        // Lower case is raised so that "metar q1013" reads like "METAR Q1013".
        current += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
    }
    flush();
    return tokens;
}

bool endsReport(std::string_view token)
{
    // These words open a trend or remark section whose groups must not overwrite the observed
    // ones; PROB30 or PROB40 is matched by the next line.
    if (token == "RMK" || token == "TEMPO" || token == "BECMG" || token == "NOSIG" || token == "INTER")
        return true;
    return token.size() == 6 && token.substr(0, 4) == "PROB" && allDigits(token.substr(4));
}

// A speed of the wind group: two or three digits, or "P" and two digits for "more than" (read
// as one more, so that the limit itself is exceeded).
std::optional<double> readSpeed(std::string_view s)
{
    if ((s.size() == 2 || s.size() == 3) && allDigits(s))
        return digitsValue(s);
    // P99 gives 100: one more than the bound, so a limit of 99 kt is seen as exceeded.
    if (s.size() == 3 && s[0] == 'P' && allDigits(s.substr(1)))
        return digitsValue(s.substr(1)) + 1.0;
    return std::nullopt;
}

enum class WindRead { notWind, read, unreadable, unmeasured };

struct WindGroup {
    // notWind: some other group; unreadable: it looks like wind but fails; unmeasured: direction
    // and speed both slashes; read: a usable wind, possibly with one part missing.
    WindRead outcome = WindRead::notWind;
    MetarWind wind;
    // Set for a "///" direction or a "//" speed; with both set the group becomes unmeasured
    // instead of read.
    bool directionMissing = false;
    bool speedMissing = false;
};

WindGroup readWind(std::string_view token)
{
    WindGroup group;
    double toKnots = 1.0;
    std::string_view body;
    // The unit suffix decides the factor to knots; a token with no known suffix is not a wind
    // group at all.
    if (token.ends_with("KT")) {
        body = token.substr(0, token.size() - 2);
    } else if (token.ends_with("MPS")) {
        body = token.substr(0, token.size() - 3);
        toKnots = knotsPerMetrePerSecond;
    } else if (token.ends_with("KMH")) {
        body = token.substr(0, token.size() - 3);
        toKnots = knotsPerKilometrePerHour;
    } else {
        return group;
    }
    // Only a body opening with a digit, a slash or VRB counts as wind, so other groups that happen
    // to end in these letters stay notWind.
    if (body.empty() || !(isDigit(body[0]) || body[0] == '/' || body.substr(0, 3) == "VRB"))
        return group;
    // From here on every early return reports the group as wind that could not be read, which the
    // caller turns into "Vent illisible".
    group.outcome = WindRead::unreadable;
    // Three direction characters and at least two speed characters: "27015" is the shortest body.
    if (body.size() < 5)
        return group;

    const std::string_view direction = body.substr(0, 3);
    if (direction == "VRB") {
        group.wind.variable = true;
    } else if (direction == "///") {
        group.directionMissing = true;
    } else if (allDigits(direction)) {
        const double degrees = digitsValue(direction);
        // A direction above 360 is a misread, as in "40015KT".
        if (degrees > 360.0)
            return group;
        group.wind.direction = degrees;
    } else {
        return group;
    }

    std::string_view rest = body.substr(3);
    // The mean speed runs up to a gust ("G", or "P" straight after the speed) or the end.
    std::size_t speedEnd = rest.size();
    // Starting at 1 keeps the P of a "P99" mean speed inside the speed: "15G25" splits into "15"
    // and "G25", while "P99" stays whole.
    for (std::size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] == 'G' || rest[i] == 'P') {
            speedEnd = i;
            break;
        }
    }
    const std::string_view speed = rest.substr(0, speedEnd);
    std::string_view gust = rest.substr(speedEnd);
    // Two or three slashes mean the speed was not measured, as in "270//KT".
    if (allSlashes(speed) && (speed.size() == 2 || speed.size() == 3)) {
        group.speedMissing = true;
    } else if (auto knots = readSpeed(speed)) {
        group.wind.speed = *knots * toKnots;
    } else {
        return group;
    }
    if (!gust.empty()) {
        // After a G the gust may itself be "P99"; a P straight after the speed, as in
        // "27015P99KT", is read the same way.
        if (gust[0] == 'G')
            gust.remove_prefix(1);
        // A "//" gust is accepted as absent; any other gust that fails makes the whole group
        // unreadable.
        if (auto knots = readSpeed(gust))
            group.wind.gust = *knots * toKnots;
        else if (!(allSlashes(gust) && gust.size() == 2))
            return group;
    }
    // Checked after conversion to knots, so 130MPS, about 253 kt, is rejected.
    if (group.wind.speed.value_or(0.0) > strongestWindKt || group.wind.gust.value_or(0.0) > strongestWindKt)
        return group;
    // Both parts missing ("/////KT") carry no wind; the wind is cleared so no stray value reaches
    // the report.
    if (group.directionMissing && group.speedMissing) {
        group.outcome = WindRead::unmeasured;
        group.wind = MetarWind{};
        return group;
    }
    group.outcome = WindRead::read;
    return group;
}

// dddVddd
bool readSector(std::string_view token, MetarWind& wind)
{
    // Exactly three digits, V, three digits, such as "240V300".
    if (token.size() != 7 || token[3] != 'V' || !allDigits(token.substr(0, 3)) || !allDigits(token.substr(4)))
        return false;
    const double from = digitsValue(token.substr(0, 3));
    const double to = digitsValue(token.substr(4));
    if (from > 360.0 || to > 360.0)
        return false;
    wind.sectorFrom = from;
    wind.sectorTo = to;
    return true;
}

enum class TemperatureRead { notTemperature, read, unmeasured };

// "12", "M05", or "//" for a value not measured.
bool readDegrees(std::string_view s, std::optional<double>& value)
{
    // A slashed value resets the optional so the caller sees it as absent, yet still counts as
    // read.
    if (s == "//") {
        value.reset();
        return true;
    }
    const bool negative = s.size() == 3 && s[0] == 'M';
    const std::string_view digits = negative ? s.substr(1) : s;
    if (digits.size() != 2 || !allDigits(digits))
        return false;
    const double degrees = digitsValue(digits);
    // M00 gives 0 rather than a negative zero.
    value = negative && degrees != 0.0 ? -degrees : degrees;
    return true;
}

TemperatureRead readTemperatures(std::string_view token, std::optional<double>& temperature,
                                 std::optional<double>& dewPoint)
{
    if (token == "/////") {
        temperature.reset();
        dewPoint.reset();
        return TemperatureRead::unmeasured;
    }
    // When the temperature itself is "//", the search starts after it so the separating slash is
    // found: "///05" splits at index 2 into "//" and "05".
    const std::size_t slash = token.find('/', token.starts_with("//") ? 2 : 0);
    // No slash, or one leading single slash, means another group; a runway visual range such as
    // "R27/1200" fails below because "R27" is not a temperature.
    if (slash == std::string_view::npos || slash == 0)
        return TemperatureRead::notTemperature;
    std::optional<double> t;
    std::optional<double> d;
    const std::string_view dew = token.substr(slash + 1);
    // An empty dew point ("15/") is allowed and left absent; the report's values change only once
    // both halves have read.
    if (!readDegrees(token.substr(0, slash), t) || !(dew.empty() || readDegrees(dew, d)))
        return TemperatureRead::notTemperature;
    temperature = t;
    dewPoint = d;
    // A dew point without a temperature still counts as unmeasured, because only the temperature
    // decides.
    return t ? TemperatureRead::read : TemperatureRead::unmeasured;
}

bool isDateTime(std::string_view token)
{
    // Six digits and a Z, such as "121230Z".
    return token.size() == 7 && token[6] == 'Z' && allDigits(token.substr(0, 6));
}

// Sine and cosine of an angle in degrees, exact at the multiples of 90°.
struct SinCos {
    double sin = 0.0;
    double cos = 1.0;
};

SinCos sinCosDegrees(double degrees)
{
    // A non-finite angle gives NaN for both values.
    if (!std::isfinite(degrees))
        return {std::nan(""), std::nan("")};
    // The angle is cut to the nearest multiple of 90 (quarter 0 to 4) and only the remainder,
    // within ±45°, goes to sin and cos; the quarter then swaps and negates them, so 90° gives
    // exactly 1 and 0 instead of a tiny nonzero cosine.
    const double reduced = normalisedDegrees(degrees);
    const double quarter = std::round(reduced / 90.0);
    const double radians = (reduced - 90.0 * quarter) * (std::numbers::pi / 180.0);
    const double s = std::sin(radians);
    const double c = std::cos(radians);
    // Quarter 4 (315° and above) falls into case 0: 350° is computed as -10°.
    switch (static_cast<int>(quarter) % 4) {
    case 0:
        return {s, c};
    case 1:
        return {c, -s};
    case 2:
        return {-s, -c};
    default:
        return {-c, s};
    }
}

// Whether a direction lies in the sector turning clockwise from `from` to `to`.
bool inSector(double direction, double from, double to)
{
    // Both angles are measured clockwise from `from`, so wrapping sectors work: with 330V030, 000
    // lies 30° in, within the sector's 60°.
    return normalisedDegrees(direction - from) <= normalisedDegrees(to - from);
}

// The directions the wind may blow from that matter against a runway: the mean, the ends of its
// variable sector, and any of the four runway-relative quarters inside the sector.
std::vector<double> candidateDirections(const WindReport& wind, double runwayHeadingDeg)
{
    // The caller must have checked that a mean direction exists; it is dereferenced here.
    std::vector<double> directions{*wind.direction};
    if (wind.sectorFrom && wind.sectorTo) {
        directions.push_back(*wind.sectorFrom);
        directions.push_back(*wind.sectorTo);
        // Over an arc the cosine and sine reach their extremes either at its ends or where the
        // wind is straight along or straight across the runway, so these points together hold the
        // worst case.
        for (double quarter : {0.0, 90.0, 180.0, 270.0}) {
            const double d = runwayHeadingDeg + quarter;
            if (inSector(d, *wind.sectorFrom, *wind.sectorTo))
                directions.push_back(d);
        }
    }
    return directions;
}

// With a gust, the larger of speed and gust, so a gust below the mean never lowers the figure.
double strongest(const WindReport& wind) { return wind.gust ? std::max(wind.speed, *wind.gust) : wind.speed; }

std::string lowerAscii(std::string_view s)
{
    std::string lower(s);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

enum class SurfaceWord { hard, grass, neutral, other };

SurfaceWord surfaceWord(std::string_view word)
{
    static constexpr std::array<std::string_view, 14> hardWords{"asp",      "asph", "asphalt", "con",     "conc",
                                                                "concrete", "pem",  "mac",     "macadam", "paved",
                                                                "hard",     "bit",  "bitumen", "tarmac"};
    static constexpr std::array<std::string_view, 5> grassWords{"grs", "grass", "turf", "g", "herbe"};
    // Words that say who uses the strip, not what it is made of.
    static constexpr std::array<std::string_view, 3> neutralWords{"avion", "planeur", "ulm"};
    // Exact match on whole lower-case words: "asphalte" or "gravel" are not found and count as
    // other.
    auto in = [&](const auto& words) { return std::find(words.begin(), words.end(), word) != words.end(); };
    if (in(hardWords))
        return SurfaceWord::hard;
    if (in(grassWords))
        return SurfaceWord::grass;
    if (in(neutralWords))
        return SurfaceWord::neutral;
    return SurfaceWord::other;
}

}  // namespace

double normalisedDegrees(double degrees)
{
    // fmod keeps the sign of its argument, so -30 stays -30 and is then brought to 330.
    double reduced = std::fmod(degrees, 360.0);
    if (reduced < 0.0)
        reduced += 360.0;
    return reduced;
}

MetarReport parseMetar(std::string_view line)
{
    MetarReport report;
    const std::vector<std::string> tokens = metarTokens(line);
    if (tokens.empty())
        return report;

    // Set only by a word that proves a report; a station code alone does not set it.
    bool recognised = false;
    bool headerOpen = true;  // the station comes before the first group of observations
    // Wind, temperature and QNH are each taken from their first group only; later groups of the
    // same kind fall through to the end of the loop.
    bool windSeen = false;
    bool temperatureSeen = false;
    bool qnhSeen = false;
    std::vector<std::string> windProblems;
    std::vector<std::string> temperatureProblems;
    std::vector<std::string> qnhProblems;

    for (const std::string& token : tokens) {
        // A report word or date-time after the header has closed starts a second report and ends
        // the reading too; before it they are header words, so "METAR LFPG 121230Z" reads whole.
        if (endsReport(token))
            break;
        // A second report pasted after the first: nothing of it fills in what the first lacks.
        if (!headerOpen && (token == "METAR" || token == "SPECI" || isDateTime(token)))
            break;
        if (token == "METAR" || token == "SPECI") {
            recognised = true;
            continue;
        }
        if (token == "COR") {
            report.corrected = true;
            continue;
        }
        if (token == "AUTO") {
            report.automatic = true;
            continue;
        }
        if (token == "NIL") {
            report.nil = true;
            recognised = true;
            continue;
        }
        if (token == "CAVOK") {
            report.cavok = true;
            recognised = true;
            headerOpen = false;
            continue;
        }
        if (isDateTime(token)) {
            recognised = true;
            continue;
        }
        // Only the first four-letter word while the header is open; a lone "LFPG" leaves
        // recognised unset, giving "Ce texte n'est pas un METAR" but keeping its station.
        if (headerOpen && report.station.empty() && token.size() == 4 && allLetters(token)) {
            // A word alone is no report, but the station still chooses the aerodrome.
            report.station = token;
            continue;
        }
        // readWind returns notWind for most tokens, so the rest of the chain still sees them.
        if (!windSeen) {
            WindGroup group = readWind(token);
            if (group.outcome != WindRead::notWind) {
                windSeen = true;
                recognised = true;
                headerOpen = false;
                // A read wind may still lack a direction ("///15KT") or a speed ("270//KT"); each
                // gap adds its own problem.
                switch (group.outcome) {
                case WindRead::read:
                    report.wind = group.wind;
                    if (group.directionMissing)
                        windProblems.push_back(problem("Direction du vent non mesurée", token));
                    if (group.speedMissing)
                        windProblems.push_back(problem("Vitesse du vent non mesurée", token));
                    break;
                case WindRead::unmeasured:
                    report.wind = MetarWind{};
                    windProblems.push_back(problem("Vent non mesuré", token));
                    break;
                default:
                    windProblems.push_back(problem("Vent illisible", token));
                    break;
                }
                continue;
            }
        }
        // The sector is read only once a wind has been stored, and only once: a "240V300" seen
        // before the wind group is ignored.
        if (report.wind && !report.wind->sectorFrom && readSector(token, *report.wind)) {
            continue;
        }
        if (!temperatureSeen) {
            const TemperatureRead read = readTemperatures(token, report.temperature, report.dewPoint);
            if (read != TemperatureRead::notTemperature) {
                temperatureSeen = true;
                recognised = true;
                headerOpen = false;
                if (read == TemperatureRead::unmeasured)
                    temperatureProblems.push_back(problem("Température non mesurée", token));
                continue;
            }
        }
        // Q1013 is in hPa; A2992 is hundredths of an inch of mercury and converted; four slashes
        // mean not measured.
        if (!qnhSeen && token.size() == 5 && (token[0] == 'Q' || token[0] == 'A')) {
            const std::string_view digits = std::string_view(token).substr(1);
            if (allDigits(digits) || allSlashes(digits)) {
                qnhSeen = true;
                recognised = true;
                headerOpen = false;
                if (allSlashes(digits)) {
                    qnhProblems.push_back(problem("QNH non mesuré", token));
                    continue;
                }
                const double qnh =
                    token[0] == 'Q' ? digitsValue(digits) : digitsValue(digits) / 100.0 * hectopascalsPerInchOfMercury;
                // An out-of-range value leaves qnh absent and adds a problem; the group still
                // counts as seen, so a later Q group is not read.
                if (qnh < lowestQnh || qnh > highestQnh)
                    qnhProblems.push_back(problem("QNH invraisemblable", token));
                else
                    report.qnh = qnh;
                continue;
            }
        }
        // Any other group (visibility, weather, clouds, runway states) is not needed here.
        if (!report.station.empty() || recognised)
            headerOpen = false;
    }

    // NIL outweighs everything: whatever was read stays in place, but the only problem is that
    // there was no observation.
    if (report.nil) {
        report.problems.push_back("METAR NIL" + std::string(narrowSpace) + ": aucune observation");
        return report;
    }
    // A text with no report word, date-time, wind, temperature or QNH group gets only this
    // problem, without the missing-group ones.
    if (!recognised) {
        report.problems.push_back("Ce texte n'est pas un METAR");
        return report;
    }
    if (!windSeen)
        windProblems.push_back("Pas de groupe de vent");
    if (!temperatureSeen)
        temperatureProblems.push_back("Pas de température");
    if (!qnhSeen)
        qnhProblems.push_back("Pas de QNH");
    // Problems are listed wind, then temperature, then QNH, whatever order the groups came in.
    for (const auto* problems : {&windProblems, &temperatureProblems, &qnhProblems})
        report.problems.insert(report.problems.end(), problems->begin(), problems->end());
    return report;
}

double pressureAltitude(double elevationFt, double qnhHpa)
{
    // At QNH 1013.25 the pressure term is zero; a lower QNH raises the result: QNH 1003 at sea
    // level gives about 281 ft.
    return elevationFt + 145366.45 * (1.0 - std::pow(qnhHpa / 1013.25, 0.190284));
}

double densityAltitude(double pressureAltitudeFt, double temperatureC)
{
    // With isaDeviation: 2000 ft at 25 °C is 14 °C above ISA, so 2000 + 118.8 × 14 = 3663.2 ft.
    return pressureAltitudeFt + 118.8 * isaDeviation(pressureAltitudeFt, temperatureC);
}

WindComponents windComponents(double windFromDeg, double speedKt, double runwayHeadingDeg)
{
    // The angle runs from the runway heading to the wind: 300 at 10 kt on runway 270 gives 8.66 kt
    // headwind and 5 kt crosswind from the right; + 0.0 clears negative zeros.
    const SinCos relative = sinCosDegrees(windFromDeg - runwayHeadingDeg);
    return {speedKt * relative.cos + 0.0, speedKt * relative.sin + 0.0};
}

double safeWindComponent(const WindReport& wind, double runwayHeadingDeg)
{
    // No mean direction: the strongest speed counts fully as tailwind, rounded up, so VRB05G12
    // gives -12.
    if (!wind.direction)
        return -ceilSafe(strongest(wind)) + 0.0;
    // Starting at 1 and taking the minimum finds the candidate direction with the least headwind.
    double worstCos = 1.0;
    for (double direction : candidateDirections(wind, runwayHeadingDeg))
        worstCos = std::min(worstCos, sinCosDegrees(direction - runwayHeadingDeg).cos);
    // A headwind uses the mean speed only and is rounded down: 300/10 on 270 gives 8.66, shown as
    // 8.
    if (worstCos >= 0.0)
        return floorSafe(wind.speed * worstCos);
    // A tailwind uses the gust when there is one and is rounded up: 090/10G15 on 270 has cosine -1
    // and gives -15; + 0.0 turns -0 into 0.
    return -ceilSafe(strongest(wind) * -worstCos) + 0.0;
}

double safeAltitude(double pressureAltitudeFt) { return ceilSafe(pressureAltitudeFt); }

double safeTemperature(double temperatureC) { return ceilSafe(temperatureC); }

double worstCrosswind(const WindReport& wind, double runwayHeadingDeg)
{
    // A variable wind is taken as wholly across, at its strongest speed.
    if (!wind.direction)
        return strongest(wind);
    // The largest absolute sine among the candidates: 240V300 on runway 270 reaches 30° off, so
    // half the strongest speed.
    double worstSin = 0.0;
    for (double direction : candidateDirections(wind, runwayHeadingDeg))
        worstSin = std::max(worstSin, std::fabs(sinCosDegrees(direction - runwayHeadingDeg).sin));
    return strongest(wind) * worstSin;
}

SurfaceClass classifySurface(std::string_view surface)
{
    // Words of letters; a text made of hard words only is hard, of grass words only grass;
    // anything else (snow, dirt, a mix, a word not known) is left to the pilot.
    bool hard = false;
    bool grass = false;
    // Only ASCII is lowered; other bytes, like any non-letter, split words.
    const std::string lower = lowerAscii(surface);
    std::size_t i = 0;
    while (i < lower.size()) {
        if (!(lower[i] >= 'a' && lower[i] <= 'z')) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < lower.size() && lower[end] >= 'a' && lower[end] <= 'z')
            ++end;
        switch (surfaceWord(std::string_view(lower).substr(i, end - i))) {
        case SurfaceWord::hard:
            hard = true;
            break;
        case SurfaceWord::grass:
            grass = true;
            break;
        case SurfaceWord::neutral:
            break;
        case SurfaceWord::other:
            // One unknown word makes the whole text unknown, whatever else it holds.
            return SurfaceClass::unknown;
        }
        i = end;
    }
    // Neither kind or both (empty text, "ULM" alone, "ASP GRS") leave the choice to the pilot.
    if (hard == grass)
        return SurfaceClass::unknown;
    return hard ? SurfaceClass::hard : SurfaceClass::grass;
}

std::optional<double> runwaySlopePercent(std::optional<double> startElevationFt, std::optional<double> endElevationFt,
                                         double lengthFt)
{
    // Written as !(lengthFt > 0.0) so that a NaN length is rejected too.
    if (!startElevationFt || !endElevationFt || !(lengthFt > 0.0) || !std::isfinite(lengthFt))
        return std::nullopt;
    // Positive uphill from start to end: 500 ft to 520 ft over 2000 ft is 1 %.
    const double slope = (*endElevationFt - *startElevationFt) / lengthFt * 100.0;
    // Catches infinite elevations or a quotient that overflows.
    if (!std::isfinite(slope))
        return std::nullopt;
    return slope;
}

}  // namespace avelko
