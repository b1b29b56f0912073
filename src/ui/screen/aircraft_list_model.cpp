#include "aircraft_list_model.h"

namespace avelko {

AircraftListModel::AircraftListModel(PerformanceCalculatorState* state, QObject* parent)
    : QAbstractListModel(parent), state(state)
{
    follow();
    connect(state, &PerformanceCalculatorState::aircraftListChanged, this, &AircraftListModel::follow);
}

void AircraftListModel::follow()
{
    QStringList current;
    if (state) {
        for (const auto& aircraft : state->aircraftList())
            current << QString::fromStdString(aircraft->name);
    }
    if (current == names)
        return;  // a reload that found the same aircraft keeps the views as they are
    beginResetModel();
    names = std::move(current);
    endResetModel();
}

int AircraftListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(names.size()); }

QVariant AircraftListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= names.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::UserRole || role == Qt::EditRole)
        return names[index.row()];
    return {};
}

int AircraftListModel::rowOf(const QString& name) const { return int(names.indexOf(name)); }

}  // namespace avelko
