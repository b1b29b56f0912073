#pragma once
/// @file Reading JSON text that comes from outside (the catalogue, the database).

#include <cstddef>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

namespace avelko {

/// @brief The one JSON type of the code base: objects keep their members in document order.
using Json = nlohmann::ordered_json;

/// @brief Deepest nesting of arrays and objects accepted; a definition needs six levels.
/// Copying, comparing or writing a value recurses once per level, so a hostile document
/// nested thousands of levels deep would overflow the stack long after it was read.
inline constexpr int maxJsonDepth = 64;

/// @brief Most members one object may hold. A definition's levels hold tens of keys; far more
/// is a hostile or broken document, refused before it costs time or memory.
inline constexpr std::size_t maxJsonObjectMembers = 100'000;

/// @brief Raised when a document nests arrays and objects deeper than maxJsonDepth, or holds an
/// object with more than maxJsonObjectMembers members.
class JsonDepthError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// @brief Parses a whole JSON document (UTF-8) into the same value as Json::parse, in time linear
/// in its size whatever keys its author chose (a repeated key keeps its first position and takes
/// the later value). Throws what Json::parse throws (parse_error on malformed text, out_of_range
/// on a number too large for a double) and JsonDepthError, with a French message, on a document
/// nested too deeply or an object with too many members.
Json parseJsonDocument(std::string_view text);

/// @brief Appends a member known not to be in the object yet, without the search for it that
/// operator[] makes on every call (quadratic over a large object).
void appendNewMember(Json& object, std::string key, Json value);

}  // namespace avelko
