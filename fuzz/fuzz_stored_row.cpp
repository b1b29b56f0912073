// Rows as the database hands them back: the bytes as the data column's text, decoded into an
// aircraft as at every start. A file edited by another program must never crash the start.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "storage_service.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<avelko::SqlValue> row{std::string("id"),
                                            std::string(reinterpret_cast<const char*>(data), size)};
    try {
        const auto aircraft = avelko::decodeStoredAircraft(row, 0, 1);
        // What was read is written back the same way it was read.
        const auto again = avelko::Aircraft::fromJson(aircraft->toJson());
        if (again->toJson() != aircraft->toJson())
            std::abort();
    } catch (const std::exception& error) {
        if (error.what()[0] == '\0')
            std::abort();
    }
    return 0;
}
