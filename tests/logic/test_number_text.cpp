/*
 * Tests the number text helpers. parseNumberText reads a plain decimal and allows white space
 * around it, while parseStrictDecimal refuses that white space. formatFixed rounds the stored
 * binary value half away from zero to a clamped count of decimals, and formatWholeMetres rounds up
 * to the next whole metre. formatShortest writes text that reads back to the same double, and
 * formatFactor chooses a factor's decimals from the written products it must reproduce.
 */
#include "number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace avelko {
namespace {

struct ParseCase {
    std::string text;
    // Empty when the text must be refused.
    std::optional<double> expected;
};

std::ostream& operator<<(std::ostream& out, const ParseCase& c)
{
    return out << '"' << c.text << '"';
}

class ParseNumberText : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberText, ReadsDecimalTextsOnly)
{
    const ParseCase& c = GetParam();
    const std::optional<double> value = parseNumberText(c.text);
    // Presence is asserted first, so value is dereferenced only when a number was both expected
    // and read.
    ASSERT_EQ(value.has_value(), c.expected.has_value());
    if (c.expected) {
        // Exact equality: reading a decimal must give one particular double, not merely a close
        // one.
        EXPECT_EQ(*value, *c.expected);
    }
}

// Values too small for a double read as zero, while values too large, by exponent or by digit
// count, are refused. Hexadecimal, inf and nan, a decimal comma, an embedded NUL and a leading
// non-ASCII byte pair are refused too.
INSTANTIATE_TEST_SUITE_P(Texts, ParseNumberText, testing::Values(
    ParseCase{"12", 12.0},
    ParseCase{"  12 ", 12.0},
    ParseCase{"\t-3.5\n", -3.5},
    ParseCase{"+7", 7.0},
    ParseCase{"-1000", -1000.0},
    ParseCase{"007", 7.0},
    ParseCase{"1e3", 1000.0},
    ParseCase{"2.5E-1", 0.25},
    ParseCase{"1.", 1.0},
    ParseCase{".5", 0.5},
    ParseCase{"-.5", -0.5},
    ParseCase{"0.1", 0.1},
    ParseCase{"4.9e-324", 4.9e-324},
    ParseCase{"1e-400", 0.0},
    ParseCase{"0e99999999999999999999", 0.0},
    ParseCase{"0." + std::string(400, '0') + "1", 0.0},
    ParseCase{"1" + std::string(300, '0'), 1e300},
    ParseCase{"", std::nullopt},
    ParseCase{"   ", std::nullopt},
    ParseCase{"-", std::nullopt},
    ParseCase{"+", std::nullopt},
    ParseCase{".", std::nullopt},
    ParseCase{"-.", std::nullopt},
    ParseCase{"1e", std::nullopt},
    ParseCase{"1e+", std::nullopt},
    ParseCase{"e5", std::nullopt},
    ParseCase{"--1", std::nullopt},
    ParseCase{"+-1", std::nullopt},
    ParseCase{"1 2", std::nullopt},
    ParseCase{"1,5", std::nullopt},
    ParseCase{"12a", std::nullopt},
    ParseCase{"0x10", std::nullopt},
    ParseCase{"inf", std::nullopt},
    ParseCase{"-Infinity", std::nullopt},
    ParseCase{"nan", std::nullopt},
    ParseCase{"1e400", std::nullopt},
    ParseCase{"-1e400", std::nullopt},
    ParseCase{"1e99999999999999999999", std::nullopt},
    ParseCase{"1" + std::string(400, '0'), std::nullopt},
    ParseCase{std::string("1\0", 2), std::nullopt},
    ParseCase{"\xC2\xA0" "5", std::nullopt}));

TEST(ParseNumberText, KeepsTheSignOfZero)
{
    // -1e-400 underflows to zero and keeps its minus sign.
    EXPECT_TRUE(std::signbit(*parseNumberText("-0")));
    EXPECT_TRUE(std::signbit(*parseNumberText("-1e-400")));
    EXPECT_FALSE(std::signbit(*parseNumberText("0")));
}

TEST(ParseStrictDecimal, RefusesSurroundingWhiteSpace)
{
    // The shortest-form round trip below relies on this strict reading.
    EXPECT_EQ(parseStrictDecimal("1000"), 1000.0);
    EXPECT_EQ(parseStrictDecimal(" 1000"), std::nullopt);
    EXPECT_EQ(parseStrictDecimal("1000 "), std::nullopt);
}

struct FixedCase {
    double value;
    int decimals;
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const FixedCase& c)
{
    return out << c.value << " with " << c.decimals << " decimals";
}

class FormatFixed : public testing::TestWithParam<FixedCase> {};

// Rounds what the double holds, not the decimal literal: 472.5 and 2.5 are held exactly and go up
// to 473 and 3, while 0.15 and 1.005 are held just below the half and go down. -0.002 keeps its
// sign as "-0.0", but -0.0 writes "0.0". A negative count of decimals acts as zero, and 20
// decimals show the held expansion of 0.1.
TEST_P(FormatFixed, RoundsTheStoredValueHalfAwayFromZero)
{
    const FixedCase& c = GetParam();
    EXPECT_EQ(formatFixed(c.value, c.decimals), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, FormatFixed, testing::Values(
    FixedCase{472.5, 0, "473"},
    FixedCase{-472.5, 0, "-473"},
    FixedCase{2.5, 0, "3"},
    FixedCase{0.25, 1, "0.3"},
    FixedCase{-0.25, 1, "-0.3"},
    FixedCase{0.125, 2, "0.13"},
    FixedCase{0.7050000000000001, 2, "0.71"},
    FixedCase{0.45000000000000007, 2, "0.45"},
    FixedCase{0.15, 1, "0.1"},      // stored just below the half
    FixedCase{1.005, 2, "1.00"},    // stored just below the half
    FixedCase{0.35, 1, "0.3"},      // stored just below the half
    FixedCase{0.45, 1, "0.5"},      // stored just above the half
    FixedCase{999.5, 0, "1000"},
    FixedCase{99.95, 1, "100.0"},
    FixedCase{-9.96, 1, "-10.0"},
    FixedCase{-0.002, 1, "-0.0"},
    FixedCase{-0.0, 1, "0.0"},
    FixedCase{0.0, 2, "0.00"},
    FixedCase{7.0, 0, "7"},
    FixedCase{1.0, 3, "1.000"},
    FixedCase{900.0, -5, "900"},
    FixedCase{1e21, 0, "1000000000000000000000"},
    FixedCase{0.1, 20, "0.10000000000000000555"},
    FixedCase{std::numeric_limits<double>::quiet_NaN(), 2, "nan"},
    FixedCase{std::numeric_limits<double>::infinity(), 2, "inf"},
    FixedCase{-std::numeric_limits<double>::infinity(), 0, "-inf"}));

TEST(FormatFixed, WritesTheExactExpansionOfExtremeValues)
{
    // The largest double has 309 integer digits, followed by ".0".
    const std::string largest = formatFixed(std::numeric_limits<double>::max(), 1);
    EXPECT_EQ(largest.size(), 309u + 2u);
    EXPECT_EQ(largest.substr(0, 17), "17976931348623157");
    EXPECT_EQ(largest.substr(largest.size() - 2), ".0");

    // The smallest subnormal, 2 to the power -1074, has exactly 1074 decimal places: 323 zeros,
    // then 49406, ending in 5.
    const std::string smallest = formatFixed(std::numeric_limits<double>::denorm_min(), 1074);
    EXPECT_EQ(smallest.substr(0, 2 + 323 + 5), "0." + std::string(323, '0') + "49406");
    EXPECT_EQ(smallest.back(), '5');
    EXPECT_EQ(formatFixed(-std::numeric_limits<double>::denorm_min(), 1073).substr(1073), "563");  // "-0." then ...5625 rounded at the last place
}

TEST(FormatFixed, ClampsTheCountOfDecimals)
{
    // INT_MAX is cut to maxFixedDecimals, which gives "1." and that many zeros; INT_MIN acts as
    // zero decimals, so 1.5 rounds to "2".
    EXPECT_EQ(formatFixed(1.0, INT_MAX).size(), 2u + static_cast<std::size_t>(maxFixedDecimals));
    EXPECT_EQ(formatFixed(1.5, INT_MIN), "2");
}

struct MetresCase {
    double value;
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const MetresCase& c) { return out << c.value; }

class FormatWholeMetres : public testing::TestWithParam<MetresCase> {};

TEST_P(FormatWholeMetres, WritesTheNextWholeMetreUp)
{
    // Rounds towards plus infinity: 440.00000000000006 gives 441, -0.5 and -0.999 give "0" with no
    // minus sign, and -1.5 gives "-1".
    EXPECT_EQ(formatWholeMetres(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, FormatWholeMetres, testing::Values(
    MetresCase{440.00000000000006, "441"},
    MetresCase{528.0, "528"},
    MetresCase{0.1, "1"},
    MetresCase{0.0, "0"},
    MetresCase{-0.0, "0"},
    MetresCase{-0.5, "0"},
    MetresCase{-0.999, "0"},
    MetresCase{-1.0, "-1"},
    MetresCase{-1.5, "-1"},
    MetresCase{1234567.2, "1234568"},
    MetresCase{1e20, "100000000000000000000"},
    MetresCase{std::numeric_limits<double>::quiet_NaN(), "nan"},
    MetresCase{std::numeric_limits<double>::infinity(), "inf"}));

TEST(FormatWholeMetres, WritesHugeValuesInPlainDigits)
{
    const std::string text = formatWholeMetres(-std::numeric_limits<double>::max());
    // 309 digits and the minus sign, with no exponent.
    EXPECT_EQ(text.size(), 310u);
    EXPECT_EQ(text.substr(0, 18), "-17976931348623157");
    EXPECT_EQ(text.find_first_not_of("-0123456789"), std::string::npos);
}

struct ShortestCase {
    double value;
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const ShortestCase& c) { return out << c.expected; }

class FormatShortest : public testing::TestWithParam<ShortestCase> {};

TEST_P(FormatShortest, WritesTextThatReadsBackTheSameNumber)
{
    const ShortestCase& c = GetParam();
    // The text must read back through the strict parser to the same double and sign. Whole values
    // below 1e21 keep ".0", while 1e21 and above, and small values such as -1.5e-7, take an
    // exponent of at least two digits.
    EXPECT_EQ(formatShortest(c.value), c.expected);
    const std::optional<double> back = parseStrictDecimal(c.expected);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, c.value);
    EXPECT_EQ(std::signbit(*back), std::signbit(c.value));
}

INSTANTIATE_TEST_SUITE_P(Values, FormatShortest, testing::Values(
    ShortestCase{1000.0, "1000.0"},
    ShortestCase{-10.0, "-10.0"},
    ShortestCase{0.0, "0.0"},
    ShortestCase{-0.0, "-0.0"},
    ShortestCase{2.5, "2.5"},
    ShortestCase{0.1, "0.1"},
    ShortestCase{0.30000000000000004, "0.30000000000000004"},
    ShortestCase{123456789012345678.0, "123456789012345680.0"},
    ShortestCase{1e21, "1e+21"},
    ShortestCase{1e300, "1e+300"},
    ShortestCase{-1.5e-7, "-1.5e-07"},
    ShortestCase{5e-324, "5e-324"},
    ShortestCase{1.7976931348623157e308, "1.7976931348623157e+308"}));

struct FactorCase {
    const char* name;
    double factor;
    // Pairs of written texts: a figure, and the product written after multiplying it by the
    // factor.
    std::vector<WrittenProduct> products;
    std::string expected;
};

std::ostream& operator<<(std::ostream& out, const FactorCase& c) { return out << c.name; }

class FormatFactor : public testing::TestWithParam<FactorCase> {};

TEST_P(FormatFactor, WritesTheDigitsAHandCheckNeeds)
{
    const FactorCase& c = GetParam();
    // As the cases show, at least two decimals are written. With readable products, it uses the
    // fewest decimals at which every product rounds back to its written text, as 0.925 x 329.75 =
    // 305.01875 gives 305.02. Otherwise it writes the value at twelve decimals with trailing zeros
    // dropped, so 0.7050000000000001 gives 0.705 and 1/3 gives twelve threes.
    EXPECT_EQ(formatFactor(c.factor, c.products), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, FormatFactor, testing::Values(
    // 329.75 x 0.93 = 306.67: two decimals would not give the figure written after the factor.
    FactorCase{"windFactorOfThreeDecimals", 0.925, {{"329.75", "305.02"}, {"637.17", "589.38"}}, "0.925"},
    // The last bit of a double is no digit of the factor.
    FactorCase{"interpolatedWindFactor", 0.7050000000000001, {}, "0.705"},
    FactorCase{"twoDecimalsAtLeast", 1.4, {{"600.00", "840.00"}}, "1.40"},
    FactorCase{"wholeFactor", 1.0, {}, "1.00"},
    // 1.33 x 3 = 3.99, 1.333 x 3 rounds to the 4.00 written: no need for the endless digits.
    FactorCase{"enoughForTheProducts", 4.0 / 3.0, {{"3.00", "4.00"}}, "1.333"},
    // Every product must check, the roll's and the distance's.
    FactorCase{"everyProduct", 4.0 / 3.0, {{"3.00", "4.00"}, {"300.00", "400.00"}}, "1.33333"},
    FactorCase{"atMostTheLongestWritten", 1.0 / 3.0, {}, "0.333333333333"},
    FactorCase{"unreadableProductsAreNotChecked", 4.0 / 3.0, {{"nan", "nan"}}, "1.333333333333"},
    FactorCase{"notANumber", std::numeric_limits<double>::quiet_NaN(), {{"1.00", "1.00"}}, "nan"}),
    [](const testing::TestParamInfo<FactorCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace avelko
