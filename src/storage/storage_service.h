#pragma once
/// @file The only access to the local database of aircraft definitions and settings.

#include <memory>
#include <optional>
#include <vector>

#include <QString>
#include <qcoro/qcorotask.h>

#include "aerodromes.h"
#include "database.h"
#include "performance_logic.h"

namespace avelko {

using AircraftList = std::vector<std::shared_ptr<const Aircraft>>;

/// @brief The aircraft a stored row holds in its data column (JSON text), read with the limits
/// of a downloaded document, and its findings counted (storedFindingCount). Throws DefinitionError
/// naming the row, or what parseJsonDocument throws.
std::shared_ptr<const Aircraft> decodeStoredAircraft(const std::vector<SqlValue>& row, std::size_t idColumn,
                                                     std::size_t dataColumn);

/// @brief countDefinitionFindings of an aircraft that decodeStoredAircraft read (getAircrafts
/// included), as counted then; absent for an aircraft read any other way.
std::optional<std::size_t> storedFindingCount(const std::shared_ptr<const Aircraft>& aircraft);

/// @brief Stores aircraft definitions, the user settings and the pilot's corrections to runways
/// in databases/avelko.db.
/// Instances are cheap and stateless; they share one connection per process.
/// Every operation completes on the calling (user-interface) thread and throws on failure.
class StorageService {
public:
    StorageService() = default;

    /// @brief The shared connection, opened on first use.
    QCoro::Task<std::shared_ptr<DatabaseConnection>> database() const;

    /// @brief Every stored aircraft, decoded and its findings counted on the storage worker. A row
    /// that does not decode fails the call with what decodeStoredAircraft throws for it.
    QCoro::Task<AircraftList> getAircrafts() const;
    /// @brief Serialises the aircraft at once, so the caller's object may go away before completion.
    QCoro::Task<> saveAircraft(const Aircraft& aircraft) const;
    QCoro::Task<> deleteAircraft(QString id) const;

    QCoro::Task<QString> getThemeMode() const;
    QCoro::Task<> setThemeMode(QString mode) const;
    QCoro::Task<QString> getPilotLevel() const;
    QCoro::Task<> setPilotLevel(QString level) const;
    QCoro::Task<std::optional<QString>> getSelectedAircraft() const;
    QCoro::Task<> setSelectedAircraft(QString name) const;
    QCoro::Task<bool> getIsLargeText() const;
    QCoro::Task<> setIsLargeText(bool isLargeText) const;
    /// @brief The code of the aerodrome last chosen in the conditions dialog; none at first.
    QCoro::Task<std::optional<QString>> getLastAerodrome() const;
    QCoro::Task<> setLastAerodrome(QString ident) const;

    /// @brief The pilot's corrections to that aerodrome's runway ends, by designator; codes and
    /// designators compare without case. A stored value that is not a positive length or a known
    /// surface reads as absent.
    QCoro::Task<std::vector<RunwayCorrection>> getRunwayCorrections(QString aerodrome) const;
    /// @brief Replaces the correction of that runway end. Its table is made on the first save, so
    /// a file where the pilot has corrected nothing stays as it was.
    QCoro::Task<> saveRunwayCorrection(RunwayCorrection correction) const;
    QCoro::Task<> deleteRunwayCorrection(QString aerodrome, QString designator) const;

private:
    QCoro::Task<std::optional<QString>> _getSetting(QString key) const;
    QCoro::Task<> _saveSetting(QString key, QString value) const;
    static QCoro::Task<std::shared_ptr<DatabaseConnection>> _initDB();
};

}  // namespace avelko
