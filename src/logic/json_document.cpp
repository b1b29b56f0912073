#include "json_document.h"

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace avelko {

namespace {

/// SipHash-1-3 under a key drawn once per process. The keys of an object come from whoever wrote
/// the document: with std::hash (MurmurHash), keys that collide can be found whatever its seed,
/// and an object of such keys makes the index quadratic. Without the key they cannot be chosen.
class KeyedHash {
public:
    static const KeyedHash& forThisProcess()
    {
        static const KeyedHash hash;
        return hash;
    }

    std::uint64_t operator()(std::string_view text) const
    {
        std::uint64_t v0 = k0 ^ 0x736f6d6570736575;
        std::uint64_t v1 = k1 ^ 0x646f72616e646f6d;
        std::uint64_t v2 = k0 ^ 0x6c7967656e657261;
        std::uint64_t v3 = k1 ^ 0x7465646279746573;
        const auto round = [&] {
            v0 += v1;
            v1 = std::rotl(v1, 13);
            v1 ^= v0;
            v0 = std::rotl(v0, 32);
            v2 += v3;
            v3 = std::rotl(v3, 16);
            v3 ^= v2;
            v0 += v3;
            v3 = std::rotl(v3, 21);
            v3 ^= v0;
            v2 += v1;
            v1 = std::rotl(v1, 17);
            v1 ^= v2;
            v2 = std::rotl(v2, 32);
        };
        const char* at = text.data();
        const std::size_t whole = text.size() & ~std::size_t{7};
        for (const char* end = at + whole; at != end; at += 8) {
            std::uint64_t word;
            std::memcpy(&word, at, 8);
            v3 ^= word;
            round();
            v0 ^= word;
        }
        std::uint64_t last = static_cast<std::uint64_t>(text.size()) << 56;
        for (std::size_t i = 0; i < text.size() - whole; ++i)
            last |= static_cast<std::uint64_t>(static_cast<unsigned char>(at[i])) << (8 * i);
        v3 ^= last;
        round();
        v0 ^= last;
        v2 ^= 0xff;
        round();
        round();
        round();
        return v0 ^ v1 ^ v2 ^ v3;
    }

private:
    KeyedHash()
    {
        try {
            std::random_device device;
            k0 = std::uint64_t{device()} << 32 | device();
            k1 = std::uint64_t{device()} << 32 | device();
        } catch (const std::exception&) {
            // No entropy source: the clock and the address below still differ from run to run.
        }
        k0 ^= static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        k1 ^= static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())
              ^ reinterpret_cast<std::uintptr_t>(this);
    }

    std::uint64_t k0 = 0;
    std::uint64_t k1 = 0;
};

/// The members of one object while it is read: keys that can be moved (the object's own
/// vector holds them const, so growing it copies every member), and an index of their positions.
struct OpenObject {
    std::vector<std::pair<std::string, Json>> members;
    /// Open addressing, used once the object is large: position + 1 in the low bits (0 is free),
    /// bits of the key's hash above them, so that a slot of another key is mostly passed without
    /// reading that key. A few bytes a member, so a large object stays in the cache while it is read.
    std::vector<std::uint32_t> slots;
    const KeyedHash& hash = KeyedHash::forThisProcess();

    static constexpr std::size_t indexedFrom = 32;
    static constexpr unsigned positionBits = 17;
    static_assert(maxJsonObjectMembers < (std::size_t{1} << positionBits));
    static constexpr std::uint32_t positionMask = (std::uint32_t{1} << positionBits) - 1;

    /// The hash's top bits, where a slot keeps them; the low bits choose the slot.
    static std::uint32_t tagOf(std::uint64_t keyHash)
    {
        return static_cast<std::uint32_t>(keyHash >> (32 + positionBits)) << positionBits;
    }

    void clear()
    {
        members.clear();
        slots.clear();
    }

    /// The position of the key, or members.size() when it is new. keyHash is set when the object
    /// is indexed, for append.
    std::size_t find(const std::string& key, std::uint64_t& keyHash) const
    {
        if (slots.empty()) {
            for (std::size_t i = 0; i < members.size(); ++i)
                if (members[i].first == key)
                    return i;
            return members.size();
        }
        keyHash = hash(key);
        const std::uint32_t tag = tagOf(keyHash);
        const std::size_t mask = slots.size() - 1;
        for (std::size_t at = keyHash & mask;; at = (at + 1) & mask) {
            const std::uint32_t slot = slots[at];
            if (slot == 0)
                return members.size();
            const std::size_t position = (slot & positionMask) - 1;
            if ((slot & ~positionMask) == tag && members[position].first == key)
                return position;
        }
    }

    /// Adds a key that find did not find, with the hash it set.
    void append(std::string key, std::uint64_t keyHash)
    {
        members.emplace_back(std::move(key), nullptr);
        if (!slots.empty() && members.size() * 2 <= slots.size())
            remember(members.size() - 1, keyHash);
        else if (members.size() >= indexedFrom)
            rebuild();
    }

private:
    void remember(std::size_t position, std::uint64_t keyHash)
    {
        const std::size_t mask = slots.size() - 1;
        std::size_t at = keyHash & mask;
        while (slots[at] != 0)
            at = (at + 1) & mask;
        slots[at] = tagOf(keyHash) | static_cast<std::uint32_t>(position + 1);
    }

    void rebuild()
    {
        std::size_t size = 64;
        while (size < members.size() * 4)
            size *= 2;
        slots.assign(size, 0);
        for (std::size_t i = 0; i < members.size(); ++i)
            remember(i, hash(members[i].first));
    }
};

// Builds the document as the JSON reader's own parse does, in time linear in its size, counting
// open arrays and objects. (The reader's callback parser would do the counting too, but it
// rescans the enclosing container at the end of every object; and its own parse searches an
// object's members one by one for every new key.)
class DepthLimitedBuilder {
public:
    explicit DepthLimitedBuilder(Json& root) : root(root) {}

    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(Json::number_integer_t value) { return add(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return add(value); }
    bool string(Json::string_t& value) { return add(std::move(value)); }
    bool binary(Json::binary_t& value) { return add(Json::binary(std::move(value))); }

    bool start_object(std::size_t)
    {
        open(Json::object());
        // Buffers are kept per depth and reused, so reading many small objects allocates little.
        if (objects.size() < ++openObjects)
            objects.emplace_back();
        containerIsObject.push_back(true);
        return true;
    }
    bool key(Json::string_t& name)
    {
        OpenObject& object = objects[openObjects - 1];
        // A repeated key keeps its first position and takes the later value, as in a plain parse.
        std::uint64_t hash = 0;
        const std::size_t position = object.find(name, hash);
        if (position == object.members.size()) {
            if (position >= maxJsonObjectMembers)
                throw JsonDepthError("Objet JSON trop grand (plus de " + std::to_string(maxJsonObjectMembers)
                                     + " membres)");
            object.append(std::move(name), hash);
        }
        slot = &object.members[position].second;
        return true;
    }
    bool end_object()
    {
        OpenObject& object = objects[--openObjects];
        Json::object_t::Container& members = containers.back()->get_ref<Json::object_t&>();
        members.reserve(object.members.size());
        for (auto& [name, value] : object.members)
            members.emplace_back(std::move(name), std::move(value));
        object.clear();
        containerIsObject.pop_back();
        return close();
    }
    bool start_array(std::size_t)
    {
        open(Json::array());
        containerIsObject.push_back(false);
        return true;
    }
    bool end_array()
    {
        containerIsObject.pop_back();
        return close();
    }

    template <typename Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error)
    {
        throw error;
    }

private:
    // Pointers stay valid: a container only grows while none of its children is open.
    Json* place(Json&& value)
    {
        if (containers.empty()) {
            root = std::move(value);
            return &root;
        }
        if (!containerIsObject.back()) {
            Json& parent = *containers.back();
            parent.push_back(std::move(value));
            return &parent.back();
        }
        *slot = std::move(value);
        return slot;
    }

    bool add(Json&& value)
    {
        place(std::move(value));
        return true;
    }

    void open(Json&& container)
    {
        if (containers.size() >= static_cast<std::size_t>(maxJsonDepth))
            throw JsonDepthError("Document JSON trop imbriqué (plus de " + std::to_string(maxJsonDepth) + " niveaux)");
        containers.push_back(place(std::move(container)));
    }

    bool close()
    {
        containers.pop_back();
        return true;
    }

    Json& root;
    std::vector<Json*> containers;
    std::vector<bool> containerIsObject;  // one per open container
    std::vector<OpenObject> objects;      // the members of the open objects, by depth
    std::size_t openObjects = 0;
    Json* slot = nullptr;
};

}  // namespace

void appendNewMember(Json& object, std::string key, Json value)
{
    Json::object_t::Container& members = object.get_ref<Json::object_t&>();
    members.emplace_back(std::move(key), std::move(value));
}

Json parseJsonDocument(std::string_view text)
{
    Json document;
    DepthLimitedBuilder builder(document);
    Json::sax_parse(text, &builder);
    return document;
}

}  // namespace avelko
