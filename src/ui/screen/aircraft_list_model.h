#pragma once
/// @file The stored aircraft of the screen's state as a list model, for the views that list them.

#include <QAbstractListModel>
#include <QPointer>

#include "performance_calculator_state.h"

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
    /// @brief What looks wrong in the tables of that row's aircraft (checkDefinition), in French.
    QStringList findings(int row) const;

private:
    void follow();

    QPointer<PerformanceCalculatorState> state;
    QStringList names;  // as shown, so that a list replaced under a view is announced first
    QList<QStringList> findingTexts;  // one list per row, checked once per load
};

}  // namespace avelko
