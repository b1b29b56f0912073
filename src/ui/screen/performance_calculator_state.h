#pragma once
/// @file The calculator screen's state: what the pilot entered and chose, the stored aircraft,
/// and the operations the dialogs run on them. No widgets: the screen and the dialogs are views.

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include "catalogue_client.h"
#include "storage_service.h"

namespace avelko {

/// @brief A choice text of the logic (UTF-8) as the interface shows it.
inline QString choiceText(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

/// @brief The number fields of the screen, in reading order; the runway available is optional.
enum class InputField { altitude, temperature, mass, wind, runway };

/// @brief Holds the screen's state, loads it from the store and changes it as the pilot asks.
/// Every change is signalled after it is complete; a load applies all it read or nothing.
class PerformanceCalculatorState : public QObject {
    Q_OBJECT
public:
    explicit PerformanceCalculatorState(QObject* parent = nullptr);
    ~PerformanceCalculatorState() override;

    StorageService storageService;

    const AircraftList& aircraftList() const { return aircraft; }
    std::shared_ptr<const Aircraft> selectedAircraft() const { return selected; }
    QString pilotLevel() const { return level; }
    bool isLargeText() const { return largeText; }
    /// @brief True until the first load has ended, and during every later load.
    bool isLoading() const { return firstLoadPending || loadsInFlight > 0; }
    QString runwaySurface() const { return surface; }
    QString runwayCondition() const { return condition; }
    QString text(InputField field) const { return texts[index(field)]; }

    void setText(InputField field, const QString& text);
    void setRunwaySurface(const QString& surface);
    void setRunwayCondition(const QString& condition);
    /// @brief Changes the aircraft in use without storing it (tests and the mass lock use it).
    void setSelectedAircraft(std::shared_ptr<const Aircraft> aircraft);
    /// @brief Changes the pilot level without storing it.
    void setPilotLevel(const QString& level);
    /// @brief Inverts the large-text mode at once, then stores it without waiting.
    void toggleLargeText();
    /// @brief The mass field takes the aircraft in use's default mass, as a whole number.
    void resetMassToDefault();

    /// @brief Reloads aircraft and settings from the store; applied all at once or not at all.
    /// A failure is reported to the pilot and rethrown.
    QCoro::Task<> _loadData();
    /// @brief Stores the choice, then applies it and resets the mass; nothing changes if storing fails.
    QCoro::Task<> chooseAircraft(QString name);
    /// @brief Stores the level, then applies it; nothing changes if storing fails.
    QCoro::Task<> choosePilotLevel(QString level);
    /// @brief Deletes the aircraft from the store, then reloads.
    QCoro::Task<> deleteAircraft(QString name);

    /// @brief The catalogue operations, which reload this state after a download.
    CatalogueClient& catalogueClient();
    /// @brief Points the catalogue operations elsewhere (development and tests).
    void setCatalogueAddresses(const CatalogueAddresses& addresses);

    /// @brief Hands a message to whoever shows them; to the console when nobody does.
    void showMessage(const QString& text);

signals:
    /// @brief Anything of the state changed; sent once per change, after it is complete.
    void changed();
    /// @brief A field's text was changed by the state itself or through setText.
    void textChanged(InputField field, const QString& text);
    /// @brief The list of stored aircraft was replaced.
    void aircraftListChanged();
    /// @brief A load ended, applied or not; first is true for the first one.
    void loadFinished(bool first);
    /// @brief A message for the pilot.
    void message(const QString& text);

private:
    static constexpr std::size_t index(InputField field) { return static_cast<std::size_t>(field); }
    /// @brief Writes a field's text and says so; false when it held that text already.
    bool writeText(InputField field, const QString& text);
    /// @brief The mass field takes the aircraft in use's default mass; false when nothing changed.
    bool writeDefaultMass();

    AircraftList aircraft;
    std::shared_ptr<const Aircraft> selected;
    QString level;
    bool largeText = false;
    bool firstLoadPending = true;
    int loadsInFlight = 0;
    QString surface;
    QString condition;
    std::array<QString, 5> texts;
    CatalogueAddresses catalogueAddresses = CatalogueAddresses::defaults();
    std::unique_ptr<CatalogueClient> catalogue;
};

}  // namespace avelko

Q_DECLARE_METATYPE(avelko::InputField)
