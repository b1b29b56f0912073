// Raw bytes -> a METAR as pasted -> what was read, within its promised ranges, the same in any
// letter case, and the safe-side figures drawn from it for a few runway headings.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "conditions.h"

namespace {

// A property the code promises; a broken one is a finding like a crash.
void check(bool holds)
{
    if (!holds)
        std::abort();
}

bool within(const std::optional<double>& value, double low, double high)
{
    return !value || (std::isfinite(*value) && *value >= low && *value <= high);
}

// Well-formed UTF-8: the dialog shows the problems as they are.
bool isUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

void checkReport(const avelko::MetarReport& report)
{
    check(report.station.empty() || report.station.size() == 4);
    for (char c : report.station)
        check(c >= 'A' && c <= 'Z');
    if (report.wind) {
        const avelko::MetarWind& wind = *report.wind;
        check(within(wind.direction, 0, 360) && within(wind.sectorFrom, 0, 360) && within(wind.sectorTo, 0, 360));
        check(within(wind.speed, 0, 250) && within(wind.gust, 0, 250));
        check(!(wind.variable && wind.direction));
        check(wind.sectorFrom.has_value() == wind.sectorTo.has_value());
    }
    check(within(report.temperature, -99, 99) && within(report.dewPoint, -99, 99));
    check(within(report.qnh, 850, 1100));
    if (report.nil)
        check(report.problems.size() == 1);
    for (const std::string& problem : report.problems)
        check(!problem.empty() && problem.size() < 100 && isUtf8(problem));
}

bool sameReading(const avelko::MetarReport& a, const avelko::MetarReport& b)
{
    auto sameWind = [](const avelko::MetarWind& x, const avelko::MetarWind& y) {
        return x.direction == y.direction && x.variable == y.variable && x.speed == y.speed && x.gust == y.gust
               && x.sectorFrom == y.sectorFrom && x.sectorTo == y.sectorTo;
    };
    return a.station == b.station && a.wind.has_value() == b.wind.has_value() && (!a.wind || sameWind(*a.wind, *b.wind))
           && a.temperature == b.temperature && a.dewPoint == b.dewPoint && a.qnh == b.qnh && a.cavok == b.cavok
           && a.automatic == b.automatic && a.corrected == b.corrected && a.nil == b.nil && a.problems == b.problems;
}

void checkSafeFigures(const avelko::MetarWind& read)
{
    if (!read.speed)
        return;
    avelko::WindReport wind;
    wind.direction = read.direction;
    wind.speed = *read.speed;
    wind.gust = read.gust;
    wind.sectorFrom = read.sectorFrom;
    wind.sectorTo = read.sectorTo;
    for (const double heading : {0.0, 73.0, 180.0, 270.0, 359.0}) {
        const double safe = avelko::safeWindComponent(wind, heading);
        check(std::isfinite(safe) && safe == std::floor(safe) && !(safe == 0.0 && std::signbit(safe)));
        const double crosswind = avelko::worstCrosswind(wind, heading);
        check(std::isfinite(crosswind) && crosswind >= 0.0);
        if (wind.direction) {
            // Never more headwind than the mean wind gives, never less crosswind.
            const avelko::WindComponents mean = avelko::windComponents(*wind.direction, wind.speed, heading);
            check(safe <= mean.headwind + 1e-6);
            check(crosswind >= std::fabs(mean.crosswind) - 1e-9);
        } else {
            check(safe <= 0.0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const avelko::MetarReport report = avelko::parseMetar(text);
    checkReport(report);

    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    check(sameReading(avelko::parseMetar(lower), report));

    if (report.wind)
        checkSafeFigures(*report.wind);
    if (report.qnh) {
        for (const double elevation : {-50.0, 0.0, 1500.0, 9000.0}) {
            const double pressure = avelko::pressureAltitude(elevation, *report.qnh);
            check(std::isfinite(pressure) && avelko::safeAltitude(pressure) >= pressure - 1e-6);
        }
    }
    if (report.temperature)
        check(avelko::safeTemperature(*report.temperature) >= *report.temperature - 1e-6);
    return 0;
}
