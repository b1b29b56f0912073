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

/// @brief One file of the development catalogue, as a document.
inline Json developmentDefinition(const std::string& file)
{
    std::ifstream in(std::filesystem::path(AVELKO_CATALOGUE_FOLDER) / file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return parseJsonDocument(text.str());
}

/// @brief Every .json file of the development catalogue, in the folder's order.
inline std::vector<CatalogueDefinition> developmentCatalogue()
{
    std::vector<CatalogueDefinition> definitions;
    for (const auto& file : std::filesystem::directory_iterator(AVELKO_CATALOGUE_FOLDER)) {
        if (file.path().extension() != ".json")
            continue;
        const std::string name = file.path().filename().string();
        definitions.push_back({name, Aircraft::fromJson(developmentDefinition(name))});
    }
    return definitions;
}

}  // namespace avelko::fixtures
