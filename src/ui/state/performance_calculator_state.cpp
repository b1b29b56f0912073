/*
 * Keeps the calculator's inputs as text and parsed numbers per field, computes one
 * CalculationResult from them and signals the views. Edits come in through setText and the choice
 * setters: store updates text and value, dropProvenanceOf forgets what the conditions dialog said
 * of a hand-edited field, recompute rebuilds the result, and compareWithRunways adds runway
 * margins and limits. Runway-length edits skip the recompute. Loading and the dialog operations
 * are coroutines that await the storage service, check through a QPointer that the state still
 * exists, then apply everything before emitting.
 */
#include "state/performance_calculator_state.h"

#include <cmath>
#include <string>
#include <utility>

#include <QMetaMethod>
#include <QPointer>

#include "number_text.h"
#include "platform/detached_task.h"

namespace avelko {

// The mass stays empty, so until a load writes a default mass any case with an aircraft ends in
// missingInputs; nothing is computed here, so result() keeps its noAircraft default until the
// first recompute.
PerformanceCalculatorState::PerformanceCalculatorState(QObject* parent) : QObject(parent)
{
    // What the fields hold before the pilot types anything.
    store(InputField::altitude, QStringLiteral("0"));
    store(InputField::temperature, QStringLiteral("15"));
    store(InputField::wind, QStringLiteral("0"));
}

PerformanceCalculatorState::~PerformanceCalculatorState() = default;

std::optional<double> PerformanceCalculatorState::atmosphereDeviation() const
{
    const std::optional<double> altitude = value(InputField::altitude);
    const std::optional<double> temperature = value(InputField::temperature);
    if (!altitude || !temperature)
        return std::nullopt;
    // A non-finite deviation is reported as absent, like a missing input.
    const double deviation = isaDeviation(*altitude, *temperature);
    if (!std::isfinite(deviation))
        return std::nullopt;
    return deviation;
}

// --- Changes ---------------------------------------------------------------------------

bool PerformanceCalculatorState::store(InputField field, const QString& text)
{
    // Equal text returns false, so callers neither recompute nor emit on a no-op edit; the value
    // is reparsed only when the text changes, which keeps values in step with texts.
    QString& held = texts[index(field)];
    if (held == text)
        return false;
    held = text;
    values[index(field)] = parseNumberText(text.toStdString());
    return true;
}

bool PerformanceCalculatorState::writeDefaultMass()
{
    // A whole number, an exact half going away from zero (472.5 is written 473).
    if (!selected)
        return false;
    const QString text = QString::fromStdString(formatFixed(selected->defaultMass, 0));
    // False when the mass already reads the default, so no textChanged is sent for an unchanged
    // field.
    if (!store(InputField::mass, text))
        return false;
    emit textChanged(InputField::mass, text);
    return true;
}

void PerformanceCalculatorState::select(std::shared_ptr<const Aircraft> aircraft)
{
    selected = std::move(aircraft);
    // A stored aircraft was counted on the storage worker as it was read.
    const std::optional<std::size_t> stored = storedFindingCount(selected);
    // Zero findings when no aircraft is in use.
    selectedFindings = !selected ? 0 : stored ? *stored : countDefinitionFindings(*selected);
}

// Short-circuits: true only when the mass is locked and its text was actually rewritten.
bool PerformanceCalculatorState::keepLockedMass() { return selected && selected->isMassLocked && writeDefaultMass(); }

// Outcomes are tried in order: no aircraft first, then any empty or non-numeric field (for example
// a temperature of "abc"), then the tables. inputs and detail stay default below noData, which is
// what hasCase relies on.
void PerformanceCalculatorState::recompute()
{
    CalculationResult next;
    next.aircraft = selected;
    next.findings = selectedFindings;
    next.provenance = provenance;
    const std::optional<double> altitude = value(InputField::altitude);
    const std::optional<double> temperature = value(InputField::temperature);
    const std::optional<double> mass = value(InputField::mass);
    const std::optional<double> wind = value(InputField::wind);
    if (!selected) {
        next.outcome = CalculationResult::Outcome::noAircraft;
    } else if (!altitude || !temperature || !mass || !wind) {
        next.outcome = CalculationResult::Outcome::missingInputs;
    } else {
        next.inputs = PerformanceCase{*altitude, *temperature, *mass, *wind, surface, condition, level};
        next.detail = explainCorrectedPerformance(*selected, next.inputs);
        if (next.detail.figures.status == CalculationStatus::noData)
            next.outcome = CalculationResult::Outcome::noData;
        else if (!figuresAreDistances(next.detail.figures))
            next.outcome = CalculationResult::Outcome::notDistances;
        else
            next.outcome = CalculationResult::Outcome::figures;
    }
    computed = std::move(next);
    // Must follow the assignment, since it reads and extends computed.
    compareWithRunways();
}

void PerformanceCalculatorState::caseChanged()
{
    recompute();
    emit resultChanged();
    emit changed();
}

void PerformanceCalculatorState::compareWithRunways()
{
    const bool hasFigures = computed.outcome == CalculationResult::Outcome::figures;
    const CorrectedPerformance& figures = computed.figures();
    auto compare = [&](InputField field, double distance) -> std::optional<RunwayMargin> {
        const std::optional<double> runway = value(field);
        if (!hasFigures || !runway)
            return std::nullopt;
        return runwayMargin(distance, *runway);
    };
    computed.takeoffRunway = compare(InputField::takeoffRunway, figures.takeoffDistanceWithMargin);
    computed.landingRunway = compare(InputField::landingRunway, figures.landingDistanceWithMargin);
    // The lengths are recorded whatever the outcome, even when no margin can be worked out.
    computed.runwayLengths = {value(InputField::takeoffRunway), value(InputField::landingRunway)};
    // Cleared first so limits from an earlier case never survive. They are computed only when a
    // margin exists, which needs the figures outcome, so computed.aircraft is set when it is
    // dereferenced.
    computed.limits.reset();
    // Some thirty runs of the chain: only for a runway the pilot gave, once per change.
    if (computed.takeoffRunway || computed.landingRunway)
        computed.limits = runwayLimits(*computed.aircraft, computed.inputs, computed.runwayLengths);
}

void PerformanceCalculatorState::setText(InputField field, const QString& text)
{
    // An unchanged text keeps its provenance and sends nothing.
    if (!store(field, text))
        return;
    dropProvenanceOf(field);
    // A runway length changes none of the figures, only what is compared with them and its limits.
    if (field == InputField::takeoffRunway || field == InputField::landingRunway) {
        compareWithRunways();
    } else {
        // With the mass locked, a typed mass is stored, then replaced by the default and announced
        // through textChanged before the recompute: a default of 650 overrides 700.
        if (field == InputField::mass)
            keepLockedMass();
        recompute();
    }
    // Only resultChanged: a field edit changes nothing that changed() covers.
    emit resultChanged();
}

void PerformanceCalculatorState::setRunwaySurface(RunwaySurface chosen)
{
    if (surface == chosen)
        return;
    surface = chosen;
    caseChanged();
}

void PerformanceCalculatorState::setRunwayCondition(RunwayCondition chosen)
{
    if (condition == chosen)
        return;
    condition = chosen;
    caseChanged();
}

void PerformanceCalculatorState::setSelectedAircraft(std::shared_ptr<const Aircraft> chosen)
{
    select(std::move(chosen));
    keepLockedMass();
    caseChanged();
}

void PerformanceCalculatorState::setPilotLevel(PilotLevel chosen)
{
    // No equality check: setting the same level still recomputes and emits.
    level = chosen;
    caseChanged();
}

void PerformanceCalculatorState::toggleLargeText()
{
    largeText = !largeText;
    emit changed();
    // The mode is shown at once; storing runs detached and is not awaited.
    runDetached(storageService.setIsLargeText(largeText));
}

void PerformanceCalculatorState::setThemeMode(ThemeMode mode)
{
    applyTheme(mode);
    runDetached(
        storageService.setThemeMode(mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light")));
}

void PerformanceCalculatorState::resetMassToDefault()
{
    // Nothing to recompute when there is no aircraft or the mass already reads the default.
    if (!writeDefaultMass())
        return;
    recompute();
    emit resultChanged();
}

void PerformanceCalculatorState::showMessage(const QString& text, MessageKind kind)
{
    // Emitted only when some slot listens; otherwise it goes to the console, where progress
    // messages are dropped.
    if (isSignalConnected(QMetaMethod::fromSignal(&PerformanceCalculatorState::message)))
        emit message(text, kind);
    else if (kind != MessageKind::underWay)  // the outcome follows, and says what happened
        qInfo("%s", qUtf8Printable(text));
}

// --- Today's conditions ----------------------------------------------------------------

void PerformanceCalculatorState::applyConditions(const ConditionsToApply& conditions)
{
    // Whole numbers, as the fields hold them; a length absent empties its field.
    const auto whole = [](std::optional<double> value) {
        if (!value)
            return QString();
        // A negative zero is turned into 0.0 before formatting, so the field gets a plain zero.
        return QString::fromStdString(formatFixed(*value == 0 ? 0.0 : *value, 0));
    };
    // The same table drives both the store loop and the emit loop, so every written field is
    // announced; the mass is never in it.
    const std::pair<InputField, std::optional<double>> written[] = {
        {InputField::altitude, conditions.altitude},
        {InputField::temperature, conditions.temperature},
        {InputField::wind, conditions.wind},
        {InputField::takeoffRunway, conditions.takeoffRunwayM},
        {InputField::landingRunway, conditions.landingRunwayM},
    };
    // Stored without dropProvenanceOf: the provenance is replaced wholesale just below.
    for (const auto& [field, value] : written)
        store(field, whole(value));
    provenance = conditions.provenance;
    // Compared before the assignment, so changed() is sent only for a real surface change.
    const bool surfaceChanged = conditions.surface && *conditions.surface != surface;
    if (surfaceChanged)
        surface = *conditions.surface;
    recompute();
    // Sent after the recompute for all five fields, even unchanged ones, so each view reads back
    // the final text.
    for (const auto& [field, value] : written)
        emit textChanged(field, text(field));
    emit resultChanged();
    if (surfaceChanged)
        emit changed();
}

void PerformanceCalculatorState::dropProvenanceOf(InputField field)
{
    ConditionsProvenance& from = provenance;
    switch (field) {
    case InputField::altitude:
        from.altitude.reset();
        break;
    case InputField::temperature:
        from.temperature.reset();
        break;
    case InputField::wind:
        from.wind.reset();
        break;
    case InputField::takeoffRunway:
        from.takeoffRunway.reset();
        break;
    case InputField::landingRunway:
        from.landingRunway.reset();
        break;
    // The mass has no provenance, and returning here also leaves the METAR as it is.
    case InputField::mass:
        return;
    }
    // The METAR stays said only while a value worked out of it does.
    if (!from.altitude && !from.temperature && !from.wind)
        from.metar.clear();
    // Copied into the result because a runway edit does not recompute, and recompute is what
    // otherwise carries the provenance over.
    computed.provenance = provenance;
}

// --- Loading ---------------------------------------------------------------------------

QCoro::Task<> PerformanceCalculatorState::_loadData()
{
    // The QPointer detects a state destroyed during an await; the storage copy keeps the reads off
    // its members.
    QPointer<PerformanceCalculatorState> self(this);
    const StorageService storage = storageService;
    // Raises isLoading before the first await, so the views can show that a load is under way.
    ++loadsInFlight;
    emit changed();

    AircraftList read;
    std::optional<QString> storedSelection;
    QString readLevel;
    bool readLargeText = false;
    try {
        // Read one after another; any failure skips applying everything read so far.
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
            // Only a live state is updated and told; the exception is rethrown either way.
            --loadsInFlight;
            const bool first = std::exchange(firstLoadPending, false);
            emit changed();
            emit loadFinished(first);
            showMessage(QStringLiteral("Impossible de lire les données locales."), MessageKind::error);
        }
        throw;
    }
    // A state destroyed during the reads is left untouched.
    if (!self)
        co_return;

    // Applied in one step: no redraw sees half of a load. A fallback choice is not stored.
    aircraft = std::move(read);
    // An unknown stored level name falls back to experienced without storing that choice.
    level = pilotLevelNamed(readLevel.toStdString()).value_or(PilotLevel::experienced);
    largeText = readLargeText;
    if (!aircraft.empty()) {
        // With no stored selection, or one no longer in the list, the first aircraft is used.
        std::shared_ptr<const Aircraft> chosen = aircraft.front();
        if (storedSelection) {
            const std::string wanted = storedSelection->toStdString();
            for (const auto& candidate : aircraft) {
                if (candidate->name == wanted) {
                    chosen = candidate;
                    break;
                }
            }
        }
        select(std::move(chosen));
        // Each load rewrites the mass to the chosen aircraft's default.
        writeDefaultMass();
    } else {
        select(nullptr);
    }
    recompute();
    --loadsInFlight;
    const bool first = std::exchange(firstLoadPending, false);
    // Emitted only after every field above is applied, so no listener sees half a load.
    emit aircraftListChanged();
    emit resultChanged();
    emit changed();
    emit loadFinished(first);
}

// --- Operations of the dialogs -----------------------------------------------------------

QCoro::Task<> PerformanceCalculatorState::chooseAircraft(QString name)
{
    QPointer<PerformanceCalculatorState> self(this);
    const StorageService storage = storageService;
    // Stored first: if storing throws, the exception leaves the coroutine before anything changes
    // here.
    auto storing = storage.setSelectedAircraft(name);
    co_await storing;
    if (!self)
        co_return;
    // When no aircraft has that name, the choice is stored but the state stays as it was.
    for (const auto& entry : aircraft) {
        if (QString::fromStdString(entry->name) == name) {
            select(entry);
            // Unlike setSelectedAircraft, a chosen aircraft always resets the mass, locked or not.
            writeDefaultMass();
            caseChanged();
            co_return;
        }
    }
}

QCoro::Task<> PerformanceCalculatorState::choosePilotLevel(PilotLevel chosen)
{
    QPointer<PerformanceCalculatorState> self(this);
    const StorageService storage = storageService;
    // Stored as the level's name, which _loadData reads back through pilotLevelNamed.
    auto storing = storage.setPilotLevel(choiceText(chosen));
    co_await storing;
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
    // A reload failure has already been reported by _loadData and propagates out of this task.
    auto reloading = _loadData();
    co_await reloading;
}

// --- Catalogue -------------------------------------------------------------------------

CatalogueClient& PerformanceCalculatorState::catalogueClient()
{
    // Made on first use: its network access is not needed to start the application.
    if (!catalogue)
        catalogue = std::make_unique<CatalogueClient>(storageService, catalogueAddresses);
    return *catalogue;
}

void PerformanceCalculatorState::setCatalogueAddresses(const CatalogueAddresses& addresses)
{
    catalogueAddresses = addresses;
    // Dropped so that the next catalogueClient call builds a client with the new addresses.
    catalogue.reset();
}

QCoro::Task<> PerformanceCalculatorState::downloadAircraft(QString fileName)
{
    QPointer<PerformanceCalculatorState> self(this);
    // A server slow to answer leaves the pilot waiting for up to its time limit: say so meanwhile.
    showMessage(QStringLiteral("Téléchargement de ") + CatalogueClient::_formatAircraftName(fileName)
                    + QStringLiteral(" en cours…"),
                MessageKind::underWay);
    CatalogueClient& client = catalogueClient();
    auto downloading = client._downloadAircraft(fileName);
    DownloadOutcome outcome = co_await downloading;
    if (!self)
        co_return;
    // Only a definition actually stored triggers a reload.
    if (outcome.stored) {
        try {
            auto reloading = _loadData();
            co_await reloading;
        } catch (...) {
            // The load has said so already; the download is reported as failed all the same.
            outcome.message = failureMessage(std::current_exception());
            outcome.kind = MessageKind::error;
        }
        if (!self)
            co_return;
    }
    // One final message with the download's outcome, or with the reload's failure when it replaced
    // it.
    showMessage(outcome.message, outcome.kind);
}

}  // namespace avelko
