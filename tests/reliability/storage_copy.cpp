// One copy of the application's storage, for the two-copies test: started in a working directory,
// it saves its own aircraft and settings round after round, loading everything after each write,
// then loads until it reads the other copy's last aircraft.
//   reliability_storage_copy <name> <other name> <rounds>
// Exits 0 when every operation succeeded, 1 with the failure on stderr otherwise.

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include <QCoreApplication>
#include <QStringList>

#include "await_task.h"
#include "definition_builder.h"
#include "performance_logic.h"
#include "storage_service.h"

using avelko::testing::awaitTask;

namespace {

avelko::Json definition(const std::string& name, int round)
{
    const avelko::Json table = avelko::fixtures::pointTable(100 + round, 200 + round);
    return avelko::fixtures::DefinitionBuilder(name).coeffTables(table, table);
}

bool holds(const avelko::AircraftList& aircrafts, const std::string& name)
{
    for (const auto& aircraft : aircrafts) {
        if (aircraft->name == name)
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: reliability_storage_copy <name> <other name> <rounds>\n");
        return 2;
    }
    const std::string name = arguments.at(1).toStdString();
    const std::string other = arguments.at(2).toStdString();
    const int rounds = arguments.at(3).toInt();

    const avelko::StorageService storage;
    try {
        for (int round = 0; round < rounds; ++round) {
            const std::string aircraft = name + " " + std::to_string(round);
            awaitTask(storage.saveAircraft(*avelko::Aircraft::fromJson(definition(aircraft, round))));
            awaitTask(storage.setSelectedAircraft(QString::fromStdString(aircraft)));
            awaitTask(storage.setIsLargeText(round % 2 == 0));
            // A load, as the screen makes one after each download.
            const avelko::AircraftList loaded = awaitTask(storage.getAircrafts());
            if (!holds(loaded, aircraft))
                throw std::runtime_error("the aircraft just saved is missing: " + aircraft);
            awaitTask(storage.getSelectedAircraft());
            awaitTask(storage.getPilotLevel());
        }
        // Whatever the other copy stored shows at a later load: it ends after this copy's first
        // rounds, so at worst this waits for it to finish.
        const std::string last = other + " " + std::to_string(rounds - 1);
        while (!holds(awaitTask(storage.getAircrafts()), last)) {
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.what());
        return 1;
    }
    return 0;
}
