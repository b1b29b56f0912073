/*
 * Turns the figures and statuses of a performance calculation into the French wording of the
 * calculation detail: keys with their units, figures before rounding, factors, table names, how
 * each interpolation step used its keys, the wind, anomalies and where the day's conditions came
 * from. plain() and precise() are the two number writers that the rest builds on, and keyText()
 * joins a number to its axis unit for keysUsed() and placeOf(). The functions share no data except
 * the regular expressions, each compiled once in a function-local static, and no call depends on
 * another having run first.
 */
#include "dialogs/detail_wording.h"

#include <cmath>
#include <string>
#include <vector>

#include <QRegularExpression>

#include "number_text.h"

namespace avelko::wording {

// A key or an input as the pilot typed it: no trailing zeros ("2000", "-20", "5.5").
QString plain(double value)
{
    std::string text = formatFixed(value, 2);
    // Zeros are cut only when the text holds a point, so "2000" keeps its own zeros: "5.50"
    // becomes "5.5", and "2000.00" becomes "2000." and then "2000".
    if (text.find('.') != std::string::npos) {
        // The text holds a '.', so a character other than '0' is always found and the erase stops
        // at the point at the latest.
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    // A small negative such as -0.001 is written at two decimals as "-0.00" and trims to "-0",
    // which would read oddly as a key.
    if (text == "-0")
        text = "0";
    return QString::fromStdString(text);
}

// Zero and negative values go to plain() unchanged, and a negative keeps its own minus sign.
QString signedPlain(double value) { return value > 0 ? QStringLiteral("+") + plain(value) : plain(value); }

// A figure before rounding: two decimals, more where two would hide that it is not whole (so
// that "345.00 m → 346 m" never shows).
QString precise(double value)
{
    int decimals = 2;
    std::string text = formatFixed(value, decimals);
    // For 345.004, "345.00" parses back to a whole number while the value is not whole, so a third
    // decimal is added, giving "345.004", and the loop stops. Whole values keep two decimals. The
    // loop stops at six decimals even if the text still looks whole.
    while (decimals < 6 && value != std::floor(value) && std::stod(text) == std::floor(std::stod(text))) {
        ++decimals;
        text = formatFixed(value, decimals);
    }
    return QString::fromStdString(text);
}

// The final figures, written as the result view writes them.
QString metres(double value) { return QString::fromStdString(formatWholeMetres(value)) + QStringLiteral(" m"); }
QString factorText(double value, std::initializer_list<std::pair<double, double>> products)
{
    // The texts the pilot reads before and after the step, so that their product checks by hand.
    std::vector<std::string> written;
    written.reserve(products.size() * 2);
    for (const auto& [before, after] : products) {
        written.push_back(precise(before).toStdString());
        written.push_back(precise(after).toStdString());
    }
    std::vector<WrittenProduct> checks;
    // written is always filled two at a time, so it regroups each (before, after) pair as one
    // check. An empty products list gives no checks.
    for (std::size_t i = 0; i + 1 < written.size(); i += 2)
        checks.push_back({written[i], written[i + 1]});
    return QStringLiteral("×") + QString::fromStdString(formatFactor(value, checks));
}

QString unitOf(TableAxis axis)
{
    // Each unit starts with its own space, so callers append it right after the number.
    switch (axis) {
    case TableAxis::altitude:
        return QStringLiteral(" ft");
    case TableAxis::isaDeviation:
        return QStringLiteral(" °C");
    case TableAxis::mass:
        return QStringLiteral(" kg");
    }
    return {};
}

QString axisName(TableAxis axis)
{
    switch (axis) {
    case TableAxis::altitude:
        return QStringLiteral("Altitude");
    case TableAxis::isaDeviation:
        return QStringLiteral("Écart ISA");
    case TableAxis::mass:
        return QStringLiteral("Masse");
    }
    return {};
}

QString keyText(TableAxis axis, double key)
{
    // Only the ISA deviation is signed: 10 gives "+10 °C", and altitude 2000 gives "2000 ft".
    return (axis == TableAxis::isaDeviation ? signedPlain(key) : plain(key)) + unitOf(axis);
}

QString tableName(TableKind kind)
{
    switch (kind) {
    case TableKind::takeoff:
        return QStringLiteral("table de décollage");
    case TableKind::takeoffHard:
        return QStringLiteral("table de décollage, piste en dur");
    case TableKind::takeoffGrass:
        return QStringLiteral("table de décollage, piste en herbe");
    case TableKind::landing:
        return QStringLiteral("table d'atterrissage");
    case TableKind::landingGrass:
        return QStringLiteral("table d'atterrissage, piste en herbe");
    }
    return {};
}

// How the keys of one step were used: "interpolation entre 0 et 2000 ft", "clé exacte"...
QString keysUsed(const InterpolationStep& step)
{
    const QString lower = keyText(step.axis, step.lowerKey);
    switch (step.status) {
    case CalculationStatus::exact:
        return QStringLiteral("clé exacte");
    case CalculationStatus::interpolated:
        return QStringLiteral("interpolation entre ") + lower + QStringLiteral(" et ")
               + keyText(step.axis, step.upperKey);
    case CalculationStatus::extrapolated:
        // Equal keys mean the table holds a single key on this axis, so there is no second key to
        // name.
        if (step.lowerKey == step.upperKey)
            return QStringLiteral("extrapolation, ") + keyText(step.axis, step.beyondEdge).remove(u'+')
                   + QStringLiteral(" au-delà de la seule clé (") + lower + QStringLiteral(")");
        return QStringLiteral("extrapolation, ") + keyText(step.axis, step.beyondEdge).remove(u'+')
               + QStringLiteral(" au-delà de la table, depuis ") + lower + QStringLiteral(" et ")
               + keyText(step.axis, step.upperKey);
    case CalculationStatus::noData:
        return QStringLiteral("pas de données");
    }
    return {};
}

// Where a step sits, for the steps under the altitude: "à 0 ft", "à 0 ft, écart ISA +10 °C".
QString placeOf(const InterpolationStep& step)
{
    QString place;
    // Altitude steps get no place. Deviation steps get their altitude, and mass steps get their
    // altitude and then their ISA deviation.
    if (step.axis != TableAxis::altitude)
        place = QStringLiteral(" à ") + keyText(TableAxis::altitude, step.altitudeKey);
    if (step.axis == TableAxis::mass)
        place += QStringLiteral(", écart ISA ") + keyText(TableAxis::isaDeviation, step.deviationKey);
    return place;
}

QString pair(const PerformanceEntry& entry)
{
    return precise(entry.roll) + QStringLiteral(" / ") + precise(entry.distance) + QStringLiteral(" m");
}

QString windText(double wind)
{
    if (wind > 0)
        return QStringLiteral("Vent de face ") + plain(wind) + QStringLiteral(" kt");
    if (wind < 0)
        return QStringLiteral("Vent arrière ") + plain(-wind) + QStringLiteral(" kt");
    return QStringLiteral("Vent nul");
}

QString frenchSpacing(QString text)
{
    // The space is replaced only when the unit is a whole word: (?![\w°]) leaves "5 min" untouched
    // while "5 m" is joined.
    static const QRegularExpression unit(QStringLiteral("(?<=\\d) (?=(?:m|kg|ft|kt|°C)(?![\\w°]))"));
    static const QRegularExpression punctuation(QStringLiteral(" (?=[:;!?])"));
    // The value-to-unit space becomes U+00A0 (non-breaking). The space before : ; ! ? becomes
    // U+202F (narrow non-breaking).
    text.replace(unit, QStringLiteral("\u00A0"));
    text.replace(punctuation, QStringLiteral("\u202F"));
    return text;
}

QString findingPlace(const DefinitionFinding& finding)
{
    // A finding without a table kind concerns the aircraft's mass settings.
    if (!finding.tableKind)
        return QStringLiteral("Masses de l'avion");
    QString name = tableName(*finding.tableKind);
    // Capitalises the table name for use as a heading, e.g. "Table de décollage".
    name[0] = name[0].toUpper();
    return name;
}

QString findingLine(const DefinitionFinding& finding)
{
    static const QRegularExpression decimalPoint(QStringLiteral("(?<=\\d)\\.(?=\\d)"));
    QString line = findingPlace(finding) + QStringLiteral(" : ") + QString::fromStdString(finding.description);
    // The decimal comma is set before frenchSpacing(), so "5.5 kg" ends as "5,5 kg" with a
    // non-breaking space, and the " : " after the place gets its narrow space.
    return frenchSpacing(line.replace(decimalPoint, QStringLiteral(",")));
}

// The detail writes its figures with a decimal point: the quote keeps to it.
QString findingQuote(const DefinitionFinding& finding)
{
    // The prefix already carries its special spaces, so frenchSpacing() changes only the
    // description.
    return QStringLiteral("⚠\u00A0Anomalie\u202F: ") + frenchSpacing(QString::fromStdString(finding.description));
}

QString windOutsideText(const Aircraft& aircraft, double wind)
{
    const Aircraft::WindRange range = aircraft.windRange();
    const QString kt = QStringLiteral("\u00a0kt");
    // With lowest -10 and highest 30 this reads "de 10 kt arrière à 30 kt de face". A range
    // starting at 0 reads "de 0 à 30 kt de face".
    const QString covered = range.lowest < 0
                                ? QStringLiteral("de ") + plain(-range.lowest) + kt + QStringLiteral(" arrière à ")
                                      + plain(range.highest) + kt + QStringLiteral(" de face")
                                : QStringLiteral("de ") + plain(range.lowest) + QStringLiteral(" à ")
                                      + plain(range.highest) + kt + QStringLiteral(" de face");
    // Only the sign picks the side that is named, so a zero wind would read "Vent de face".
    return (wind < 0 ? QStringLiteral("Vent arrière") : QStringLiteral("Vent de face"))
           + QStringLiteral(" hors du domaine couvert (") + covered + QStringLiteral(")");
}

QString referenceRuleText(const Aircraft& aircraft)
{
    return QStringLiteral("les tables du ") + QString::fromStdString(aircraft.name) + QStringLiteral(" ne valent qu'à ")
           + plain(referenceAltitude) + QStringLiteral("\u00a0ft et ") + plain(referenceTemperature)
           + QStringLiteral("\u00a0°C");
}
// --- Where the values came from ("Conditions du jour") ----------------------------------------

QStringList conditionsLines(const ConditionsProvenance& from, ResultSection section)
{
    QStringList lines;
    // Each line is added only when its part of the provenance is present, so any list from empty
    // to five lines can result.
    if (!from.metar.isEmpty())
        lines << QStringLiteral("METAR : ") + from.metar;
    if (const auto& altitude = from.altitude) {
        // The elevation and QNH are written as typed, the pressure altitude before rounding, and
        // the value actually applied last.
        lines << QStringLiteral("Altitude de ") + from.aerodrome + QStringLiteral(" ") + plain(altitude->elevationFt)
                     + QStringLiteral(" ft, QNH ") + plain(altitude->qnhHpa)
                     + QStringLiteral(" hPa → altitude-pression ") + precise(altitude->pressureAltitudeFt)
                     + QStringLiteral(" ft → ") + plain(altitude->applied) + QStringLiteral(" ft");
    }
    if (const auto& temperature = from.temperature) {
        QString line = QStringLiteral("Température ") + plain(temperature->read) + QStringLiteral(" °C");
        // The second figure appears only when the applied temperature differs from the one read.
        if (temperature->applied != temperature->read)
            line += QStringLiteral(" → ") + plain(temperature->applied) + QStringLiteral(" °C");
        lines << line;
    }
    if (const auto& wind = from.wind) {
        QString line = QStringLiteral("Vent ");
        // A known direction is written in degrees. Without one, "variable" is written only for a
        // speed above zero, so calm air reads "Vent 0 kt".
        if (wind->wind.direction)
            line += plain(*wind->wind.direction) + QStringLiteral("° ");
        else if (wind->wind.speed > 0)
            line += QStringLiteral("variable ");
        line += plain(wind->wind.speed) + QStringLiteral(" kt");
        if (wind->wind.gust)
            line += QStringLiteral(", rafales ") + plain(*wind->wind.gust) + QStringLiteral(" kt");
        if (!wind->runway.isEmpty())
            line += QStringLiteral(", piste ") + wind->runway + QStringLiteral(" (") + plain(wind->headingDeg)
                    + QStringLiteral("°)");
        // windText() is lowercased to continue the sentence, e.g. "→ vent de face 8 kt".
        lines << line + QStringLiteral(" → ") + windText(wind->applied).toLower();
    }
    // Only the runway of the requested section is described. Takeoff and landing runways are kept
    // apart.
    const auto& runway = section == ResultSection::takeoff ? from.takeoffRunway : from.landingRunway;
    if (runway) {
        const QString what =
            section == ResultSection::takeoff ? QStringLiteral("décollage") : QStringLiteral("atterrissage");
        // An unknown length reads "inconnue". The pilots flag decides whether the length is the
        // pilot's own value or a physical length to check on the aerodrome chart.
        lines << QStringLiteral("Piste ") + runway->runway + QStringLiteral(", ") + what + QStringLiteral(" : ")
                     + (runway->lengthM ? plain(*runway->lengthM) + QStringLiteral(" m") : QStringLiteral("inconnue"))
                     + (runway->pilots ? QStringLiteral(" (vos valeurs)")
                                       : QStringLiteral(" (longueur physique, à vérifier sur la carte de l'aérodrome)"));
    }
    return lines;
}
// ---------------------------------------------------------------------------------------------

}  // namespace avelko::wording
