// The aerodrome list embedded in the application, as the conditions dialog reads it.

#include <QTest>

#include "aerodromes.h"
#include "state/aerodrome_directory_loader.h"

namespace avelko {

class AerodromeDirectoryTest : public QObject {
    Q_OBJECT

private slots:
    void theEmbeddedListIsReadOnceAndWhole()
    {
        const AerodromeDirectory& directory = shippedAerodromes();
        QCOMPARE(directory.all().size(), std::size_t(1189));
        QCOMPARE(&shippedAerodromes(), &directory);

        const Aerodrome* toussus = directory.find("LFPN");
        QVERIFY(toussus != nullptr);
        QCOMPARE(toussus->elevationFt, std::optional<double>(538.0));
        const std::vector<RunwayEnd> ends = runwayEnds(*toussus);
        QVERIFY(!ends.empty());
        for (const RunwayEnd& end : ends) {
            QVERIFY2(end.heading.has_value(), end.designator.c_str());
            QVERIFY2(end.takeoffLengthM.value_or(0.0) > 0.0, end.designator.c_str());
        }
        QCOMPARE(directory.all().at(directory.complete("toussus").at(0)).ident, std::string("LFPN"));
    }
};

}  // namespace avelko

QTEST_GUILESS_MAIN(avelko::AerodromeDirectoryTest)
#include "test_aerodrome_directory.moc"
