// Field texts -> numbers -> the texts the screens write, with the properties they promise.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "number_text.h"

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "-"? digits ("." exactly `decimals` digits)?
bool isFixedText(const std::string& text, int decimals)
{
    std::size_t i = text.empty() || text[0] != '-' ? 0 : 1;
    const std::size_t integerStart = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i == integerStart)
        return false;
    if (decimals == 0)
        return i == text.size();
    if (i >= text.size() || text[i] != '.')
        return false;
    return text.size() - i - 1 == static_cast<std::size_t>(decimals)
           && text.find_first_not_of("0123456789", i + 1) == std::string::npos;
}

void checkWrittenForms(double value)
{
    // The shortest text reads back to the very same double.
    const std::string shortest = avelko::formatShortest(value);
    const std::optional<double> reread = avelko::parseStrictDecimal(shortest);
    check(reread && *reread == value && std::signbit(*reread) == std::signbit(value));

    for (const int decimals : {0, 1, 2}) {
        const std::string fixed = avelko::formatFixed(value, decimals);
        check(isFixedText(fixed, decimals));
        // The written value is the nearest with that many decimals: never further than half a step.
        const std::optional<double> back = avelko::parseStrictDecimal(fixed);
        check(back.has_value());
        const double step = std::pow(10.0, -decimals);
        check(std::fabs(*back - value) <= step / 2 + std::fabs(value) * 1e-15);
    }

    // Whole metres: the next whole number up, never "-0".
    const std::string metres = avelko::formatWholeMetres(value);
    check(isFixedText(metres, 0) && metres != "-0");
    const std::optional<double> whole = avelko::parseStrictDecimal(metres);
    check(whole && *whole == std::ceil(value) + 0.0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::optional<double> strict = avelko::parseStrictDecimal(text);
    const std::optional<double> field = avelko::parseNumberText(text);
    if (strict) {
        // A strict text is also a field text, and the standard conversion agrees with it.
        check(std::isfinite(*strict));
        check(field && *field == *strict);
        const std::string copy(text);
        check(std::strtod(copy.c_str(), nullptr) == *strict);
        checkWrittenForms(*strict);
    }
    if (field)
        check(std::isfinite(*field));

    // The same bytes read as a double: every value, NaN and infinities included, is written
    // without failure.
    if (size >= sizeof(double)) {
        double raw = 0.0;
        std::memcpy(&raw, data, sizeof raw);
        const int decimals = size > sizeof(double) ? static_cast<int>(data[sizeof(double)]) - 8 : 1;
        const std::string fixed = avelko::formatFixed(raw, decimals);
        check(!fixed.empty());
        avelko::formatWholeMetres(raw);
        avelko::formatShortest(raw);
        if (std::isfinite(raw))
            checkWrittenForms(raw);
    }
    return 0;
}
