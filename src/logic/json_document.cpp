#include "json_document.h"

#include <string>

namespace avelko {

Json parseJsonDocument(std::string_view text)
{
    // The depth is that of the container being opened: 0 for the document itself.
    const Json::parser_callback_t limitDepth = [](int depth, Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth >= maxJsonDepth)
            throw JsonDepthError("Document JSON trop imbriqué (plus de " + std::to_string(maxJsonDepth)
                                 + " niveaux)");
        return true;
    };
    return Json::parse(text, limitDepth);
}

}  // namespace avelko
