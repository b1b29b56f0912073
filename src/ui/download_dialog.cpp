#include "download_dialog.h"

#include <exception>

#include <QAbstractButton>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "catalogue_client.h"
#include "detached_task.h"
#include "performance_calculator_state.h"
#include "spinner.h"
#include "theme.h"

namespace avelko {

namespace {

// The margins a dialog keeps from the window's edges.
constexpr int windowInsetX = 40;
constexpr int windowInsetY = 24;

/// One catalogue file: its display name and, at the right end, the download icon. The whole
/// row is the button.
class CatalogueRow : public QAbstractButton {
public:
    CatalogueRow(const QString& fileName, const QString& displayName)
    {
        setObjectName(QStringLiteral("catalogueRow"));
        setProperty("fileName", fileName);
        setText(displayName);
        setIcon(themedIcon(QStringLiteral("download"), &ThemeColors::primary));
        setIconSize(QSize(24, 24));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const int height = qMax(fontMetrics().height(), iconSize().height()) + 24;
        return {fontMetrics().horizontalAdvance(text()) + iconSize().width() + 3 * padding, height};
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter picks the row as a click does; a button by itself only answers the space bar.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (underMouse() || isDown() || hasFocus()) {
            QColor hover = palette().color(QPalette::Highlight);
            hover.setAlpha(isDown() ? 48 : 24);
            painter.fillRect(rect(), hover);
        }
        const QRect iconRect(width() - padding - iconSize().width(), (height() - iconSize().height()) / 2,
                             iconSize().width(), iconSize().height());
        icon().paint(&painter, iconRect);
        const QRect textRect = rect().adjusted(padding, 0, -(2 * padding + iconSize().width()), 0);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
    }

private:
    static constexpr int padding = 16;
};

/// Runs on after the dialog is gone: the dialog closes before the download starts.
QCoro::Task<> downloadThenNotify(QPointer<PerformanceCalculatorState> state, QString fileName,
                                 std::function<void()> onDownloadFinished)
{
    if (!state)
        co_return;
    auto downloading = state->catalogueClient()._downloadAircraft(fileName);
    co_await downloading;
    if (onDownloadFinished)
        onDownloadFinished();
}

}  // namespace

DownloadDialog::DownloadDialog(QWidget* parent, PerformanceCalculatorState* state,
                               std::function<void()> onDownloadFinished)
    : AppDialog(parent, QString()), state(state), onDownloadFinished(std::move(onDownloadFinished))
{
    setObjectName(QStringLiteral("downloadDialog"));

    // "Fermer" from the start: a catalogue that is slow to answer must not hold the pilot.
    retryButton = actionButton(QStringLiteral("Réessayer"), QStringLiteral("retryButton"));
    connect(retryButton, &QPushButton::clicked, this, &DownloadDialog::startReading);
    closeButton = actionButton(QStringLiteral("Fermer"), QStringLiteral("closeButton"));
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    addButtonRow({retryButton, closeButton});

    startReading();
}

void DownloadDialog::startReading()
{
    showReading();
    runDetached(readCatalogue());
}

QCoro::Task<> DownloadDialog::readCatalogue()
{
    QPointer<DownloadDialog> self(this);
    QPointer<PerformanceCalculatorState> target = state;
    if (!target)
        co_return;
    QStringList fileNames;
    std::exception_ptr failure;
    try {
        // Dismissing the dialog drops the request: a server that never answers must not keep a
        // connection busy for the next reading.
        auto reading = target->catalogueClient()._getOnlineCatalog(self.data());
        fileNames = co_await reading;
    } catch (...) {
        // A reading that ends without a list shows as an empty one; the failure still reaches
        // the console below.
        failure = std::current_exception();
    }
    if (self)
        self->showCatalogue(fileNames);
    if (failure)
        std::rethrow_exception(failure);
}

void DownloadDialog::showReading()
{
    setTitle(QString());
    auto* reading = new QWidget;
    reading->setObjectName(QStringLiteral("catalogueLoading"));
    auto* spinner = new Spinner;
    spinner->setObjectName(QStringLiteral("catalogueSpinner"));
    auto* text = new QLabel(QStringLiteral("Lecture du catalogue..."));
    text->setObjectName(QStringLiteral("catalogueLoadingText"));
    text->setAlignment(Qt::AlignCenter);
    auto* column = new QVBoxLayout(reading);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addWidget(text, 0, Qt::AlignHCenter);
    replaceContent(reading, 0);

    retryButton->hide();
    closeButton->setFocus();
    adjustSize();
}

void DownloadDialog::replaceContent(QWidget* replacement, int stretch)
{
    // Above the button row, in the place of the content it replaces.
    int index = contentLayout()->count() - 1;
    if (content) {
        index = contentLayout()->indexOf(content);
        contentLayout()->removeWidget(content);
        content->hide();
        content->deleteLater();
    }
    content = replacement;
    contentLayout()->insertWidget(index, content, stretch);
}

void DownloadDialog::showCatalogue(const QStringList& fileNames)
{
    setTitle(QStringLiteral("Télécharger un avion"));

    if (fileNames.isEmpty()) {
        auto* empty = new QLabel(QStringLiteral("Aucun avion trouvé ou erreur de connexion."));
        empty->setObjectName(QStringLiteral("catalogueEmptyText"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        replaceContent(empty, 1);
    } else {
        auto* rows = new QWidget;
        auto* column = new QVBoxLayout(rows);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (int i = 0; i < fileNames.size(); ++i) {
            const QString fileName = fileNames.at(i);
            if (i > 0)
                column->addWidget(divider());
            auto* row = new CatalogueRow(fileName, CatalogueClient::_formatAircraftName(fileName));
            connect(row, &QAbstractButton::clicked, this, [this, fileName] { pick(fileName); });
            column->addWidget(row);
        }
        column->addStretch();
        auto* list = new QScrollArea;
        list->setObjectName(QStringLiteral("catalogueList"));
        list->setWidgetResizable(true);
        list->setFrameShape(QFrame::NoFrame);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setWidget(rows);
        // On the dialog's own surface rather than the window's background.
        list->viewport()->setBackgroundRole(QPalette::Base);
        rows->setBackgroundRole(QPalette::Base);
        replaceContent(list, 1);
    }

    // An empty list may come from a catalogue that could not be reached: it can be read again.
    retryButton->setVisible(fileNames.isEmpty());
    // The keyboard starts on the first row, or on "Réessayer".
    QWidget* first = content->findChild<QAbstractButton*>();
    (first ? first : retryButton)->setFocus();

    // As wide as a dialog may be in the window, and never taller than it.
    const QWidget* window = mainWindow();
    const int maximumHeight = qMax(200, window->height() - 2 * windowInsetY);
    setFixedWidth(qMax(280, window->width() - 2 * windowInsetX));
    setMaximumHeight(maximumHeight);
    if (auto* list = qobject_cast<QScrollArea*>(content)) {
        // A scroll area asks for little room by itself: give it the rows, up to what the window
        // leaves once the headline, the margins and the button row are counted. Both heights come
        // from the layout, whose item may not know the list's new size hint yet: mixing the two
        // sources counted the list twice and let the dialog outgrow the window.
        const QLayoutItem* item = contentLayout()->itemAt(contentLayout()->indexOf(list));
        const int chrome = contentLayout()->sizeHint().height() - item->sizeHint().height();
        list->setMinimumHeight(qMin(list->widget()->sizeHint().height(), maximumHeight - chrome));
    }
    adjustSize();
}

void DownloadDialog::pick(const QString& fileName)
{
    // One download per opening: the dialog goes first and the settings dialog shows again.
    const QPointer<PerformanceCalculatorState> target = state;
    const std::function<void()> finished = onDownloadFinished;
    accept();
    runDetached(downloadThenNotify(target, fileName, finished));
}

}  // namespace avelko
