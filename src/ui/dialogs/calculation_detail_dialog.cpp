#include "dialogs/calculation_detail_dialog.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <QEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <QtCharts/QChartView>

#include "dialogs/detail_wording.h"
#include "dialogs/temperature_chart_page.h"
#include "widgets/detail_text.h"
#include "widgets/theme.h"

namespace avelko {

using namespace wording;

namespace {

// ---------------------------------------------------------------------------------------------
// Layout of a section page

using Tone = DetailText::Tone;

Tone toneOf(CalculationStatus status) { return status == CalculationStatus::extrapolated ? Tone::warning : Tone::body; }

/// The table entries a step reads: those of a mass step (the other steps read what the steps
/// before them computed). None where the keys were missing.
std::vector<EntryKeys> entriesOf(const InterpolationStep& step)
{
    if (step.axis != TableAxis::mass || step.status == CalculationStatus::noData)
        return {};
    std::vector<EntryKeys> entries{{step.altitudeKey, step.deviationKey, step.lowerKey}};
    if (step.upperKey != step.lowerKey)
        entries.push_back({step.altitudeKey, step.deviationKey, step.upperKey});
    return entries;
}

bool names(const DefinitionFinding& finding, const EntryKeys& entry)
{
    return std::find(finding.entries.begin(), finding.entries.end(), entry) != finding.entries.end();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CalculationDetailDialog

CalculationDetailDialog::CalculationDetailDialog(QWidget* parent, const CalculationResult& result,
                                                 ResultSection section, double scale)
    : AppDialog(parent, QStringLiteral("Détail du calcul")), result(result), scale(scale)
{
    setObjectName(QStringLiteral("calculationDetailDialog"));

    tabs = new QTabBar;
    tabs->setObjectName(QStringLiteral("detailTabs"));
    tabs->addTab(QStringLiteral("Décollage"));
    tabs->addTab(QStringLiteral("Atterrissage"));
    tabs->addTab(QStringLiteral("Température"));
    tabs->setExpanding(true);
    tabs->setDrawBase(false);
    tabs->setFont(scaledFont(textSize::body, scale));

    // A page is built when first shown: the dialog opens at the cost of the page asked for.
    pages = new QStackedWidget;
    for (int i = 0; i < 3; ++i) {
        auto* holder = new QWidget;
        auto* holderLayout = new QVBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        pages->addWidget(holder);
    }
    connect(tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (isVisible())
            buildPage(index);
        pages->setCurrentIndex(index);
    });
    // Pages turn from the keyboard as in any tabbed window.
    const auto turn = [this](int by) {
        tabs->setCurrentIndex((tabs->currentIndex() + by + tabs->count()) % tabs->count());
    };
    for (const QKeySequence& next : {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)})
        connect(new QShortcut(next, this), &QShortcut::activated, this, [turn] { turn(1); });
    for (const QKeySequence& previous :
         {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
        connect(new QShortcut(previous, this), &QShortcut::activated, this, [turn] { turn(-1); });

    QPushButton* closeButton = actionButton(QStringLiteral("Fermer"), QStringLiteral("closeButton"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    QVBoxLayout* layout = contentLayout();
    layout->addWidget(tabs);
    layout->addWidget(pages, 1);
    addButtonRow({closeButton});

    // As large as the window allows, up to a comfortable reading size.
    const QWidget* window = mainWindow();
    const QSize room = window ? window->size() - QSize(24, 48) : QSize(560, 640);
    resize(std::min(room.width(), 560), std::min(room.height(), 680));

    showPage(section == ResultSection::takeoff ? Page::takeoff : Page::landing);
}

void CalculationDetailDialog::showEvent(QShowEvent* event)
{
    // Only the page asked for by the time the dialog appears is built.
    buildPage(tabs->currentIndex());
    AppDialog::showEvent(event);
}

void CalculationDetailDialog::buildPage(int index)
{
    QLayout* holder = pages->widget(index)->layout();
    if (holder->count() > 0)
        return;
    const auto page = static_cast<Page>(index);
    holder->addWidget(page == Page::chart     ? buildChartPage()
                      : page == Page::landing ? buildSectionPage(ResultSection::landing)
                                              : buildSectionPage(ResultSection::takeoff));
}

CalculationDetailDialog::Page CalculationDetailDialog::page() const { return static_cast<Page>(tabs->currentIndex()); }

void CalculationDetailDialog::showPage(Page page) { tabs->setCurrentIndex(static_cast<int>(page)); }

QWidget* CalculationDetailDialog::buildSectionPage(ResultSection section)
{
    const bool landing = section == ResultSection::landing;
    const CalculationDetail& detail = result.detail;
    const PerformanceCase& inputs = result.inputs;
    const SectionDetail& s = landing ? detail.landing : detail.takeoff;

    auto* page = new DetailText(scale);
    page->setObjectName(landing ? QStringLiteral("landingDetail") : QStringLiteral("takeoffDetail"));
    // The section's colour, as on the screen's boxes: red stays for what is extrapolated.
    page->setResultColor(landing ? &ThemeColors::landingText : &ThemeColors::takeoffText);

    // The case and the table that answers it.
    QString table = tableName(s.lookup.table);
    table[0] = table[0].toUpper();
    page->add(table, Tone::heading, QStringLiteral("detailTable"));
    page->add(QStringLiteral("Altitude ") + plain(inputs.altitude) + QStringLiteral(" ft, température ")
                  + plain(inputs.temperature) + QStringLiteral(" °C (écart ISA ")
                  + keyText(TableAxis::isaDeviation, s.lookup.steps.isaDeviation) + QStringLiteral("), masse ")
                  + plain(inputs.mass) + QStringLiteral(" kg"),
              Tone::body);

    // What the check of the tables says of the entries read here (only for tables that have findings).
    std::vector<DefinitionFinding> findings;
    if (result.findings > 0 && result.aircraft) {
        std::vector<EntryKeys> read;
        for (const InterpolationStep& step : s.lookup.steps.steps)
            for (const EntryKeys& entry : entriesOf(step))
                read.push_back(entry);
        findings = findingsAtEntries(*result.aircraft, s.lookup.table, read);
    }
    if (!findings.empty())
        page->add(frenchSpacing(QStringLiteral("⚠\u00A0La vérification des tables signale des chiffres lus ici : "
                                               "vérifiez-les dans le manuel de vol.")),
                  Tone::anomaly, QStringLiteral("detailAnomalyNote"));
    // --- Where the values came from ("Conditions du jour") ------------------------------------
    const QStringList origins = conditionsLines(result.provenance, section);
    if (!origins.isEmpty()) {
        page->heading(QStringLiteral("Conditions du jour"));
        for (const QString& line : origins)
            page->add(line, Tone::body, QStringLiteral("detailConditions"));
    }
    // -----------------------------------------------------------------------------------------

    // The keys, then each interpolation in the order computed.
    page->heading(QStringLiteral("Lecture de la table"));
    page->add(QStringLiteral("roulement / passage 15 m"), Tone::muted);
    for (const InterpolationStep& step : s.lookup.steps.steps) {
        const Tone tone = toneOf(step.status);
        page->add(axisName(step.axis) + QStringLiteral(" ") + keyText(step.axis, step.value) + placeOf(step)
                      + QStringLiteral(" : ") + keysUsed(step),
                  tone, QStringLiteral("detailStep"));
        // An entry that a finding names carries the mark, and the finding follows the figures.
        const std::vector<EntryKeys> entries = entriesOf(step);
        const auto marked = [&](double key) {
            return std::any_of(findings.begin(), findings.end(), [&](const DefinitionFinding& finding) {
                return names(finding, {step.altitudeKey, step.deviationKey, key});
            });
        };
        const auto key = [&](double value) {
            return keyText(step.axis, value)
                   + (!entries.empty() && marked(value) ? QStringLiteral("\u00A0⚠") : QString());
        };
        QString figures = key(step.lowerKey) + QStringLiteral(" : ") + pair(step.lower);
        if (step.lowerKey != step.upperKey)
            figures += QStringLiteral("   ") + key(step.upperKey) + QStringLiteral(" : ") + pair(step.upper);
        figures += QStringLiteral("   → ") + pair(step.result);
        page->add(figures, Tone::muted);
        for (const DefinitionFinding& finding : findings)
            if (std::any_of(entries.begin(), entries.end(),
                            [&](const EntryKeys& entry) { return names(finding, entry); }))
                page->add(findingQuote(finding), Tone::anomaly, QStringLiteral("detailAnomaly"));
    }

    // The factors, in the order applied.
    page->heading(QStringLiteral("Corrections"));
    const QString start = s.lookup.grassFactor ? QStringLiteral("Lu dans la table : ") : QStringLiteral("Départ : ");
    page->add(start + pair(s.lookup.tableResult.entry), Tone::body, QStringLiteral("detailStart"));
    if (s.lookup.grassFactor)
        page->add(QStringLiteral("Herbe (coefficient de l'avion) ")
                      + factorText(*s.lookup.grassFactor, {{s.lookup.tableResult.entry.roll, s.raw.entry.roll},
                                                           {s.lookup.tableResult.entry.distance, s.raw.entry.distance}})
                      + QStringLiteral(" → ") + pair(s.raw.entry),
                  Tone::body, QStringLiteral("detailCorrection"));
    for (const CorrectionStep& step : s.corrections) {
        const QString factor = step.kind == CorrectionKind::margin
                                   ? factorText(step.factor, {{step.before.distance, step.after.distance}})
                                   : factorText(step.factor, {{step.before.roll, step.after.roll},
                                                              {step.before.distance, step.after.distance}});
        switch (step.kind) {
        case CorrectionKind::wind:
            page->add(windText(inputs.wind) + QStringLiteral(" ") + factor + QStringLiteral(" → ") + pair(step.after),
                      toneOf(detail.windStatus), QStringLiteral("detailCorrection"));
            break;
        case CorrectionKind::wetRunway:
            page->add(QStringLiteral("Piste ") + choiceText(RunwayCondition::wet) + QStringLiteral(" (")
                          + choiceText(inputs.surface) + QStringLiteral(") ") + factor + QStringLiteral(" → ")
                          + pair(step.after),
                      Tone::body, QStringLiteral("detailCorrection"));
            break;
        case CorrectionKind::margin:
            page->add(QStringLiteral("Marge pilote (") + choiceText(inputs.pilotLevel) + QStringLiteral(") ") + factor
                          + QStringLiteral(" sur le passage 15 m → ") + precise(step.after.distance)
                          + QStringLiteral(" m"),
                      Tone::body, QStringLiteral("detailCorrection"));
            break;
        }
    }

    // The figures, before and after rounding up, as the screen shows them.
    page->heading(QStringLiteral("Résultat"));
    page->add(QStringLiteral("Roulement : ") + precise(s.roll) + QStringLiteral(" m → ") + metres(s.roll), Tone::result,
              QStringLiteral("detailResult"));
    page->add(QStringLiteral("Distance totale : ") + precise(s.distance) + QStringLiteral(" m → ") + metres(s.distance),
              Tone::result, QStringLiteral("detailResult"));
    page->add(QStringLiteral("Avec marge : ") + precise(s.distanceWithMargin) + QStringLiteral(" m → ")
                  + metres(s.distanceWithMargin) + QStringLiteral("*"),
              Tone::result, QStringLiteral("detailResult"));
    // Each reason for extrapolated figures on its own line: the screen's warning counts them all.
    if (s.extrapolated.tables)
        page->add(QStringLiteral("Les lignes en rouge sont extrapolées : hors des tables du constructeur."),
                  Tone::warning, QStringLiteral("detailExtrapolationNote"));
    if (s.extrapolated.wind)
        page->add(windOutsideText(*result.aircraft, inputs.wind)
                      + QStringLiteral("\u202f: correction de vent extrapolée")
                      + (s.extrapolated.tables ? QStringLiteral(".")
                                               : QStringLiteral(", la table est lue dans ses limites.")),
                  Tone::warning, QStringLiteral("detailWindNote"));
    if (result.aircraft->kind().referenceConditionsOnly) {
        QString rule = referenceRuleText(*result.aircraft);
        if (s.extrapolated.referenceConditions)
            page->add(QStringLiteral("Valeurs extrapolées\u202f: ") + rule + QStringLiteral("."), Tone::warning,
                      QStringLiteral("detailReferenceNote"));
        else {
            rule[0] = rule[0].toUpper();
            page->add(rule + QStringLiteral("\u202f: le cas y est."), Tone::muted,
                      QStringLiteral("detailReferenceNote"));
        }
    }

    // In a box of its own, whose layout gives the scroll area the page's height for its width.
    auto* box = new QWidget;
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, metrics::spacing, 0);
    boxLayout->addWidget(page);
    boxLayout->addStretch(1);
    return scrollingPage(box);
}

QWidget* CalculationDetailDialog::buildChartPage()
{
    auto* page = new TemperatureChartPage(result, scale);
    chart = page->chartView();
    return page;
}

}  // namespace avelko
