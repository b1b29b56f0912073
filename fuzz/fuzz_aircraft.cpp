// Raw bytes -> JSON document -> aircraft definition, then every use the application makes of a
// definition it accepted: lookups, corrections, writing and reading back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string_view>

#include "json_document.h"
#include "performance_logic.h"

namespace {

// A property the code promises; a broken one is a finding like a crash.
void check(bool holds)
{
    if (!holds)
        std::abort();
}

// Inputs read from the bytes after the document: flight conditions of every kind of value.
double conditionAt(const std::uint8_t* data, std::size_t size, std::size_t index)
{
    static constexpr double values[] = {0.0, -0.0, 15.0, 1000.0, -1000.0, 472.5, 1e308, -1e308,
                                        5e-324, 10000.0, -40.0, 60.0, 40.0, -10.0, 2000.0, 900.0};
    if (size == 0)
        return values[index % 16];
    return values[data[index % size] % 16];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    avelko::Json document;
    try {
        document = avelko::parseJsonDocument(text);
    } catch (const avelko::Json::exception&) {
        return 0;  // malformed text, or a number too large for a double
    } catch (const avelko::JsonDepthError&) {
        return 0;
    }

    std::unique_ptr<avelko::Aircraft> aircraft;
    try {
        aircraft = avelko::Aircraft::fromJson(document);
    } catch (const avelko::DefinitionError& error) {
        check(std::strlen(error.what()) > 0);
        return 0;
    }
    check(aircraft != nullptr);

    // Lookups and corrections never fail, whatever the figures.
    for (std::size_t i = 0; i < 4; ++i) {
        const double altitude = conditionAt(data, size, 4 * i);
        const double temperature = conditionAt(data, size, 4 * i + 1);
        const double mass = conditionAt(data, size, 4 * i + 2);
        const double wind = conditionAt(data, size, 4 * i + 3);
        for (const auto surface : {avelko::RunwaySurface::hard, avelko::RunwaySurface::grass}) {
            const avelko::PerformanceCase inputs{altitude,
                                                 temperature,
                                                 mass,
                                                 wind,
                                                 surface,
                                                 i % 2 ? avelko::RunwayCondition::wet : avelko::RunwayCondition::dry,
                                                 i % 3 ? avelko::PilotLevel::experienced
                                                       : avelko::PilotLevel::beginner};
            avelko::computeCorrectedPerformance(*aircraft, inputs);
        }
    }

    // What the store keeps is the written document: it must read back to the same definition.
    const avelko::Json written = aircraft->toJson();
    const std::string stored = written.dump();
    std::unique_ptr<avelko::Aircraft> reread;
    try {
        reread = avelko::Aircraft::fromJson(avelko::parseJsonDocument(stored));
    } catch (const std::exception&) {
        check(false);
    }
    check(reread->toJson() == written);
    return 0;
}
