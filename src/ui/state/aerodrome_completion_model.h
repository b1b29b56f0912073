#pragma once
/// @file The aerodromes that match what the pilot types, as a list model for a completer.

#include <cstddef>
#include <vector>

#include <QAbstractListModel>

#include "aerodromes.h"

namespace avelko {

/// @brief The rows of AerodromeDirectory::complete() for the text last typed, in its order: the
/// display role "LFPN  Toussus-le-Noble Airport (town)", the edit role the code. The directory
/// outlives the model.
class AerodromeCompletionModel : public QAbstractListModel {
    Q_OBJECT
public:
    AerodromeCompletionModel(const AerodromeDirectory& directory, QObject* parent = nullptr);

    /// @brief The rows for that text; an empty text gives none.
    void setTyped(const QString& typed);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    /// @brief The aerodrome of that row, or null.
    const Aerodrome* aerodromeAt(int row) const;

    /// @brief Rows offered at most: the pop-up shows a handful, the rest comes with more letters.
    static constexpr std::size_t maxRows = 20;

private:
    const AerodromeDirectory& directory;
    std::vector<std::size_t> rows;
};

}  // namespace avelko
