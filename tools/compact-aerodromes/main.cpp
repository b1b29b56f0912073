// compact-aerodromes AIRPORTS.csv RUNWAYS.csv OUTPUT: writes the aerodrome list the application
// ships from OurAirports' two files, either the French extract kept in data/airfields-fr/ or a
// newer download of the whole world's airports.csv and runways.csv (the French open airfields
// and their open runways are kept). Exits 0 when written, 1 on a file it cannot read or write,
// 2 on a wrong command line.

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "aerodromes.h"

namespace {

std::optional<std::string> readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        return std::nullopt;
    return text.str();
}

// Unchanged output keeps its date, so that the build does not embed it again; otherwise a
// file beside it renamed over it, so that an interrupted run leaves no half list.
bool writeIfChanged(const std::filesystem::path& path, const std::string& text)
{
    if (const auto existing = readFile(path); existing && *existing == text)
        return true;
    const std::filesystem::path partial = path.string() + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file << text;
        file.close();
        if (!file)
            return false;
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    return !error;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage : compact-aerodromes AIRPORTS.csv RUNWAYS.csv SORTIE\n";
        return 2;
    }
    const auto airports = readFile(argv[1]);
    if (!airports) {
        std::cerr << "compact-aerodromes : lecture impossible de " << argv[1] << '\n';
        return 1;
    }
    const auto runways = readFile(argv[2]);
    if (!runways) {
        std::cerr << "compact-aerodromes : lecture impossible de " << argv[2] << '\n';
        return 1;
    }
    std::string text;
    try {
        text = avelko::compactAerodromes(*airports, *runways);
        // What the application will read: refused here rather than at the pilot's.
        const auto directory = avelko::AerodromeDirectory::fromCompact(text);
        std::cerr << "compact-aerodromes : " << directory.all().size() << " aérodromes\n";
    } catch (const std::exception& error) {
        std::cerr << "compact-aerodromes : " << error.what() << '\n';
        return 1;
    }
    if (!writeIfChanged(argv[3], text)) {
        std::cerr << "compact-aerodromes : écriture impossible de " << argv[3] << '\n';
        return 1;
    }
    return 0;
}
