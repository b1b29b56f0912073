/*
 * Turns decimal text into doubles and doubles into text. A strict syntax check runs before
 * std::from_chars, so only a whole plain decimal is accepted and an out-of-range result can be
 * told apart as overflow (refused) or underflow (a signed zero). Fixed output is rounded from the
 * exact binary value, with halves going away from zero, not by printf. formatFactor uses both
 * directions, adding decimals until the text reads back as the factor or reproduces every written
 * product it is given.
 */
#include "number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

namespace avelko {

namespace {

// Fractional digits of the exact decimal expansion of any double (2^-1074 needs all of them).
constexpr int exactDecimals = 1074;
// Sign, 309 integer digits, point and the fraction, with room to spare.
constexpr std::size_t fixedBufferSize = 1500;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Only the six ASCII whitespace characters count, whatever the locale.
bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Both flags start false, so every early return from checkDecimal is a refusal.
struct DecimalSyntax {
    bool valid = false;
    // Whether |value| >= 1, which tells an overflow from an underflow when the conversion
    // reports the value out of range.
    bool atLeastOne = false;
};

// Accepts an optional sign, then digits with an optional point and fraction (at least one digit in
// all), then an optional exponent that needs at least one digit. Any character left after that
// refuses the whole text, so "inf", "nan", hex and "1e" all fail.
DecimalSyntax checkDecimal(std::string_view s)
{
    DecimalSyntax result;
    std::size_t i = 0;
    const std::size_t n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;

    // Decimal exponent of the leading significant digit, saturated: inputs may be huge.
    constexpr long long limit = 1'000'000'000'000LL;
    bool seenNonZero = false;
    long long leadExponent = 0;

    const std::size_t intStart = i;
    while (i < n && isDigit(s[i]))
        ++i;
    const std::size_t intDigits = i - intStart;
    for (std::size_t k = intStart; k < intStart + intDigits; ++k) {
        if (s[k] != '0') {
            seenNonZero = true;
            // For "0045" the first non-zero digit is third of four, so leadExponent = 4 - 2 - 1 =
            // 1, as in 4.5e1.
            leadExponent = static_cast<long long>(std::min<std::size_t>(intStart + intDigits - k - 1, limit));
            break;
        }
    }
    std::size_t fracDigits = 0;
    if (i < n && s[i] == '.') {
        ++i;
        const std::size_t fracStart = i;
        while (i < n && isDigit(s[i]))
            ++i;
        fracDigits = i - fracStart;
        if (!seenNonZero) {
            for (std::size_t k = fracStart; k < i; ++k) {
                if (s[k] != '0') {
                    seenNonZero = true;
                    // For "0.003" the first non-zero digit is the third of the fraction, so
                    // leadExponent = -3, as in 3e-3.
                    leadExponent = -static_cast<long long>(std::min<std::size_t>(k - fracStart + 1, limit));
                    break;
                }
            }
        }
    }
    if (intDigits == 0 && fracDigits == 0)
        return result;

    long long exponent = 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) {
            negative = s[i] == '-';
            ++i;
        }
        const std::size_t expStart = i;
        while (i < n && isDigit(s[i])) {
            // Digits past the limit are still consumed but no longer added, so the exponent stays
            // bounded and cannot overflow.
            if (exponent < limit)
                exponent = exponent * 10 + (s[i] - '0');
            ++i;
        }
        if (i == expStart)
            return result;
        if (negative)
            exponent = -exponent;
    }
    if (i != n)
        return result;

    result.valid = true;
    // "0.5e1" gives -1 + 1 = 0, so it is at least one; "123e-5" gives 2 - 5 = -3. A text of zeros
    // only is never at least one.
    result.atLeastOne = seenNonZero && leadExponent + exponent >= 0;
    return result;
}

}  // namespace

std::optional<double> parseStrictDecimal(std::string_view text)
{
    const DecimalSyntax syntax = checkDecimal(text);
    if (!syntax.valid)
        return std::nullopt;
    // The sign is read before a plus is stripped; the syntax check guarantees the text is not
    // empty.
    const bool negative = text.front() == '-';
    // from_chars takes a minus sign but no plus sign.
    if (text.front() == '+')
        text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A refused overflow is told apart from an underflow here; "-1e-400" becomes -0.0.
    if (error == std::errc::result_out_of_range) {
        if (syntax.atLeastOne)
            return std::nullopt;
        value = negative ? -0.0 : 0.0;
    } else if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// Trims ASCII whitespace at both ends only; a space inside the number still makes it fail.
std::optional<double> parseNumberText(std::string_view text)
{
    while (!text.empty() && isAsciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiSpace(text.back()))
        text.remove_suffix(1);
    return parseStrictDecimal(text);
}

static std::string nonFiniteText(double value)
{
    if (std::isnan(value))
        return "nan";
    return value < 0 ? "-inf" : "inf";
}

std::string formatFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    // A negative count gives no decimals.
    decimals = std::clamp(decimals, 0, maxFixedDecimals);

    // The exact expansion, rounded here: printf-style rounding sends halves to even.
    std::array<char, fixedBufferSize> buffer{};
    // The magnitude is printed and the sign is added at the end, so the rounding below only moves
    // digits upward.
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                       std::chars_format::fixed, exactDecimals);
    const std::string_view exact(buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data()));
    const std::size_t point = exact.find('.');
    const std::string_view integerPart = exact.substr(0, point);
    const std::string_view fraction = exact.substr(point + 1);

    const auto kept = static_cast<std::size_t>(decimals);
    std::string digits(integerPart);
    digits.append(fraction.substr(0, std::min(kept, fraction.size())));
    if (kept > fraction.size())
        digits.append(kept - fraction.size(), '0');

    // 0.125 is exact in binary: at 2 decimals the digits "012" are followed by '5', so they become
    // "013", which is written "0.13".
    const char next = kept < fraction.size() ? fraction[kept] : '0';
    if (next >= '5') {
        std::size_t k = digits.size();
        // Carry: 99.5 at 0 decimals turns "99" into "00", and then a '1' is prepended to give
        // "100".
        while (k > 0 && digits[k - 1] == '9') {
            digits[k - 1] = '0';
            --k;
        }
        if (k == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[k - 1];
    }

    if (kept > 0)
        digits.insert(digits.size() - kept, 1, '.');
    // A negative value that rounds to nothing keeps its sign: -0.001 at 2 decimals gives "-0.00".
    if (value < 0)
        digits.insert(digits.begin(), '-');
    return digits;
}

double roundUpToWholeMetre(double value)
{
    const double metres = std::ceil(value);
    return metres == 0.0 ? 0.0 : metres;  // ceil gives -0.0 for values in (-1, 0)
}

std::string formatWholeMetres(double value)
{
    if (!std::isfinite(value))
        return nonFiniteText(value);
    // Any fraction goes up to the next metre: 2.1 is written "3".
    const double metres = roundUpToWholeMetre(value);
    std::array<char, fixedBufferSize> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), metres,
                                       std::chars_format::fixed, 0);
    return std::string(buffer.data(), written.ptr);
}

namespace {

// Whether input × factor, as read from their texts, rounds to the output at its own decimals.
bool productReads(const WrittenProduct& product, double factor)
{
    const std::optional<double> input = parseStrictDecimal(product.input);
    const std::optional<double> output = parseStrictDecimal(product.output);
    if (!input || !output)
        return false;
    const std::size_t point = product.output.find('.');
    // "12.50" has 2 decimals, so the output must lie within 0.005 of the product.
    const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(product.output.size() - point - 1);
    // Half a unit of the output's last digit, a little more for the binary product's own error.
    const double half = 0.5 * std::pow(10.0, -decimals) * (1.0 + 1e-9);
    return std::fabs(*input * factor - *output) <= half;
}

}  // namespace

std::string formatFactor(double factor, std::span<const WrittenProduct> products)
{
    std::string text = formatFixed(factor, 2);
    if (!std::isfinite(factor))
        return text;
    for (int decimals = 2; decimals <= maxFactorDecimals; ++decimals) {
        text = formatFixed(factor, decimals);
        // formatFixed writes a finite value as a plain decimal, so this parse cannot fail.
        const double written = *parseStrictDecimal(text);
        if (std::fabs(written - factor) <= 1e-12 * std::max(1.0, std::fabs(factor)))
            return text;
        if (!products.empty()
            && std::all_of(products.begin(), products.end(),
                           [written](const WrittenProduct& product) { return productReads(product, written); }))
            return text;
    }
    // No count passed, so the text at maxFactorDecimals is returned.
    return text;
}

std::string formatShortest(double value)
{
    std::array<char, 64> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    std::string text(buffer.data(), written.ptr);
    // Integral output such as "3" becomes "3.0". Non-finite texts and texts that already have an
    // exponent are left as they are.
    if (std::isfinite(value) && text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

}  // namespace avelko
