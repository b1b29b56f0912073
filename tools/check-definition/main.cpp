// check-definition FILE...: reads each aircraft definition as the application does and prints
// what looks wrong in its tables. Exits 0 when every file is read and clean, 1 when a file has
// findings or is refused, 2 without a file to check.

#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "json_document.h"
#include "performance_logic.h"

namespace {

/// The definition in the file, read by the application's own reader; throws what it throws.
std::unique_ptr<avelko::Aircraft> readDefinition(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("fichier illisible");
    std::ostringstream text;
    text << in.rdbuf();
    return avelko::Aircraft::fromJson(avelko::parseJsonDocument(text.str()));
}

/// Prints the outcome for one file; false when it has findings or is refused.
bool check(const std::string& path)
{
    std::unique_ptr<avelko::Aircraft> aircraft;
    try {
        aircraft = readDefinition(path);
    } catch (const std::exception& error) {
        std::cout << path << " : refusé : " << error.what() << '\n';
        return false;
    }
    const std::vector<avelko::DefinitionFinding> findings = avelko::checkDefinition(*aircraft);
    if (findings.empty()) {
        std::cout << path << " : " << aircraft->name << " : aucune anomalie\n";
        return true;
    }
    std::cout << path << " : " << aircraft->name << " : " << avelko::findingsCount(findings.size()) << '\n';
    for (const avelko::DefinitionFinding& finding : findings)
        std::cout << "  " << finding.text << '\n';
    return false;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::cerr << "usage : check-definition FICHIER...\n";
        return 2;
    }
    bool clean = true;
    for (int i = 1; i < argc; ++i)
        clean = check(argv[i]) && clean;
    return clean ? 0 : 1;
}
