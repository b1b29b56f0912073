// The transient message bar: how long a message stays up, and dismissing it with a click.

#include <memory>
#include <utility>

#include <QLabel>
#include <QtTest>

#include "widgets/message_bar.h"

using avelko::MessageBar;
using avelko::MessageKind;

// Checks a MessageBar placed on a 450 by 800 host: how long each message is set to stay, chosen by
// its MessageKind alone, and that a click on the text or on the bar itself hides it. init builds a
// fresh host and bar for each case and waits until the host is exposed. cleanup destroys the host,
// which as parent deletes the bar with it, so nothing carries from one row to the next. Durations
// are read through displayDuration rather than waited out.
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
    // Owned by host; valid only between init and cleanup.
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
    QTest::addColumn<MessageKind>("kind");
    QTest::addColumn<int>("duration");

    QTest::newRow("download done") << QStringLiteral("Avion WT9 ULM ajouté !") << MessageKind::information
                                   << MessageBar::displayMilliseconds;
    QTest::newRow("download failed") << QStringLiteral("Erreur : le serveur ne répond pas") << MessageKind::error
                                     << MessageBar::errorDisplayMilliseconds;
    QTest::newRow("local data unreadable") << QStringLiteral("Impossible de lire les données locales.")
                                           << MessageKind::error << MessageBar::errorDisplayMilliseconds;
    // Text holding "Erreur" in an aircraft name still gets the short time, because the kind is
    // information.
    QTest::newRow("aircraft named like an error")
        << QStringLiteral("Avion Erreur ajouté !") << MessageKind::information << MessageBar::displayMilliseconds;
    // The kind decides, not the wording.
    QTest::newRow("information worded like an error")
        << QStringLiteral("Erreur corrigée") << MessageKind::information << MessageBar::displayMilliseconds;
    QTest::newRow("error worded otherwise")
        << QStringLiteral("Le serveur ne répond pas") << MessageKind::error << MessageBar::errorDisplayMilliseconds;
}

void MessageBarTest::anErrorStaysLongerThanAConfirmation()
{
    QFETCH(QString, text);
    QFETCH(MessageKind, kind);
    QFETCH(int, duration);
    // Long enough to read a sentence, and longer than a confirmation.
    QVERIFY(MessageBar::errorDisplayMilliseconds >= 2 * MessageBar::displayMilliseconds);

    // Each message sets its own time, whatever the one before it was.
    const QList<std::pair<QString, MessageKind>> befores{
        {QStringLiteral("Erreur : pas de connexion au catalogue"), MessageKind::error},
        {QStringLiteral("Avion A ajouté !"), MessageKind::information}};
    // Each row is shown once after an error and once after an information, so a stale time would
    // show: an information after an error must drop back to displayMilliseconds.
    for (const auto& [before, beforeKind] : befores) {
        bar->showMessage(before, beforeKind);
        bar->showMessage(text, kind);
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
    bar->showMessage(QStringLiteral("Erreur : pas de connexion au catalogue"), MessageKind::error);
    QVERIFY(bar->isVisible());
    // The "on the margin" row names the bar's own object name, so the click goes to the bar
    // itself; otherwise the label child of that name is looked up.
    auto* where = target == bar->objectName() ? static_cast<QWidget*>(bar) : bar->findChild<QLabel*>(target);
    QVERIFY(where);
    // Point (4, 4) is near the bar's corner, so the click lands on its margin rather than on its
    // label.
    QTest::mouseClick(where, Qt::LeftButton, {}, where == bar ? QPoint(4, 4) : where->rect().center());
    // Checked at once, without waiting: the click must hide the bar synchronously.
    QVERIFY(!bar->isVisible());

    // The next message shows as usual.
    bar->showMessage(QStringLiteral("Avion A ajouté !"), MessageKind::information);
    QVERIFY(bar->isVisible());
    // After a dismissed error, the new information message gets the short duration, not the
    // error's.
    QCOMPARE(bar->displayDuration(), MessageBar::displayMilliseconds);
}

QTEST_MAIN(MessageBarTest)
#include "test_message_bar.moc"
