#include "screen/performance_calculator.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "catalogue_client.h"
#include "number_text.h"
#include "platform/detached_task.h"
#include "screen/plane_result_view.h"
#include "screen/title_bar.h"
#include "widgets/card.h"
#include "widgets/number_field.h"
#include "widgets/outlined_combo_box.h"
#include "widgets/outlined_field.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

namespace avelko {

namespace {

// Bounds of the signed fields.
constexpr double altitudeMin = altitudeFieldMin, altitudeMax = altitudeFieldMax;
constexpr double temperatureMin = -40, temperatureMax = 60;
constexpr double windMin = windFieldMin, windMax = windFieldMax;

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

QString atmosphereText(std::optional<double> isaDeviation)
{
    static const QString prefix = QStringLiteral("Atmosphère : ");
    if (!isaDeviation)
        return prefix + QStringLiteral("--");
    double deviation = *isaDeviation;
    // A deviation of -0.0 is zero: written "+0.0", never "+-0.0".
    if (deviation == 0)
        deviation = 0.0;
    return prefix + QStringLiteral("ISA ") + (deviation >= 0 ? QStringLiteral("+") : QString())
           + fixedText(deviation, 1) + QStringLiteral("°C");
}

/// A refused decimal takes the number to the side where the distances are longer: higher, warmer,
/// heavier; less headwind or more tailwind; less runway.
NumberField::DecimalRounding safeRounding(InputField id)
{
    const bool longerWhenGreater =
        id == InputField::altitude || id == InputField::temperature || id == InputField::mass;
    return longerWhenGreater ? NumberField::DecimalRounding::up : NumberField::DecimalRounding::down;
}

}  // namespace

constexpr InputField allFields[] = {InputField::altitude, InputField::temperature,   InputField::mass,
                                    InputField::wind,     InputField::takeoffRunway, InputField::landingRunway};

PerformanceCalculator::PerformanceCalculator(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("performanceCalculator"));
    buildWidgets();
    connect(&calculatorState, &PerformanceCalculatorState::changed, this, &PerformanceCalculator::drawScreen);
    connect(&calculatorState, &PerformanceCalculatorState::resultChanged, this, &PerformanceCalculator::drawResult);
    // A text the state writes shows in its field; the field's own listener then finds the state
    // holding it already and changes nothing.
    connect(&calculatorState, &PerformanceCalculatorState::textChanged, this,
            [this](InputField id, const QString& text) {
                QLineEdit* field = fieldOf(id);
                if (field->text() != text)
                    field->setText(text);
            });
    connect(&calculatorState, &PerformanceCalculatorState::loadFinished, this, [this](bool first) {
        if (first)
            placeFirstCaret();
    });

    // Start of the screen: the first load (nobody waits for it), then the listeners.
    runDetached(calculatorState._loadData());
    for (InputField id : allFields) {
        NumberField* field = fieldOf(id);
        // The field's text, not the signal's: an edit clamp inside textEdited may already have
        // replaced the text that this (later) signal still carries.
        connect(field, &QLineEdit::textChanged, this,
                [this, field, id] { calculatorState.setText(id, field->text()); });
        connect(field, &QLineEdit::returnPressed, this, [this, field] { focusNextInput(field); });
        if (id == InputField::takeoffRunway || id == InputField::landingRunway)
            continue;  // any length is a length: nothing to correct
        connect(field, &QLineEdit::textEdited, this, [this, id](const QString& text) { clampWhileTyping(id, text); });
        connect(field, &NumberField::focusChanged, this, [this, id] { correctOnFocusLoss(id); });
    }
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
    pages = new QStackedLayout(this);

    // Loading: only a centred spinner, no title bar, no inputs.
    loadingPage = new QWidget;
    auto* spinner = new Spinner;
    spinner->setObjectName(QStringLiteral("loadingIndicator"));
    auto* loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    pages->addWidget(loadingPage);

    contentPage = new QWidget;
    auto* contentLayout = new QVBoxLayout(contentPage);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    titleBar = new TitleBar;
    connect(titleBar->largeTextButton(), &QAbstractButton::clicked, &calculatorState,
            &PerformanceCalculatorState::toggleLargeText);
    connect(titleBar->menuButton(), &QAbstractButton::clicked, this, &PerformanceCalculator::openMainMenu);
    connect(titleBar->warningButton(), &QAbstractButton::clicked, this, &PerformanceCalculator::_showFindings);
    contentLayout->addWidget(titleBar);

    body = new QWidget;
    body->setObjectName(QStringLiteral("calculatorBody"));
    contentLayout->addWidget(body, 1);
    auto* bodyLayout = new QVBoxLayout(body);
    const int inset = metrics::margin - Card::shadowMargin();
    bodyLayout->setContentsMargins(inset, inset, inset, 0);
    bodyLayout->setSpacing(metrics::spacing - Card::shadowMargin());

    auto* panel = new Card;
    panel->setObjectName(QStringLiteral("inputPanel"));
    auto* panelLayout = new QVBoxLayout(panel);
    const int padding = Card::shadowMargin() + 14;
    panelLayout->setContentsMargins(padding, padding, padding, padding);
    panelLayout->setSpacing(10);

    auto makeField = [this](NumberField::Filter filter, int limit, const QString& name, InputField id) {
        auto* field = new NumberField(filter, limit);
        field->setObjectName(name);
        field->setDecimalRounding(safeRounding(id));
        field->setText(calculatorState.text(id));
        return field;
    };
    altitudeField =
        makeField(NumberField::Filter::signedInteger, 5, QStringLiteral("altitudeField"), InputField::altitude);
    temperatureField =
        makeField(NumberField::Filter::signedInteger, 3, QStringLiteral("temperatureField"), InputField::temperature);
    massField = makeField(NumberField::Filter::digits, 4, QStringLiteral("massField"), InputField::mass);
    windField = makeField(NumberField::Filter::signedInteger, 3, QStringLiteral("windField"), InputField::wind);

    auto frame = [](const QString& label, NumberField* field) {
        auto* outlined = new OutlinedField(label, field);
        outlined->setObjectName(field->objectName() + QStringLiteral("Frame"));
        connect(field, &NumberField::cutDecimalsChanged, outlined,
                [outlined](bool cut) { outlined->setHint(cut ? QStringLiteral("nombre entier") : QString()); });
        return outlined;
    };
    auto* firstRow = new QHBoxLayout;
    firstRow->setSpacing(12);
    firstRow->addWidget(frame(QStringLiteral("Altitude (ft)"), altitudeField), 1);
    firstRow->addWidget(frame(QStringLiteral("Température (°C)"), temperatureField), 1);
    panelLayout->addLayout(firstRow);

    atmosphereLine = plainLabel(QStringLiteral("atmosphereLine"));
    atmosphereLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panelLayout->addWidget(atmosphereLine);

    auto* secondRow = new QHBoxLayout;
    secondRow->setSpacing(12);
    massFrame = frame(QStringLiteral("Masse (kg)"), massField);
    massFrame->setTrailingIcon(QStringLiteral("lock"), QStringLiteral("massLockIcon"));
    secondRow->addWidget(massFrame, 1);
    secondRow->addWidget(frame(QStringLiteral("Vent Face(+) / Arr(-) (kt)"), windField), 1);
    panelLayout->addLayout(secondRow);

    // Each item holds its choice as a number; the state takes the choice, never the text.
    auto makeBox = [this](const QString& name, auto choices, auto choose) {
        auto* box = new OutlinedComboBox;
        box->setObjectName(name);
        for (const auto choice : choices)
            box->addItem(choiceText(choice), static_cast<int>(choice));
        connect(box, &QComboBox::currentIndexChanged, this, [this, box, choose](int index) {
            if (index >= 0)
                choose(box->itemData(index).toInt());
        });
        connect(box, &OutlinedComboBox::returnPressed, this, [this, box] { focusNextInput(box); });
        return box;
    };
    surfaceBox = makeBox(QStringLiteral("runwaySurfaceBox"), std::array{RunwaySurface::hard, RunwaySurface::grass},
                         [this](int choice) { calculatorState.setRunwaySurface(static_cast<RunwaySurface>(choice)); });
    conditionBox =
        makeBox(QStringLiteral("runwayConditionBox"), std::array{RunwayCondition::dry, RunwayCondition::wet},
                [this](int choice) { calculatorState.setRunwayCondition(static_cast<RunwayCondition>(choice)); });
    QLabel* surfaceLabel = plainLabel(QStringLiteral("runwaySurfaceLabel"), QStringLiteral("Piste :"));
    QLabel* conditionLabel = plainLabel(QStringLiteral("runwayConditionLabel"), QStringLiteral("État :"));
    auto* thirdRow = new QHBoxLayout;
    thirdRow->setSpacing(0);
    thirdRow->addStretch(1);
    for (QWidget* item : std::initializer_list<QWidget*>{surfaceLabel, surfaceBox, conditionLabel,
                                                          conditionBox}) {
        thirdRow->addWidget(item);
        thirdRow->addStretch(1);
    }
    panelLayout->addLayout(thirdRow);

    // Optional, whole metres; no bounds to correct: any length is a length. Take-off and landing
    // often have different lengths available (a displaced threshold).
    takeoffRunwayField =
        makeField(NumberField::Filter::digits, 5, QStringLiteral("takeoffRunwayField"), InputField::takeoffRunway);
    landingRunwayField =
        makeField(NumberField::Filter::digits, 5, QStringLiteral("landingRunwayField"), InputField::landingRunway);
    // Short labels, as the notes say "TO" and "LD"; a screen reader says them in full.
    takeoffRunwayField->setAccessibleName(QStringLiteral("Piste disponible au décollage (m)"));
    landingRunwayField->setAccessibleName(QStringLiteral("Piste disponible à l'atterrissage (m)"));
    auto* fourthRow = new QHBoxLayout;
    fourthRow->setSpacing(12);
    fourthRow->addWidget(frame(QStringLiteral("Piste TO (m)"), takeoffRunwayField), 1);
    fourthRow->addWidget(frame(QStringLiteral("Piste LD (m)"), landingRunwayField), 1);
    panelLayout->addLayout(fourthRow);
    bodyLayout->addWidget(panel);

    // With no aircraft stored, the way to get one is right under the message.
    noAircraftPanel = new QWidget;
    noAircraftPanel->setObjectName(QStringLiteral("noAircraftPanel"));
    auto* emptyLayout = new QVBoxLayout(noAircraftPanel);
    emptyLayout->setContentsMargins(16, 16, 16, 16);
    emptyLayout->setSpacing(metrics::spacing);
    emptyLayout->addStretch(1);
    noAircraftText = plainLabel(QStringLiteral("noAircraftText"),
                                QStringLiteral("Aucun avion sélectionné. Allez dans les paramètres."));
    noAircraftText->setAlignment(Qt::AlignCenter);
    noAircraftText->setWordWrap(true);
    emptyLayout->addWidget(noAircraftText);
    downloadFromEmpty = catalogueButton(QStringLiteral("Télécharger des avions"),
                                        QStringLiteral("downloadFromEmptyButton"));
    connect(downloadFromEmpty, &QPushButton::clicked, this, [this] { _showDownloadDialog(); });
    emptyLayout->addWidget(downloadFromEmpty, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    bodyLayout->addWidget(noAircraftPanel, 1);

    resultView = new PlaneResultView;
    bodyLayout->addWidget(resultView, 1);
    resultView->hide();
    connect(resultView, &PlaneResultView::detailRequested, this, &PerformanceCalculator::_showCalculationDetail);
    // The keyboard's way to the detail: the figures are not in the tab order of the screen.
    auto* detailShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), this);
    connect(detailShortcut, &QShortcut::activated, this,
            [this] { _showCalculationDetail(ResultSection::takeoff); });
    auto* conditionsShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this);
    connect(conditionsShortcut, &QShortcut::activated, this, &PerformanceCalculator::_showConditionsDialog);
    auto* cardShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_P), this);
    connect(cardShortcut, &QShortcut::activated, this, &PerformanceCalculator::_writePerformanceCard);

    pages->addWidget(contentPage);
    pages->setCurrentWidget(loadingPage);

    // The keyboard goes through the inputs in reading order, then to the title bar's buttons.
    QList<QWidget*> order = inputsInOrder();
    order << titleBar->warningButton() << titleBar->largeTextButton() << titleBar->menuButton();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // What a screen reader says of each drop-down (the fields say their labels).
    surfaceBox->setAccessibleName(QStringLiteral("Piste"));
    conditionBox->setAccessibleName(QStringLiteral("État"));
    restyle();
}

QList<QWidget*> PerformanceCalculator::inputsInOrder() const
{
    return {altitudeField, temperatureField, massField,          windField,
            surfaceBox,    conditionBox,     takeoffRunwayField, landingRunwayField};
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
    setTextColor(atmosphereLine, colors.mutedText);
    setTextColor(noAircraftText, colors.mutedText);
}

void PerformanceCalculator::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

// --- State ---------------------------------------------------------------------------

PerformanceCalculatorState* PerformanceCalculator::state() { return &calculatorState; }

NumberField* PerformanceCalculator::fieldOf(InputField field) const
{
    switch (field) {
    case InputField::altitude:
        return altitudeField;
    case InputField::temperature:
        return temperatureField;
    case InputField::mass:
        return massField;
    case InputField::wind:
        return windField;
    case InputField::takeoffRunway:
        return takeoffRunwayField;
    case InputField::landingRunway:
        break;
    }
    return landingRunwayField;
}

// --- Redraw ----------------------------------------------------------------------------

void PerformanceCalculator::drawScreen()
{
    const PerformanceCalculatorState& state = calculatorState;
    if (state.isLoading()) {
        pages->setCurrentWidget(loadingPage);
        emit refreshed();
        return;
    }

    const std::shared_ptr<const Aircraft> selected = state.selectedAircraft();
    const Aircraft* aircraft = selected.get();
    const bool massLocked = aircraft && aircraft->isMassLocked;

    titleBar->setTitle(aircraft ? QStringLiteral("Avelko : ") + QString::fromStdString(aircraft->name)
                                   : QStringLiteral("Calcul des Performances"));
    titleBar->setLargeText(state.isLargeText());
    // The anomalies of the tables in use, where the figures are read.
    titleBar->setWarning(aircraft && state.findingCount() > 0 ? findingsCountText(state.findingCount()) : QString());

    const double scale = state.isLargeText() ? largeTextScale : 1.0;
    if (scale != appliedScale) {
        appliedScale = scale;
        body->setFont(scaledFont(textSize::body, scale));
        QFont caption = scaledFont(textSize::caption, scale);
        caption.setItalic(true);
        atmosphereLine->setFont(caption);
    }

    massField->setLengthLimit(massLengthLimit(aircraft));
    massField->setEnabled(!massLocked);
    massFrame->setTrailingIconVisible(massLocked);

    {
        const QSignalBlocker surfaceBlocker(surfaceBox);
        const QSignalBlocker conditionBlocker(conditionBox);
        surfaceBox->setCurrentIndex(surfaceBox->findData(static_cast<int>(state.runwaySurface())));
        conditionBox->setCurrentIndex(conditionBox->findData(static_cast<int>(state.runwayCondition())));
    }

    noAircraftPanel->setVisible(!aircraft);
    resultView->setVisible(aircraft != nullptr);
    pages->setCurrentWidget(contentPage);
    emit refreshed();
}

void PerformanceCalculator::drawResult()
{
    const QString atmosphere = atmosphereText(calculatorState.atmosphereDeviation());
    if (atmosphereLine->text() != atmosphere)
        atmosphereLine->setText(atmosphere);
    resultView->setResult(calculatorState.result());
    emit refreshed();
}

// --- Loading ---------------------------------------------------------------------------

void PerformanceCalculator::placeFirstCaret()
{
    // Ready to type the first figure, unless the user has already gone elsewhere.
    QWidget* focused = window()->focusWidget();
    if (!focused || focused == window() || !isAncestorOf(focused) || !focused->isVisible()) {
        altitudeField->setFocus(Qt::OtherFocusReason);
        // The first digit typed replaces the "0" rather than following it.
        altitudeField->selectAll();
    }
}

// --- Inputs ----------------------------------------------------------------------------

std::pair<std::optional<double>, std::optional<double>> PerformanceCalculator::boundsOf(InputField field) const
{
    switch (field) {
    case InputField::altitude:
        return {altitudeMin, altitudeMax};
    case InputField::temperature:
        return {temperatureMin, temperatureMax};
    case InputField::wind:
        return {windMin, windMax};
    case InputField::mass:
        if (const auto aircraft = calculatorState.selectedAircraft(); aircraft && !aircraft->isMassLocked)
            return {aircraft->minMass, aircraft->maxMass};
        break;
    case InputField::takeoffRunway:
    case InputField::landingRunway:
        break;
    }
    return {};
}

void PerformanceCalculator::clampWhileTyping(InputField id, const QString& text)
{
    const std::optional<double> maximum = boundsOf(id).second;
    const std::optional<double> value = parseNumberText(text.toStdString());
    if (maximum && value && *value > *maximum) {
        NumberField* field = fieldOf(id);
        field->setProgramText(boundText(*maximum));
        field->setCursorPosition(int(field->text().size()));
    }
}

void PerformanceCalculator::correctOnFocusLoss(InputField id)
{
    NumberField* field = fieldOf(id);
    if (field->hasFocus())
        return;
    const auto [minimum, maximum] = boundsOf(id);
    const std::optional<double> value = parseNumberText(field->text().toStdString());
    if (!value)
        return;
    if (minimum && *value < *minimum)
        field->setText(boundText(*minimum));
    else if (maximum && *value > *maximum)
        field->setText(boundText(*maximum));
}

}  // namespace avelko
