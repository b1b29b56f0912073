/*
 * Lets the pilot turn a pasted METAR, or values typed by hand, into the altitude, temperature,
 * wind, runway lengths and surface that the calculator screen takes. Every edit ends in redraw(),
 * which calls work() once to check the fields, derive pressure altitude, ISA deviation, density
 * altitude and wind components against the chosen runway end, and then asks conditionsFrom()
 * whether "Appliquer" may write them. Several members carry state between handlers: the METAR's
 * exact values (metarValues) and its variable sector, the aerodrome and its runway ends, the
 * pilot's stored runway figures, and the flags recording whether the pilot chose the aerodrome or
 * the end. Store reads and writes run as detached coroutines. A QPointer and a generation counter
 * make a result that arrives after the dialog is gone, or after the aerodrome has changed, do
 * nothing. apply() waits for a corrections read still under way and applies once that read lands.
 */
#include "dialogs/conditions_dialog.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "number_text.h"
#include "platform/detached_task.h"
#include "state/aerodrome_completion_model.h"
#include "state/aerodrome_directory_loader.h"
#include "state/performance_calculator_state.h"
#include "widgets/detail_text.h"
#include "widgets/limit_wording.h"
#include "widgets/outlined_combo_box.h"
#include "widgets/outlined_field.h"
#include "widgets/theme.h"

namespace avelko {

namespace {

// French typography: a no-break space between a value and its unit, a narrow one before a colon
// or a semicolon and between groups of thousands.
const QString nbsp = QStringLiteral("\u00A0");
const QString colon = QStringLiteral("\u202F: ");

// Formats the number with frenchNumber to the decimals asked, then joins the unit with a no-break
// space so the two never wrap apart.
QString withUnit(double value, int decimals, const QString& unit)
{
    return frenchNumber(value, decimals) + nbsp + unit;
}

// Whole degrees with the sign straight after the number, with no space, as headings and wind
// directions are written.
QString degrees(double value) { return frenchNumber(value, 0) + QStringLiteral("°"); }

/// A number as the pilot types it: decimal comma or point, spaces ignored; absent otherwise.
std::optional<double> readNumber(const QLineEdit* field)
{
    // Spaces, no-break spaces and narrow no-break spaces are dropped and a comma becomes a point
    // before parsing, so "1 013,5" is parsed as "1013.5". Whether the result is empty is left
    // entirely to parseNumberText.
    QString text = field->text();
    text.remove(u' ').remove(QChar(0x00A0)).remove(QChar(0x202F)).replace(u',', u'.');
    return parseNumberText(text.toStdString());
}

// Hard and grass reuse the screen's own choice wording so the dialog and the screen name a surface
// alike; unknown, or any value outside the switch, falls through to "inconnu".
QString surfaceWord(SurfaceClass surface)
{
    switch (surface) {
    case SurfaceClass::hard:
        return choiceText(RunwaySurface::hard);
    case SurfaceClass::grass:
        return choiceText(RunwaySurface::grass);
    case SurfaceClass::unknown:
        break;
    }
    return QStringLiteral("inconnu");
}

// Unknown maps to no surface, which conditionsFrom passes on as an empty surface so that the
// screen keeps its own surface choice.
std::optional<RunwaySurface> screenSurface(SurfaceClass surface)
{
    switch (surface) {
    case SurfaceClass::hard:
        return RunwaySurface::hard;
    case SurfaceClass::grass:
        return RunwaySurface::grass;
    case SurfaceClass::unknown:
        break;
    }
    return std::nullopt;
}

/// A length is never made longer: whole metres, rounded down.
std::optional<double> wholeMetresDown(std::optional<double> metres)
{
    // Absent, NaN, infinite, zero and negative lengths all count as no length; 799.7 m becomes 799
    // m, so a runway is never given a metre it does not have.
    if (!metres || !std::isfinite(*metres) || *metres <= 0)
        return std::nullopt;
    return std::floor(*metres);
}

// One combo row per runway end: designator, then heading and take-off length when known, then the
// surface, joined by " · ". When the surface class is unknown but the data has text for it, that
// raw text is shown. "vos valeurs" marks an end whose figures come from the pilot's own
// corrections.
QString endText(const RunwayEnd& end)
{
    QStringList parts{QString::fromStdString(end.designator)};
    if (end.heading)
        parts << degrees(*end.heading);
    if (end.takeoffLengthM)
        parts << withUnit(std::floor(*end.takeoffLengthM), 0, QStringLiteral("m"));
    parts << (end.surface == SurfaceClass::unknown && !end.surfaceText.empty() ? QString::fromStdString(end.surfaceText)
                                                                               : surfaceWord(end.surface));
    if (end.corrected)
        parts << QStringLiteral("vos valeurs");
    return parts.join(QStringLiteral(" · "));
}

/// Decimals for a value read from a METAR: none when whole, a tenth when converted (km/h, m/s, inHg).
int tenthsOf(double value) { return std::round(value) == value ? 0 : 1; }

// No speed reads as "not given" and a zero speed as calm whatever the direction. Without a
// direction the wind reads "variable". Gusts are shown when present, and the variable sector only
// when both of its bounds are.
QString windReadText(const MetarWind& wind)
{
    if (!wind.speed)
        return QStringLiteral("vent non donné");
    if (*wind.speed == 0)
        return QStringLiteral("vent calme");
    QString text = QStringLiteral("vent ") + (wind.direction ? degrees(*wind.direction) : QStringLiteral("variable"))
                   + QStringLiteral(" ") + withUnit(*wind.speed, tenthsOf(*wind.speed), QStringLiteral("kt"));
    if (wind.gust)
        text += QStringLiteral(" rafales ") + withUnit(*wind.gust, tenthsOf(*wind.gust), QStringLiteral("kt"));
    if (wind.sectorFrom && wind.sectorTo)
        text += QStringLiteral(" (variable de ") + degrees(*wind.sectorFrom) + QStringLiteral(" à ")
                + degrees(*wind.sectorTo) + QStringLiteral(")");
    return text;
}

// Wrapped so that long readings and problem lists grow the label downward instead of widening the
// dialog.
QLabel* lineLabel(const QString& objectName)
{
    QLabel* label = plainLabel(objectName);
    label->setWordWrap(true);
    return label;
}

QLineEdit* entryField(const QString& objectName)
{
    auto* field = new QLineEdit;
    field->setObjectName(objectName);
    return field;
}

// The frame's object name is the field's name plus "Frame", so "qnhField" gets "qnhFieldFrame".
OutlinedField* framed(const QString& label, QLineEdit* field)
{
    // The frame gives the field its label as its accessible name.
    auto* frame = new OutlinedField(label, field);
    frame->setObjectName(field->objectName() + QStringLiteral("Frame"));
    return frame;
}

/// The completion rows drawn with their text shaped once: the style's own drawing shapes a row's
/// text three times (its place, its elision, its drawing) on the first keystroke. A row too wide
/// stops at the last whole character that leaves room for "…".
class CompletionRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The colour group follows the view's state: Disabled first, then Normal while the window is
    // active, otherwise Inactive. The highlight and the text colour are both picked from this
    // group.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : option.state & QStyle::State_Active   ? QPalette::Normal
                                                                                   : QPalette::Inactive;
        if (selected)
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        // The text keeps the style's margin on both sides; room is the only area the row's text
        // and its ellipsis may cover.
        const QRect room = option.rect.adjusted(textMargin, 0, -textMargin, 0);
        QTextLayout layout(index.data(Qt::DisplayRole).toString(), option.font);
        // Kept after the layout, so that drawing does not shape the text again.
        layout.setCacheEnabled(true);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // A width far beyond any row keeps the whole text on this one line, so naturalTextWidth
        // gives its full width for the fit test.
        line.setLineWidth(std::numeric_limits<int>::max() / 4);
        layout.endLayout();
        // Centres the line vertically in the row. A 24 px row with an 18 px line starts the text 3
        // px below the row's top.
        const QPointF origin(room.left(), room.top() + (room.height() - line.height()) / 2);
        painter->save();
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        if (line.naturalTextWidth() <= room.width()) {
            painter->setClipRect(room);
            layout.draw(painter, origin);
        } else {
            const QString ellipsis = QStringLiteral("…");
            const qreal left = room.width() - option.fontMetrics.horizontalAdvance(ellipsis);
            // The cut comes from the character under x = left, measured back to its start, so a
            // partly hidden character is left out whole. With room 100 and an ellipsis 8 wide,
            // left is 92; a character spanning 88–95 cuts the text at 88. When the ellipsis alone
            // fills the room, the cut is 0.
            const qreal cut = left <= 0 ? 0 : line.cursorToX(line.xToCursor(left, QTextLine::CursorOnCharacter));
            // Keeps the cut between 0 and the room left beside the ellipsis, even when the cursor
            // position lands past it.
            const qreal shown = std::clamp<qreal>(cut, 0, std::max<qreal>(0, left));
            // Only the kept characters are drawn: the clip stops the full layout at the cut.
            painter->setClipRect(QRectF(origin.x(), room.top(), shown, room.height()));
            layout.draw(painter, origin);
            // The clip goes back to the whole row so the ellipsis, drawn right after the cut, is
            // still kept inside the row.
            painter->setClipRect(room);
            painter->setFont(option.font);
            painter->drawText(QPointF(origin.x() + shown, origin.y() + line.ascent()), ellipsis);
        }
        painter->restore();
    }

    /// Every row is one line of the same font: the style measures the first row once per font, and
    /// the list spans the pop-up's width whatever the width asked.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Static, so all instances share one height per font for the life of the program. The
        // height is measured once from the first row asked with that font.
        static QHash<QString, int> heights;
        const QString font = option.font.key();
        auto found = heights.constFind(font);
        if (found == heights.constEnd())
            found = heights.insert(font, QStyledItemDelegate::sizeHint(option, index).height());
        // A width of 0, because the list sizes its rows to the pop-up's width anyway.
        return {0, *found};
    }

private:
    static constexpr int textMargin = 3;  // the style's own, beside a row's text
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// What the dialog works out

struct ConditionsDialog::Worked {
    // Feet, and only from the chosen aerodrome's data; there is no field for it.
    std::optional<double> elevation;
    std::optional<double> qnh;
    std::optional<double> temperature;
    std::optional<WindReport> wind;
    // Points into ends, so it stays valid only until fillRunwayEnds replaces that vector.
    const RunwayEnd* end = nullptr;
    std::optional<double> pressureAltitude;
    std::optional<double> isaDeviation;
    std::optional<double> densityAltitude;
    // Head and cross components of the mean wind; set only when both the wind direction and the
    // end's heading are known.
    std::optional<WindComponents> mean;
    std::optional<WindComponents> gust;
    // The signed wind that goes to the screen, as safeWindComponent gives it; a negative value is
    // a tailwind, which is what the checks against windFieldMin and the warnings rely on.
    std::optional<double> safeWind;
    // As avelko::worstCrosswind gives it for the wind, gust included; compared with the aircraft's
    // demonstrated crosswind in redraw.
    std::optional<double> worstCrosswind;
    /// The screen would shrink this tailwind to its field's least when the pilot leaves the field.
    bool tailwindBeyondScreen = false;
    /// The screen would lower this altitude to its field's most, with shorter distances.
    bool altitudeBeyondScreen = false;
    QStringList problems;  ///< values typed that cannot be right
    QStringList missing;   ///< what "Appliquer" still needs
};

// Checks come first, so a value out of range is dropped before any figure is worked from it.
// Derivations run in order: pressure altitude, then ISA and density altitude, then the wind. The
// list of what Apply still needs comes last.
ConditionsDialog::Worked ConditionsDialog::work() const
{
    Worked w;
    w.end = chosenEnd();
    // The elevation only exists with an aerodrome, so the whole altitude chain depends on choosing
    // one.
    if (aerodrome)
        w.elevation = aerodrome->elevationFt;

    w.qnh = entered(qnhField);
    // An empty field is only something still needed. Typed text that does not parse, or lies
    // outside 850–1100 hPa, is also a problem, and the value is dropped so that nothing below uses
    // it.
    if (!qnhField->text().trimmed().isEmpty() && (!w.qnh || *w.qnh < 850 || *w.qnh > 1100)) {
        w.problems << QStringLiteral("QNH") + colon + QStringLiteral("entre 850 et 1") + QChar(0x202F)
                          + QStringLiteral("100") + nbsp + QStringLiteral("hPa");
        w.qnh.reset();
    }
    w.temperature = entered(temperatureField);
    // Same rule as the QNH, over -60 to 60 °C.
    if (!temperatureField->text().trimmed().isEmpty()
        && (!w.temperature || *w.temperature < -60 || *w.temperature > 60)) {
        w.problems << QStringLiteral("Température") + colon + QStringLiteral("entre -60 et 60") + nbsp
                          + QStringLiteral("°C");
        w.temperature.reset();
    }
    QString windProblem;
    // windEntered stops at its first problem and gives no wind, so one bad wind field blocks every
    // wind figure below.
    w.wind = windEntered(&windProblem);
    if (!windProblem.isEmpty())
        w.problems << windProblem;

    // Pressure altitude needs both the elevation and a valid QNH; without it, neither ISA
    // deviation nor density altitude is worked out.
    if (w.elevation && w.qnh)
        w.pressureAltitude = pressureAltitude(*w.elevation, *w.qnh);
    if (w.pressureAltitude && w.temperature) {
        w.isaDeviation = isaDeviation(*w.pressureAltitude, *w.temperature);
        w.densityAltitude = avelko::densityAltitude(*w.pressureAltitude, *w.temperature);
    }
    if (w.wind) {
        // Calm means a zero speed with no gust; a zero mean wind with a gust is not calm.
        const bool calm = w.wind->speed == 0 && !w.wind->gust;
        const std::optional<double> heading = w.end ? w.end->heading : std::nullopt;
        // With a heading, the components need a direction. The wind sent to the screen and the
        // worst crosswind are worked out for a variable wind too, since the helpers take the whole
        // report.
        if (heading) {
            if (w.wind->direction) {
                w.mean = windComponents(*w.wind->direction, w.wind->speed, *heading);
                if (w.wind->gust)
                    w.gust = windComponents(*w.wind->direction, *w.wind->gust, *heading);
            }
            w.safeWind = safeWindComponent(*w.wind, *heading);
            w.worstCrosswind = avelko::worstCrosswind(*w.wind, *heading);
        } else if (calm || !w.wind->direction) {
            // No direction to set against a heading: a calm is nothing, a variable wind a tailwind.
            w.safeWind = safeWindComponent(*w.wind, 0.0);
            w.worstCrosswind = avelko::worstCrosswind(*w.wind, 0.0);
        }
    }
    w.tailwindBeyondScreen = w.safeWind && *w.safeWind < windFieldMin;
    w.altitudeBeyondScreen = w.pressureAltitude && safeAltitude(*w.pressureAltitude) > altitudeFieldMax;

    // An else-if chain: only the first of list, aerodrome and elevation is reported, since each
    // one hides the next.
    if (!directory || directory->all().empty())
        w.missing << QStringLiteral("la liste des aérodromes");
    else if (!aerodrome)
        w.missing << QStringLiteral("l'aérodrome");
    else if (!w.elevation)
        w.missing << QStringLiteral("l'altitude de l'aérodrome");
    if (!w.qnh)
        w.missing << QStringLiteral("le QNH");
    if (!w.temperature)
        w.missing << QStringLiteral("la température");
    // A wind whose direction is known but whose runway end has no heading leaves safeWind empty,
    // so the pilot is asked for the runway and its orientation.
    if (!w.wind)
        w.missing << QStringLiteral("le vent");
    else if (!w.safeWind)
        w.missing << QStringLiteral("la piste et son orientation");
    return w;
}

// While a field still holds exactly the text the METAR filling wrote, the value read from the
// METAR is used, with every decimal it had. A QNH of 1013.21 shows as "1013,2" but is worked as
// 1013.21. Once the pilot edits the field, the typed text is read instead.
std::optional<double> ConditionsDialog::entered(const QLineEdit* field) const
{
    const auto written = metarValues.find(field);
    if (written != metarValues.end() && written->second.first == field->text())
        return written->second.second;
    return readNumber(field);
}

std::optional<WindReport> ConditionsDialog::windEntered(QString* problem) const
{
    // Checked in order: direction, speed, gust. The first problem found is written to problem and
    // ends the read with no wind.
    const QString directionText = directionField->text().trimmed();
    const std::optional<double> speed = entered(speedField);
    const std::optional<double> gust = entered(gustField);
    // "VRB" in any case means a variable wind; any other non-empty direction must be a number from
    // 0 to 360.
    const bool variable = directionText.compare(QStringLiteral("VRB"), Qt::CaseInsensitive) == 0;
    const std::optional<double> direction = variable ? std::nullopt : entered(directionField);
    if (!directionText.isEmpty() && !variable && (!direction || *direction < 0 || *direction > 360)) {
        *problem = QStringLiteral("Direction du vent") + colon + QStringLiteral("de 0 à 360° ou VRB");
        return std::nullopt;
    }
    if (!speedField->text().trimmed().isEmpty() && (!speed || *speed < 0 || *speed > 150)) {
        *problem =
            QStringLiteral("Vitesse du vent") + colon + QStringLiteral("de 0 à 150") + nbsp + QStringLiteral("kt");
        return std::nullopt;
    }
    // Gusts must lie within 0–200 kt and, when a speed is known, be at least that speed: 12 kt
    // with gusts of 10 is refused.
    if (!gustField->text().trimmed().isEmpty() && (!gust || *gust < 0 || *gust > 200 || (speed && *gust < *speed))) {
        *problem = QStringLiteral("Rafales") + colon + QStringLiteral("au moins la vitesse du vent");
        return std::nullopt;
    }
    // A direction or gust with no speed is not a wind; the field then counts as "le vent" still
    // needed.
    if (!speed)
        return std::nullopt;
    WindReport wind;
    // Without a direction the wind is taken as variable: a tailwind of its speed.
    if (!variable && direction)
        wind.direction = *direction;
    wind.speed = *speed;
    wind.gust = gust;
    // The variable sector exists only while the wind comes from the METAR; typing in a wind field
    // clears it.
    if (metarSector) {
        wind.sectorFrom = metarSector->first;
        wind.sectorTo = metarSector->second;
    }
    return wind;
}

// Works everything out again from the fields as they are now, so the result matches what redraw
// would show.
std::optional<ConditionsToApply> ConditionsDialog::conditionsToApply() const { return conditionsFrom(work()); }

// Refuses on anything still needed, any problem, or a tailwind or altitude the screen would clamp.
// When it succeeds, every value dereferenced below is set: pressureAltitude implies elevation, QNH
// and an aerodrome, and safeWind implies a wind.
std::optional<ConditionsToApply> ConditionsDialog::conditionsFrom(const Worked& w) const
{
    // A tailwind the screen cannot hold is written neither as it is (the screen would shrink it) nor
    // left out (the screen's previous wind would stand beside today's values).
    if (!w.missing.isEmpty() || !w.problems.isEmpty() || !w.pressureAltitude || !w.temperature || !w.safeWind
        || w.tailwindBeyondScreen || w.altitudeBeyondScreen)
        return std::nullopt;

    ConditionsToApply out;
    // The screen's altitude and temperature come from safeAltitude and safeTemperature; the
    // provenance below keeps both the figure read and the one written.
    out.altitude = safeAltitude(*w.pressureAltitude);
    out.temperature = safeTemperature(*w.temperature);
    out.wind = *w.safeWind;

    ConditionsProvenance& from = out.provenance;
    // Pasted control characters (a tab, a bell) would show as boxes in the detail and on the card.
    from.metar = metarField->text();
    // Control characters become spaces before simplified(), which then merges the runs of spaces
    // and trims the ends.
    for (QChar& c : from.metar)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    from.metar = from.metar.simplified();
    from.aerodrome = QString::fromStdString(aerodrome->ident);
    from.altitude = ConditionsProvenance::Altitude{*w.elevation, *w.qnh, *w.pressureAltitude, out.altitude};
    from.temperature = ConditionsProvenance::Temperature{*w.temperature, out.temperature};
    const QString designator = w.end ? QString::fromStdString(w.end->designator) : QString();
    // With no end, or an end without a heading (a calm or variable wind), the designator is empty
    // and the heading recorded is 0.
    from.wind =
        ConditionsProvenance::Wind{*w.wind, designator, w.end && w.end->heading ? *w.end->heading : 0.0, out.wind};
    // Runway lengths and surface are written only when an end is chosen; lengths are whole metres
    // rounded down, and an unknown surface stays empty.
    if (w.end) {
        out.takeoffRunwayM = wholeMetresDown(w.end->takeoffLengthM);
        out.landingRunwayM = wholeMetresDown(w.end->landingLengthM);
        out.surface = screenSurface(w.end->surface);
        from.takeoffRunway = ConditionsProvenance::Runway{designator, out.takeoffRunwayM, w.end->corrected};
        from.landingRunway = ConditionsProvenance::Runway{designator, out.landingRunwayM, w.end->corrected};
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// ConditionsDialog

ConditionsDialog::ConditionsDialog(QWidget* parent, PerformanceCalculatorState* state)
    : AppDialog(parent, QStringLiteral("Conditions du jour")), state(state)
{
    setObjectName(QStringLiteral("conditionsDialog"));
    // Read here the first time, never at start.
    directory = &shippedAerodromes();
    if (directory->all().empty())
        directoryProblem = QStringLiteral("La liste des aérodromes n'a pas pu être lue.");
    buildWidgets();
    // Drawn once before the dialog is shown, so the figure lines and the Apply line start with
    // "--" and what is still needed.
    redraw();
    metarField->setFocus(Qt::OtherFocusReason);
    // Runs detached; it only fills the aerodrome if the pilot has typed nothing by the time the
    // store answers.
    runDetached(readLastAerodrome());
}

void ConditionsDialog::buildWidgets()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // The right margin leaves room beside the fields for the scroll bar of the page.
    layout->setContentsMargins(0, 4, metrics::spacing, 0);
    layout->setSpacing(metrics::spacing);

    metarField = entryField(QStringLiteral("metarField"));
    metarField->setPlaceholderText(QStringLiteral("Collez ou tapez le METAR"));
    // A METAR with its remarks is a few hundred characters: a page pasted by mistake is cut.
    metarField->setMaxLength(1024);
    layout->addWidget(framed(QStringLiteral("METAR"), metarField));
    metarReading = lineLabel(QStringLiteral("metarReading"));
    layout->addWidget(metarReading);

    aerodromeField = entryField(QStringLiteral("aerodromeField"));
    aerodromeField->setPlaceholderText(QStringLiteral("Code ou nom"));
    // The model filters the directory from what is typed (setTyped in onAerodromeEdited); the
    // completer only shows its rows.
    completionModel = new AerodromeCompletionModel(*directory, this);
    completer = new QCompleter(completionModel, this);
    // The model holds the matches already: the completer only shows them.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    // EditRole is the text the completer writes into the field when a row is taken.
    completer->setCompletionRole(Qt::EditRole);
    completer->setMaxVisibleItems(8);
    completer->popup()->setObjectName(QStringLiteral("aerodromeCompletions"));
    // Rows of one line each: the list is measured from its first row, not row by row.
    if (auto* list = qobject_cast<QListView*>(completer->popup()))
        list->setUniformItemSizes(true);
    // The delegate is parented to the pop-up and lives as long as it does.
    completer->popup()->setItemDelegate(new CompletionRowDelegate(completer->popup()));
    aerodromeField->setCompleter(completer);
    layout->addWidget(framed(QStringLiteral("Aérodrome"), aerodromeField));
    aerodromeLine = lineLabel(QStringLiteral("aerodromeLine"));
    layout->addWidget(aerodromeLine);

    // As wide as the dialog, whatever its runways.
    runwayBox = new OutlinedComboBox(nullptr, OutlinedComboBox::Width::followsLayout);
    runwayBox->setObjectName(QStringLiteral("runwayEndBox"));
    runwayBox->setAccessibleName(QStringLiteral("Piste"));
    runwayBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(runwayBox);

    qnhField = entryField(QStringLiteral("qnhField"));
    temperatureField = entryField(QStringLiteral("conditionsTemperatureField"));
    directionField = entryField(QStringLiteral("windDirectionField"));
    speedField = entryField(QStringLiteral("windSpeedField"));
    gustField = entryField(QStringLiteral("gustField"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(metrics::spacing);
    grid->addWidget(framed(QStringLiteral("QNH (hPa)"), qnhField), 0, 0);
    // The temperature spans two columns of a three-column grid whose columns stretch equally, so
    // the top row and the wind row keep the same width.
    grid->addWidget(framed(QStringLiteral("Température (°C)"), temperatureField), 0, 1, 1, 2);
    grid->addWidget(framed(QStringLiteral("Vent de (°)"), directionField), 1, 0);
    grid->addWidget(framed(QStringLiteral("Vitesse (kt)"), speedField), 1, 1);
    grid->addWidget(framed(QStringLiteral("Rafales (kt)"), gustField), 1, 2);
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    layout->addLayout(grid);
    inputProblem = lineLabel(QStringLiteral("inputProblem"));
    // Problems are drawn in the theme's error colour; redraw hides the label whenever the list is
    // empty.
    setTextColor(inputProblem, currentColors().error);
    layout->addWidget(inputProblem);

    layout->addWidget(divider());
    // The figures worked out, one widget for all the lines, redrawn in place.
    figures = new DetailText(1.0);
    figures->setObjectName(QStringLiteral("conditionsFigures"));
    layout->addWidget(figures);

    // The pilot's own figures for the runway end chosen, from the official chart.
    correctionToggle = new QToolButton;
    correctionToggle->setObjectName(QStringLiteral("correctionToggle"));
    correctionToggle->setText(QStringLiteral("Mes distances pour cette piste"));
    correctionToggle->setCheckable(true);
    correctionToggle->setAutoRaise(true);
    correctionToggle->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(correctionToggle, 0, Qt::AlignLeft);
    // Filled when first opened: most openings never use it.
    correctionPanel = new QWidget;
    correctionPanel->setObjectName(QStringLiteral("correctionPanel"));
    correctionPanel->hide();
    layout->addWidget(correctionPanel);
    layout->addStretch(1);

    // Added below the scroll area, not inside it, so what Apply writes stays visible however far
    // the page is scrolled.
    applyLine = lineLabel(QStringLiteral("applyLine"));

    auto* scroll = scrollingPage(page);

    auto* cancelButton = actionButton(QStringLiteral("Annuler"), QStringLiteral("cancelButton"));
    applyButton = actionButton(QStringLiteral("Appliquer"), QStringLiteral("applyButton"));
    QVBoxLayout* content = contentLayout();
    content->addWidget(scroll, 1);
    content->addWidget(applyLine);
    addButtonRow({cancelButton, applyButton});

    // textChanged, so a METAR set from code is read too. The aerodrome field uses textEdited,
    // which fires only on the pilot's typing.
    connect(metarField, &QLineEdit::textChanged, this, &ConditionsDialog::onMetarChanged);
    connect(aerodromeField, &QLineEdit::textEdited, this, &ConditionsDialog::onAerodromeEdited);
    // A row taken from the list marks the aerodrome as the pilot's own, so a METAR from another
    // station will not replace it.
    connect(completer, qOverload<const QModelIndex&>(&QCompleter::activated), this, [this](const QModelIndex& index) {
        aerodromeChosenByPilot = true;
        chooseAerodrome(completionModel->aerodromeAt(index.row()));
    });
    // activated fires only on the pilot's choice, never on the setCurrentIndex calls made when an
    // end is picked by wind.
    connect(runwayBox, &QComboBox::activated, this, &ConditionsDialog::onRunwayActivated);
    // textEdited, so filling these fields from a METAR does not clear the METAR's variable sector.
    for (QLineEdit* field : {qnhField, temperatureField, directionField, speedField, gustField})
        connect(field, &QLineEdit::textEdited, this, [this, field] {
            // The METAR's variable sector goes with its wind: a wind typed by hand has none. Only the
            // wind moves the runway end most into it.
            if (field != qnhField && field != temperatureField) {
                metarSector.reset();
                chooseDefaultRunwayEnd();
            }
            redraw();
        });
    connect(correctionToggle, &QToolButton::toggled, this, [this](bool open) {
        if (open)
            buildCorrectionPanel();
        correctionPanel->setVisible(open);
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, &ConditionsDialog::apply);

    // As large as the window allows, up to a comfortable reading size.
    const QWidget* window = mainWindow();
    // The dialog sits inside the main window with 24 × 48 px to spare, or assumes 480 × 720 with
    // no window. It is then capped at 520 × 760, so an 800 × 600 window gives 520 × 552.
    const QSize room = window ? window->size() - QSize(24, 48) : QSize(480, 720);
    resize(std::min(room.width(), 520), std::min(room.height(), 760));
}

void ConditionsDialog::buildCorrectionPanel()
{
    // Built once; the take-off field stands for the whole panel, and the later toggles only show
    // or hide it.
    if (takeoffCorrectionField)
        return;
    auto* correctionLayout = new QGridLayout(correctionPanel);
    correctionLayout->setContentsMargins(0, 0, 0, 0);
    correctionLayout->setHorizontalSpacing(12);
    takeoffCorrectionField = entryField(QStringLiteral("takeoffCorrectionField"));
    landingCorrectionField = entryField(QStringLiteral("landingCorrectionField"));
    surfaceCorrectionBox = new OutlinedComboBox;
    surfaceCorrectionBox->setObjectName(QStringLiteral("surfaceCorrectionBox"));
    surfaceCorrectionBox->setAccessibleName(QStringLiteral("Revêtement"));
    // Data -1 means "keep the data's surface"; saveCorrection stores a surface only for data of 0
    // or more.
    surfaceCorrectionBox->addItem(QStringLiteral("Revêtement des données"), -1);
    surfaceCorrectionBox->addItem(choiceText(RunwaySurface::hard), static_cast<int>(SurfaceClass::hard));
    surfaceCorrectionBox->addItem(choiceText(RunwaySurface::grass), static_cast<int>(SurfaceClass::grass));
    saveCorrectionButton = actionButton(QStringLiteral("Enregistrer"), QStringLiteral("saveCorrectionButton"));
    resetCorrectionButton =
        actionButton(QStringLiteral("Reprendre les données"), QStringLiteral("resetCorrectionButton"));
    correctionProblem = lineLabel(QStringLiteral("correctionProblem"));
    setTextColor(correctionProblem, currentColors().error);
    correctionLayout->addWidget(framed(QStringLiteral("Décollage (m)"), takeoffCorrectionField), 0, 0);
    correctionLayout->addWidget(framed(QStringLiteral("Atterrissage (m)"), landingCorrectionField), 0, 1);
    correctionLayout->addWidget(surfaceCorrectionBox, 1, 0, 1, 2);
    auto* correctionButtons = new QHBoxLayout;
    correctionButtons->addStretch();
    correctionButtons->addWidget(resetCorrectionButton);
    correctionButtons->addWidget(saveCorrectionButton);
    correctionLayout->addLayout(correctionButtons, 2, 0, 1, 2);
    correctionLayout->addWidget(correctionProblem, 3, 0, 1, 2);
    // Made after the buttons at the foot: Tab still goes through them right after the toggle.
    QWidget* previous = correctionToggle;
    // Chains the tab order field by field from the toggle: take-off, landing, surface, then the
    // two buttons.
    for (QWidget* next :
         std::initializer_list<QWidget*>{takeoffCorrectionField, landingCorrectionField, surfaceCorrectionBox,
                                         resetCorrectionButton, saveCorrectionButton}) {
        setTabOrder(previous, next);
        previous = next;
    }
    // Saving and deleting run detached; each reports its own failure in correctionProblem.
    connect(saveCorrectionButton, &QPushButton::clicked, this, [this] { runDetached(saveCorrection()); });
    connect(resetCorrectionButton, &QPushButton::clicked, this, [this] { runDetached(deleteCorrection()); });
    // Fills the new fields at once with any stored figures for the end now chosen.
    showCorrectionOf(chosenEnd());
}

void ConditionsDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter presses the button that has the focus, saves the pilot's runway figures from their
    // fields, and applies from any other field; the completion list, while open, takes it first.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget* focused = focusWidget();
        // apply() itself does nothing while the conditions are incomplete, so Enter on an
        // unfinished form leaves the dialog open.
        if (auto* button = qobject_cast<QAbstractButton*>(focused))
            button->click();
        else if (focused && correctionPanel->isAncestorOf(focused))
            saveCorrectionButton->click();
        else
            apply();
        return;
    }
    // Any other key, Escape included, is handled as in every app dialog.
    AppDialog::keyPressEvent(event);
}

// --- The METAR and the aerodrome --------------------------------------------------------

void ConditionsDialog::onMetarChanged()
{
    const QString line = metarField->text().trimmed();
    // Clearing the METAR leaves the fields as they were; only its reading goes.
    if (line.isEmpty()) {
        metarReading->clear();
        redraw();
        return;
    }
    // Whatever parseMetar reads is listed; "rien" when the line gives nothing known.
    const MetarReport report = parseMetar(line.toStdString());
    QStringList read;
    if (!report.station.empty())
        read << QString::fromStdString(report.station);
    if (report.nil)
        read << QStringLiteral("NIL, pas d'observation");
    if (report.wind)
        read << windReadText(*report.wind);
    if (report.temperature)
        read << withUnit(*report.temperature, 0, QStringLiteral("°C"));
    if (report.qnh)
        read << QStringLiteral("QNH ") + withUnit(*report.qnh, tenthsOf(*report.qnh), QStringLiteral("hPa"));
    QString text =
        QStringLiteral("Lu") + colon + (read.isEmpty() ? QStringLiteral("rien") : read.join(QStringLiteral(", ")));
    QStringList problems;
    for (const std::string& problem : report.problems)
        problems << QString::fromStdString(problem);
    // A station not found in the list is reported in red, and the aerodrome already chosen is
    // kept.
    const Aerodrome* station = report.station.empty() ? nullptr : directory->find(report.station);
    if (!report.station.empty() && !station)
        problems << QStringLiteral("Aérodrome ") + QString::fromStdString(report.station)
                        + QStringLiteral(" absent de la liste") + colon + QStringLiteral("choisissez-le ci-dessous");
    // The METAR of a neighbouring station is what a pilot at a small field reads: the aerodrome the
    // pilot chose stays, with its own runways.
    const bool keepsPilotsAerodrome = station && aerodrome && station != aerodrome && aerodromeChosenByPilot;
    if (keepsPilotsAerodrome)
        problems << QStringLiteral("METAR de ") + QString::fromStdString(report.station)
                        + QStringLiteral(", appliqué à ") + QString::fromStdString(aerodrome->ident)
                        + QStringLiteral(", l'aérodrome choisi");
    if (!problems.isEmpty())
        text += QStringLiteral("\n") + problems.join(QStringLiteral("\n"));
    metarReading->setText(text);
    setTextColor(metarReading, problems.isEmpty() ? currentColors().mutedText : currentColors().error);

    // What the METAR gives fills the fields; what it does not give empties them. A value converted
    // (km/h, m/s, inches of mercury) is shown to a tenth, and worked out as read.
    metarValues.clear();
    const auto fill = [this](QLineEdit* field, std::optional<double> value) {
        if (!value) {
            field->clear();
            return;
        }
        // Whole values get no decimals and converted ones get a tenth, with a decimal comma:
        // 1013.21 becomes "1013,2".
        const QString text = QString::fromStdString(formatFixed(*value, tenthsOf(*value))).replace(u'.', u',');
        field->setText(text);
        metarValues[field] = {text, *value};
    };
    fill(qnhField, report.qnh);
    fill(temperatureField, report.temperature);
    const std::optional<MetarWind> wind = report.wind;
    // A variable wind writes "VRB" instead of a number, which windEntered reads back as variable;
    // it is not recorded in metarValues.
    if (wind && wind->variable)
        directionField->setText(QStringLiteral("VRB"));
    else
        fill(directionField, wind ? wind->direction : std::nullopt);
    fill(speedField, wind ? wind->speed : std::nullopt);
    fill(gustField, wind ? wind->gust : std::nullopt);
    // A sector from an older METAR never stays: it is reset, then kept only when this one gives
    // both bounds.
    metarSector.reset();
    if (wind && wind->sectorFrom && wind->sectorTo)
        metarSector = std::pair(*wind->sectorFrom, *wind->sectorTo);

    // Switching aerodrome rebuilds the ends, picks the one most into wind and redraws, so nothing
    // below is needed.
    if (station && station != aerodrome && !keepsPilotsAerodrome) {
        aerodromeChosenByPilot = false;
        chooseAerodrome(station);
        return;
    }
    // The METAR's wind may favour another end; an end the pilot picked by hand is left alone by
    // selectEndMostIntoWind.
    chooseDefaultRunwayEnd();
    redraw();
}

void ConditionsDialog::onAerodromeEdited(const QString& text)
{
    // The model filters on every keystroke, before the exact-code check, so the list matches what
    // is in the field.
    completionModel->setTyped(text);
    // A code typed in full is the aerodrome; anything else waits for a choice in the list.
    if (const Aerodrome* exact = directory->find(text.trimmed().toStdString())) {
        aerodromeChosenByPilot = true;
        chooseAerodrome(exact);
        return;
    }
    // The pop-up is opened only when there is something to choose.
    if (completionModel->rowCount() > 0)
        completer->complete();
    // Any text that is not a full code drops the aerodrome chosen before, so its runways and
    // figures are not applied to something else.
    if (aerodrome) {
        chooseAerodrome(nullptr);
    }
}

void ConditionsDialog::chooseAerodrome(const Aerodrome* chosen)
{
    aerodrome = chosen;
    // A new aerodrome starts with no stored figures and no end chosen by hand; the runway end will
    // be picked by wind again.
    corrections.clear();
    endChosenByHand = false;
    // What was being read for another aerodrome is dropped when it arrives.
    ++correctionsGeneration;
    readingCorrections = false;
    applyWhenRead = false;
    if (aerodrome) {
        const QString ident = QString::fromStdString(aerodrome->ident);
        if (aerodromeField->text() != ident) {
            // Signals are blocked so writing the code does not come back through
            // onAerodromeEdited.
            const QSignalBlocker blocker(aerodromeField);
            aerodromeField->setText(ident);
        }
        completer->popup()->hide();
        // readCorrections bumps the generation again when it starts, so only this latest read
        // counts.
        runDetached(readCorrections(aerodrome->ident));
    }
    fillRunwayEnds();
    redraw();
}

void ConditionsDialog::fillRunwayEnds()
{
    // Read before ends is replaced, since chosenEnd points into the old vector.
    const QString designator = chosenEnd() ? QString::fromStdString(chosenEnd()->designator) : QString();
    // Rebuilt from the aerodrome's data together with the pilot's stored figures, which is how
    // corrected lengths reach the combo and the figures.
    ends = aerodrome ? runwayEnds(*aerodrome, corrections) : std::vector<RunwayEnd>{};
    const QSignalBlocker blocker(runwayBox);
    runwayBox->clear();
    for (std::size_t i = 0; i < ends.size(); ++i)
        runwayBox->addItem(endText(ends[i]), int(i));
    // An aerodrome with no runway ends leaves the box empty and disabled; work() then has no end
    // and no heading.
    runwayBox->setEnabled(!ends.empty());
    // When no end in the new list has the same designator, the box stays on the first row, where
    // adding to an empty combo box puts it.
    if (endChosenByHand) {
        // The same end stays chosen when the pilot's figures arrive or change.
        for (std::size_t i = 0; i < ends.size(); ++i)
            if (QString::fromStdString(ends[i].designator) == designator)
                runwayBox->setCurrentIndex(int(i));
    } else {
        selectEndMostIntoWind();
    }
    showCorrectionOf(chosenEnd());
}

void ConditionsDialog::selectEndMostIntoWind()
{
    // An end picked by hand is never overridden by the wind.
    if (endChosenByHand || ends.empty())
        return;
    QString ignored;
    // A wind with problems counts as no wind: an empty WindReport is passed, and the first row is
    // chosen when endMostIntoWind gives nothing.
    const std::optional<WindReport> wind = windEntered(&ignored);
    const std::optional<std::size_t> best = endMostIntoWind(ends, wind.value_or(WindReport{}));
    const QSignalBlocker blocker(runwayBox);
    runwayBox->setCurrentIndex(best ? int(*best) : 0);
}

void ConditionsDialog::chooseDefaultRunwayEnd()
{
    const int before = runwayBox->currentIndex();
    // Figures are refreshed only when the end actually changes, so what the pilot is typing in the
    // correction fields survives a wind edit that keeps the same end.
    selectEndMostIntoWind();
    // The pilot's figures being typed stay while the end stays.
    if (runwayBox->currentIndex() != before)
        showCorrectionOf(chosenEnd());
}

void ConditionsDialog::onRunwayActivated(int /*index*/)
{
    // Stays set until another aerodrome is chosen; saving or deleting figures also sets it, so the
    // reload keeps the same end.
    endChosenByHand = true;
    showCorrectionOf(chosenEnd());
    redraw();
}

const RunwayEnd* ConditionsDialog::chosenEnd() const
{
    // -1 before the box exists or while it is empty, which gives no end.
    const int index = runwayBox ? runwayBox->currentIndex() : -1;
    if (index < 0 || std::size_t(index) >= ends.size())
        return nullptr;
    return &ends[std::size_t(index)];
}

// --- Drawing ---------------------------------------------------------------------------

void ConditionsDialog::redraw()
{
    // Worked out once and shared by the figure lines and the Apply line, so both always describe
    // the same state.
    const Worked w = work();

    // A directory that could not be read takes the aerodrome line in the error colour, before any
    // aerodrome text.
    if (!directoryProblem.isEmpty()) {
        aerodromeLine->setText(directoryProblem);
    } else if (aerodrome) {
        QString text = QString::fromStdString(aerodrome->name);
        text += aerodrome->elevationFt
                    ? QStringLiteral(", altitude ") + withUnit(*aerodrome->elevationFt, 0, QStringLiteral("ft"))
                    : QStringLiteral(", altitude inconnue");
        if (ends.empty())
            text += QStringLiteral(" (aucune piste dans les données)");
        aerodromeLine->setText(text);
    } else {
        aerodromeLine->setText(QStringLiteral("Tapez le code ou le nom de l'aérodrome."));
    }
    setTextColor(aerodromeLine, directoryProblem.isEmpty() ? currentColors().mutedText : currentColors().error);

    inputProblem->setText(w.problems.join(QStringLiteral("\n")));
    inputProblem->setVisible(!w.problems.isEmpty());

    std::vector<DetailText::Line> lines;
    // Lines keep the order of the put calls; the role names each line independently of its
    // wording.
    const auto put = [&lines](const QString& role, const QString& text,
                              DetailText::Tone tone = DetailText::Tone::body) {
        lines.push_back({text, tone, role, false});
    };
    put(QStringLiteral("pressureAltitude"),
        QStringLiteral("Altitude-pression") + colon
            + (w.pressureAltitude ? withUnit(*w.pressureAltitude, 0, QStringLiteral("ft")) : QStringLiteral("--")));
    put(QStringLiteral("isaDeviation"), QStringLiteral("Écart ISA") + colon
                                            + (w.isaDeviation ? (*w.isaDeviation > 0 ? QStringLiteral("+") : QString())
                                                                    + withUnit(*w.isaDeviation, 1, QStringLiteral("°C"))
                                                              : QStringLiteral("--")));
    put(QStringLiteral("densityAltitude"),
        QStringLiteral("Altitude-densité (pour information)") + colon
            + (w.densityAltitude ? withUnit(*w.densityAltitude, 0, QStringLiteral("ft")) : QStringLiteral("--")),
        DetailText::Tone::muted);

    // The components of the mean wind and of the gust, and what the screen gets.
    QString wind = QStringLiteral("Vent sur la piste") + colon;
    QString cross = QStringLiteral("Vent de travers") + colon;
    // A variable wind with speed counts as a tailwind. Mean components need a direction and a
    // heading. A calm reads as calm. Any other wind is waiting for a runway end with a heading.
    if (!w.wind) {
        wind += QStringLiteral("--");
        cross += QStringLiteral("--");
    } else if (!w.wind->direction && w.wind->speed > 0) {
        wind += QStringLiteral("vent variable, compté comme vent arrière");
        cross +=
            QStringLiteral("jusqu'à ") + withUnit(w.worstCrosswind.value_or(w.wind->speed), 1, QStringLiteral("kt"));
    } else if (w.mean) {
        // Zero and positive headwinds read "face"; a negative one reads "arrière" with its size,
        // so -3.2 gives "arrière 3,2 kt".
        const auto along = [](double headwind) {
            return (headwind >= 0 ? QStringLiteral("face ") : QStringLiteral("arrière "))
                   + withUnit(std::abs(headwind), 1, QStringLiteral("kt"));
        };
        // Positive crosswind reads "de droite", negative "de gauche", and zero has no side.
        const auto across = [](double crosswind) {
            return withUnit(std::abs(crosswind), 1, QStringLiteral("kt"))
                   + (crosswind > 0   ? QStringLiteral(" de droite")
                      : crosswind < 0 ? QStringLiteral(" de gauche")
                                      : QString());
        };
        wind += along(w.mean->headwind);
        cross += across(w.mean->crosswind);
        if (w.gust) {
            wind += QStringLiteral(", rafales ") + along(w.gust->headwind);
            cross += QStringLiteral(", rafales ") + across(w.gust->crosswind);
        }
    } else if (w.wind->speed == 0 && !w.wind->gust) {
        wind += QStringLiteral("vent calme");
        cross += withUnit(0, 1, QStringLiteral("kt"));
    } else {
        wind += QStringLiteral("choisissez une piste");
        cross += QStringLiteral("--");
    }
    // The screen's value is shown unless the screen cannot hold it: +8 gives "→ écran +8 kt",
    // while -5 gives "→ écran -5 kt".
    if (w.safeWind && !w.tailwindBeyondScreen)
        wind += QStringLiteral(" → écran ") + (*w.safeWind > 0 ? QStringLiteral("+") : QString())
                + withUnit(*w.safeWind, 0, QStringLiteral("kt"));
    put(QStringLiteral("windComponent"), wind);
    // The tailwind is shown as a positive figure, and so is the screen's limit, since both values
    // are negative.
    if (w.tailwindBeyondScreen)
        put(QStringLiteral("tailwindWarning"),
            QStringLiteral("Attention") + colon + QStringLiteral("vent arrière de ")
                + withUnit(-*w.safeWind, 0, QStringLiteral("kt")) + QStringLiteral(", au-delà des ")
                + withUnit(-windFieldMin, 0, QStringLiteral("kt"))
                + QStringLiteral(" que couvrent les tables et l'écran."),
            DetailText::Tone::warning);
    put(QStringLiteral("crosswind"), cross);

    // The demonstrated crosswind of the aircraft in use, when its definition gives it.
    const std::shared_ptr<const Aircraft> aircraft = state ? state->selectedAircraft() : nullptr;
    // Compared only when the aircraft's definition gives a demonstrated crosswind and a worst
    // crosswind could be worked out.
    const bool beyond =
        aircraft && aircraft->maxCrosswind && w.worstCrosswind && *w.worstCrosswind > *aircraft->maxCrosswind;
    if (beyond)
        put(QStringLiteral("crosswindWarning"),
            QStringLiteral("Attention") + colon + QStringLiteral("vent de travers de ")
                + withUnit(*w.worstCrosswind, 1, QStringLiteral("kt"))
                + QStringLiteral(" (rafales comprises), au-delà des ")
                + withUnit(*aircraft->maxCrosswind, 0, QStringLiteral("kt")) + QStringLiteral(" démontrés de l'avion."),
            DetailText::Tone::warning);

    const RunwayEnd* end = w.end;
    // The slope is for information only and never changes the figures or what Apply writes.
    if (end && end->slopePercent) {
        const double slope = *end->slopePercent;
        const QString way = slope > 0   ? QStringLiteral(" en montée")
                            : slope < 0 ? QStringLiteral(" en descente")
                                        : QString();
        put(QStringLiteral("slope"),
            QStringLiteral("Pente moyenne (pour information)") + colon
                + withUnit(std::abs(slope), 1, QStringLiteral("%")) + way + QStringLiteral(". Repère usuel") + colon
                + QStringLiteral("2") + nbsp + QStringLiteral("% de montée allongent le décollage d'environ 10") + nbsp
                + QStringLiteral("%\u202F; les distances calculées n'en tiennent pas compte."),
            DetailText::Tone::muted);
    } else {
        put(QStringLiteral("slope"), QStringLiteral("Pente moyenne") + colon + QStringLiteral("inconnue"));
    }

    // Called only when end is set. Lengths are floored as Apply will write them, and the source
    // reads "vos valeurs" for a corrected end.
    const auto lengthText = [&](const QString& title, std::optional<double> metres, const QString& what) {
        const std::optional<double> whole = wholeMetresDown(metres);
        if (!whole)
            return title + colon + QStringLiteral("inconnue");
        return title + colon + withUnit(*whole, 0, QStringLiteral("m")) + QStringLiteral(" (")
               + (end->corrected ? QStringLiteral("vos valeurs") : what) + QStringLiteral(")");
    };
    if (end) {
        put(QStringLiteral("takeoffLength"),
            lengthText(QStringLiteral("Décollage"), end->takeoffLengthM, QStringLiteral("longueur physique")));
        // A landing length shorter than the take-off length is read as a displaced threshold and
        // described that way.
        const bool displaced =
            end->takeoffLengthM && end->landingLengthM && *end->landingLengthM < *end->takeoffLengthM;
        put(QStringLiteral("landingLength"),
            lengthText(QStringLiteral("Atterrissage"), end->landingLengthM,
                       displaced ? QStringLiteral("longueur physique moins le seuil décalé")
                                 : QStringLiteral("longueur physique")));
        if (!end->corrected)
            put(QStringLiteral("lengthCaution"),
                QStringLiteral("Longueurs physiques des données, pas les distances déclarées") + colon
                    + QStringLiteral("à vérifier sur la carte officielle de l'aérodrome."),
                DetailText::Tone::muted);
        const QString written = QString::fromStdString(end->surfaceText);
        // An unknown surface says the screen's choice is kept, matching screenSurface returning
        // none.
        if (end->surface == SurfaceClass::unknown)
            put(QStringLiteral("surface"),
                QStringLiteral("Revêtement inconnu")
                    + (written.isEmpty() ? QString() : QStringLiteral(" (") + written + QStringLiteral(")")) + colon
                    + QStringLiteral("le choix de l'écran reste tel quel."));
        else
            put(QStringLiteral("surface"),
                QStringLiteral("Revêtement") + colon + surfaceWord(end->surface)
                    + (end->corrected || written.isEmpty() ? QString()
                                                           : QStringLiteral(" (") + written + QStringLiteral(")")));
    } else {
        put(QStringLiteral("takeoffLength"), QStringLiteral("Décollage") + colon + QStringLiteral("--"));
        put(QStringLiteral("landingLength"), QStringLiteral("Atterrissage") + colon + QStringLiteral("--"));
        put(QStringLiteral("surface"), QStringLiteral("Revêtement") + colon + QStringLiteral("--"));
    }
    figures->setLines(std::move(lines));
    // Corrections belong to one runway end, so the toggle works only while an end is chosen.
    correctionToggle->setEnabled(end != nullptr);

    // What "Appliquer" writes, or what it still needs.
    const std::optional<ConditionsToApply> out = conditionsFrom(w);
    applyButton->setEnabled(out.has_value());
    if (out) {
        QStringList parts{QStringLiteral("altitude ") + withUnit(out->altitude, 0, QStringLiteral("ft")),
                          QStringLiteral("température ") + withUnit(out->temperature, 0, QStringLiteral("°C")),
                          QStringLiteral("vent ") + (out->wind > 0 ? QStringLiteral("+") : QString())
                              + withUnit(out->wind, 0, QStringLiteral("kt"))};
        // Runway lengths are listed only when an end is chosen; "vide" means the screen's length
        // field is left empty.
        if (end)
            parts << QStringLiteral("pistes ")
                         + (out->takeoffRunwayM ? withUnit(*out->takeoffRunwayM, 0, QStringLiteral("m"))
                                                : QStringLiteral("vide"))
                         + QStringLiteral(" / ")
                         + (out->landingRunwayM ? withUnit(*out->landingRunwayM, 0, QStringLiteral("m"))
                                                : QStringLiteral("vide"));
        if (out->surface)
            parts << choiceText(*out->surface);
        applyLine->setText(QStringLiteral("Appliquer écrit") + colon + parts.join(QStringLiteral(", "))
                           + QStringLiteral("."));
        setTextColor(applyLine, currentColors().onSurface);
    } else {
        QString why;
        // Things still needed come first. A clamped altitude or tailwind is named only when no
        // value is in red; otherwise the pilot is sent to the red values.
        if (!w.missing.isEmpty())
            why = QStringLiteral("Pour appliquer, il manque") + colon + w.missing.join(QStringLiteral(", "))
                  + QStringLiteral(".");
        else if (w.problems.isEmpty() && w.altitudeBeyondScreen)
            why = QStringLiteral("Impossible d'appliquer une altitude-pression de plus de ")
                  + withUnit(altitudeFieldMax, 0, QStringLiteral("ft")) + colon
                  + QStringLiteral("l'écran la ramènerait à ") + withUnit(altitudeFieldMax, 0, QStringLiteral("ft"))
                  + QStringLiteral(" et les distances seraient trop courtes.");
        else if (w.problems.isEmpty() && w.tailwindBeyondScreen)
            why = QStringLiteral("Impossible d'appliquer un vent arrière de plus de ")
                  + withUnit(-windFieldMin, 0, QStringLiteral("kt")) + colon
                  + QStringLiteral("l'écran le ramènerait à ") + withUnit(-windFieldMin, 0, QStringLiteral("kt"))
                  + QStringLiteral(" et les distances seraient trop courtes.");
        else
            why = QStringLiteral("Corrigez les valeurs en rouge pour appliquer.");
        applyLine->setText(why);
        // The error colour is used only for a refusal that no missing field or bad value explains.
        const bool refused =
            w.missing.isEmpty() && w.problems.isEmpty() && (w.tailwindBeyondScreen || w.altitudeBeyondScreen);
        setTextColor(applyLine, refused ? currentColors().error : currentColors().mutedText);
    }
}

void ConditionsDialog::showCorrectionOf(const RunwayEnd* end)
{
    // The stored figures for this aerodrome and designator; if there are duplicates, the last one
    // in the list wins.
    const RunwayCorrection* own = nullptr;
    if (end && aerodrome) {
        for (const RunwayCorrection& correction : corrections)
            if (correction.aerodrome == aerodrome->ident && correction.designator == end->designator)
                own = &correction;
    }
    // What the pilot is typing for a runway end stays while that end is shown (the figures read
    // from the store may arrive meanwhile); another end shows its own.
    const QString shownFor =
        end && aerodrome ? QString::fromStdString(aerodrome->ident + '\n' + end->designator) : QString();
    const bool sameEnd = shownFor == correctionsShownFor;
    correctionsShownFor = shownFor;
    // A field the pilot has edited keeps its text while the same end stays shown; otherwise it
    // takes the stored length in whole metres, or empties.
    const auto show = [sameEnd](QLineEdit* field, std::optional<double> metres) {
        if (sameEnd && field->isModified())
            return;
        field->setText(metres ? QString::fromStdString(formatFixed(std::floor(*metres), 0)) : QString());
    };
    // The toggle names the end even before the panel is built.
    correctionToggle->setText(end ? QStringLiteral("Mes distances pour la piste ")
                                        + QString::fromStdString(end->designator)
                                  : QStringLiteral("Mes distances pour cette piste"));
    // Nothing more to fill until the panel exists.
    if (!takeoffCorrectionField)
        return;
    show(takeoffCorrectionField, own ? own->takeoffLengthM : std::nullopt);
    show(landingCorrectionField, own ? own->landingLengthM : std::nullopt);
    // With no stored surface, the first row ("Revêtement des données") is shown.
    surfaceCorrectionBox->setCurrentIndex(
        own && own->surface ? surfaceCorrectionBox->findData(static_cast<int>(*own->surface)) : 0);
    // Resetting is offered only when figures are stored for this end.
    resetCorrectionButton->setEnabled(own != nullptr);
    correctionProblem->clear();
}

// --- Applying ----------------------------------------------------------------------------

void ConditionsDialog::apply()
{
    // Apply is deferred while stored figures are being read; readCorrections calls apply() once
    // they land, so corrected lengths are what get written.
    if (readingCorrections) {
        // The pilot's figures for this runway are on their way: they are what is applied.
        applyWhenRead = true;
        return;
    }
    const std::optional<ConditionsToApply> out = conditionsToApply();
    // Nothing happens when the conditions are incomplete or there is no state; the dialog stays
    // open.
    if (!out || !state)
        return;
    state->applyConditions(*out);
    // Remembering the aerodrome runs detached; the dialog closes without waiting for it.
    runDetached(state->storageService.setLastAerodrome(out->provenance.aerodrome));
    accept();
}

// --- The store -------------------------------------------------------------------------

QCoro::Task<> ConditionsDialog::readLastAerodrome()
{
    // The dialog may be gone by the time the store answers; self is checked before any member is
    // touched.
    const QPointer<ConditionsDialog> self(this);
    if (!state)
        co_return;
    const StorageService storage = state->storageService;
    auto reading = storage.getLastAerodrome();
    const std::optional<QString> last = co_await reading;
    // A METAR or a choice made meanwhile wins.
    if (!self || !last || aerodrome || !aerodromeField->text().isEmpty() || !metarField->text().trimmed().isEmpty())
        co_return;
    if (const Aerodrome* found = directory->find(last->toStdString()))
        chooseAerodrome(found);
}

QCoro::Task<> ConditionsDialog::readCorrections(std::string ident)
{
    const QPointer<ConditionsDialog> self(this);
    if (!state)
        co_return;
    const StorageService storage = state->storageService;
    // Each read takes a new generation; one started later, or a new aerodrome, makes this result
    // stale.
    const int generation = ++correctionsGeneration;
    // While set, apply() defers instead of applying without the pilot's figures.
    readingCorrections = true;
    std::vector<RunwayCorrection> read;
    const QString code = QString::fromStdString(ident);
    try {
        auto reading = storage.getRunwayCorrections(code);
        read = co_await reading;
    } catch (...) {
        // Only the latest read reports a failure. The correction panel is opened so the problem
        // can be seen. The error is then rethrown to the detached runner.
        if (self && generation == correctionsGeneration) {
            readingCorrections = false;
            applyWhenRead = false;
            correctionToggle->setChecked(true);
            buildCorrectionPanel();
            correctionProblem->setText(QStringLiteral("Vos distances enregistrées n'ont pas pu être lues."));
        }
        throw;
    }
    // A stale or orphaned read drops its figures, so they never reach another aerodrome's ends.
    if (!self || generation != correctionsGeneration)
        co_return;
    readingCorrections = false;
    corrections = std::move(read);
    // Rebuilding the ends brings the corrected lengths into the combo and the figures; an end
    // chosen by hand is kept by its designator.
    fillRunwayEnds();
    redraw();
    // Cleared as it is read, so a deferred Apply runs once.
    if (std::exchange(applyWhenRead, false))
        apply();
}

QCoro::Task<> ConditionsDialog::saveCorrection()
{
    const QPointer<ConditionsDialog> self(this);
    // Used only before the first suspension, while ends cannot have changed.
    const RunwayEnd* end = chosenEnd();
    if (!state || !aerodrome || !end)
        co_return;
    RunwayCorrection correction;
    correction.aerodrome = aerodrome->ident;
    correction.designator = end->designator;
    // An empty field stores no length. Text that does not parse, or lies outside (0, 10000] m,
    // refuses the save. Valid lengths are floored, so "812,7" is stored as 812.
    const auto length = [&](QLineEdit* field, std::optional<double>* into) {
        if (field->text().trimmed().isEmpty())
            return true;
        const std::optional<double> metres = readNumber(field);
        if (!metres || *metres <= 0 || *metres > 10000)
            return false;
        *into = std::floor(*metres);
        return true;
    };
    if (!length(takeoffCorrectionField, &correction.takeoffLengthM)
        || !length(landingCorrectionField, &correction.landingLengthM)) {
        correctionProblem->setText(QStringLiteral("Une longueur est un nombre de mètres, de 1 à 10") + QChar(0x202F)
                                   + QStringLiteral("000."));
        co_return;
    }
    // -1 is the "data's surface" row, which stores no surface.
    const int surface = surfaceCorrectionBox->currentData().toInt();
    if (surface >= 0)
        correction.surface = static_cast<SurfaceClass>(surface);
    // A correction with no length and no surface is not saved.
    if (!correction.takeoffLengthM && !correction.landingLengthM && !correction.surface) {
        correctionProblem->setText(QStringLiteral("Rien à enregistrer : entrez une distance ou un revêtement."));
        co_return;
    }
    // Set before saving so the reload that follows keeps this end instead of picking one by wind.
    endChosenByHand = true;
    const StorageService storage = state->storageService;
    // Kept so that, after the save, the reload happens only if the same aerodrome is still chosen.
    const std::string ident = aerodrome->ident;
    try {
        auto saving = storage.saveRunwayCorrection(correction);
        co_await saving;
    } catch (...) {
        if (self)
            correctionProblem->setText(QStringLiteral("Vos distances n'ont pas pu être enregistrées."));
        throw;
    }
    if (!self || !aerodrome || aerodrome->ident != ident)
        co_return;
    // Cleared so that showCorrectionOf writes the stored figures back over what was typed.
    correctionFieldsStored();
    // Awaited in this same task, so a failed read propagates from here.
    auto reading = readCorrections(ident);
    co_await reading;
}

void ConditionsDialog::correctionFieldsStored()
{
    // Saved or cleared: the fields show what the store now holds, once it is read.
    takeoffCorrectionField->setModified(false);
    landingCorrectionField->setModified(false);
}

QCoro::Task<> ConditionsDialog::deleteCorrection()
{
    const QPointer<ConditionsDialog> self(this);
    const RunwayEnd* end = chosenEnd();
    if (!state || !aerodrome || !end)
        co_return;
    // Set before deleting so the reload keeps this end rather than picking one by wind.
    endChosenByHand = true;
    const StorageService storage = state->storageService;
    const std::string ident = aerodrome->ident;
    const QString code = QString::fromStdString(ident);
    const QString designator = QString::fromStdString(end->designator);
    try {
        auto deleting = storage.deleteRunwayCorrection(code, designator);
        co_await deleting;
    } catch (...) {
        if (self)
            correctionProblem->setText(QStringLiteral("Vos distances n'ont pas pu être effacées."));
        throw;
    }
    // The reload happens only while the same aerodrome is still chosen; another aerodrome has
    // started its own read.
    if (!self || !aerodrome || aerodrome->ident != ident)
        co_return;
    correctionFieldsStored();
    auto reading = readCorrections(ident);
    co_await reading;
}

}  // namespace avelko
