#pragma once
/// @file The kneeboard card: the day's figures on one A5 page, written as a PDF.

#include <optional>

#include <QDate>
#include <QDateTime>
#include <QString>

#include "runway_limits.h"
#include "state/performance_calculator_state.h"

namespace avelko {

/// @brief What the card shows besides the result.
struct PerformanceCardContext {
    /// @brief When the card is made, in the pilot's time zone.
    QDateTime madeAt;
    /// @brief The runway lengths entered on the screen.
    RunwayLengths runways;
};

/// @brief "Avelko - Pélican P4 - 2026-12-17.pdf": characters that no file name may hold are
/// replaced by "-".
QString performanceCardFileName(const QString& aircraftName, QDate date);

/// @brief The card's contents as HTML; in French typography (decimal comma, non-breaking spaces).
/// Where "Conditions du jour" wrote the values (aerodrome, runway, METAR), the result's provenance
/// says so under the conditions, as far as it still holds.
QString performanceCardHtml(const CalculationResult& result, const PerformanceCardContext& context);

/// @brief Writes the card of a result that shows figures to path, as a one-page A5 PDF. The file
/// takes its place only once whole; nothing is left at path on failure. Returns the French
/// message that says why it could not be written, or nothing when written.
std::optional<QString> writePerformanceCard(const QString& path, const CalculationResult& result,
                                            const PerformanceCardContext& context);

}  // namespace avelko
