#include "dialogs/about_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "avelko_config.h"
#include "platform/detached_task.h"
#include "widgets/theme.h"

namespace avelko {

namespace {
const QString publisherLine = QStringLiteral("© 2026 Avelko");
}  // namespace

AboutDialog::AboutDialog(QWidget* parent, const ApplicationInfo& info)
    : AppDialog(parent, QStringLiteral("À propos"))
{
    setObjectName(QStringLiteral("aboutDialog"));

    // The link's colour is fixed; the rest takes the theme's body colour from the palette.
    const QString html =
        QStringLiteral("%1 v%2<br><br>"
                       "Application de calcul de performances de décollage et d'atterrissage.<br>"
                       "%3<br><br>"
                       "Support : <a href=\"%4\" style=\"color:#2196F3; text-decoration:underline;\">"
                       "Cliquez ici</a>")
            .arg(info.name.toHtmlEscaped(), info.version.toHtmlEscaped(), publisherLine.toHtmlEscaped(),
                 suggestionsUrl().toHtmlEscaped());
    auto* body = new QLabel(html);
    body->setObjectName(QStringLiteral("aboutText"));
    body->setTextFormat(Qt::RichText);
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    body->setOpenExternalLinks(false);
    body->setFont(scaledFont(textSize::body));  // 14 px
    body->setForegroundRole(QPalette::WindowText);
    // Not waited for: a page that cannot be opened only reaches the console.
    connect(body, &QLabel::linkActivated, this,
            [](const QString& url) { runDetached(DesktopServices::launchUrl(url)); });

    QPushButton* closeButton = actionButton(QStringLiteral("Fermer"), QStringLiteral("closeButton"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    QVBoxLayout* layout = contentLayout();
    layout->addWidget(body);
    layout->addSpacing(12);
    addButtonRow({closeButton});
    setMinimumWidth(320);
}

QString AboutDialog::suggestionsUrl()
{
    return QString::fromUtf8(config::siteRootUrl) + QStringLiteral("pages/suggestions.html");
}

}  // namespace avelko
