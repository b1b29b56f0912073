#include "json_document.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace avelko {

namespace {

// Builds the document as the JSON reader's own parse does, counting open arrays and objects.
// (The reader's callback parser would do the counting too, but it rescans the enclosing container
// at the end of every object: quadratic on a listing of many entries.)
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
        keyIndexes.emplace_back();
        return true;
    }
    bool key(Json::string_t& name)
    {
        Members& members = membersOf(*containers.back());
        // A repeated key keeps its first position and takes the later value, as in a plain parse.
        if (const std::size_t* position = findKey(members, name)) {
            slot = &members[*position].second;
            return true;
        }
        if (members.size() >= maxJsonObjectMembers)
            throw JsonDepthError("Objet JSON trop grand (plus de " + std::to_string(maxJsonObjectMembers)
                                 + " membres)");
        KeyIndex& index = keyIndexes.back();
        if (!index.empty())
            index.emplace(name, members.size());
        members.emplace_back(std::move(name), nullptr);
        slot = &members.back().second;
        return true;
    }
    bool end_object()
    {
        keyIndexes.pop_back();
        return close();
    }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }

    template <typename Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error)
    {
        throw error;
    }

private:
    using KeyIndex = std::unordered_map<std::string, std::size_t>;
    using Members = Json::object_t::Container;  // the members as the vector they are

    static Members& membersOf(Json& object) { return object.get_ref<Json::object_t&>(); }

    // Small objects are searched in place; a large one gets a hash of its keys, so that reading
    // stays linear however many members it has.
    const std::size_t* findKey(const Members& members, const std::string& name)
    {
        constexpr std::size_t indexedFrom = 32;
        KeyIndex& index = keyIndexes.back();
        if (index.empty() && members.size() >= indexedFrom) {
            index.reserve(members.size() * 2);
            for (std::size_t i = 0; i < members.size(); ++i)
                index.emplace(members[i].first, i);
        }
        if (!index.empty()) {
            const auto found = index.find(name);
            return found == index.end() ? nullptr : &found->second;
        }
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (members[i].first == name) {
                foundPosition = i;
                return &foundPosition;
            }
        }
        return nullptr;
    }

    // Pointers stay valid: a container only grows while none of its children is open.
    Json* place(Json&& value)
    {
        if (containers.empty()) {
            root = std::move(value);
            return &root;
        }
        Json& parent = *containers.back();
        if (parent.is_array()) {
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

    bool open(Json&& container)
    {
        if (containers.size() >= static_cast<std::size_t>(maxJsonDepth))
            throw JsonDepthError("Document JSON trop imbriqué (plus de " + std::to_string(maxJsonDepth) + " niveaux)");
        containers.push_back(place(std::move(container)));
        return true;
    }

    bool close()
    {
        containers.pop_back();
        return true;
    }

    Json& root;
    std::vector<Json*> containers;
    std::vector<KeyIndex> keyIndexes;  // one per open object
    std::size_t foundPosition = 0;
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
