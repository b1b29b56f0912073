// The final figures: raw table figures corrected for wind, runway condition and pilot margin.

#include "performance_logic.h"

namespace avelko {

double isaDeviation(double altitude, double temperature)
{
    return temperature - (15.0 - (2.0 * altitude) / 1000.0);
}

CorrectedPerformance computeCorrectedPerformance(const Aircraft& aircraft, std::string_view aircraftName,
                                                 double altitude, double temperature, double mass,
                                                 double wind, std::string_view runwaySurface,
                                                 std::string_view runwayCondition,
                                                 std::string_view pilotLevel)
{
    const PerformanceResult takeoff = aircraft.getTakeoffPerformance(runwaySurface, altitude, temperature, mass);
    const double windFactorTakeoff = aircraft.calculateWindFactorTakeoff(wind);
    const PerformanceResult landing = aircraft.getLandingPerformance(runwaySurface, altitude, temperature, mass);
    const double windFactorLanding = aircraft.calculateWindFactorLanding(wind);

    CorrectedPerformance result;
    result.windFactorTakeoff = windFactorTakeoff;
    result.windFactorLanding = windFactorLanding;
    result.takeoffRoll = takeoff.entry.roll * windFactorTakeoff;
    result.takeoffDistance = takeoff.entry.distance * windFactorTakeoff;
    result.landingRoll = landing.entry.roll * windFactorLanding;
    result.landingDistance = landing.entry.distance * windFactorLanding;

    if (runwayCondition == runwayConditionWet) {
        const WetRunwayFactors wet = wetRunwayFactorsFor(runwaySurface);
        result.takeoffRoll = result.takeoffRoll * wet.takeoff;
        result.takeoffDistance = result.takeoffDistance * wet.takeoff;
        result.landingRoll = result.landingRoll * wet.landing;
        result.landingDistance = result.landingDistance * wet.landing;
    }

    result.marginFactor = marginFactorFor(pilotLevel);
    result.takeoffDistanceWithMargin = result.takeoffDistance * result.marginFactor;
    result.landingDistanceWithMargin = result.marginFactor * result.landingDistance;

    result.status = _getWorstStatus({takeoff.status, landing.status, aircraft.getWindStatus(wind)});
    result.outsideReferenceConditions = aircraftName == "WT9 ULM" && (altitude != 0.0 || temperature != 15.0);
    return result;
}

}  // namespace avelko
