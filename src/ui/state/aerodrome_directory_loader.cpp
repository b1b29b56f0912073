/*
 * Reads the aerodrome list embedded in the application's resources and builds a directory from its
 * compact text. shippedAerodromes builds it once, in a function-local static, and returns that
 * same object on every later call. Any std::exception thrown while reading or parsing is logged
 * and turned into an empty directory, while loadShippedAerodromes reads afresh each time and lets
 * the exception through.
 */
#include "state/aerodrome_directory_loader.h"

#include <exception>
#include <stdexcept>

#include <QDebug>
#include <QFile>

namespace avelko {

namespace {

const QString shippedListPath = QStringLiteral(":/data/aerodromes-fr.txt");

}  // namespace

AerodromeDirectory loadShippedAerodromes()
{
    QFile file(shippedListPath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the embedded aerodrome list is missing");
    const QByteArray text = file.readAll();
    return AerodromeDirectory::fromCompact(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

const AerodromeDirectory& shippedAerodromes()
{
    // Initialised on the first call only: after a failure, every later call returns the same empty
    // directory without trying again.
    static const AerodromeDirectory directory = [] {
        try {
            return loadShippedAerodromes();
        } catch (const std::exception& error) {
            // The dialog then finds no aerodrome and the pilot types the conditions by hand.
            qWarning().noquote()
                << QStringLiteral("Liste des aérodromes illisible : %1").arg(QString::fromUtf8(error.what()));
            return AerodromeDirectory();
        }
    }();
    return directory;
}

}  // namespace avelko
