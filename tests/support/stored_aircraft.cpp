#include "stored_aircraft.h"

#include "await_task.h"

namespace avelko::testing {

QStringList namesOf(const AircraftList& aircrafts)
{
    QStringList names;
    for (const auto& aircraft : aircrafts)
        names << QString::fromStdString(aircraft->name);
    return names;
}

QStringList storedNames() { return namesOf(awaitTask(StorageService().getAircrafts())); }

void storeAircraft(const Json& definition)
{
    awaitTask(StorageService().saveAircraft(*Aircraft::fromJson(definition)));
}

}  // namespace avelko::testing
