// The transient message bar: how long a message stays up, and dismissing it with a click.

#include <memory>

#include <QLabel>
#include <QtTest>

#include "widgets/message_bar.h"

using avelko::MessageBar;

class MessageBarTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup() { host.reset(); }

    void anErrorStaysLongerThanAConfirmation_data();
    void anErrorStaysLongerThanAConfirmation();
    void aClickPutsTheMessageAway_data();
    void aClickPutsTheMessageAway();

private:
    std::unique_ptr<QWidget> host;
    MessageBar* bar = nullptr;
};

void MessageBarTest::init()
{
    host = std::make_unique<QWidget>();
    host->resize(450, 800);
    bar = new MessageBar(host.get());
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.get()));
}

void MessageBarTest::anErrorStaysLongerThanAConfirmation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("duration");

    QTest::newRow("download done") << QStringLiteral("Avion WT9 ULM ajouté !") << MessageBar::displayMilliseconds;
    QTest::newRow("download failed") << QStringLiteral("Erreur : le serveur ne répond pas")
                                     << MessageBar::errorDisplayMilliseconds;
    QTest::newRow("local data unreadable") << QStringLiteral("Impossible de lire les données locales.")
                                           << MessageBar::errorDisplayMilliseconds;
    QTest::newRow("aircraft named like an error") << QStringLiteral("Avion Erreur ajouté !")
                                                  << MessageBar::displayMilliseconds;
}

void MessageBarTest::anErrorStaysLongerThanAConfirmation()
{
    QFETCH(QString, text);
    QFETCH(int, duration);
    // Long enough to read a sentence, and longer than a confirmation.
    QVERIFY(MessageBar::errorDisplayMilliseconds >= 2 * MessageBar::displayMilliseconds);

    // Each message sets its own time, whatever the one before it was.
    for (const QString& before : {QStringLiteral("Erreur : pas de connexion au catalogue"), QStringLiteral("Avion A ajouté !")}) {
        bar->showMessage(before);
        bar->showMessage(text);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->text(), text);
        QCOMPARE(bar->displayDuration(), duration);
    }
}

void MessageBarTest::aClickPutsTheMessageAway_data()
{
    QTest::addColumn<QString>("target");  // where the click lands
    QTest::newRow("on the text") << QStringLiteral("messageText");
    QTest::newRow("on the margin") << QStringLiteral("messageBar");
}

void MessageBarTest::aClickPutsTheMessageAway()
{
    QFETCH(QString, target);
    bar->showMessage(QStringLiteral("Erreur : pas de connexion au catalogue"));
    QVERIFY(bar->isVisible());
    auto* where = target == bar->objectName() ? static_cast<QWidget*>(bar) : bar->findChild<QLabel*>(target);
    QVERIFY(where);
    QTest::mouseClick(where, Qt::LeftButton, {}, where == bar ? QPoint(4, 4) : where->rect().center());
    QVERIFY(!bar->isVisible());

    // The next message shows as usual.
    bar->showMessage(QStringLiteral("Avion A ajouté !"));
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->displayDuration(), MessageBar::displayMilliseconds);
}

QTEST_MAIN(MessageBarTest)
#include "test_message_bar.moc"
