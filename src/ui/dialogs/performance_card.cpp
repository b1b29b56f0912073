/*
 * Builds the kneeboard performance card from a calculation result and writes it as a PDF. cardHtml
 * joins the blocks in a fixed order: title, conditions, warning, distances, the hotter-temperature
 * table, notes and footer. Every user-visible text goes through html(), which applies French
 * typography before escaping. performanceCardHtml reuses the result's runway limits only when they
 * were found for the lengths now entered, and otherwise computes them again. writePerformanceCard
 * lays that HTML out on an A5 page in memory, shrinking it until it fits one page, then hands the
 * bytes to QSaveFile so the target changes only on a complete write.
 */
#include "dialogs/performance_card.h"

#include <algorithm>
#include <string>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>

#include "catalogue_client.h"
#include "dialogs/detail_wording.h"
#include "dialogs/result_wording.h"
#include "number_text.h"
#include "widgets/limit_wording.h"
#include "widgets/runway_line.h"

namespace avelko {

using namespace wording;

namespace {

// Put between a value and its unit, so that the unit never wraps onto the next line without its
// number.
constexpr QChar nbsp(0x00A0);
// Coordinates of the page in 1/288 inch: sizes below are in those pixels, fonts in points.
constexpr int resolution = 288;
// The same 8 mm margin on all four sides of the A5 page; the HTML is laid out inside what remains.
constexpr double marginMm = 8.0;
constexpr double bodySize = 9.0;
// With a 9 pt body, titles are 14.4 pt and section headings 10.8 pt.
constexpr double titleSize = bodySize * 1.6;
constexpr double headingSize = bodySize * 1.2;

/// The screen's texts in French typography: a decimal comma, and non-breaking spaces before a
/// unit, a percent sign and the two-part punctuation, so that no value breaks from its unit.
QString french(QString text)
{
    // The lookarounds turn only a dot between two digits into a comma: "1.5" becomes "1,5", while
    // the dot ending "Note." is left alone. A percent sign right after a digit gets a non-breaking
    // space before it, so "20%" becomes "20 %". The remaining spacing is left to frenchSpacing.
    static const QRegularExpression decimalPoint(QStringLiteral("(?<=\\d)\\.(?=\\d)"));
    static const QRegularExpression percent(QStringLiteral("(?<=\\d)%"));
    text.replace(decimalPoint, QStringLiteral(","));
    text.replace(percent, QStringLiteral("\u00A0%"));
    return frenchSpacing(text);
}

// Typography comes first and escaping last, so the regular expressions see the raw text, and a "<"
// or "&" in an aircraft name or a note shows as a character instead of being read as markup.
QString html(const QString& text) { return french(text).toHtmlEscaped(); }

/// A distance as the screen writes it ("441 m", "441 m*"), its thousands apart.
QString distance(double value, bool withMargin)
{
    // The whole-metre text is parsed back into a number so that grouped() can split its thousands;
    // a rounded 1082 becomes "1 082 m", or "1 082 m*" when the figure includes the margin that the
    // (*) note explains.
    const QString whole = QString::fromStdString(formatWholeMetres(value));
    return grouped(whole.toDouble()) + nbsp + (withMargin ? QStringLiteral("m*") : QStringLiteral("m"));
}

QString isaText(double deviation)
{
    // Negative zero compares equal to 0, so this assignment turns it into positive zero. Without
    // it, -0.0 would pass the ">= 0" test, get a "+", and could still print its own minus sign.
    if (deviation == 0)
        deviation = 0.0;  // no "+-0,0"
    return QStringLiteral("ISA ") + (deviation >= 0 ? QStringLiteral("+") : QString())
           + QString::fromStdString(formatFixed(deviation, 1)) + QStringLiteral(" °C");
}

// Attributes are pasted into the tag as they are, and content is expected to be escaped already,
// because some callers wrap it in <b>.
QString cell(const QString& content, const QString& attributes = {})
{
    return QStringLiteral("<td ") + attributes + QStringLiteral(">") + content + QStringLiteral("</td>");
}

// Joins cells that are already built into one table row, in the order given.
QString row(std::initializer_list<QString> cells)
{
    QString text = QStringLiteral("<tr>");
    for (const QString& each : cells)
        text += each;
    return text + QStringLiteral("</tr>");
}

// Headings are paragraphs rather than h tags, so their size and spacing are set here and do not
// depend on the document's defaults.
QString heading(const QString& text)
{
    return QStringLiteral("<p style=\"margin-top:10px; margin-bottom:4px; font-weight:bold; font-size:")
           + QString::number(headingSize) + QStringLiteral("pt\">") + html(text) + QStringLiteral("</p>");
}

// The shared opening of every bordered table. Each block that uses it closes the table with its
// own </table>.
const QString tableStart = QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"8\" "
                                          "style=\"border-color:#000000; border-style:solid\">");

// --- Blocks ------------------------------------------------------------------------------

QString titleBlock(const CalculationResult& result, const PerformanceCardContext& context)
{
    // Two columns: the title, aircraft name and anomaly count on the left, bold when there are
    // findings; on the right, the date, then the time as given in madeAt and the same instant
    // converted to UTC.
    const QString name = QString::fromStdString(result.aircraft->name);
    const QDateTime local = context.madeAt;
    const QString anomalies = result.findings == 0 ? QStringLiteral("Aucune anomalie dans les tables de l'avion")
                                                   : QStringLiteral("⚠ ") + findingsCountText(result.findings);
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr><td><span style=\"font-size:")
           + QString::number(titleSize)
           + QStringLiteral("pt; font-weight:bold\">Carte de performances</span><br/><span style=\"font-size:")
           + QString::number(headingSize) + QStringLiteral("pt; font-weight:bold\">") + html(name)
           + QStringLiteral("</span><br/>") + (result.findings ? QStringLiteral("<b>") : QString()) + html(anomalies)
           + (result.findings ? QStringLiteral("</b>") : QString()) + QStringLiteral("</td><td align=\"right\">")
           + html(local.toString(QStringLiteral("dd/MM/yyyy"))) + QStringLiteral("<br/>")
           + html(local.toString(QStringLiteral("HH:mm")) + QStringLiteral(" (heure locale)")) + QStringLiteral("<br/>")
           + html(local.toUTC().toString(QStringLiteral("HH:mm")) + QStringLiteral(" UTC"))
           + QStringLiteral("</td></tr></table>");
}

// Shows an em dash for a runway length that was not entered.
QString lengthText(std::optional<double> length)
{
    return length ? grouped(*length) + nbsp + QStringLiteral("m") : QStringLiteral("—");
}

/// Where the values came from, both sections' lines once each; the aerodrome first.
QStringList sourcesOf(const ConditionsProvenance& from)
{
    // An empty provenance adds no source lines. The aerodrome comes first, then the take-off and
    // landing lines; a line the two sections share is listed only once.
    QStringList lines;
    if (!from.holdsAny())
        return lines;
    if (!from.aerodrome.isEmpty())
        lines << QStringLiteral("Aérodrome : ") + from.aerodrome;
    for (const ResultSection section : {ResultSection::takeoff, ResultSection::landing})
        for (const QString& line : conditionsLines(from, section))
            if (!lines.contains(line))
                lines << line;
    return lines;
}

QString conditionsBlock(const CalculationResult& result, const PerformanceCardContext& context)
{
    // Four columns, label and value twice, whose widths add up to 100%. The ISA deviation is
    // derived here from the entered altitude and temperature, not stored in the inputs.
    const PerformanceCase& in = result.inputs;
    auto label = [](const QString& text) { return cell(html(text), QStringLiteral("width=\"18%\"")); };
    auto value = [](const QString& text) {
        return cell(QStringLiteral("<b>") + html(text) + QStringLiteral("</b>"), QStringLiteral("width=\"32%\""));
    };
    QString text = heading(QStringLiteral("Conditions")) + tableStart;
    text += row({label(QStringLiteral("Altitude")), value(grouped(in.altitude) + QStringLiteral(" ft")),
                 label(QStringLiteral("Température")), value(plain(in.temperature) + QStringLiteral(" °C"))});
    text += row({label(QStringLiteral("Atmosphère")), value(isaText(isaDeviation(in.altitude, in.temperature))),
                 label(QStringLiteral("Masse")), value(grouped(in.mass) + QStringLiteral(" kg"))});
    text += row({label(QStringLiteral("Vent")), value(windText(in.wind)), label(QStringLiteral("Pilote")),
                 value(choiceText(in.pilotLevel))});
    text +=
        row({label(QStringLiteral("Piste")),
             value(choiceText(in.surface) + QStringLiteral(", ") + choiceText(in.condition)),
             label(QStringLiteral("Piste TO / LD")),
             value(lengthText(context.runways.takeoff) + QStringLiteral(" / ") + lengthText(context.runways.landing))});
    text += QStringLiteral("</table>");
    for (const QString& source : sourcesOf(result.provenance))
        text +=
            QStringLiteral("<p style=\"margin-top:3px; margin-bottom:0px\">") + html(source) + QStringLiteral("</p>");
    return text;
}

// No block for ResultWarning::none. Interpolation gets a thin border and no sign; the other
// warnings get a 3 px border and a ⚠, so they stand out even when printed in black and white.
QString warningBlock(const CalculationResult& result)
{
    const ResultWarning warning = resultWarningOf(result.figures());
    if (warning == ResultWarning::none)
        return {};
    // Extrapolated figures are framed heavily and marked, a note lightly: it reads without colour.
    const bool note = warning == ResultWarning::interpolated;
    // The empty paragraph only adds space above the framed table.
    return QStringLiteral("<p style=\"margin-top:10px; margin-bottom:0px\"></p>"
                          "<table width=\"100%\" border=\"")
           + (note ? QStringLiteral("1") : QStringLiteral("3"))
           + QStringLiteral("\" cellspacing=\"0\" cellpadding=\"10\" style=\"border-color:#000000; "
                            "border-style:solid\"><tr><td><b>")
           + (note ? QString() : QStringLiteral("⚠ ")) + html(resultWarningText(warning))
           + QStringLiteral("</b></td></tr></table>");
}

// "Non saisie" when no length was entered. Otherwise the length is followed by the margin line
// when there is one, bold with a ⚠ when the runway is too short, and then the limit line, which is
// always shown.
QString runwayText(const std::optional<RunwayMargin>& margin, std::optional<double> length, const SectionLimits& limits,
                   const PerformanceCase& entered)
{
    if (!length)
        return html(QStringLiteral("Non saisie"));
    QString text = QStringLiteral("Piste ") + html(lengthText(length)) + QStringLiteral("<br/>");
    if (margin) {
        const QString said = html(RunwayLine::textFor(*margin));
        text += margin->fits ? said : QStringLiteral("<b>⚠ ") + said + QStringLiteral("</b>");
        text += QStringLiteral("<br/>");
    }
    return text + html(limitLineText(limits, entered));
}

// The label column takes 28% and each figure column 36%. The runway row is added when at least one
// length was entered; the column without a length then reads "Non saisie".
QString distancesBlock(const CalculationResult& result, const PerformanceCardContext& context,
                       const RunwayLimits& limits)
{
    const CorrectedPerformance& r = result.figures();
    auto label = [](const QString& text, bool bold = false) {
        const QString shown = html(text);
        return cell(bold ? QStringLiteral("<b>") + shown + QStringLiteral("</b>") : shown,
                    QStringLiteral("width=\"28%\""));
    };
    auto figure = [](const QString& text, bool bold = false) {
        const QString shown = html(text);
        return cell(bold ? QStringLiteral("<b>") + shown + QStringLiteral("</b>") : shown,
                    QStringLiteral("width=\"36%\" align=\"center\""));
    };
    QString text = heading(QStringLiteral("Distances")) + tableStart;
    text += row({label(QString()), figure(QStringLiteral("DÉCOLLAGE (Passage 15m)"), true),
                 figure(QStringLiteral("ATTERRISSAGE (Passage 15m)"), true)});
    text += row({label(QStringLiteral("Roulement")), figure(distance(r.takeoffRoll, false)),
                 figure(distance(r.landingRoll, false))});
    text += row({label(QStringLiteral("Distance Totale avec marge (*)"), true),
                 figure(distance(r.takeoffDistanceWithMargin, true), true),
                 figure(distance(r.landingDistanceWithMargin, true), true)});
    text += row({label(QStringLiteral("Distance Totale sans marge")), figure(distance(r.takeoffDistance, false)),
                 figure(distance(r.landingDistance, false))});
    if (context.runways.takeoff || context.runways.landing) {
        text += row({label(QStringLiteral("Piste disponible")),
                     cell(runwayText(result.takeoffRunway, context.runways.takeoff, limits.takeoff, result.inputs),
                          QStringLiteral("align=\"center\"")),
                     cell(runwayText(result.landingRunway, context.runways.landing, limits.landing, result.inputs),
                          QStringLiteral("align=\"center\""))});
    }
    return text + QStringLiteral("</table>");
}

// One cell of the temperature table: "pas de chiffres" when nothing was computed, otherwise the
// distance with margin, a ⚠ when extrapolated, and the comparison with the runway. "non
// comparable" appears when a length was entered but no comparison came out.
QString atTemperature(const SectionAtTemperature& section, bool runwayEntered)
{
    if (!section.figures)
        return html(QStringLiteral("pas de chiffres"));
    QString text = html(distance(section.distanceWithMargin, true));
    if (section.extrapolated)
        text += QStringLiteral(" ⚠");
    if (section.runway) {
        // Rounded the same way as distance(): a 1082 m remainder reads "1 082 m".
        const QString metres =
            grouped(std::stod(formatWholeMetres(section.runway->metres))) + nbsp + QStringLiteral("m");
        text += section.runway->fits ? QStringLiteral(" : suffit, reste ") + html(metres)
                                     : QStringLiteral(" : <b>TROP COURTE de ") + html(metres) + QStringLiteral("</b>");
    } else if (runwayEntered) {
        text += QStringLiteral(" : ") + html(QStringLiteral("non comparable"));
    }
    return text;
}

// The first row holds the entered temperature, marked "(saisie)". Each later row shows its step
// from temperatureRowSteps at the same index, such as "(+10)".
QString temperatureBlock(const RunwayLimits& limits, const PerformanceCardContext& context)
{
    QString text = heading(QStringLiteral("S'il fait plus chaud")) + tableStart;
    auto header = [](const QString& content, const QString& width) {
        return cell(QStringLiteral("<b>") + html(content) + QStringLiteral("</b>"),
                    QStringLiteral("width=\"") + width + QStringLiteral("\" align=\"center\""));
    };
    text += row({header(QStringLiteral("Température"), QStringLiteral("22%")),
                 header(QStringLiteral("Décollage avec marge"), QStringLiteral("39%")),
                 header(QStringLiteral("Atterrissage avec marge"), QStringLiteral("39%"))});
    // Collected across every cell, so that the footnote explaining ⚠ appears once, and only when
    // at least one cell carries the sign.
    bool extrapolated = false;
    for (std::size_t i = 0; i < limits.temperatures.size(); ++i) {
        const TemperatureRow& line = limits.temperatures[i];
        const QString step = i == 0 ? QStringLiteral(" (saisie)")
                                    : QStringLiteral(" (+") + plain(temperatureRowSteps[i]) + QStringLiteral(")");
        extrapolated = extrapolated || line.takeoff.extrapolated || line.landing.extrapolated;
        text += row(
            {cell(html(plain(line.temperature) + QStringLiteral(" °C") + step), QStringLiteral("align=\"center\"")),
             cell(atTemperature(line.takeoff, context.runways.takeoff.has_value()), QStringLiteral("align=\"center\"")),
             cell(atTemperature(line.landing, context.runways.landing.has_value()),
                  QStringLiteral("align=\"center\""))});
    }
    text += QStringLiteral("</table>");
    if (extrapolated)
        text += QStringLiteral("<p style=\"margin-top:3px; margin-bottom:0px\">")
                + html(QStringLiteral("⚠ : chiffres extrapolés, hors des tables du constructeur."))
                + QStringLiteral("</p>");
    return text;
}

// The four notes always come in the same order. An empty one, such as the wet-runway note on a dry
// runway or the flaps note of an aircraft without one, adds no paragraph.
QString notesBlock(const CalculationResult& result)
{
    QString text = heading(QStringLiteral("Notes et Corrections :"));
    for (const QString& note : {marginNote(result), windNote(result), wetRunwayNote(result), flapsNote(result)}) {
        if (!note.isEmpty())
            text +=
                QStringLiteral("<p style=\"margin-top:0px; margin-bottom:2px\">") + html(note) + QStringLiteral("</p>");
    }
    return text;
}

// A rule, then the reminder that the manufacturer's tables do not replace the flight manual.
QString footerBlock()
{
    return QStringLiteral("<hr/><p style=\"margin-top:4px\"><b>")
           + html(QStringLiteral("Chiffres tirés des tables du constructeur de l'avion : ils ne remplacent pas le "
                                 "manuel de vol."))
           + QStringLiteral("</b> ") + html(QStringLiteral("Établie avec Avelko.")) + QStringLiteral("</p>");
}

// Works out the likely cause from the path after a failure: a folder in the way, a missing parent
// folder, and otherwise a refused write or a full disk, which cannot be told apart here.
QString failureReason(const QString& path)
{
    const QFileInfo target(path);
    if (target.isDir())
        return QStringLiteral("c'est un dossier");
    if (!target.absoluteDir().exists())
        return QStringLiteral("le dossier n'existe pas");
    return QStringLiteral("écriture refusée ou disque plein");
}

// The path is shown with the platform's separators, as the pilot would type it.
QString failure(const QString& path)
{
    return QStringLiteral("Carte de performances non enregistrée : impossible d'écrire « ")
           + QDir::toNativeSeparators(path) + QStringLiteral(" » (") + failureReason(path) + QStringLiteral(").");
}

// The body's font size is the base that the unstyled table text inherits.
QString cardHtml(const CalculationResult& result, const PerformanceCardContext& context, const RunwayLimits& limits)
{
    return QStringLiteral("<html><body style=\"font-size:") + QString::number(bodySize) + QStringLiteral("pt\">")
           + titleBlock(result, context) + conditionsBlock(result, context) + warningBlock(result)
           + distancesBlock(result, context, limits) + temperatureBlock(limits, context) + notesBlock(result)
           + footerBlock() + QStringLiteral("</body></html>");
}

}  // namespace

// Backslash, slash, colon, *, ?, quotes, angle brackets, | and control characters each become "-",
// so "F-GABC / 2" becomes "F-GABC - 2". A name made only of dots or spaces ends up empty and is
// replaced by "avion". The date is written in ISO form, yyyy-MM-dd.
QString performanceCardFileName(const QString& aircraftName, QDate date)
{
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString name = aircraftName;
    name.replace(forbidden, QStringLiteral("-"));
    name = name.trimmed();
    // Dots that end the name would stand before " - " like a cut word; a name of dots alone names nothing.
    while (name.endsWith(u'.'))
        name.chop(1);
    if (name.isEmpty())
        name = QStringLiteral("avion");
    return QStringLiteral("Avelko - ") + name + QStringLiteral(" - ") + date.toString(Qt::ISODate)
           + QStringLiteral(".pdf");
}

QString performanceCardHtml(const CalculationResult& result, const PerformanceCardContext& context)
{
    // The limits the screen shows, when the state found them for these lengths.
    const bool held = result.limits && result.runwayLengths.takeoff == context.runways.takeoff
                      && result.runwayLengths.landing == context.runways.landing;
    // Otherwise the limits are computed again for the lengths now on the screen, so the card never
    // pairs one runway length with another length's limits.
    return cardHtml(result, context,
                    held ? *result.limits : runwayLimits(*result.aircraft, result.inputs, context.runways));
}

std::optional<QString> writePerformanceCard(const QString& path, const CalculationResult& result,
                                            const PerformanceCardContext& context)
{
    // A result without figures, or without an aircraft, writes nothing; the aircraft is
    // dereferenced below for the title and the name.
    if (result.outcome != CalculationResult::Outcome::figures || !result.aircraft)
        return QStringLiteral("Carte de performances non enregistrée : aucun chiffre à y porter.");

    // Made in memory, then written beside the target in one piece, counted, and renamed over it:
    // a buffered write that fails (a full disk) would otherwise still be committed, cut short.
    QByteArray pdf;
    {
        // Everything goes to memory first, so that a failed rendering leaves the target untouched.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // At 288 dots per inch, the pixel sizes in the HTML and the page rectangle below use the
        // same unit.
        writer.setResolution(resolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait,
                                         QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("Carte de performances - ") + QString::fromStdString(result.aircraft->name));
        writer.setCreator(QStringLiteral("Avelko"));

        QTextDocument document;
        // The layout measures fonts with the PDF writer's metrics, so that point sizes come out on
        // paper as they do in the layout.
        document.documentLayout()->setPaintDevice(&writer);
        // The page margins already come from the page layout, so the document adds none of its
        // own.
        document.setDocumentMargin(0);
        const QRect page = writer.pageLayout().paintRectPixels(resolution);
        document.setHtml(performanceCardHtml(result, context));
        // A day with more to say than one page holds at the usual size is drawn smaller, never cut:
        // laid out wider by as much as it is then scaled down, so that it still fills the width.
        double scale = 1.0;
        // Example: the page is 2000 pixels high and the card 2500. The scale drops to 0.8, and the
        // text is laid out 1.25 times wider, which takes fewer lines. If it then measures 2200,
        // the scaled height of 1760 fits and the loop stops. There are at most four attempts.
        for (int attempt = 0; attempt < 4; ++attempt) {
            document.setTextWidth(page.width() / scale);
            const double height = document.size().height() * scale;
            if (height <= page.height())
                break;
            scale *= page.height() / height;
        }
        // Whatever the loop ended on, this keeps the drawn height within the page. The scale is
        // never raised above 1, so a short card is never enlarged.
        scale = std::min(scale, page.height() / document.size().height());

        // A painter that cannot start or finish reports the failure; nothing has touched the
        // target yet.
        QPainter painter;
        if (!painter.begin(&writer))
            return failure(path);
        // The same factor on both axes, so the card is shrunk without being distorted.
        painter.scale(scale, scale);
        document.drawContents(&painter);
        if (!painter.end())
            return failure(path);
    }
    // An unbuffered write reports a full disk at write() time. The count check catches a short
    // write, and commit() renames over the target only after both pass; if any of them fails, the
    // target is left as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(pdf) != pdf.size() || !file.commit())
        return failure(path);
    // No message means the card was written.
    return std::nullopt;
}

}  // namespace avelko
