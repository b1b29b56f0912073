// Two CSV files (the input cut at its first NUL byte) -> the shipped list -> the directory, and
// the input itself read as a shipped list: refused with std::runtime_error or read, never worse.
// What compactAerodromes writes always reads back, without control characters; every aerodrome
// read is found by its code; runway ends, the end most into the wind and completion run on each.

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

void exercise(const avelko::AerodromeDirectory& directory, std::string_view typed)
{
    for (const avelko::Aerodrome& aerodrome : directory.all()) {
        const avelko::Aerodrome* found = directory.find(aerodrome.ident);
        check(found != nullptr && upper(found->ident) == upper(aerodrome.ident));
        const auto ends = avelko::runwayEnds(aerodrome);
        check(ends.size() == 2 * aerodrome.runways.size());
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
    const std::string_view typed = airports.substr(0, 8);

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
        exercise(directory, typed);
    }

    try {
        const auto directory = avelko::AerodromeDirectory::fromCompact(input);
        exercise(directory, typed);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
