#pragma once
/// @file The results panel: take-off and landing figures, warnings and notes.

#include <memory>
#include <optional>

#include <QScrollArea>
#include <QString>

#include "performance_logic.h"

namespace avelko {

/// @brief The nine inputs of the result view, as the calculator screen hands them over.
struct ResultInputs {
    QString aircraftName;
    std::shared_ptr<const Aircraft> aircraft;
    std::optional<double> altitude;
    std::optional<double> temperature;
    std::optional<double> mass;
    std::optional<double> wind;
    QString runwaySurface;
    QString runwayCondition;
    QString pilotLevel;
};

/// @brief Shows the corrected figures; recomputes on every setInputs(), never caches.
/// Widgets are updated in place, so refreshing on each keystroke does not flicker or scroll.
class PlaneResultView : public QScrollArea {
    Q_OBJECT
public:
    explicit PlaneResultView(QWidget* parent = nullptr);
    ~PlaneResultView() override;

    /// @brief Recomputes and redraws from these inputs.
    void setInputs(const ResultInputs& inputs);
    const ResultInputs& inputs() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Widgets;
    void build();
    ResultInputs current;
    std::unique_ptr<Widgets> ui;
};

}  // namespace avelko
