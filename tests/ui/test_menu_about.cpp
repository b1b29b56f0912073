// The about dialog. The program's name and version are read once per run, so this file is a
// run of its own and its cases go in order: unknown version first, then the first reading.

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include "avelko_config.h"
#include "dialogs/about_dialog.h"
#include "platform/desktop_services.h"
#include "test_dialogs_fixture.h"
#include "widgets/theme.h"

using namespace avelko;
using namespace avelko::testing;

namespace {

// Drives the about entry of the main menu through the window fixture and checks the dialog it
// opens. The dialog's text is read back through a QTextDocument, its link is found by hovering
// until the pointer turns into a hand, and a click hands the link's page to the URL opener.
// initTestCase swaps in an opener that records each URL and answers with openerAnswer, so no
// browser starts, and init resets both before each case. The link target is the configured site
// root with the suggestions page appended.
const QString suggestionsPage = QString::fromUtf8(config::siteRootUrl) + QStringLiteral("pages/suggestions.html");

/// Where the pointer turns into a hand over the label, found by moving over it like a user.
std::optional<QPoint> linkPosition(QLabel* label)
{
    // Steps two pixels at a time along each row, top to bottom, and returns the first point whose
    // move event sets the hand cursor; a label one pixel high or wide gives nothing, since its
    // loop never runs.
    for (int y = 1; y < label->height(); y += 2) {
        for (int x = 1; x < label->width(); x += 2) {
            const QPointF local(x, y);
            // A move with no button held, sent synchronously, lets the label react as it would to
            // a real hover, including setting its cursor; local and global positions are both
            // given so the label sees the same point either way.
            QMouseEvent move(QEvent::MouseMove, local, label->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(label, &move);
            if (label->cursor().shape() == Qt::PointingHandCursor)
                return QPoint(x, y);
        }
    }
    // No hand anywhere: the caller's QVERIFY2 then reports the link as missing instead of clicking
    // blindly.
    return std::nullopt;
}

/// The single fragment of the text that is a link.
QTextFragment linkFragment(const QTextDocument& document)
{
    // Walks every block and every fragment in document order and returns the first anchored one;
    // with no link a default fragment comes back, whose empty text and href make the caller's
    // comparisons fail.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isAnchor())
                return it.fragment();
    return {};
}

}  // namespace

class AboutDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void unknownVersionOpensNothing();
    void showsNameVersionAndSupportLink();
    void secondOpeningShowsTheSameNameAndVersion();
    void refusedSupportPageShowsNothing();

private:
    QDialog* openAbout();

    WindowFixture window;
    // Every URL the stubbed opener was handed, in order; cleared in init.
    QList<QUrl> opened;
    // What the stubbed opener returns: true unless a case sets it false to make the desktop refuse
    // the page.
    bool openerAnswer = true;
};

void AboutDialogTest::initTestCase()
{
    captureConsole();
    // Installed once for the whole run; the lambda captures this, so the test object must outlive
    // every call of the opener.
    DesktopServices::setUrlOpener([this](const QUrl& url) {
        opened << url;
        return openerAnswer;
    });
}

void AboutDialogTest::init()
{
    opened.clear();
    // Reset per case because refusedSupportPageShowsNothing turns it off.
    openerAnswer = true;
    window.prepare();
    QVERIFY(window.start());
}

void AboutDialogTest::cleanup() { window.finish(); }

QDialog* AboutDialogTest::openAbout()
{
    // Chooses the entry by its visible French label and looks the dialog up by its object name.
    return window.openFromMenu(QStringLiteral("À propos"), QStringLiteral("aboutDialog"));
}

void AboutDialogTest::unknownVersionOpensNothing()
{
    QCoreApplication::setApplicationName(QStringLiteral("Avelko"));
    // An empty version is the unknown case: the screen only logs a line mentioning name and
    // version, and shows neither the dialog nor a message.
    QCoreApplication::setApplicationVersion(QString());
    QVERIFY(window.chooseMenuEntry(QStringLiteral("À propos")));
    // Waits for the log line, since it may arrive after the menu choice returns.
    QTRY_VERIFY(consoleLines().join(QLatin1Char('\n')).contains(QLatin1String("name and version")));
    QVERIFY(window.shownDialogs().isEmpty());
    QVERIFY(!window.isMessageShown());
}

void AboutDialogTest::showsNameVersionAndSupportLink()
{
    // With "2.3.4+77" the first line reads "Avelko v2.3.4": "+77" is cut off, and "Avelko" is the
    // name the previous case set, which stays for the run.
    QCoreApplication::setApplicationVersion(QStringLiteral("2.3.4+77"));  // build metadata is dropped
    QPointer<QDialog> dialog = openAbout();
    QVERIFY(dialog);
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("À propos"));
    QCOMPARE(WindowFixture::shownTitle(dialog), QStringLiteral("À propos"));

    auto* text = dialog->findChild<QLabel*>(QStringLiteral("aboutText"));
    QTextDocument document;
    document.setHtml(text->text());
    const QStringList lines = document.toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines.at(0), QStringLiteral("Avelko v2.3.4"));
    QCOMPARE(lines.at(1), QString());
    QCOMPARE(lines.at(2), QStringLiteral("Application de calcul de performances de décollage et d'atterrissage."));
    // Any four-digit year followed by a holder, so the check still holds when the year changes.
    QVERIFY2(QRegularExpression(QStringLiteral("^© \\d{4} \\S.*$")).match(lines.at(3)).hasMatch(),
             qPrintable(lines.at(3)));
    QCOMPARE(lines.at(4), QString());
    QCOMPARE(lines.at(5), QStringLiteral("Support : Cliquez ici"));
    QCOMPARE(text->font().pointSizeF(), textSize::body);  // 14 px
    QCOMPARE(text->palette().color(QPalette::WindowText), themeColors(ThemeMode::light).onSurface);

    const QTextFragment link = linkFragment(document);
    QCOMPARE(link.text(), QStringLiteral("Cliquez ici"));
    QCOMPARE(link.charFormat().anchorHref(), suggestionsPage);
    QVERIFY(link.charFormat().fontUnderline());
    const int hue = link.charFormat().foreground().color().hslHue();
    // A hue between 190 and 240 degrees on the HSL wheel counts as blue without pinning the
    // theme's exact link colour.
    QVERIFY2(hue >= 190 && hue <= 240, "the link is blue");

    const std::optional<QPoint> where = linkPosition(text);
    QVERIFY2(where, "a hand over the link");
    QTest::mouseClick(text, Qt::LeftButton, {}, *where);
    // Exactly one URL, the suggestions page, reaches the stub.
    QTRY_COMPARE(opened, QList<QUrl>({QUrl(suggestionsPage)}));
    QVERIFY(dialog->isVisible());  // the dialog stays open

    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
    // The QPointer turns null once the dialog is destroyed, so closing also deletes it.
    QTRY_VERIFY(!dialog);
}

void AboutDialogTest::secondOpeningShowsTheSameNameAndVersion()
{
    // Name and version change, yet the text still starts with "Avelko v2.3.4": the values read in
    // showsNameVersionAndSupportLink are the ones shown.
    QCoreApplication::setApplicationName(QStringLiteral("Renamed"));
    QCoreApplication::setApplicationVersion(QStringLiteral("9.9.9"));
    // Answered from memory: the dialog is open as soon as the operation completes.
    awaitTask(window.screen->_showAboutDialog());
    auto* dialog = window.screen->findChild<QDialog*>(QStringLiteral("aboutDialog"));
    QVERIFY(dialog && dialog->isVisible());
    QTextDocument document;
    document.setHtml(dialog->findChild<QLabel*>(QStringLiteral("aboutText"))->text());
    QVERIFY2(document.toPlainText().startsWith(QStringLiteral("Avelko v2.3.4\n")), qPrintable(document.toPlainText()));
}

void AboutDialogTest::refusedSupportPageShowsNothing()
{
    QPointer<QDialog> dialog = openAbout();
    QVERIFY(dialog);
    // Set after opening, so only the link click meets the refusal.
    openerAnswer = false;
    auto* text = dialog->findChild<QLabel*>(QStringLiteral("aboutText"));
    const std::optional<QPoint> where = linkPosition(text);
    QVERIFY(where);
    QTest::mouseClick(text, Qt::LeftButton, {}, *where);

    QTRY_VERIFY(consoleLines().join(QLatin1Char('\n')).contains(QStringLiteral("Could not launch ") + suggestionsPage));
    // The about dialog stays the only dialog shown and no message appears: a refused page is only
    // logged.
    QCOMPARE(window.shownDialogs(), QList<QDialog*>({dialog.data()}));
    QVERIFY(!window.isMessageShown());
}

QTEST_MAIN(AboutDialogTest)
#include "test_menu_about.moc"
