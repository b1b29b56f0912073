// check-definition FILE...: reads each aircraft definition as the application does and prints
// what looks wrong in its tables. "-" reads the standard input. Exits 0 when every file is read
// and clean, 1 when a file has findings or is refused, 2 without a file to check.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "json_document.h"
#include "performance_logic.h"

namespace {

/// The most the application reads of a downloaded definition.
constexpr std::uintmax_t maxDefinitionBytes = 16 * 1024 * 1024;
const std::string tooLarge = "fichier trop volumineux (plus de 16 Mo)";

/// text with its control characters (and the backslash) written as escapes: whatever a file or
/// its name holds stays on its own line of the output and cannot pass for another.
std::string escaped(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const auto third = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0;
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += {'\\', 'x', hex[byte >> 4], hex[byte & 0xF]};
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            // A C1 control in UTF-8 (NEL among them).
            out += {'\\', 'u', '0', '0', hex[next >> 4], hex[next & 0xF]};
            ++i;
        } else if (byte == 0xE2 && next == 0x80 && (third == 0xA8 || third == 0xA9)) {
            // The Unicode line and paragraph separators.
            out += third == 0xA8 ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

/// At most maxDefinitionBytes of the stream; more is refused once one byte beyond is read.
std::string readAtMost(std::FILE* stream)
{
    std::string text;
    char buffer[64 * 1024];
    while (true) {
        const std::size_t read = std::fread(buffer, 1, sizeof buffer, stream);
        text.append(buffer, read);
        if (text.size() > maxDefinitionBytes)
            throw std::runtime_error(tooLarge);
        if (read < sizeof buffer) {
            if (std::ferror(stream))
                throw std::runtime_error("fichier illisible : erreur de lecture");
            return text;
        }
    }
}

/// Why a file cannot be opened, in French.
std::string unreadable(const std::error_code& error)
{
    if (error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory)
        return "fichier illisible : il n'existe pas";
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return "fichier illisible : accès refusé";
    if (error == std::errc::is_a_directory)
        return "fichier illisible : c'est un dossier";
    return "fichier illisible";
}

/// The text of the file, or of the standard input for "-"; a regular file's size is checked before
/// anything is read.
std::string readText(const std::string& path)
{
    if (path == "-") {
#ifdef _WIN32
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        return readAtMost(stdin);
    }
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error)
        throw std::runtime_error(unreadable(error));
    if (std::filesystem::is_directory(status))
        throw std::runtime_error(unreadable(std::make_error_code(std::errc::is_a_directory)));
    if (std::filesystem::is_regular_file(status)) {
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (!error && size > maxDefinitionBytes)
            throw std::runtime_error(tooLarge);
    }
    errno = 0;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        throw std::runtime_error(unreadable(std::error_code(errno, std::generic_category())));
    // Read with a limit all the same: a device or a pipe has no size, and a file may grow.
    return readAtMost(file.get());
}

/// Prints the outcome for one file; false when it has findings or is refused.
bool check(const std::string& path)
{
    const std::string name = escaped(path);
    std::unique_ptr<avelko::Aircraft> aircraft;
    try {
        aircraft = avelko::Aircraft::fromJson(avelko::parseJsonDocument(readText(path)));
    } catch (const std::exception& error) {
        std::cout << name << " : refusé : " << escaped(error.what()) << '\n';
        return false;
    }
    const std::vector<avelko::DefinitionFinding> findings = avelko::checkDefinition(*aircraft);
    if (findings.empty()) {
        std::cout << name << " : " << escaped(aircraft->name) << " : aucune anomalie\n";
        return true;
    }
    std::cout << name << " : " << escaped(aircraft->name) << " : " << avelko::findingsCount(findings.size()) << '\n';
    for (const avelko::DefinitionFinding& finding : findings)
        std::cout << "  " << escaped(finding.text) << '\n';
    return false;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::cerr << "usage : check-definition FICHIER... (- pour l'entrée standard)\n";
        return 2;
    }
    bool clean = true;
    for (int i = 1; i < argc; ++i)
        clean = check(argv[i]) && clean;
    return clean ? 0 : 1;
}
