#include "aircraft_list_model.h"

#include "theme.h"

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
    QList<QStringList> checked;
    if (state) {
        for (const auto& aircraft : state->aircraftList()) {
            current << QString::fromStdString(aircraft->name);
            QStringList texts;
            for (const DefinitionFinding& finding : checkDefinition(*aircraft))
                texts << QString::fromStdString(finding.text);
            checked << texts;
        }
    }
    if (current == names) {
        // A reload that found the same aircraft keeps the views as they are; a definition
        // downloaded again under the same name may have had its tables corrected.
        if (checked != findingTexts) {
            findingTexts = std::move(checked);
            if (!names.isEmpty())
                emit dataChanged(index(0), index(int(names.size()) - 1), {Qt::DecorationRole});
        }
        return;
    }
    beginResetModel();
    names = std::move(current);
    findingTexts = std::move(checked);
    endResetModel();
}

int AircraftListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(names.size()); }

QVariant AircraftListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= names.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::UserRole || role == Qt::EditRole)
        return names[index.row()];
    if (role == Qt::DecorationRole && !findingTexts[index.row()].isEmpty())
        return themedIcon(QStringLiteral("warning"), &ThemeColors::warningRed);
    return {};
}

int AircraftListModel::rowOf(const QString& name) const { return int(names.indexOf(name)); }

QStringList AircraftListModel::findings(int row) const
{
    return row >= 0 && row < findingTexts.size() ? findingTexts[row] : QStringList();
}

}  // namespace avelko
