#pragma once
/// @file Object keys a hostile author can write: plain short keys whose std::hash values fall in
/// one narrow window of a table indexed by the hash's low bits, and ordinary keys of the same
/// shape to compare them with.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace avelko::fixtures {

/// @brief The low bits a table of 100 000 keys would index with (2^19 slots, four per key).
inline constexpr unsigned collisionTableBits = 19;
/// @brief The window the colliding keys fall in: 2^13 slots out of 2^19, one key in 64 kept.
inline constexpr unsigned collisionWindowBits = 13;

namespace detail {

/// "k" followed by counter in base 36: short, distinct, nothing to escape.
inline std::string_view counterKey(std::uint64_t counter, char (&buffer)[16])
{
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    char* end = buffer + sizeof buffer;
    char* at = end;
    do {
        *--at = digits[counter % 36];
        counter /= 36;
    } while (counter != 0);
    *--at = 'k';
    return {at, static_cast<std::size_t>(end - at)};
}

}  // namespace detail

/// @brief count distinct keys whose std::hash<std::string> has every bit from windowBits up to
/// tableBits clear: in a table of 2^tableBits slots they all start in the first 2^windowBits.
/// Found by trying counters in turn (std::hash of a string_view equals that of its string).
inline std::vector<std::string> collidingKeys(std::size_t count, unsigned tableBits = collisionTableBits,
                                              unsigned windowBits = collisionWindowBits)
{
    const std::size_t outside = ((std::size_t{1} << tableBits) - 1) & ~((std::size_t{1} << windowBits) - 1);
    std::vector<std::string> keys;
    keys.reserve(count);
    char buffer[16];
    for (std::uint64_t counter = 0; keys.size() < count; ++counter) {
        const std::string_view key = detail::counterKey(counter, buffer);
        if ((std::hash<std::string_view>{}(key)&outside) == 0)
            keys.emplace_back(key);
    }
    return keys;
}

/// @brief count keys of the same form as collidingKeys, from consecutive counters.
inline std::vector<std::string> ordinaryKeys(std::size_t count)
{
    std::vector<std::string> keys;
    keys.reserve(count);
    char buffer[16];
    // Counters of the same magnitude as the colliding keys', so the texts are as long.
    for (std::uint64_t counter = 0; keys.size() < count; ++counter)
        keys.emplace_back(
            detail::counterKey(counter * (std::uint64_t{1} << (collisionTableBits - collisionWindowBits)), buffer));
    return keys;
}

/// @brief A JSON object of the keys in order, the i-th holding i.
inline std::string objectOfKeys(const std::vector<std::string>& keys)
{
    std::string text = "{";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i != 0)
            text += ',';
        text += '"';
        text += keys[i];
        text += "\":";
        text += std::to_string(i);
    }
    return text + "}";
}

}  // namespace avelko::fixtures
