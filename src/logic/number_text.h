#pragma once
/// @file Conversions between field texts and numbers, shared by the screens.

#include <optional>
#include <string>
#include <string_view>

namespace avelko {

/// @brief A field's text as a number: surrounding white space ignored; absent when empty or
/// not a decimal number (a lone "-" is absent). Only finite values are returned.
std::optional<double> parseNumberText(std::string_view text);

/// @brief value with exactly `decimals` decimals, nearest to the stored double, an exact half
/// going away from zero (472.5 -> "473", 0.25 -> "0.3", -0.25 -> "-0.3").
std::string formatFixed(double value, int decimals);

/// @brief A displayed distance: the next whole metre up, plain digits, never "-0".
std::string formatWholeMetres(double value);

}  // namespace avelko
