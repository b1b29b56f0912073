/*
 * Turns the dataset's two CSV files into a compact tab-separated text, reads that text back into a
 * directory, and answers questions about it. compactAerodromes keeps the chosen airfields and
 * their open runways, cleans each field and writes them in code order. fromCompact parses the text
 * and sorts the aerodromes by upper-cased code. It then fills foldedCodes and foldedNames so that
 * they stay index-parallel to aerodromes, which find and complete both rely on. runwayEnds splits
 * each runway into two usable directions and applies the pilot's corrections, and endMostIntoWind
 * picks one of them.
 */
#include "aerodromes.h"

#include "number_text.h"
#include "performance_logic.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>
#include <unordered_map>

namespace avelko {

namespace {

// Converts the dataset's feet into the metres of RunwayEnd's lengths in endOf.
constexpr double metresPerFoot = 0.3048;
// The shipped text, UTF-8, tab-separated, an empty field for what the dataset does not give:
//   avelko-aerodromes  1                                      (the layout's version)
//   A  code  name  town  elevation_ft                         (one line per aerodrome, in code order)
//   R  length_ft  surface  then for the low end and the high end:
//      designator  heading_true  threshold_elevation_ft  displaced_threshold_ft
// Each R line belongs to the A line above it. A reader of another version refuses it rather
// than misread it.
constexpr std::string_view compactMagic = "avelko-aerodromes";
// fromCompact compares the header's second field to this exactly, so any change to the layout
// below must change this value or old readers will misread new text.
constexpr std::string_view compactVersion = "1";
// The "A" tag plus code, name, town and elevation.
constexpr std::size_t aerodromeFields = 5;
// The "R" tag, length and surface, then four fields for each of the two ends: 1 + 2 + 4 × 2 = 11.
constexpr std::size_t runwayFields = 11;

// ---- CSV, as OurAirports publishes it (RFC 4180: quoted fields, doubled quotes, CRLF) ----

using CsvRow = std::vector<std::string>;

// Splits RFC 4180 text into rows one call at a time, keeping its place in `position` between
// calls; a quoted field may hold commas, line breaks and doubled quotes.
class CsvReader {
public:
    explicit CsvReader(std::string_view text) : text(text)
    {
        // A byte-order mark from a spreadsheet's export would stick to the first column's name.
        if (this->text.starts_with("\xEF\xBB\xBF"))
            position = 3;
    }

    // Returns false only once the text is used up, so a final line break yields no extra row.
    // Traced: the line a,"b,""c""" gives the two fields a and b,"c".
    bool next(CsvRow& row)
    {
        // The row is reused by callers, so a previous row's fields must not leak into this one.
        row.clear();
        if (position >= text.size())
            return false;
        std::string field;
        bool quoted = false;
        while (position < text.size()) {
            const char c = text[position++];
            if (quoted) {
                if (c != '"') {
                    field += c;
                } else if (position < text.size() && text[position] == '"') {
                    field += '"';
                    ++position;
                } else {
                    quoted = false;
                }
            } else if (c == '"') {
                // A quote opens quoting even in mid-field, so ab"c,d" reads as the one field
                // abc,d.
                quoted = true;
            } else if (c == ',') {
                row.push_back(std::move(field));
                field.clear();
            } else if (c == '\n' || c == '\r') {
                // CR LF counts as one line break and a lone CR also ends the row, so exports from
                // either platform read alike.
                if (c == '\r' && position < text.size() && text[position] == '\n')
                    ++position;
                break;
            } else {
                field += c;
            }
        }
        // The last field is always pushed: a line ending in a comma gets a trailing empty field,
        // and a blank line gives one empty field, which CsvTable::next skips.
        row.push_back(std::move(field));
        return true;
    }

private:
    std::string_view text;
    std::size_t position = 0;
};

// Columns found by their names in the header line: the dataset has added columns before.
class CsvTable {
public:
    // The header is read at construction, so column() can be asked before any data row. An empty
    // text, or a blank first line, throws at once.
    CsvTable(std::string_view text, std::string_view fileName) : reader(text), fileName(fileName)
    {
        if (!reader.next(header) || (header.size() == 1 && header.front().empty()))
            throw std::runtime_error(this->fileName + ": empty file, no header line");
    }

    // Matches header names exactly, case included, and takes the first match. A missing column
    // throws before any data row is read.
    std::size_t column(std::string_view name) const
    {
        const auto found = std::find(header.begin(), header.end(), name);
        if (found == header.end())
            throw std::runtime_error(fileName + ": no column \"" + std::string(name) + "\"");
        return static_cast<std::size_t>(found - header.begin());
    }

    // Skips blank lines; a short row reads as empty in the columns it lacks.
    bool next(CsvRow& row)
    {
        while (reader.next(row)) {
            if (row.size() == 1 && row.front().empty())
                continue;
            // Padding means any column index taken from the header can be read in every row;
            // longer rows are left as they are.
            if (row.size() < header.size())
                row.resize(header.size());
            return true;
        }
        return false;
    }

private:
    CsvReader reader;
    std::string fileName;
    CsvRow header;
};

// Only spaces and tabs count; other whitespace stays.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A value a newer download could hold by mistake (a runway of 1e308 ft) is left out, as a missing
// one is: the dialog then says it is unknown rather than trusting it.
std::optional<double> plausible(std::string_view text, double least, double most)
{
    // An absent, unreadable or out-of-range value all become nullopt. The bounds are inclusive, so
    // a 25000 ft runway against 0 to 20000 is dropped and later written as an empty field.
    const std::optional<double> value = parseNumberText(text);
    if (!value || *value < least || *value > most)
        return std::nullopt;
    return value;
}

// The same elevation bounds serve aerodromes and runway thresholds; longestRunwayFt also bounds a
// displaced threshold.
constexpr double lowestElevationFt = -1500.0;
constexpr double highestElevationFt = 30000.0;
constexpr double longestRunwayFt = 20000.0;

// The shipped text is tab-separated, one record a line: neither may appear inside a field, nor
// any other control character, which the dialog would show as a box or not at all.
std::string cleanField(std::string_view text)
{
    // No name is this long; a longer field is cut at a character's start, so that completion
    // never searches pages of text.
    constexpr std::size_t longestField = 200;
    // Steps back while the byte at `cut` is a UTF-8 continuation byte, so the kept prefix ends
    // just before a character's lead byte. A three-byte letter at bytes 199 to 201 gives a
    // 199-byte field.
    if (text.size() > longestField) {
        std::size_t cut = longestField;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text = text.substr(0, cut);
    }
    std::string clean;
    clean.reserve(text.size());
    // Tabs, line breaks and other control bytes become spaces, so they can never split a field or
    // a record; bytes of 0x80 and above pass, keeping UTF-8 intact.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        clean += (byte < 0x20 || byte == 0x7F) ? ' ' : c;
    }
    // Trimming after the replacement also removes a trailing line break that has just become a
    // space.
    return std::string(trimmed(clean));
}

// An absent value writes an empty field, which compactNumber reads back as absent. std::to_chars
// without a format gives the shortest text that reads back to the same double, for example 1234.5.
std::string numberText(const std::optional<double>& value)
{
    if (!value)
        return {};
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), *value);
    return std::string(buffer.data(), result.ptr);
}

// Both the code prefix and the country must match, and the type must be one of the three airport
// kinds; any other type is not shipped.
bool isShippedAirfield(std::string_view ident, std::string_view country, std::string_view type)
{
    return (ident.starts_with("LF") || ident.starts_with("FR-")) && country == "FR"
           && (type == "small_airport" || type == "medium_airport" || type == "large_airport");
}

// ---- The shipped text ----

std::vector<std::string_view> splitTabs(std::string_view line)
{
    // n tabs give n + 1 views into `line`, empty ones included, so field counts are exact and an
    // empty line gives one empty field.
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// Being [[noreturn]] lets callers test and throw in one line, with no else branch.
[[noreturn]] void malformed(std::size_t lineNumber, const std::string& why)
{
    throw std::runtime_error("aerodrome list, line " + std::to_string(lineNumber) + ": " + why);
}

// Only an empty field means "unknown"; anything else that does not parse strictly fails the whole
// load rather than being dropped.
std::optional<double> compactNumber(std::string_view field, std::size_t lineNumber)
{
    if (field.empty())
        return std::nullopt;
    const auto value = parseStrictDecimal(field);
    if (!value)
        malformed(lineNumber, "\"" + std::string(field) + "\" is not a number");
    return value;
}

// Reads the four fields of one end starting at `first`. The caller has already checked there are
// 11 fields, so first + 3 is at most 10. A missing displaced threshold becomes 0.
RunwayThreshold compactThreshold(const std::vector<std::string_view>& fields, std::size_t first, std::size_t lineNumber)
{
    RunwayThreshold end;
    end.ident = std::string(fields[first]);
    end.headingTrue = compactNumber(fields[first + 1], lineNumber);
    end.elevationFt = compactNumber(fields[first + 2], lineNumber);
    end.displacedThresholdFt = compactNumber(fields[first + 3], lineNumber).value_or(0.0);
    return end;
}

// ---- Folding for completion: case, French accents, and the punctuation between words ----

char32_t nextCodePoint(std::string_view text, std::size_t& i)
{
    // Decodes one UTF-8 code point at `i` and advances `i` past it, always by at least one byte,
    // so the callers' loops end. For example, C3 A9 gives (0x03 << 6) | 0x29 = U+00E9.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 1;
    char32_t code = lead;
    if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        code = lead & 0x07;
    } else if (lead >= 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0x80) {
        ++i;
        return 0xFFFD;  // a stray continuation byte
    }
    // A sequence cut short by the end of the text consumes the rest of it.
    if (i + length > text.size()) {
        i = text.size();
        return 0xFFFD;
    }
    for (std::size_t k = 1; k < length; ++k) {
        // On a bad continuation byte only the lead is consumed, so the next byte is decoded again
        // as a character of its own.
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return code;
}

// The Latin letters written in French (and the neighbours' names on a French map), without
// their marks; empty for anything else.
std::string_view foldedLetter(char32_t c)
{
    // Each group maps several accented letters, both cases, to one ASCII spelling, which may be
    // two letters (æ becomes "ae"). The 11 groups are searched in turn.
    struct Fold {
        std::u32string_view letters;
        std::string_view folded;
    };
    static constexpr std::array<Fold, 11> folds = {{
        {U"àáâãäåÀÁÂÃÄÅ", "a"},
        {U"æÆ", "ae"},
        {U"çÇ", "c"},
        {U"èéêëÈÉÊË", "e"},
        {U"ìíîïÌÍÎÏ", "i"},
        {U"ñÑ", "n"},
        {U"òóôõöøÒÓÔÕÖØ", "o"},
        {U"œŒ", "oe"},
        {U"ùúûüÙÚÛÜ", "u"},
        {U"ýÿÝŸ", "y"},
        {U"ß", "ss"},
    }};
    for (const Fold& fold : folds) {
        if (fold.letters.find(c) != std::u32string_view::npos)
            return fold.folded;
    }
    return {};
}

bool separatesWords(char32_t c)
{
    // Besides the ASCII punctuation, the list holds typographic apostrophes, dashes and
    // non-breaking spaces, so that pasted text folds like typed text.
    static constexpr std::u32string_view separators = U" \t\n\r-_'.,/()\"’‘–—\u00A0\u202F";
    return separators.find(c) != std::u32string_view::npos;
}

// Writes a code point back as UTF-8. foldForSearch uses it for non-ASCII characters with no fold,
// including U+FFFD, which takes three bytes.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Lower case, accents off, any run of spaces, hyphens or apostrophes one space: "Saint-Étienne"
// and "saint etienne" fold alike.
std::string foldForSearch(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size());
    // pendingSpace is only set once something has been written, and the space is only emitted
    // before the next kept character. Leading and trailing separators therefore vanish and a run
    // of them becomes one space: " Saint-Étienne " gives "saint etienne".
    bool pendingSpace = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t c = nextCodePoint(text, i);
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && separatesWords(c)) {
            pendingSpace = !folded.empty();
            continue;
        }
        if (pendingSpace) {
            folded += ' ';
            pendingSpace = false;
        }
        if (c < 0x80) {
            // ASCII that is neither a separator nor a letter, such as '&', is kept unchanged.
            folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        } else if (const std::string_view letter = foldedLetter(c); !letter.empty()) {
            folded += letter;
        } else {
            appendUtf8(folded, c);
        }
    }
    return folded;
}

// Only a to z change; UTF-8 bytes are left alone, so codes compare byte for byte.
std::string upperAscii(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    // The size test avoids building two upper-case copies when the lengths already differ.
    return a.size() == b.size() && upperAscii(a) == upperAscii(b);
}

// ---- Runway ends ----

// "07L" → 70°, "36" → 360°; "ALL", "N" or "H1" → none.
std::optional<double> designatorHeading(std::string_view ident)
{
    // Up to three leading digits are read so that a three-digit prefix can be refused: "090" gives
    // none, "5" gives 50°, "00" gives none because 0 is outside 1 to 36.
    std::size_t digits = 0;
    while (digits < ident.size() && digits < 3 && ident[digits] >= '0' && ident[digits] <= '9')
        ++digits;
    if (digits == 0 || digits > 2)
        return std::nullopt;
    const int number = std::stoi(std::string(ident.substr(0, digits)));
    if (number < 1 || number > 36)
        return std::nullopt;
    return number * 10.0;
}

// 0 to 180°.
double angleBetween(double a, double b)
{
    // For 350° and 10°, the difference 340 gives min(340, 20) = 20.
    const double difference = std::fabs(normalisedDegrees(a) - normalisedDegrees(b));
    return std::min(difference, 360.0 - difference);
}

// The heading is, in order of preference: this end's true heading; the other end's true heading
// plus 180; or the designator × 10, flagged as such. Lengths and slope are set only for a
// positive, finite length. At 2000 ft with 300 ft displaced, take-off is 609.6 m and landing
// 518.16 m.
RunwayEnd endOf(const Runway& runway, std::size_t index, bool fromLow)
{
    const RunwayThreshold& start = fromLow ? runway.low : runway.high;
    const RunwayThreshold& other = fromLow ? runway.high : runway.low;
    RunwayEnd end;
    end.runway = index;
    end.fromLow = fromLow;
    end.designator = start.ident;
    if (start.headingTrue) {
        end.heading = normalisedDegrees(*start.headingTrue);
    } else if (other.headingTrue) {
        // Still a true heading: the runway's other direction.
        end.heading = normalisedDegrees(*other.headingTrue + 180.0);
    } else if (const auto fromDesignator = designatorHeading(start.ident)) {
        end.heading = fromDesignator;
        end.headingFromDesignator = true;
    }
    const double lengthFt = runway.lengthFt.value_or(0.0);
    if (std::isfinite(lengthFt) && lengthFt > 0.0) {
        end.takeoffLengthM = lengthFt * metresPerFoot;
        // A negative or non-finite displacement counts as 0. When the displacement reaches the
        // full length, the landing length stays absent.
        const double displaced =
            std::isfinite(start.displacedThresholdFt) ? std::max(start.displacedThresholdFt, 0.0) : 0.0;
        if (lengthFt - displaced > 0.0)
            end.landingLengthM = (lengthFt - displaced) * metresPerFoot;
        end.slopePercent = runwaySlopePercent(start.elevationFt, other.elevationFt, lengthFt);
    }
    end.surfaceText = runway.surface;
    // surfaceText keeps the dataset's words beside the class derived from them.
    end.surface = classifySurface(runway.surface);
    return end;
}

bool isLength(const std::optional<double>& metres) { return metres && isDistance(*metres); }

// A length that is none (zero, negative, not finite) leaves the dataset's.
void applyCorrection(RunwayEnd& end, const RunwayCorrection& correction)
{
    // Each figure replaces the dataset's independently, and `corrected` is set if any one of them
    // applied.
    if (isLength(correction.takeoffLengthM)) {
        end.takeoffLengthM = correction.takeoffLengthM;
        end.corrected = true;
    }
    if (isLength(correction.landingLengthM)) {
        end.landingLengthM = correction.landingLengthM;
        end.corrected = true;
    }
    if (correction.surface) {
        end.surface = *correction.surface;
        end.corrected = true;
    }
}

}  // namespace

// Runway i gives ends 2i (low) and 2i + 1 (high). A correction applies to every end whose
// designator matches, case ignored. Corrections are applied in list order, so a later one
// overrides an earlier one for the same figure.
std::vector<RunwayEnd> runwayEnds(const Aerodrome& aerodrome, const std::vector<RunwayCorrection>& corrections)
{
    std::vector<RunwayEnd> ends;
    ends.reserve(aerodrome.runways.size() * 2);
    for (std::size_t i = 0; i < aerodrome.runways.size(); ++i) {
        ends.push_back(endOf(aerodrome.runways[i], i, true));
        ends.push_back(endOf(aerodrome.runways[i], i, false));
    }
    for (const RunwayCorrection& correction : corrections) {
        if (!sameIgnoringCase(correction.aerodrome, aerodrome.ident))
            continue;
        for (RunwayEnd& end : ends) {
            if (sameIgnoringCase(end.designator, correction.designator))
                applyCorrection(end, correction);
        }
    }
    return ends;
}

// Returns an index into `ends`. Ends without a heading are skipped. Without a usable direction
// every angle is 0, so the longest end wins and the first one found wins a tie. With the wind from
// 270°, ends at 250° and 280° give angles of 20 and 10, so the 280° end is chosen.
std::optional<std::size_t> endMostIntoWind(const std::vector<RunwayEnd>& ends, const WindReport& wind)
{
    // A calm wind favours no direction either: the longest then.
    const bool hasDirection = wind.direction && std::isfinite(*wind.direction) && wind.speed > 0.0;
    std::optional<std::size_t> best;
    double bestAngle = 0.0;
    double bestLength = 0.0;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        if (!ends[i].heading)
            continue;
        const double angle = hasDirection ? angleBetween(*wind.direction, *ends[i].heading) : 0.0;
        // An unknown length counts as -1, so any known length beats it on a tie.
        const double length = ends[i].takeoffLengthM.value_or(-1.0);
        // Headings are whole or tenths of degrees: closer than this is the same angle.
        constexpr double sameAngle = 1e-6;
        // The first end with a heading is always taken. After that, an end replaces the best one
        // only if it is clearly nearer the wind, or if it is at the same angle within sameAngle
        // and longer.
        if (!best || angle < bestAngle - sameAngle || (angle <= bestAngle + sameAngle && length > bestLength)) {
            best = i;
            bestAngle = angle;
            bestLength = length;
        }
    }
    return best;
}

// Reads line by line. The first line must be the header; after it, blank lines are skipped, each A
// line starts an aerodrome, and each R line is added to the latest A. Any other line throws with
// its line number.
AerodromeDirectory AerodromeDirectory::fromCompact(std::string_view text)
{
    AerodromeDirectory directory;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    bool sawHeader = false;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Lines ending in CR LF read like LF ones.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::vector<std::string_view> fields = splitTabs(line);
        if (!sawHeader) {
            if (fields.size() != 2 || fields[0] != compactMagic)
                malformed(lineNumber, "not an aerodrome list");
            if (fields[1] != compactVersion)
                malformed(lineNumber, "version " + std::string(fields[1]) + " is not known");
            sawHeader = true;
            continue;
        }
        // The blank-line skip comes after the header check, so a text that starts with a blank
        // line is refused as not an aerodrome list.
        if (line.empty())
            continue;
        if (fields[0] == "A") {
            if (fields.size() != aerodromeFields)
                malformed(lineNumber, "an aerodrome has " + std::to_string(aerodromeFields) + " fields");
            // As find() reads a code: spaces around it are no part of it.
            const std::string_view ident = trimmed(fields[1]);
            if (ident.empty())
                malformed(lineNumber, "an aerodrome without a code");
            Aerodrome aerodrome;
            aerodrome.ident = std::string(ident);
            aerodrome.name = std::string(fields[2]);
            aerodrome.municipality = std::string(fields[3]);
            aerodrome.elevationFt = compactNumber(fields[4], lineNumber);
            directory.aerodromes.push_back(std::move(aerodrome));
        } else if (fields[0] == "R") {
            if (directory.aerodromes.empty())
                malformed(lineNumber, "a runway before any aerodrome");
            if (fields.size() != runwayFields)
                malformed(lineNumber, "a runway has " + std::to_string(runwayFields) + " fields");
            Runway runway;
            runway.lengthFt = compactNumber(fields[1], lineNumber);
            runway.surface = std::string(fields[2]);
            runway.low = compactThreshold(fields, 3, lineNumber);
            runway.high = compactThreshold(fields, 7, lineNumber);
            directory.aerodromes.back().runways.push_back(std::move(runway));
        } else {
            malformed(lineNumber, "unknown record \"" + std::string(fields[0]) + "\"");
        }
    }
    // An empty text never enters the loop, so it is caught here.
    if (!sawHeader)
        malformed(1, "empty text");

    // In code order, each key made once.
    std::vector<std::pair<std::string, std::size_t>> order;
    order.reserve(directory.aerodromes.size());
    for (std::size_t i = 0; i < directory.aerodromes.size(); ++i)
        order.emplace_back(upperAscii(directory.aerodromes[i].ident), i);
    // A stable sort keeps aerodromes with the same upper-cased code in their file order, so find's
    // lower_bound returns the first of them.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Aerodrome> sorted;
    sorted.reserve(order.size());
    directory.foldedCodes.reserve(order.size());
    directory.foldedNames.reserve(order.size());
    for (auto& [code, i] : order) {
        Aerodrome& aerodrome = directory.aerodromes[i];
        // Code, name and town folded, a line break between them: what is typed never spans two.
        directory.foldedNames.push_back(foldForSearch(aerodrome.ident) + '\n' + foldForSearch(aerodrome.name) + '\n'
                                        + foldForSearch(aerodrome.municipality));
        // The code and the aerodrome are moved only after the folded line is built from the
        // aerodrome's fields. aerodromes, foldedCodes and foldedNames then share one index.
        directory.foldedCodes.push_back(std::move(code));
        sorted.push_back(std::move(aerodrome));
    }
    directory.aerodromes = std::move(sorted);
    return directory;
}

const Aerodrome* AerodromeDirectory::find(std::string_view ident) const
{
    // Blank or space-only input finds nothing rather than the first code.
    const std::string wanted = upperAscii(trimmed(ident));
    if (wanted.empty())
        return nullptr;
    // This binary search depends on foldedCodes being sorted, which fromCompact ensures.
    const auto found = std::lower_bound(foldedCodes.begin(), foldedCodes.end(), wanted);
    if (found == foldedCodes.end() || *found != wanted)
        return nullptr;
    return &aerodromes[static_cast<std::size_t>(found - foldedCodes.begin())];
}

// Returns indexes into all(), at most `limit` of them. Typed text folds like the stored lines, so
// "st-etienne" and "St Étienne" search alike.
std::vector<std::size_t> AerodromeDirectory::complete(std::string_view typed, std::size_t limit) const
{
    std::vector<std::size_t> found;
    const std::string wanted = foldForSearch(typed);
    if (wanted.empty() || limit == 0)
        return found;
    // Codes first, then a name or town with a word that starts with the text, then any that
    // contains it; each in code order.
    std::vector<std::size_t> wordStarts;
    std::vector<std::size_t> inside;
    for (std::size_t i = 0; i < aerodromes.size(); ++i) {
        const std::string& folded = foldedNames[i];
        const std::size_t codeEnd = folded.find('\n');
        // A code matches only when the typed text fits inside the code line and starts it: "lfp"
        // matches "lfpn".
        if (wanted.size() <= codeEnd && folded.compare(0, wanted.size(), wanted) == 0) {
            found.push_back(i);
            if (found.size() == limit)
                return found;
            continue;
        }
        // The search starts after the code line, so text in the middle of a code does not count.
        const std::size_t at = folded.find(wanted, codeEnd + 1);
        if (at == std::string::npos)
            continue;
        bool atWord = false;
        // Every occurrence is tried. `at` is past the code line's break, so p - 1 is always valid.
        // A match after a space or a line break starts a word: "etienne" in "saint etienne" does,
        // "tienne" does not.
        for (std::size_t p = at; p != std::string::npos; p = folded.find(wanted, p + 1)) {
            if (folded[p - 1] == ' ' || folded[p - 1] == '\n') {
                atWord = true;
                break;
            }
        }
        (atWord ? wordStarts : inside).push_back(i);
    }
    // The remaining places are filled from the word-start matches first, then the inside matches,
    // both still in code order.
    for (const auto* more : {&wordStarts, &inside}) {
        for (const std::size_t i : *more) {
            if (found.size() == limit)
                return found;
            found.push_back(i);
        }
    }
    return found;
}

// Every column is looked up before any row is read, so a missing column throws before work begins.
// Airports are then filtered and de-duplicated, runways are attached to the airports they name,
// and everything is written in code order.
std::string compactAerodromes(std::string_view airportsCsv, std::string_view runwaysCsv)
{
    CsvTable airports(airportsCsv, "airports");
    const std::size_t identColumn = airports.column("ident");
    const std::size_t typeColumn = airports.column("type");
    const std::size_t nameColumn = airports.column("name");
    const std::size_t elevationColumn = airports.column("elevation_ft");
    const std::size_t countryColumn = airports.column("iso_country");
    const std::size_t townColumn = airports.column("municipality");

    CsvTable runways(runwaysCsv, "runways");
    const std::size_t airportColumn = runways.column("airport_ident");
    const std::size_t lengthColumn = runways.column("length_ft");
    const std::size_t surfaceColumn = runways.column("surface");
    const std::size_t closedColumn = runways.column("closed");
    const std::array<std::string_view, 4> endColumns = {"ident", "heading_degT", "elevation_ft",
                                                        "displaced_threshold_ft"};
    std::array<std::size_t, 4> lowColumns{};
    std::array<std::size_t, 4> highColumns{};
    for (std::size_t k = 0; k < endColumns.size(); ++k) {
        lowColumns[k] = runways.column("le_" + std::string(endColumns[k]));
        highColumns[k] = runways.column("he_" + std::string(endColumns[k]));
    }

    struct Kept {
        std::string line;
        std::vector<std::string> runways;
    };
    std::vector<std::pair<std::string, Kept>> kept;
    std::unordered_map<std::string, std::size_t> byIdent;
    CsvRow row;
    while (airports.next(row)) {
        // The code is cleaned before the test, so stray spaces or control bytes cannot hide a
        // matching prefix.
        const std::string ident = cleanField(row[identColumn]);
        if (!isShippedAirfield(ident, trimmed(row[countryColumn]), trimmed(row[typeColumn])))
            continue;
        // Codes are found whatever their case: the first row of a code wins, as find() gives one.
        const std::string code = upperAscii(ident);
        if (byIdent.contains(code))
            continue;
        byIdent.emplace(code, kept.size());
        Kept aerodrome;
        aerodrome.line = "A\t" + ident + '\t' + cleanField(row[nameColumn]) + '\t' + cleanField(row[townColumn]) + '\t'
                         + numberText(plausible(row[elevationColumn], lowestElevationFt, highestElevationFt));
        kept.emplace_back(code, std::move(aerodrome));
    }

    // Per end: its designator, then heading, threshold elevation and displaced threshold.
    const std::array<std::pair<double, double>, 3> endRanges = {
        std::pair{0.0, 360.0}, std::pair{lowestElevationFt, highestElevationFt}, std::pair{0.0, longestRunwayFt}};
    while (runways.next(row)) {
        // Only the exact value "1" marks a closed runway; any other value keeps the row.
        if (trimmed(row[closedColumn]) == "1")
            continue;
        // The owner is matched by its upper-cased code, so a runway row that spells the code in
        // another case still attaches. Runways of aerodromes that were not kept are dropped.
        const auto owner = byIdent.find(upperAscii(cleanField(row[airportColumn])));
        if (owner == byIdent.end())
            continue;
        std::string line = "R\t" + numberText(plausible(row[lengthColumn], 0.0, longestRunwayFt)) + '\t'
                           + cleanField(row[surfaceColumn]);
        // For the low end, then the high end: the designator, then three numbers, each checked
        // against endRanges[k - 1]. Heading uses 0 to 360, threshold elevation the elevation
        // bounds, and displaced threshold 0 to 20000 ft.
        for (const auto* columns : {&lowColumns, &highColumns}) {
            line += '\t' + cleanField(row[(*columns)[0]]);
            for (std::size_t k = 1; k < columns->size(); ++k)
                line +=
                    '\t' + numberText(plausible(row[(*columns)[k]], endRanges[k - 1].first, endRanges[k - 1].second));
        }
        kept[owner->second].second.runways.push_back(std::move(line));
    }

    // Stable, so within an aerodrome its runway lines keep their CSV order. The key is the same
    // upper-cased code fromCompact sorts by.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string text = std::string(compactMagic) + '\t' + std::string(compactVersion) + '\n';
    for (const auto& [code, aerodrome] : kept) {
        text += aerodrome.line;
        text += '\n';
        for (const std::string& runway : aerodrome.runways) {
            text += runway;
            text += '\n';
        }
    }
    return text;
}

}  // namespace avelko
