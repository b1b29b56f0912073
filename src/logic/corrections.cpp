// The final figures: raw table figures corrected for wind, runway condition and pilot margin.

#include "performance_logic.h"

#include <atomic>

#include "number_text.h"

namespace avelko {

double isaDeviation(double altitude, double temperature)
{
    // ISA falls 2 °C per 1000 ft from 15 °C: at 3000 ft ISA is 9 °C, so 20 °C is a deviation of
    // +11.
    return temperature - (15.0 - (2.0 * altitude) / 1000.0);
}

namespace {

// Counts runs of compute from both entry points; relaxed order is enough because nothing else is
// published through it.
std::atomic<unsigned long long> chainRuns{0};

void recordCorrection(SectionDetail* section, CorrectionKind kind, double factor, PerformanceEntry before,
                      PerformanceEntry after)
{
    // A null section means no detail was asked for, as from computeCorrectedPerformance.
    if (section)
        section->corrections.push_back({kind, factor, before, after});
}

void finishSection(SectionDetail& section, const PerformanceResult& raw, double roll, double distance,
                   double distanceWithMargin, CalculationStatus windStatus, bool outsideReferenceConditions)
{
    section.raw = raw;
    section.roll = roll;
    section.distance = distance;
    section.distanceWithMargin = distanceWithMargin;
    // Each figure is rounded up to the whole metre; the unrounded ones are kept beside them.
    section.roundedRoll = roundUpToWholeMetre(roll);
    section.roundedDistance = roundUpToWholeMetre(distance);
    section.roundedDistanceWithMargin = roundUpToWholeMetre(distanceWithMargin);
    // A section takes the worse of its own lookup status and the wind status, never the other
    // section's lookup.
    section.status = _getWorstStatus({raw.status, windStatus});
    // Three flags: table lookup extrapolated, wind extrapolated, outside the reference conditions.
    section.extrapolated = {raw.status == CalculationStatus::extrapolated,
                            windStatus == CalculationStatus::extrapolated, outsideReferenceConditions};
}

// The one computation behind both entry points; detail, when given, receives every step.
CorrectedPerformance compute(const Aircraft& aircraft, const PerformanceCase& in, CalculationDetail* detail)
{
    chainRuns.fetch_add(1, std::memory_order_relaxed);
    const double altitude = in.altitude;
    const double temperature = in.temperature;
    const double mass = in.mass;
    const double wind = in.wind;
    const RunwaySurface runwaySurface = in.surface;
    SectionDetail* takeoffDetail = detail ? &detail->takeoff : nullptr;
    SectionDetail* landingDetail = detail ? &detail->landing : nullptr;

    // The lookups fill the detail's lookup records only when detail is given.
    const PerformanceResult takeoff = aircraft.getTakeoffPerformance(runwaySurface, altitude, temperature, mass,
                                                                     detail ? &detail->takeoff.lookup : nullptr);
    const double windFactorTakeoff = aircraft.calculateWindFactorTakeoff(wind);
    const PerformanceResult landing = aircraft.getLandingPerformance(runwaySurface, altitude, temperature, mass,
                                                                     detail ? &detail->landing.lookup : nullptr);
    const double windFactorLanding = aircraft.calculateWindFactorLanding(wind);

    CorrectedPerformance result;
    result.windFactorTakeoff = windFactorTakeoff;
    result.windFactorLanding = windFactorLanding;
    // Corrections go wind factor, then wet runway, then margin, each step recorded: a 500 m
    // distance with wind factor 0.9, wet factor 1.2 and margin 1.1 becomes 450, 540, then 594.
    result.takeoffRoll = takeoff.entry.roll * windFactorTakeoff;
    result.takeoffDistance = takeoff.entry.distance * windFactorTakeoff;
    result.landingRoll = landing.entry.roll * windFactorLanding;
    result.landingDistance = landing.entry.distance * windFactorLanding;
    recordCorrection(takeoffDetail, CorrectionKind::wind, windFactorTakeoff, takeoff.entry,
                     {result.takeoffRoll, result.takeoffDistance});
    recordCorrection(landingDetail, CorrectionKind::wind, windFactorLanding, landing.entry,
                     {result.landingRoll, result.landingDistance});

    // Wet factors depend on the surface; roll and distance take the same factor, takeoff and
    // landing each their own.
    if (in.condition == RunwayCondition::wet) {
        const WetRunwayFactors wet = wetRunwayFactorsFor(runwaySurface);
        const PerformanceEntry takeoffBefore{result.takeoffRoll, result.takeoffDistance};
        const PerformanceEntry landingBefore{result.landingRoll, result.landingDistance};
        result.takeoffRoll = result.takeoffRoll * wet.takeoff;
        result.takeoffDistance = result.takeoffDistance * wet.takeoff;
        result.landingRoll = result.landingRoll * wet.landing;
        result.landingDistance = result.landingDistance * wet.landing;
        recordCorrection(takeoffDetail, CorrectionKind::wetRunway, wet.takeoff, takeoffBefore,
                         {result.takeoffRoll, result.takeoffDistance});
        recordCorrection(landingDetail, CorrectionKind::wetRunway, wet.landing, landingBefore,
                         {result.landingRoll, result.landingDistance});
    }

    // The margin scales the distances only; the rolls pass through unchanged, as the recorded
    // before and after show.
    result.marginFactor = marginFactorFor(in.pilotLevel);
    result.takeoffDistanceWithMargin = result.takeoffDistance * result.marginFactor;
    result.landingDistanceWithMargin = result.marginFactor * result.landingDistance;
    recordCorrection(takeoffDetail, CorrectionKind::margin, result.marginFactor,
                     {result.takeoffRoll, result.takeoffDistance}, {result.takeoffRoll, result.takeoffDistanceWithMargin});
    recordCorrection(landingDetail, CorrectionKind::margin, result.marginFactor,
                     {result.landingRoll, result.landingDistance}, {result.landingRoll, result.landingDistanceWithMargin});

    const CalculationStatus windStatus = aircraft.getWindStatus(wind);
    // The overall status is the worst of both lookups and the wind, unlike the per-section status
    // set in finishSection.
    result.status = _getWorstStatus({takeoff.status, landing.status, windStatus});
    // Exact comparison, and only for an aircraft limited to reference conditions: any altitude or
    // temperature other than the reference ones sets the flag.
    result.outsideReferenceConditions = aircraft.kind().referenceConditionsOnly
                                        && (altitude != referenceAltitude || temperature != referenceTemperature);

    // figures is the result returned, so the detail and the plain figures always agree.
    if (detail) {
        detail->figures = result;
        detail->windStatus = windStatus;
        finishSection(detail->takeoff, takeoff, result.takeoffRoll, result.takeoffDistance,
                      result.takeoffDistanceWithMargin, windStatus, result.outsideReferenceConditions);
        finishSection(detail->landing, landing, result.landingRoll, result.landingDistance,
                      result.landingDistanceWithMargin, windStatus, result.outsideReferenceConditions);
    }
    return result;
}

}  // namespace

CorrectedPerformance computeCorrectedPerformance(const Aircraft& aircraft, const PerformanceCase& inputs)
{
    return compute(aircraft, inputs, nullptr);
}

CalculationDetail explainCorrectedPerformance(const Aircraft& aircraft, const PerformanceCase& inputs)
{
    CalculationDetail detail;
    compute(aircraft, inputs, &detail);
    return detail;
}

unsigned long long correctionChainRuns() { return chainRuns.load(std::memory_order_relaxed); }

bool figuresAreDistances(const CorrectedPerformance& figures)
{
    // All six figures must pass isDistance; a single failure fails the whole set.
    for (const double metres : {figures.takeoffRoll, figures.takeoffDistance, figures.takeoffDistanceWithMargin,
                                figures.landingRoll, figures.landingDistance, figures.landingDistanceWithMargin})
        if (!isDistance(metres))
            return false;
    return true;
}

std::optional<RunwayMargin> runwayMargin(double distanceWithMargin, double runwayLength)
{
    // A figure that is not a distance, or a non-finite runway length, gives no margin.
    if (!isDistance(distanceWithMargin) || !std::isfinite(runwayLength))
        return std::nullopt;
    // The figure the pilot reads, not the one before rounding: the two lines must agree.
    const double left = runwayLength - roundUpToWholeMetre(distanceWithMargin);
    // Rounding first keeps this consistent with the shown distance: 594.2 m becomes 595, so a 600
    // m runway leaves 5 m and a 590 m one comes out short by 5 m, returned as a positive shortfall
    // with the flag false.
    if (left >= 0)
        return RunwayMargin{true, left};
    return RunwayMargin{false, -left};
}

}  // namespace avelko
