#pragma once
/// @file The stored aircraft of the screen's state as a list model, for the views that list them.

#include <cstddef>
#include <memory>
#include <vector>

#include <QAbstractListModel>
#include <QPointer>

#include "state/performance_calculator_state.h"

namespace avelko {

/// @brief One row per aircraft of the state, in its order; the display and user roles hold the
/// name, the decoration role a warning mark when its tables hold anomalies. Follows the state:
/// reset whenever its list is replaced.
class AircraftListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit AircraftListModel(PerformanceCalculatorState* state, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    /// @brief The row of the aircraft of that name, or -1.
    int rowOf(const QString& name) const;
    /// @brief How many anomalies checkDefinition finds in the tables of that row's aircraft.
    std::size_t findingCount(int row) const;
    /// @brief That row's aircraft, or null.
    std::shared_ptr<const Aircraft> aircraftAt(int row) const;

private:
    void follow();

    QPointer<PerformanceCalculatorState> state;
    QStringList names;                       // as shown, so that a list replaced under a view is announced first
    AircraftList aircraft;                   // the rows' aircraft, for the lists of their findings
    std::vector<std::size_t> findingCounts;  // one per row, counted when the aircraft was read
};

}  // namespace avelko
