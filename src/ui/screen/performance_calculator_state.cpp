/*
 * Holds what the pilot entered and chose, loads the stored aircraft and settings through the
 * storage service, and emits changed() once each change is complete. The text, surface, condition
 * and mass setters compare first and stay silent when nothing differs. The coroutine operations
 * keep a local copy of the storage service and guard `this` with a QPointer, so a state destroyed
 * while they wait is never touched. _loadData counts loads in flight and clears the first-load
 * flag whether it succeeds or throws, so isLoading() always ends. The catalogue client is built on
 * first request and rebuilt after the addresses change.
 */
#include "performance_calculator_state.h"

#include <string>
#include <utility>

#include <QMetaMethod>
#include <QPointer>

#include "detached_task.h"
#include "number_text.h"

namespace avelko {

namespace {

/// The reload as the catalogue client runs it: nothing once the state is gone.
QCoro::Task<> reloadIfPresent(QPointer<PerformanceCalculatorState> state)
{
    // Only the pointer is checked here; if the state goes away during the reload, _loadData's own
    // guard stops it.
    if (state) {
        auto reloading = state->_loadData();
        co_await reloading;
    }
}

}  // namespace

// The texts follow the InputField order: altitude "0", temperature "15", mass empty, wind "0",
// runway empty.
PerformanceCalculatorState::PerformanceCalculatorState(QObject* parent)
    : QObject(parent),
      level(choiceText(pilotLevelExperienced)),
      surface(choiceText(runwaySurfaceHard)),
      condition(choiceText(runwayConditionDry)),
      texts{QStringLiteral("0"), QStringLiteral("15"), QString(), QStringLiteral("0"), QString()}
{
}

PerformanceCalculatorState::~PerformanceCalculatorState() = default;

// --- Changes ---------------------------------------------------------------------------

bool PerformanceCalculatorState::writeText(InputField field, const QString& text)
{
    // An identical text returns false, so neither textChanged nor the caller's changed() is
    // emitted.
    QString& held = texts[index(field)];
    if (held == text)
        return false;
    held = text;
    emit textChanged(field, text);
    return true;
}

// Returns false when no aircraft is selected.
bool PerformanceCalculatorState::writeDefaultMass()
{
    // A whole number, an exact half going away from zero (472.5 is written 473).
    return selected && writeText(InputField::mass, QString::fromStdString(formatFixed(selected->defaultMass, 0)));
}

void PerformanceCalculatorState::setText(InputField field, const QString& text)
{
    // textChanged has already been emitted by writeText; changed() follows only when the text
    // differed.
    if (writeText(field, text))
        emit changed();
}

void PerformanceCalculatorState::setRunwaySurface(const QString& chosen)
{
    if (surface == chosen)
        return;
    surface = chosen;
    emit changed();
}

void PerformanceCalculatorState::setRunwayCondition(const QString& chosen)
{
    if (condition == chosen)
        return;
    condition = chosen;
    emit changed();
}

// Unlike the text and runway setters, this emits changed() even when the same aircraft is passed
// again.
void PerformanceCalculatorState::setSelectedAircraft(std::shared_ptr<const Aircraft> chosen)
{
    selected = std::move(chosen);
    emit changed();
}

void PerformanceCalculatorState::setPilotLevel(const QString& chosen)
{
    // Emits changed() without comparing, so setting the same level still triggers a redraw.
    level = chosen;
    emit changed();
}

void PerformanceCalculatorState::toggleLargeText()
{
    largeText = !largeText;
    emit changed();
    // The new mode is already applied and signalled; the storing task is handed to runDetached and
    // not awaited.
    runDetached(storageService.setIsLargeText(largeText));
}

void PerformanceCalculatorState::resetMassToDefault()
{
    if (writeDefaultMass())
        emit changed();
}

void PerformanceCalculatorState::showMessage(const QString& text)
{
    // With no slot on message(), the text goes to the console through qInfo instead.
    if (isSignalConnected(QMetaMethod::fromSignal(&PerformanceCalculatorState::message)))
        emit message(text);
    else
        qInfo("%s", qUtf8Printable(text));
}

// --- Loading ---------------------------------------------------------------------------

QCoro::Task<> PerformanceCalculatorState::_loadData()
{
    // Both the guard and the copied service are taken before the first await, since `this` may be
    // gone when it resumes.
    QPointer<PerformanceCalculatorState> self(this);
    const StorageService storage = storageService;
    // Incremented before changed() so the redraw it triggers already sees isLoading() as true.
    ++loadsInFlight;
    emit changed();

    AircraftList read;
    std::optional<QString> storedSelection;
    QString readLevel;
    bool readLargeText = false;
    // The four reads run one after another into locals; a throw from any of them skips to the
    // catch with nothing applied.
    try {
        auto readingAircraft = storage.getAircrafts();
        read = co_await readingAircraft;
        auto readingSelection = storage.getSelectedAircraft();
        storedSelection = co_await readingSelection;
        auto readingLevel = storage.getPilotLevel();
        readLevel = co_await readingLevel;
        auto readingLargeText = storage.getIsLargeText();
        readLargeText = co_await readingLargeText;
    } catch (...) {
        // Nothing read is applied; the screen leaves its loading state as it was before.
        if (self) {
            --loadsInFlight;
            // std::exchange returns the old flag and clears it, so only the first load to end,
            // successful or failed, reports true.
            const bool first = std::exchange(firstLoadPending, false);
            emit changed();
            emit loadFinished(first);
            showMessage(QStringLiteral("Impossible de lire les données locales."));
        }
        // The failure is reported to the pilot and then rethrown to whoever awaits the load.
        throw;
    }
    // If the state was destroyed during the reads, nothing is applied and no signal is sent.
    if (!self)
        co_return;

    // Applied in one step: no redraw sees half of a load. A fallback choice is not stored.
    aircraft = std::move(read);
    level = readLevel;
    largeText = readLargeText;
    if (!aircraft.empty()) {
        // The first aircraft is the fallback; a stored name that matches no aircraft leaves it
        // selected, and that fallback is not written back.
        selected = aircraft.front();
        if (storedSelection) {
            const std::string wanted = storedSelection->toStdString();
            for (const auto& candidate : aircraft) {
                if (candidate->name == wanted) {
                    selected = candidate;
                    break;
                }
            }
        }
        // Its textChanged comes before the changed() below; its return value is not needed since
        // changed() is emitted anyway.
        writeDefaultMass();
    } else {
        selected.reset();
    }
    --loadsInFlight;
    const bool first = std::exchange(firstLoadPending, false);
    // Emitted in this order: the list, then the general change, then the end of the load.
    emit aircraftListChanged();
    emit changed();
    emit loadFinished(first);
}

// --- Operations of the dialogs -----------------------------------------------------------

QCoro::Task<> PerformanceCalculatorState::chooseAircraft(QString name)
{
    QPointer<PerformanceCalculatorState> self(this);
    const StorageService storage = storageService;
    // Stored first: if storing throws, the coroutine ends before the selection or the mass
    // changes.
    auto storing = storage.setSelectedAircraft(name);
    co_await storing;
    if (!self)
        co_return;
    for (const auto& entry : aircraft) {
        if (QString::fromStdString(entry->name) == name) {
            selected = entry;
            writeDefaultMass();
            emit changed();
            co_return;
        }
    }
}

QCoro::Task<> PerformanceCalculatorState::choosePilotLevel(QString chosen)
{
    QPointer<PerformanceCalculatorState> self(this);
    const StorageService storage = storageService;
    auto storing = storage.setPilotLevel(chosen);
    co_await storing;
    // The level changes in memory only after it has been stored.
    if (self)
        setPilotLevel(chosen);
}

QCoro::Task<> PerformanceCalculatorState::deleteAircraft(QString name)
{
    QPointer<PerformanceCalculatorState> self(this);
    const StorageService storage = storageService;
    auto deleting = storage.deleteAircraft(name);
    co_await deleting;
    if (!self)
        co_return;
    // Reloads so that the list and the selection match the store; a deleted selection falls back
    // as in _loadData.
    auto reloading = _loadData();
    co_await reloading;
}

// --- Catalogue -------------------------------------------------------------------------

CatalogueClient& PerformanceCalculatorState::catalogueClient()
{
    // Made on first use: its network access is not needed to start the application.
    if (!catalogue) {
        // Each callback holds the QPointer instead of `this`, so calls from the client after the
        // state is destroyed do nothing.
        QPointer<PerformanceCalculatorState> self(this);
        catalogue = std::make_unique<CatalogueClient>(
            storageService,
            [self] { return reloadIfPresent(self); },
            [self](const QString& text) {
                if (self)
                    self->showMessage(text);
            },
            [self] { return !self.isNull(); }, catalogueAddresses);
    }
    return *catalogue;
}

void PerformanceCalculatorState::setCatalogueAddresses(const CatalogueAddresses& addresses)
{
    catalogueAddresses = addresses;
    // Dropping the client makes the next catalogueClient() call build a new one with these
    // addresses.
    catalogue.reset();
}

}  // namespace avelko
