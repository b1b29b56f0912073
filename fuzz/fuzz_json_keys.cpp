// The keys of one object, chosen by the fuzzer, read by parseJsonDocument: members in the order of
// each key's first appearance, each with the value written last, whatever the keys.
//   byte 0     how many times the list of keys is written (1 to 4; later writes repeat keys)
//   byte 1     its value modulo 64 times 32 keys added after the chosen ones, from keys whose
//              std::hash values fall in one window of 2^4 slots out of 2^11
//   the rest   the chosen keys, one per line; each byte is one character (U+0000 to U+00FF)

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "colliding_keys.h"
#include "json_document.h"

namespace {

// A property the code promises; a broken one is a finding like a crash.
void check(bool holds)
{
    if (!holds)
        std::abort();
}

// Each byte as a JSON escape, so that any byte makes a valid key.
std::string quoted(std::string_view bytes)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string text = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += "\\u00";
        text += hex[byte >> 4];
        text += hex[byte & 15];
    }
    return text + "\"";
}

// The key the reader gives for those bytes: each one's code point in UTF-8.
std::string readKey(std::string_view bytes)
{
    std::string key;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            key += static_cast<char>(byte);
        } else {
            key += static_cast<char>(0xC0 | byte >> 6);
            key += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return key;
}

const std::vector<std::string>& crowdedKeys()
{
    static const std::vector<std::string> keys = avelko::fixtures::collidingKeys(63 * 32, 11, 4);
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int writes = 1 + data[0] % 4;
    const std::size_t crowded = std::size_t{data[1] % 64u} * 32;
    std::vector<std::string_view> chosen;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    for (std::size_t start = 0; start <= rest.size();) {
        const std::size_t end = std::min(rest.find('\n', start), rest.size());
        chosen.push_back(rest.substr(start, end - start));
        start = end + 1;
    }

    // What the object must hold, worked out with an ordered map rather than an index.
    std::vector<std::string> order;
    std::map<std::string, std::size_t> lastValue;
    std::string text = "{";
    std::size_t value = 0;
    const auto add = [&](std::string key, const std::string& quotedKey) {
        if (value != 0)
            text += ',';
        text += quotedKey + ":" + std::to_string(value);
        const auto [at, added] = lastValue.insert_or_assign(key, value);
        if (added)
            order.push_back(at->first);
        ++value;
    };
    for (int write = 0; write < writes; ++write) {
        for (const std::string_view bytes : chosen)
            add(readKey(bytes), quoted(bytes));
        for (std::size_t i = 0; i < crowded; ++i)
            add(crowdedKeys()[i], "\"" + crowdedKeys()[i] + "\"");
    }
    text += "}";

    const avelko::Json read = avelko::parseJsonDocument(text);
    check(read.is_object() && read.size() == order.size());
    std::size_t i = 0;
    for (const auto& [key, member] : read.items()) {
        check(key == order[i]);
        check(member == lastValue[key]);
        ++i;
    }
    // The plain reader searches every member for each key: small objects only.
    if (value <= 500)
        check(read == avelko::Json::parse(text));
    return 0;
}
