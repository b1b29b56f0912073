// Listing bodies as the catalogue client receives them: bytes decoded as UTF-8 text, then the
// listing decoded into file names.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include <QString>
#include <QStringList>

#include "catalogue_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString body = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QStringList names;
    try {
        names = avelko::decodeCatalogueListing(body);
    } catch (const std::exception& error) {
        // Refused as a whole, with a description for the console line.
        if (error.what()[0] == '\0')
            std::abort();
        return 0;
    }
    for (const QString& name : names) {
        if (!name.endsWith(QStringLiteral(".json")))
            std::abort();
    }
    return 0;
}
