// Hostile aircraft definitions, read the way the catalogue and the store read them: the JSON text
// parsed with its depth limit, then the definition built. Each one fails with a readable error;
// none crashes, and none is half read.

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "colliding_keys.h"
#include "json_document.h"
#include "performance_logic.h"

namespace avelko {
namespace {

std::string nested(int depth, char open, char close, const std::string& inside = {})
{
    return std::string(static_cast<std::size_t>(depth), open) + inside + std::string(static_cast<std::size_t>(depth), close);
}

std::string nestedObjects(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "{\"a\":";
    text += "0";
    text += std::string(static_cast<std::size_t>(depth), '}');
    return text;
}

std::string catalogueFile(const char* name)
{
    std::ifstream in(std::string(AVELKO_CATALOGUE_FOLDER) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first count keys of a window (each list is the start of any longer one), made once per run.
std::vector<std::string> keysInWindow(std::size_t count, unsigned tableBits, unsigned windowBits)
{
    static std::map<std::pair<unsigned, unsigned>, std::vector<std::string>> made;
    std::vector<std::string>& keys = made[{tableBits, windowBits}];
    if (keys.size() < count)
        keys = fixtures::collidingKeys(count, tableBits, windowBits);
    return {keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(count)};
}

// A sound coefficient definition with one member replaced by raw JSON text.
std::string definitionWith(const std::string& member, const std::string& rawValue)
{
    return R"({"name":"X","takeoffTable":{"0":{"0":{"700":{"roll":1,"distance":2}}}},"landing":{},")" + member
           + "\":" + rawValue + "}";
}

enum class Refusal { tooDeep, malformedText, numberTooLarge, badDefinition };

struct HostileCase {
    const char* what;
    std::function<std::string()> text;
    Refusal refusal;
};

std::ostream& operator<<(std::ostream& out, const HostileCase& c) { return out << c.what; }

class HostileDefinition : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileDefinition, IsRefusedWithAReadableError)
{
    const std::string text = GetParam().text();
    std::unique_ptr<Aircraft> aircraft;
    try {
        aircraft = Aircraft::fromJson(parseJsonDocument(text));
        FAIL() << "read as " << aircraft->name;
    } catch (const JsonDepthError& error) {
        EXPECT_EQ(GetParam().refusal, Refusal::tooDeep);
        EXPECT_STREQ(error.what(), "Document JSON trop imbriqué (plus de 64 niveaux)");
    } catch (const Json::parse_error& error) {
        EXPECT_EQ(GetParam().refusal, Refusal::malformedText) << error.what();
    } catch (const Json::out_of_range& error) {
        EXPECT_EQ(GetParam().refusal, Refusal::numberTooLarge) << error.what();
        EXPECT_NE(std::string(error.what()).find("number overflow"), std::string::npos) << error.what();
    } catch (const DefinitionError& error) {
        EXPECT_EQ(GetParam().refusal, Refusal::badDefinition) << error.what();
        EXPECT_NE(std::string(error.what()), "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reliability, HostileDefinition,
    testing::Values(
        HostileCase{"arrays nested 100000 deep", [] { return nested(100000, '[', ']'); }, Refusal::tooDeep},
        HostileCase{"objects nested 100000 deep", [] { return nestedObjects(100000); }, Refusal::tooDeep},
        HostileCase{"a deep member of a sound definition",
                    [] { return definitionWith("notes", nested(100000, '[', ']')); }, Refusal::tooDeep},
        HostileCase{"a definition cut in the middle",
                    [] {
                        const std::string whole = catalogueFile("pelican_p4.json");
                        return whole.substr(0, whole.size() / 2);
                    },
                    Refusal::malformedText},
        HostileCase{"invalid UTF-8 in the name", [] { return std::string("{\"name\":\"Avion \xC3\x28\"}"); },
                    Refusal::malformedText},
        HostileCase{"a lone surrogate escape", [] { return std::string(R"({"name":"\udc00"})"); },
                    Refusal::malformedText},
        HostileCase{"NaN as a number", [] { return definitionWith("defaultMass", "NaN"); }, Refusal::malformedText},
        HostileCase{"Infinity as a number", [] { return definitionWith("grassFactor", "Infinity"); },
                    Refusal::malformedText},
        HostileCase{"1e400 as a mass", [] { return definitionWith("defaultMass", "1e400"); },
                    Refusal::numberTooLarge},
        HostileCase{"-1e400 as a figure",
                    [] {
                        return std::string(
                            R"({"name":"X","takeoffTable":{"0":{"0":{"700":{"roll":-1e400,"distance":2}}}},"landing":{}})");
                    },
                    Refusal::numberTooLarge},
        HostileCase{"1e400 as a table key",
                    [] {
                        return std::string(
                            R"({"name":"X","takeoffTable":{"1e400":{"0":{"700":{"roll":1,"distance":2}}}},"landing":{}})");
                    },
                    Refusal::badDefinition},
        HostileCase{"Infinity as a table key",
                    [] {
                        return std::string(
                            R"({"name":"X","takeoffTable":{"Infinity":{"0":{"700":{"roll":1,"distance":2}}}},"landing":{}})");
                    },
                    Refusal::badDefinition},
        HostileCase{"NaN as a mass key",
                    [] {
                        return std::string(
                            R"({"name":"X","takeoffTable":{"0":{"0":{"NaN":{"roll":1,"distance":2}}}},"landing":{}})");
                    },
                    Refusal::badDefinition}),
    [](const testing::TestParamInfo<HostileCase>& info) { return "case" + std::to_string(info.index); });

TEST(JsonDepthLimit, AcceptsSixtyFourLevelsAndRefusesSixtyFive)
{
    EXPECT_NO_THROW(parseJsonDocument(nested(maxJsonDepth, '[', ']')));
    EXPECT_NO_THROW(parseJsonDocument(nestedObjects(maxJsonDepth)));
    EXPECT_THROW(parseJsonDocument(nested(maxJsonDepth + 1, '[', ']')), JsonDepthError);
    EXPECT_THROW(parseJsonDocument(nestedObjects(maxJsonDepth + 1)), JsonDepthError);
}

TEST(JsonDepthLimit, ReadsWhatThePlainReaderReads)
{
    std::vector<std::string> texts = {R"({"b":1,"a":[true,null,-0.0,1e-320,18446744073709551615,-3],"b":{"c":"\u00e9"}})",
                                      "  [1, \"deux\", {}, []]  ", "\"seul\"", "12.5"};
    // Repeated keys in an object large enough to be indexed: first position, later value.
    std::string large = "{";
    for (int i = 0; i < 100; ++i)
        large += "\"k" + std::to_string(i % 70) + "\":" + std::to_string(i) + ",";
    texts.push_back(large + "\"k3\":{\"x\":1}}");
    for (const char* name : {"alcyon_al120.json", "colibri_c150.json", "pelican_p4.json", "wt9_lsa.json", "wt9_ulm.json"}) {
        texts.push_back(catalogueFile(name));
        ASSERT_FALSE(texts.back().empty()) << name;
    }
    for (const std::string& text : texts) {
        const Json read = parseJsonDocument(text);
        EXPECT_EQ(read, Json::parse(text)) << text.substr(0, 80);
        EXPECT_EQ(read.dump(), Json::parse(text).dump()) << text.substr(0, 80);
    }
}

// count members "k0"... holding value, in one object
std::string objectOf(std::size_t count, const std::string& value)
{
    std::string text = "{";
    for (std::size_t i = 0; i < count; ++i)
        text += (i ? ",\"" : "\"") + std::to_string(i) + "\":" + value;
    return text + "}";
}

TEST(JsonSizeLimits, AnObjectAtTheLimitReadsAndOneMoreMemberIsRefused)
{
    EXPECT_EQ(parseJsonDocument(objectOf(maxJsonObjectMembers, "0")).size(), maxJsonObjectMembers);
    try {
        parseJsonDocument(objectOf(maxJsonObjectMembers + 1, "0"));
        FAIL() << "an object beyond the limit was read";
    } catch (const JsonDepthError& error) {
        EXPECT_STREQ(error.what(), "Objet JSON trop grand (plus de 100000 membres)");
    }
}

TEST(JsonSizeLimits, CollidingKeysMeetTheSameLimit)
{
    const std::vector<std::string> keys = keysInWindow(maxJsonObjectMembers + 1, 19, 13);
    std::string atLimit = fixtures::objectOfKeys({keys.begin(), keys.end() - 1});
    // A key already there adds no member.
    atLimit.back() = ',';
    atLimit += "\"" + keys.front() + "\":1}";
    EXPECT_EQ(parseJsonDocument(atLimit).size(), maxJsonObjectMembers);
    try {
        parseJsonDocument(fixtures::objectOfKeys(keys));
        FAIL() << "an object beyond the limit was read";
    } catch (const JsonDepthError& error) {
        EXPECT_STREQ(error.what(), "Objet JSON trop grand (plus de 100000 membres)");
    }
}

TEST(JsonSizeLimits, ADefinitionAtTheLimitReadsAndOneMoreEntryIsRefused)
{
    // Two tables of one altitude and one deviation, their masses sharing the entries out.
    const auto definition = [](std::size_t takeoffEntries, std::size_t landingEntries) {
        const std::string entry = R"({"roll":100,"distance":200})";
        return R"({"name":"Grand","takeoffTable":{"0":{"0":)" + objectOf(takeoffEntries, entry)
               + R"(}},"landing":{"0":{"0":)" + objectOf(landingEntries, entry) + "}}}";
    };
    const std::size_t half = maxDefinitionEntries / 2;
    const auto read = Aircraft::fromJson(parseJsonDocument(definition(half, maxDefinitionEntries - half)));
    EXPECT_EQ(read->landing.entryCount() + dynamic_cast<const AircraftWithCoeff&>(*read).takeoffTable.entryCount(),
              maxDefinitionEntries);
    try {
        Aircraft::fromJson(parseJsonDocument(definition(half + 1, maxDefinitionEntries - half)));
        FAIL() << "a definition beyond the limit was read";
    } catch (const DefinitionError& error) {
        EXPECT_STREQ(error.what(), "Définition d'avion invalide : les tables comptent plus de 100000 entrées");
    }
}

// Keys whose std::hash values all fall in one narrow window of an index of 2^tableBits slots, the
// size an index of that many keys would take. Some are written a second time after the others.
struct CollidingCase {
    const char* what;
    std::size_t keys;
    unsigned tableBits;
    unsigned windowBits;
    std::size_t repeatEvery;  // every n-th key is written again with an array; 0: none
};

std::ostream& operator<<(std::ostream& out, const CollidingCase& c) { return out << c.what; }

class CollidingKeys : public testing::TestWithParam<CollidingCase> {};

TEST_P(CollidingKeys, ReadInOrderWithTheLaterValueOfARepeatedKey)
{
    const CollidingCase& c = GetParam();
    const std::vector<std::string> keys = keysInWindow(c.keys, c.tableBits, c.windowBits);
    std::string text = fixtures::objectOfKeys(keys);
    text.pop_back();
    for (std::size_t i = c.repeatEvery; c.repeatEvery != 0 && i < keys.size(); i += c.repeatEvery)
        text += ",\"" + keys[i] + "\":[" + std::to_string(i) + "]";
    text += ",\"" + keys.front() + "\":\"dernier\"}";

    const Json read = parseJsonDocument(text);

    ASSERT_TRUE(read.is_object());
    ASSERT_EQ(read.size(), keys.size());
    std::size_t i = 0;
    for (const auto& [key, value] : read.items()) {
        ASSERT_EQ(key, keys[i]) << i;
        const Json expected = i == 0                                         ? Json("dernier")
                              : c.repeatEvery != 0 && i % c.repeatEvery == 0 ? Json::array({i})
                                                                             : Json(i);
        EXPECT_EQ(value, expected) << key;
        ++i;
    }
    // The plain reader searches every member for each key: too slow for the largest objects.
    if (keys.size() <= 5000) {
        EXPECT_EQ(read.dump(), Json::parse(text).dump());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reliability, CollidingKeys,
    testing::Values(CollidingCase{"100000 keys in 2^13 of 2^19 slots", 100'000, 19, 13, 0},
                    CollidingCase{"100000 keys in 2^13 of 2^19 slots, every 7th repeated", 100'000, 19, 13, 7},
                    CollidingCase{"3000 keys in 2^6 of 2^14 slots, every 5th repeated", 3000, 14, 6, 5},
                    CollidingCase{"300 keys in 2^4 of 2^11 slots, every 4th repeated", 300, 11, 4, 4},
                    // Indexed from the 32nd member on, in 2^7 slots.
                    CollidingCase{"48 keys in 2^2 of 2^7 slots, every 3rd repeated", 48, 7, 2, 3}),
    [](const testing::TestParamInfo<CollidingCase>& info) { return "case" + std::to_string(info.index); });

TEST(CollidingKeysElsewhere, ObjectsSideBySideAndNestedReadLikeThePlainReader)
{
    const std::vector<std::string> keys = keysInWindow(3000, 14, 6);
    const std::string inner = fixtures::objectOfKeys({keys.rbegin(), keys.rend()});
    std::string outer = fixtures::objectOfKeys(keys);
    // In the middle of the outer object, where a member starts.
    const std::size_t middle = outer.find(",\"", outer.size() / 2);
    outer.insert(middle + 1, "\"dedans\":" + inner + ",");
    const std::string text = "[" + outer + "," + inner + ",{}," + inner + "]";

    EXPECT_EQ(parseJsonDocument(text).dump(), Json::parse(text).dump());
}

TEST(JsonDepthLimit, RefusesTrailingTextLikeThePlainReader)
{
    EXPECT_THROW(parseJsonDocument("{} {}"), Json::parse_error);
    EXPECT_THROW(parseJsonDocument(""), Json::parse_error);
}

}  // namespace
}  // namespace avelko
