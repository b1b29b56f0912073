#pragma once
/// @file The development catalogue's definitions, read as the application reads them.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "json_document.h"
#include "performance_logic.h"

namespace avelko::fixtures {

struct CatalogueDefinition {
    std::string file;  ///< the file's name, for the failure messages
    std::unique_ptr<Aircraft> aircraft;
};

/// @brief Every .json file of the development catalogue, in the folder's order.
inline std::vector<CatalogueDefinition> developmentCatalogue()
{
    std::vector<CatalogueDefinition> definitions;
    for (const auto& file : std::filesystem::directory_iterator(AVELKO_CATALOGUE_FOLDER)) {
        if (file.path().extension() != ".json")
            continue;
        std::ifstream in(file.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        definitions.push_back({file.path().filename().string(), Aircraft::fromJson(parseJsonDocument(text.str()))});
    }
    return definitions;
}

}  // namespace avelko::fixtures
