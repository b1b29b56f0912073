// Two CSV files (the input cut at its first NUL byte) -> the shipped list -> the directory, and
// the input itself read as a shipped list: refused with std::runtime_error or read, never worse.
// What compactAerodromes writes always reads back, without control characters; every aerodrome
// read is found by its code; runway ends, the end most into the wind and completion run on each.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "aerodromes.h"

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

std::string upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

bool printable(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

// The tool leaves no control character in a text the dialog shows.
void checkPrintable(const avelko::AerodromeDirectory& directory)
{
    for (const avelko::Aerodrome& aerodrome : directory.all()) {
        check(printable(aerodrome.ident) && printable(aerodrome.name) && printable(aerodrome.municipality));
        for (const avelko::Runway& runway : aerodrome.runways)
            check(printable(runway.surface) && printable(runway.low.ident) && printable(runway.high.ident));
    }
}

bool within(const std::optional<double>& value, double least, double most)
{
    return !value || (*value >= least && *value <= most);
}

// Whatever a download holds, the tool writes only numbers an airfield can have.
void checkPlausible(const avelko::AerodromeDirectory& directory)
{
    for (const avelko::Aerodrome& aerodrome : directory.all()) {
        check(within(aerodrome.elevationFt, -1500.0, 30000.0));
        for (const avelko::Runway& runway : aerodrome.runways) {
            check(within(runway.lengthFt, 0.0, 20000.0));
            for (const avelko::RunwayThreshold* end : {&runway.low, &runway.high})
                check(within(end->headingTrue, 0.0, 360.0) && within(end->elevationFt, -1500.0, 30000.0)
                      && end->displacedThresholdFt >= 0.0 && end->displacedThresholdFt <= 20000.0);
        }
    }
}

void exercise(const avelko::AerodromeDirectory& directory, std::string_view typed)
{
    for (const avelko::Aerodrome& aerodrome : directory.all()) {
        const avelko::Aerodrome* found = directory.find(aerodrome.ident);
        check(found != nullptr && upper(found->ident) == upper(aerodrome.ident));
        const auto ends = avelko::runwayEnds(aerodrome);
        check(ends.size() == 2 * aerodrome.runways.size());
        for (const avelko::RunwayEnd& end : ends) {
            // A length is a distance; landing never gets more of the runway than take-off.
            check(!end.takeoffLengthM || std::isfinite(*end.takeoffLengthM));
            check(!end.landingLengthM || std::isfinite(*end.landingLengthM));
            check(!end.takeoffLengthM || !end.landingLengthM || *end.landingLengthM <= *end.takeoffLengthM);
        }
        avelko::WindReport wind;
        wind.direction = 270.0;
        wind.speed = 10.0;
        if (const auto best = avelko::endMostIntoWind(ends, wind))
            check(*best < ends.size() && ends[*best].heading.has_value());
    }
    for (const std::size_t i : directory.complete(typed, 20))
        check(i < directory.all().size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    const std::string_view airports = input.substr(0, cut);
    const std::string_view runways = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
    // The last bytes, not the first (nearly always a header), as what the pilot types.
    const std::string_view typed = input.substr(input.size() > 8 ? input.size() - 8 : 0);

    std::string compact;
    try {
        compact = avelko::compactAerodromes(airports, runways);
    } catch (const std::runtime_error&) {
        compact.clear();
    }
    if (!compact.empty()) {
        // What the tool writes, the application must read.
        const auto directory = avelko::AerodromeDirectory::fromCompact(compact);
        checkPrintable(directory);
        checkPlausible(directory);
        exercise(directory, typed);
    }

    try {
        const auto directory = avelko::AerodromeDirectory::fromCompact(input);
        exercise(directory, typed);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
