#pragma once
/// @file The anomalies that the check of an aircraft's tables finds, one per row.

#include <cstddef>

#include "dialogs/app_dialog.h"
#include "performance_logic.h"

namespace avelko {

/// @brief What looks wrong in an aircraft's tables, one finding per row (the first of them when
/// there are many), each naming its table as "Détail du calcul" does; the aircraft stays usable.
/// Deletes itself when closed.
class FindingsDialog : public AppDialog {
    Q_OBJECT
public:
    /// @brief Most findings listed one by one; a faulty file may hold hundreds of thousands.
    static constexpr std::size_t maxListedFindings = 1000;

    /// @param count how many findings the check finds in its tables, counted already
    FindingsDialog(QWidget* parent, const Aircraft& aircraft, std::size_t count);
};

}  // namespace avelko
