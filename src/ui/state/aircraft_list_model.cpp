/*
 * Presents the state's aircraft list as a flat Qt list model. follow reads the names and finding
 * counts from the state at construction and again on each aircraftListChanged, keeping three
 * parallel vectors with one entry per row. When the names are unchanged it only swaps in the new
 * aircraft and, if a count differs, repaints the decoration role of every row; otherwise it resets
 * the model.
 */
#include "state/aircraft_list_model.h"

#include "widgets/theme.h"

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
    AircraftList read;
    std::vector<std::size_t> counts;
    // state is a QPointer: once the state is destroyed, follow yields empty lists and the model
    // resets to no rows.
    if (state) {
        read = state->aircraftList();
        for (const auto& each : read) {
            current << QString::fromStdString(each->name);
            // Stored aircraft come counted from the storage worker; the check is no job for this thread.
            const std::optional<std::size_t> stored = storedFindingCount(each);
            counts.push_back(stored ? *stored : countDefinitionFindings(*each));
        }
    }
    // Only the names decide between a reset and an in-place update, so a list with the same names
    // in the same order never resets the views.
    if (current == names) {
        aircraft = std::move(read);
        // A reload that found the same aircraft keeps the views as they are; a definition
        // downloaded again under the same name may have had its tables corrected.
        if (counts != findingCounts) {
            findingCounts = std::move(counts);
            if (!names.isEmpty())
                emit dataChanged(index(0), index(int(names.size()) - 1), {Qt::DecorationRole});
        }
        return;
    }
    beginResetModel();
    names = std::move(current);
    aircraft = std::move(read);
    findingCounts = std::move(counts);
    endResetModel();
}

int AircraftListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(names.size()); }

QVariant AircraftListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= names.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::UserRole || role == Qt::EditRole)
        return names[index.row()];
    // findingCounts holds one entry per name, so the row check above also bounds this index.
    if (role == Qt::DecorationRole && findingCounts[std::size_t(index.row())] > 0)
        return themedIcon(QStringLiteral("warning"), &ThemeColors::warningRed);
    return {};
}

// -1 when no row has that name; with duplicate names, the first row.
int AircraftListModel::rowOf(const QString& name) const { return int(names.indexOf(name)); }

std::size_t AircraftListModel::findingCount(int row) const
{
    return row >= 0 && std::size_t(row) < findingCounts.size() ? findingCounts[std::size_t(row)] : 0;
}

std::shared_ptr<const Aircraft> AircraftListModel::aircraftAt(int row) const
{
    return row >= 0 && std::size_t(row) < aircraft.size() ? aircraft[std::size_t(row)] : nullptr;
}

}  // namespace avelko
