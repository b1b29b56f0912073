#pragma once
/// @file Reading JSON text that comes from outside (the catalogue, the database).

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

/// @brief Raised when a document nests arrays and objects deeper than maxJsonDepth.
class JsonDepthError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// @brief Parses a whole JSON document (UTF-8) into the same value as Json::parse. Throws what
/// Json::parse throws (parse_error on malformed text, out_of_range on a number too large for a
/// double) and JsonDepthError, with a French message, on a document nested too deeply.
Json parseJsonDocument(std::string_view text);

}  // namespace avelko
