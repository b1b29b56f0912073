#pragma once
/// @file Conversions between field texts and numbers, shared by the screens.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace avelko {

/// @brief A field's text as a number: surrounding white space ignored; absent when empty or
/// not a decimal number (a lone "-" is absent). Only finite values are returned.
std::optional<double> parseNumberText(std::string_view text);

/// @brief value with exactly `decimals` decimals, nearest to the stored double, an exact half
/// going away from zero (472.5 -> "473", 0.25 -> "0.3", -0.25 -> "-0.3").
/// A negative value keeps its sign even when its digits are all zero (-0.002 -> "-0.0");
/// -0.0 itself is written without sign. decimals is clamped to [0, maxFixedDecimals];
/// NaN and infinities are written "nan", "inf" and "-inf".
std::string formatFixed(double value, int decimals);

/// @brief Most decimals formatFixed writes; every double is exact well before this.
inline constexpr int maxFixedDecimals = 1100;

/// @brief A distance as the screen shows it: the next whole metre up; never -0.0.
double roundUpToWholeMetre(double value);

/// @brief A displayed distance: the next whole metre up, plain digits, never "-0".
/// NaN and infinities are written "nan", "inf" and "-inf".
std::string formatWholeMetres(double value);

/// @brief A figure as written before a factor and the figure written after it.
struct WrittenProduct {
    std::string_view input;
    std::string_view output;
};

/// @brief Most decimals formatFactor writes.
inline constexpr int maxFactorDecimals = 12;

/// @brief A factor written so that a reader can check it by hand: the fewest decimals, at least
/// two, that write the factor itself (to the last digits of a double: 0.7050000000000001 gives
/// "0.705"), or with which each written input times the written factor rounds to its written
/// output; at most maxFactorDecimals. NaN and infinities are written as formatFixed writes them.
std::string formatFactor(double factor, std::span<const WrittenProduct> products = {});

/// @brief Strict decimal text: optional sign, digits with an optional fraction ("1.", ".5"
/// and "1.25" are accepted), optional exponent. No white space, hex, "inf" or "nan".
/// Absent when malformed or when the value overflows; a value too small for a double reads
/// as zero, like any standard conversion.
std::optional<double> parseStrictDecimal(std::string_view text);

/// @brief The shortest text that reads back to the same double, with ".0" on whole numbers
/// written without exponent (1000 -> "1000.0", 2.5 -> "2.5", 1e300 -> "1e+300").
std::string formatShortest(double value);

}  // namespace avelko
