#include "performance_calculator.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "avelko_app.h"
#include "card.h"
#include "catalogue_client.h"
#include "detached_task.h"
#include "number_field.h"
#include "number_text.h"
#include "outlined_combo_box.h"
#include "outlined_field.h"
#include "plane_result_view.h"
#include "spinner.h"
#include "theme.h"
#include "title_bar.h"

namespace avelko {

namespace {

// Bounds of the signed fields.
constexpr double altitudeMin = -1000, altitudeMax = 10000;
constexpr double temperatureMin = -40, temperatureMax = 60;
constexpr double windMin = -10, windMax = 40;

std::optional<double> numberOf(const QString& text) { return parseNumberText(text.toStdString()); }

QString fixedText(double value, int decimals) { return QString::fromStdString(formatFixed(value, decimals)); }

/// A bound as written into its field: cut to a whole number towards zero.
QString boundText(double bound)
{
    double whole = std::trunc(bound);
    if (whole == 0)
        whole = 0.0;  // no "-0"
    return fixedText(whole, 0);
}

/// Three digits fit a maximum mass between 0 and 1000 exclusive; four otherwise.
int massLengthLimit(const Aircraft* aircraft)
{
    if (aircraft && aircraft->maxMass && *aircraft->maxMass > 0 && *aircraft->maxMass < 1000)
        return 3;
    return 4;
}

QString atmosphereText(std::optional<double> altitude, std::optional<double> temperature)
{
    static const QString prefix = QStringLiteral("Atmosphère : ");
    if (!altitude || !temperature)
        return prefix + QStringLiteral("--");
    double deviation = isaDeviation(*altitude, *temperature);
    if (!std::isfinite(deviation))
        return prefix + QStringLiteral("--");
    // A deviation of -0.0 is zero: written "+0.0", never "+-0.0".
    if (deviation == 0)
        deviation = 0.0;
    return prefix + QStringLiteral("ISA ") + (deviation >= 0 ? QStringLiteral("+") : QString())
           + fixedText(deviation, 1) + QStringLiteral("°C");
}

/// The screen's reload as the catalogue client runs it: nothing once the screen is gone.
QCoro::Task<> reloadIfPresent(QPointer<PerformanceCalculator> screen)
{
    if (screen) {
        auto loading = screen->_loadData();
        co_await loading;
    }
}

}  // namespace

struct PerformanceCalculator::Private {
    // State
    AircraftList aircraftList;
    std::shared_ptr<const Aircraft> selectedAircraft;
    QString pilotLevel = QStringLiteral("Expérimenté");
    bool isLargeText = false;
    bool firstLoadPending = true;
    int loadsInFlight = 0;
    QString runwaySurface = QStringLiteral("Dur");
    QString runwayCondition = QStringLiteral("Sèche");
    CatalogueAddresses catalogueAddresses = CatalogueAddresses::defaults();
    std::unique_ptr<CatalogueClient> catalogue;

    // Widgets, made once and updated in place by refresh()
    QStackedLayout* pages = nullptr;
    QWidget* loadingPage = nullptr;
    QWidget* contentPage = nullptr;
    TitleBar* titleBar = nullptr;
    QWidget* body = nullptr;
    NumberField* altitudeField = nullptr;
    NumberField* temperatureField = nullptr;
    NumberField* massField = nullptr;
    NumberField* windField = nullptr;
    OutlinedField* massFrame = nullptr;
    QLabel* atmosphereLine = nullptr;
    OutlinedComboBox* surfaceBox = nullptr;
    OutlinedComboBox* conditionBox = nullptr;
    QWidget* noAircraftPanel = nullptr;
    QLabel* noAircraftText = nullptr;
    QPushButton* downloadFromEmpty = nullptr;
    PlaneResultView* resultView = nullptr;
    double appliedScale = 0.0;
    int refreshBlocked = 0;
    std::pair<QLineEdit*, int> caretAfterEdit{nullptr, -1};  // where the last edit left the caret
};

PerformanceCalculator::PerformanceCalculator(QWidget* parent)
    : QWidget(parent), d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("performanceCalculator"));
    buildWidgets();

    // Start of the screen: the first load (nobody waits for it), then the listeners.
    runDetached(_loadData());
    for (NumberField* field : {d->altitudeField, d->temperatureField, d->massField, d->windField}) {
        connect(field, &QLineEdit::textChanged, this, [this, field] {
            d->caretAfterEdit = {field, field->cursorPosition()};
            refresh();
        });
        // An edit moves the caret too, and tells it afterwards: one redraw serves both.
        connect(field, &QLineEdit::cursorPositionChanged, this, [this, field](int, int position) {
            const bool partOfEdit = d->caretAfterEdit == std::pair<QLineEdit*, int>(field, position);
            d->caretAfterEdit = {nullptr, -1};
            if (!partOfEdit)
                refresh();
        });
    }
    connect(d->altitudeField, &NumberField::focusChanged, this, &PerformanceCalculator::_handleAltitudeFocusChange);
    connect(d->temperatureField, &NumberField::focusChanged, this, &PerformanceCalculator::_handleTempFocusChange);
    connect(d->massField, &NumberField::focusChanged, this, &PerformanceCalculator::_handleMassFocusChange);
    connect(d->windField, &NumberField::focusChanged, this, &PerformanceCalculator::_handleWindFocusChange);
    for (NumberField* field : {d->altitudeField, d->temperatureField, d->massField, d->windField})
        connect(field, &QLineEdit::returnPressed, this, [this, field] { focusNextInput(field); });
    connect(d->altitudeField, &QLineEdit::textEdited, this, &PerformanceCalculator::_handleAltitudeEdit);
    connect(d->temperatureField, &QLineEdit::textEdited, this, &PerformanceCalculator::_handleTempEdit);
    connect(d->massField, &QLineEdit::textEdited, this, &PerformanceCalculator::_handleMassEdit);
    connect(d->windField, &QLineEdit::textEdited, this, &PerformanceCalculator::_handleWindEdit);
}

PerformanceCalculator::~PerformanceCalculator()
{
    // The fields outlive this object's state by a moment (QWidget deletes its children later):
    // their listeners go first, so that closing the window cannot redraw a screen that is gone.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

void PerformanceCalculator::buildWidgets()
{
    d->pages = new QStackedLayout(this);

    // Loading: only a centred spinner, no title bar, no inputs.
    d->loadingPage = new QWidget;
    auto* spinner = new Spinner;
    spinner->setObjectName(QStringLiteral("loadingIndicator"));
    auto* loadingLayout = new QVBoxLayout(d->loadingPage);
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    d->pages->addWidget(d->loadingPage);

    d->contentPage = new QWidget;
    auto* contentLayout = new QVBoxLayout(d->contentPage);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    d->titleBar = new TitleBar;
    connect(d->titleBar->largeTextButton(), &QAbstractButton::clicked, this, &PerformanceCalculator::toggleLargeText);
    connect(d->titleBar->menuButton(), &QAbstractButton::clicked, this, &PerformanceCalculator::openMainMenu);
    contentLayout->addWidget(d->titleBar);

    d->body = new QWidget;
    d->body->setObjectName(QStringLiteral("calculatorBody"));
    contentLayout->addWidget(d->body, 1);
    auto* bodyLayout = new QVBoxLayout(d->body);
    const int inset = metrics::margin - Card::shadowMargin();
    bodyLayout->setContentsMargins(inset, inset, inset, 0);
    bodyLayout->setSpacing(metrics::spacing - Card::shadowMargin());

    auto* panel = new Card;
    panel->setObjectName(QStringLiteral("inputPanel"));
    auto* panelLayout = new QVBoxLayout(panel);
    const int padding = Card::shadowMargin() + 14;
    panelLayout->setContentsMargins(padding, padding, padding, padding);
    panelLayout->setSpacing(10);

    auto makeField = [](NumberField::Filter filter, int limit, const QString& name, const QString& initial) {
        auto* field = new NumberField(filter, limit);
        field->setObjectName(name);
        field->setText(initial);
        return field;
    };
    d->altitudeField = makeField(NumberField::Filter::signedInteger, 5, QStringLiteral("altitudeField"),
                                 QStringLiteral("0"));
    d->temperatureField = makeField(NumberField::Filter::signedInteger, 3, QStringLiteral("temperatureField"),
                                    QStringLiteral("15"));
    d->massField = makeField(NumberField::Filter::digits, 4, QStringLiteral("massField"), QString());
    d->windField = makeField(NumberField::Filter::signedInteger, 3, QStringLiteral("windField"),
                             QStringLiteral("0"));

    auto frame = [](const QString& label, NumberField* field) {
        auto* outlined = new OutlinedField(label, field);
        outlined->setObjectName(field->objectName() + QStringLiteral("Frame"));
        connect(field, &NumberField::refusingDecimalsChanged, outlined, [outlined](bool refusing) {
            outlined->setHint(refusing ? QStringLiteral("nombre entier") : QString());
        });
        return outlined;
    };
    auto* firstRow = new QHBoxLayout;
    firstRow->setSpacing(12);
    firstRow->addWidget(frame(QStringLiteral("Altitude (ft)"), d->altitudeField), 1);
    firstRow->addWidget(frame(QStringLiteral("Température (°C)"), d->temperatureField), 1);
    panelLayout->addLayout(firstRow);

    d->atmosphereLine = plainLabel(QStringLiteral("atmosphereLine"));
    d->atmosphereLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panelLayout->addWidget(d->atmosphereLine);

    auto* secondRow = new QHBoxLayout;
    secondRow->setSpacing(12);
    d->massFrame = frame(QStringLiteral("Masse (kg)"), d->massField);
    d->massFrame->setTrailingIcon(QStringLiteral("lock"), QStringLiteral("massLockIcon"));
    secondRow->addWidget(d->massFrame, 1);
    secondRow->addWidget(frame(QStringLiteral("Vent Face(+) / Arr(-) (kt)"), d->windField), 1);
    panelLayout->addLayout(secondRow);

    auto makeBox = [this](const QString& name, const QStringList& choices, QString Private::*state) {
        auto* box = new OutlinedComboBox;
        box->setObjectName(name);
        for (const QString& choice : choices)
            box->addItem(choice, choice);
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, state](int index) {
            if (index < 0)
                return;
            const QString chosen = box->itemData(index).toString();
            if (d.get()->*state == chosen)
                return;
            d.get()->*state = chosen;
            refresh();
        });
        return box;
    };
    d->surfaceBox = makeBox(QStringLiteral("runwaySurfaceBox"), {QStringLiteral("Dur"), QStringLiteral("Herbe")},
                            &Private::runwaySurface);
    d->conditionBox = makeBox(QStringLiteral("runwayConditionBox"),
                              {QStringLiteral("Sèche"), QStringLiteral("Mouillée")}, &Private::runwayCondition);
    QLabel* surfaceLabel = plainLabel(QStringLiteral("runwaySurfaceLabel"), QStringLiteral("Piste :"));
    QLabel* conditionLabel = plainLabel(QStringLiteral("runwayConditionLabel"), QStringLiteral("État :"));
    auto* thirdRow = new QHBoxLayout;
    thirdRow->setSpacing(0);
    thirdRow->addStretch(1);
    for (QWidget* item : std::initializer_list<QWidget*>{surfaceLabel, d->surfaceBox, conditionLabel,
                                                          d->conditionBox}) {
        thirdRow->addWidget(item);
        thirdRow->addStretch(1);
    }
    panelLayout->addLayout(thirdRow);
    bodyLayout->addWidget(panel);

    // With no aircraft stored, the way to get one is right under the message.
    d->noAircraftPanel = new QWidget;
    d->noAircraftPanel->setObjectName(QStringLiteral("noAircraftPanel"));
    auto* emptyLayout = new QVBoxLayout(d->noAircraftPanel);
    emptyLayout->setContentsMargins(16, 16, 16, 16);
    emptyLayout->setSpacing(metrics::spacing);
    emptyLayout->addStretch(1);
    d->noAircraftText = plainLabel(QStringLiteral("noAircraftText"),
                                   QStringLiteral("Aucun avion sélectionné. Allez dans les paramètres."));
    d->noAircraftText->setAlignment(Qt::AlignCenter);
    d->noAircraftText->setWordWrap(true);
    emptyLayout->addWidget(d->noAircraftText);
    d->downloadFromEmpty = new QPushButton(QStringLiteral("Télécharger des avions"));
    d->downloadFromEmpty->setObjectName(QStringLiteral("downloadFromEmptyButton"));
    d->downloadFromEmpty->setIcon(themedIcon(QStringLiteral("cloud-download"), &ThemeColors::primary));
    d->downloadFromEmpty->setIconSize(QSize(20, 20));
    d->downloadFromEmpty->setMinimumHeight(40);
    d->downloadFromEmpty->setAutoDefault(false);
    connect(d->downloadFromEmpty, &QPushButton::clicked, this, [this] { _showDownloadDialog({}); });
    emptyLayout->addWidget(d->downloadFromEmpty, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    bodyLayout->addWidget(d->noAircraftPanel, 1);

    d->resultView = new PlaneResultView;
    bodyLayout->addWidget(d->resultView, 1);
    d->resultView->hide();

    d->pages->addWidget(d->contentPage);
    d->pages->setCurrentWidget(d->loadingPage);

    // The keyboard goes through the inputs in reading order, then to the title bar's buttons.
    QList<QWidget*> order = inputsInOrder();
    order << d->titleBar->largeTextButton() << d->titleBar->menuButton();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // What a screen reader says of each drop-down (the fields say their labels).
    d->surfaceBox->setAccessibleName(QStringLiteral("Piste"));
    d->conditionBox->setAccessibleName(QStringLiteral("État"));
    restyle();
}

QList<QWidget*> PerformanceCalculator::inputsInOrder() const
{
    return {d->altitudeField, d->temperatureField, d->massField, d->windField, d->surfaceBox, d->conditionBox};
}

void PerformanceCalculator::focusNextInput(QWidget* from)
{
    const QList<QWidget*> inputs = inputsInOrder();
    for (qsizetype i = inputs.indexOf(from) + 1; i > 0 && i < inputs.size(); ++i) {
        if (inputs[i]->isEnabled() && inputs[i]->isVisible()) {
            // Leaving the field runs its focus-loss correction, as Tab would.
            inputs[i]->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void PerformanceCalculator::restyle()
{
    const ThemeColors& colors = currentColors();
    setTextColor(d->atmosphereLine, colors.mutedText);
    setTextColor(d->noAircraftText, colors.mutedText);
}

void PerformanceCalculator::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

// --- State ---------------------------------------------------------------------------

const AircraftList& PerformanceCalculator::aircraftList() const { return d->aircraftList; }

std::shared_ptr<const Aircraft> PerformanceCalculator::selectedAircraft() const { return d->selectedAircraft; }

void PerformanceCalculator::setSelectedAircraft(std::shared_ptr<const Aircraft> aircraft)
{
    d->selectedAircraft = std::move(aircraft);
}

QString PerformanceCalculator::pilotLevel() const { return d->pilotLevel; }

void PerformanceCalculator::setPilotLevel(const QString& level) { d->pilotLevel = level; }

bool PerformanceCalculator::isLargeText() const { return d->isLargeText; }

bool PerformanceCalculator::isLoading() const { return d->firstLoadPending || d->loadsInFlight > 0; }

QString PerformanceCalculator::runwaySurface() const { return d->runwaySurface; }

QString PerformanceCalculator::runwayCondition() const { return d->runwayCondition; }

QLineEdit* PerformanceCalculator::altitudeController() const { return d->altitudeField; }
QLineEdit* PerformanceCalculator::temperatureController() const { return d->temperatureField; }
QLineEdit* PerformanceCalculator::massController() const { return d->massField; }
QLineEdit* PerformanceCalculator::windController() const { return d->windField; }

// --- Redraw ----------------------------------------------------------------------------

void PerformanceCalculator::refresh()
{
    if (d->refreshBlocked > 0)
        return;
    if (isLoading()) {
        d->pages->setCurrentWidget(d->loadingPage);
        emit refreshed();
        return;
    }

    const Aircraft* aircraft = d->selectedAircraft.get();
    const bool massLocked = aircraft && aircraft->isMassLocked;
    if (massLocked) {
        const QString defaultMass = fixedText(aircraft->defaultMass, 0);
        if (d->massField->text() != defaultMass)
            d->massField->setText(defaultMass);  // its change listener redraws as well
    }

    const std::optional<double> altitude = numberOf(d->altitudeField->text());
    const std::optional<double> temperature = numberOf(d->temperatureField->text());
    const std::optional<double> mass = numberOf(d->massField->text());
    const std::optional<double> wind = numberOf(d->windField->text());

    d->titleBar->setTitle(aircraft ? QStringLiteral("Avelko : ") + QString::fromStdString(aircraft->name)
                                   : QStringLiteral("Calcul des Performances"));
    d->titleBar->setLargeText(d->isLargeText);

    const double scale = d->isLargeText ? largeTextScale : 1.0;
    if (scale != d->appliedScale) {
        d->appliedScale = scale;
        d->body->setFont(scaledFont(textSize::body, scale));
        QFont caption = scaledFont(textSize::caption, scale);
        caption.setItalic(true);
        d->atmosphereLine->setFont(caption);
    }

    const QString atmosphere = atmosphereText(altitude, temperature);
    if (d->atmosphereLine->text() != atmosphere)
        d->atmosphereLine->setText(atmosphere);

    d->massField->setLengthLimit(massLengthLimit(aircraft));
    d->massField->setEnabled(!massLocked);
    d->massFrame->setTrailingIconVisible(massLocked);

    {
        const QSignalBlocker surfaceBlocker(d->surfaceBox);
        const QSignalBlocker conditionBlocker(d->conditionBox);
        d->surfaceBox->setCurrentIndex(d->surfaceBox->findData(d->runwaySurface));
        d->conditionBox->setCurrentIndex(d->conditionBox->findData(d->runwayCondition));
    }

    if (aircraft) {
        d->noAircraftPanel->hide();
        d->resultView->setInputs(ResultInputs{QString::fromStdString(aircraft->name), d->selectedAircraft, altitude,
                                              temperature, mass, wind, d->runwaySurface, d->runwayCondition,
                                              d->pilotLevel});
        d->resultView->show();
    } else {
        d->resultView->hide();
        d->noAircraftPanel->show();
    }

    d->pages->setCurrentWidget(d->contentPage);
    emit refreshed();
}

// --- Loading ---------------------------------------------------------------------------

QCoro::Task<> PerformanceCalculator::_loadData()
{
    QPointer<PerformanceCalculator> self(this);
    const StorageService storage = storageService;
    ++d->loadsInFlight;
    refresh();

    AircraftList aircraft;
    std::optional<QString> storedSelection;
    QString level;
    bool largeText = false;
    try {
        // Each task is held in a named local: GCC 12 may destroy a temporary of a co_await
        // expression twice.
        auto readingAircraft = storage.getAircrafts();
        aircraft = co_await readingAircraft;
        auto readingSelection = storage.getSelectedAircraft();
        storedSelection = co_await readingSelection;
        auto readingLevel = storage.getPilotLevel();
        level = co_await readingLevel;
        auto readingLargeText = storage.getIsLargeText();
        largeText = co_await readingLargeText;
    } catch (...) {
        // Nothing read is applied; the screen leaves its loading state as it was before.
        if (self) {
            --d->loadsInFlight;
            const bool first = std::exchange(d->firstLoadPending, false);
            refresh();
            if (first)
                placeFirstCaret();
            showMessage(QStringLiteral("Impossible de lire les données locales."));
        }
        throw;
    }
    if (!self)
        co_return;

    // Applied in one step: no redraw sees half of a load.
    ++d->refreshBlocked;
    d->aircraftList = std::move(aircraft);
    d->pilotLevel = level;
    d->isLargeText = largeText;
    if (!d->aircraftList.empty()) {
        d->selectedAircraft = d->aircraftList.front();
        if (storedSelection) {
            const std::string wanted = storedSelection->toStdString();
            for (const auto& candidate : d->aircraftList) {
                if (candidate->name == wanted) {
                    d->selectedAircraft = candidate;
                    break;
                }
            }
        }
        d->massField->setText(fixedText(d->selectedAircraft->defaultMass, 0));
    } else {
        d->selectedAircraft.reset();
    }
    --d->loadsInFlight;
    const bool first = std::exchange(d->firstLoadPending, false);
    --d->refreshBlocked;
    refresh();
    if (first)
        placeFirstCaret();
}

void PerformanceCalculator::placeFirstCaret()
{
    // Ready to type the first figure, unless the user has already gone elsewhere.
    QWidget* focused = window()->focusWidget();
    if (!focused || focused == window() || !isAncestorOf(focused) || !focused->isVisible())
        d->altitudeField->setFocus(Qt::OtherFocusReason);
}

// --- Title bar -------------------------------------------------------------------------

void PerformanceCalculator::toggleLargeText()
{
    d->isLargeText = !d->isLargeText;
    refresh();
    runDetached(storageService.setIsLargeText(d->isLargeText));
}

void PerformanceCalculator::showMessage(const QString& text)
{
    if (AvelkoApp* root = AvelkoApp::of(this))
        root->showMessage(text);
    else
        qInfo("%s", qPrintable(text));
}

// --- Catalogue -------------------------------------------------------------------------

CatalogueClient& PerformanceCalculator::catalogueClient()
{
    // Made on first use: its network access is not needed to start the application.
    if (!d->catalogue) {
        QPointer<PerformanceCalculator> self(this);
        d->catalogue = std::make_unique<CatalogueClient>(
            storageService, [self] { return reloadIfPresent(self); },
            [self](const QString& text) {
                if (self)
                    self->showMessage(text);
            },
            [self] { return !self.isNull(); }, d->catalogueAddresses);
    }
    return *d->catalogue;
}

void PerformanceCalculator::setCatalogueAddresses(const CatalogueAddresses& addresses)
{
    d->catalogueAddresses = addresses;
    d->catalogue.reset();
}

// --- Inputs ----------------------------------------------------------------------------

namespace {

/// Edit clamp: a number above the maximum becomes the maximum, caret at the end.
void clampWhileTyping(NumberField* field, const QString& text, double maximum)
{
    const std::optional<double> value = numberOf(text);
    if (value && *value > maximum) {
        field->setProgramText(boundText(maximum));
        field->setCursorPosition(int(field->text().size()));
    }
}

/// Focus-loss correction to the bound passed; the screen is redrawn whenever the field held a number.
bool correctOnFocusLoss(QLineEdit* field, std::optional<double> minimum, std::optional<double> maximum)
{
    if (field->hasFocus())
        return false;
    const std::optional<double> value = numberOf(field->text());
    if (!value)
        return false;
    if (minimum && *value < *minimum)
        field->setText(boundText(*minimum));
    else if (maximum && *value > *maximum)
        field->setText(boundText(*maximum));
    return true;
}

}  // namespace

void PerformanceCalculator::_handleAltitudeEdit(const QString& text)
{
    clampWhileTyping(d->altitudeField, text, altitudeMax);
}

void PerformanceCalculator::_handleTempEdit(const QString& text)
{
    clampWhileTyping(d->temperatureField, text, temperatureMax);
}

void PerformanceCalculator::_handleWindEdit(const QString& text) { clampWhileTyping(d->windField, text, windMax); }

void PerformanceCalculator::_handleMassEdit(const QString& text)
{
    const Aircraft* aircraft = d->selectedAircraft.get();
    if (aircraft && !aircraft->isMassLocked && aircraft->maxMass)
        clampWhileTyping(d->massField, text, *aircraft->maxMass);
}

void PerformanceCalculator::_handleAltitudeFocusChange()
{
    if (correctOnFocusLoss(d->altitudeField, altitudeMin, altitudeMax))
        refresh();
}

void PerformanceCalculator::_handleTempFocusChange()
{
    if (correctOnFocusLoss(d->temperatureField, temperatureMin, temperatureMax))
        refresh();
}

void PerformanceCalculator::_handleWindFocusChange()
{
    if (correctOnFocusLoss(d->windField, windMin, windMax))
        refresh();
}

void PerformanceCalculator::_handleMassFocusChange()
{
    if (d->massField->hasFocus())
        return;
    const Aircraft* aircraft = d->selectedAircraft.get();
    if (!aircraft || aircraft->isMassLocked)
        return;
    if (correctOnFocusLoss(d->massField, aircraft->minMass, aircraft->maxMass))
        refresh();
}

}  // namespace avelko
