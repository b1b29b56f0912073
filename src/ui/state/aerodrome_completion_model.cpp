#include "state/aerodrome_completion_model.h"

namespace avelko {

AerodromeCompletionModel::AerodromeCompletionModel(const AerodromeDirectory& directory, QObject* parent)
    : QAbstractListModel(parent), directory(directory)
{}

void AerodromeCompletionModel::setTyped(const QString& typed)
{
    const QString trimmed = typed.trimmed();
    std::vector<std::size_t> next;
    if (!trimmed.isEmpty())
        next = directory.complete(trimmed.toStdString(), maxRows);
    if (next == rows)
        return;
    beginResetModel();
    rows = std::move(next);
    endResetModel();
}

int AerodromeCompletionModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

const Aerodrome* AerodromeCompletionModel::aerodromeAt(int row) const
{
    if (row < 0 || std::size_t(row) >= rows.size())
        return nullptr;
    return &directory.all()[rows[std::size_t(row)]];
}

QVariant AerodromeCompletionModel::data(const QModelIndex& index, int role) const
{
    const Aerodrome* aerodrome = index.isValid() ? aerodromeAt(index.row()) : nullptr;
    if (!aerodrome)
        return {};
    const QString ident = QString::fromStdString(aerodrome->ident);
    switch (role) {
    case Qt::DisplayRole: {
        QString text = ident + QStringLiteral("  ") + QString::fromStdString(aerodrome->name);
        if (!aerodrome->municipality.empty())
            text += QStringLiteral(" (") + QString::fromStdString(aerodrome->municipality) + QStringLiteral(")");
        return text;
    }
    case Qt::EditRole:
        return ident;
    default:
        return {};
    }
}

}  // namespace avelko
