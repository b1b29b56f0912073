#include "widgets/limit_wording.h"

#include <cmath>

#include "number_text.h"

namespace avelko {

namespace {

const QString thin = QStringLiteral("\u202F");
const QString unitSpace = QStringLiteral("\u00A0");

enum class Unit { degrees, kilograms };

QString withUnit(double value, Unit unit)
{
    return frenchNumber(value) + unitSpace + (unit == Unit::degrees ? QStringLiteral("°C") : QStringLiteral("kg"));
}

QString extrapolatedMark(const RunwayLimit& limit, bool feminine)
{
    if (!limit.extrapolated)
        return QString();
    return unitSpace + (feminine ? QStringLiteral("(extrapolée)") : QStringLiteral("(extrapolé)"));
}

// One limit of the screen's line: a value, or what stands for it.
QString fragment(const RunwayLimit& limit, double entered, Unit unit)
{
    switch (limit.kind) {
    case LimitKind::limit:
        return withUnit(*limit.value, unit) + extrapolatedMark(limit, false);
    case LimitKind::noLimitInRange:
        // The entered value already lies beyond what the tables hold: nothing to read there.
        if (*limit.value < entered)
            return QStringLiteral("au-delà des tables");
        return QStringLiteral("aucune jusqu'à ") + withUnit(*limit.value, unit) + extrapolatedMark(limit, false);
    case LimitKind::doesNotFitNow:
        if (limit.value)
            return withUnit(*limit.value, unit) + extrapolatedMark(limit, false);
        return (unit == Unit::degrees ? QStringLiteral("aucune température") : QStringLiteral("aucune masse"))
               + extrapolatedMark(limit, true);
    case LimitKind::notComputable:
    case LimitKind::massLocked:
        break;
    }
    return QStringLiteral("non calculable");
}

}  // namespace

namespace {

// A number written with a decimal point, in French: a comma, thousands apart from four digits on.
QString frenchDigits(QString text)
{
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    const qsizetype digitsFrom = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype digitsTo = digitsFrom;
    while (digitsTo < text.size() && text[digitsTo].isDigit())
        ++digitsTo;
    if (digitsTo - digitsFrom >= 4)
        for (qsizetype at = digitsTo - 3; at > digitsFrom; at -= 3)
            text.insert(at, thin);
    return text;
}

}  // namespace

QString frenchNumber(double value)
{
    const bool whole = std::isfinite(value) && std::floor(value) == value && std::fabs(value) < 1e15;
    return frenchDigits(QString::fromStdString(whole ? formatFixed(value, 0) : formatShortest(value)));
}

QString frenchNumber(double value, int decimals)
{
    QString text = QString::fromStdString(formatFixed(value, decimals));
    // No "-0": a value that rounds to zero has no side.
    if (text.startsWith(u'-') && QString(text).remove(u'-').remove(u'0').remove(u'.').isEmpty())
        text.remove(0, 1);
    return frenchDigits(text);
}

QString limitLineText(const SectionLimits& limits, const PerformanceCase& entered)
{
    const bool exceeded = limits.temperature.kind == LimitKind::doesNotFitNow;
    QString text = (exceeded ? QStringLiteral("Limite dépassée") : QStringLiteral("Limite")) + thin
                   + QStringLiteral(": ") + fragment(limits.temperature, entered.temperature, Unit::degrees);
    // An aircraft that flies at one mass has no mass to offer.
    if (limits.mass.kind != LimitKind::massLocked)
        text += QStringLiteral(" / ") + fragment(limits.mass, entered.mass, Unit::kilograms);
    return text;
}

QString temperatureLimitText(const RunwayLimit& limit, double enteredTemperature)
{
    const QString extrapolated = extrapolatedMark(limit, false);
    switch (limit.kind) {
    case LimitKind::limit:
        return QStringLiteral("limite ") + withUnit(*limit.value, Unit::degrees) + extrapolated;
    case LimitKind::noLimitInRange:
        if (*limit.value < enteredTemperature)
            return QStringLiteral("limite au-delà des tables");
        return QStringLiteral("aucune limite jusqu'à ") + withUnit(*limit.value, Unit::degrees) + extrapolated;
    case LimitKind::doesNotFitNow:
        if (limit.value)
            return QStringLiteral("limite ") + withUnit(*limit.value, Unit::degrees) + QStringLiteral(" dépassée")
                   + extrapolated;
        return QStringLiteral("trop courte à toute température") + extrapolatedMark(limit, true);
    case LimitKind::notComputable:
    case LimitKind::massLocked:
        break;
    }
    return QStringLiteral("limite non calculable");
}

}  // namespace avelko
