#include "json_document.h"

#include <string>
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

    bool start_object(std::size_t) { return open(Json::object()); }
    bool key(Json::string_t& name)
    {
        // A repeated key keeps its first position and takes the later value, as in a plain parse.
        slot = &(*containers.back())[name];
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }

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
    Json* slot = nullptr;
};

}  // namespace

Json parseJsonDocument(std::string_view text)
{
    Json document;
    DepthLimitedBuilder builder(document);
    Json::sax_parse(text, &builder);
    return document;
}

}  // namespace avelko
