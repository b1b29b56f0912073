#include "dialogs/download_dialog.h"

#include <exception>
#include <functional>
#include <utility>

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "catalogue_client.h"
#include "platform/detached_task.h"
#include "state/performance_calculator_state.h"
#include "widgets/spinner.h"
#include "widgets/theme.h"

namespace avelko {

namespace {

// The margins a dialog keeps from the window's edges.
constexpr int windowInsetX = 40;
constexpr int windowInsetY = 24;

/// The catalogue's files, one row each, named as the catalogue client formats file names. The
/// names are formatted only for the rows shown: a long listing costs no more than its strings.
class CatalogueModel : public QAbstractListModel {
public:
    static constexpr int fileNameRole = Qt::UserRole;

    CatalogueModel(QStringList fileNames, QObject* parent)
        : QAbstractListModel(parent),
          fileNames(std::move(fileNames)),
          icon(themedIcon(QStringLiteral("download"), &ThemeColors::primary))
    {
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(fileNames.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return CatalogueClient::_formatAircraftName(fileNames.at(index.row()));
        case Qt::DecorationRole:
            return icon;
        case fileNameRole:
            return fileNames.at(index.row());
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
    }

private:
    QStringList fileNames;
    QIcon icon;
};

/// Draws a row as a button of its own would: the name, the download icon at the right end, a
/// tint under the pointer, the keyboard or a press, and a thin line before the next row.
class CatalogueRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int padding = 16;
    static constexpr int iconSide = 24;
    /// The band of the line between two rows, as high as a horizontal QFrame line.
    static constexpr int dividerBand = 3;

    /// Every row is this high, so the view lays out any number of them at once.
    static int rowHeight(const QFontMetrics& metrics) { return qMax(metrics.height(), iconSide) + 24 + dividerBand; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const override
    {
        // No width of its own: the rows take the view's width, and long names are shortened.
        return {0, rowHeight(option.fontMetrics)};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

/// The list of the catalogue's files. A click on a row, or Enter (or the space bar) on the
/// current one, picks that file.
class CatalogueView : public QListView {
public:
    CatalogueView(const QStringList& fileNames, std::function<void(const QString&)> onPick)
        : onPick(std::move(onPick))
    {
        setObjectName(QStringLiteral("catalogueList"));
        setAccessibleName(QStringLiteral("Avions du catalogue"));
        setModel(new CatalogueModel(fileNames, this));
        setItemDelegate(new CatalogueRowDelegate(this));
        setUniformItemSizes(true);
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        // On the dialog's own surface rather than the window's background.
        viewport()->setBackgroundRole(QPalette::Base);
        viewport()->setAttribute(Qt::WA_Hover);
        viewport()->setCursor(Qt::PointingHandCursor);
        setMouseTracking(true);
        connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) { pickRow(index); });
    }

    /// @brief Whether index is held down: pressed with the mouse button, the pointer still over it.
    bool isDown(const QModelIndex& index) const { return pressedInside && pressed.isValid() && pressed == index; }

    /// @brief The height of every row together, dividers included.
    int contentHeight() const { return model()->rowCount() * CatalogueRowDelegate::rowHeight(fontMetrics()); }

    QSize sizeHint() const override
    {
        // As a scroll area asks: the rows, but not past a reasonable size by itself.
        return {QListView::sizeHint().width(), qMin(contentHeight(), 24 * fontMetrics().height())};
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter picks the row as a click does, and so does the space bar, as it would a button.
        const int key = event->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && !event->isAutoRepeat()
            && currentIndex().isValid()) {
            pickRow(currentIndex());
            return;
        }
        QListView::keyPressEvent(event);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            pressed = indexAt(event->position().toPoint());
            pressedInside = true;
        }
        QListView::mousePressEvent(event);
        viewport()->update();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        // A button is up again while the pointer is off it, and down when it comes back.
        const bool inside = pressed.isValid() && indexAt(event->position().toPoint()) == pressed;
        if (inside != pressedInside) {
            pressedInside = inside;
            viewport()->update();
        }
        QListView::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            pressed = QPersistentModelIndex();
            viewport()->update();
        }
        // Emits clicked() when released over the row it was pressed on.
        QListView::mouseReleaseEvent(event);
    }

private:
    void pickRow(const QModelIndex& index)
    {
        if (index.isValid() && onPick)
            onPick(index.data(CatalogueModel::fileNameRole).toString());
    }

    std::function<void(const QString&)> onPick;
    QPersistentModelIndex pressed;
    bool pressedInside = false;
};

void CatalogueRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* view = static_cast<const CatalogueView*>(option.widget);
    const QRect row = option.rect.adjusted(0, 0, 0, -dividerBand);
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool down = view && view->isDown(index);
    painter->save();
    if (hovered || down || (option.state & QStyle::State_HasFocus)) {
        QColor tint = option.palette.color(QPalette::Highlight);
        tint.setAlpha(down ? 48 : 24);
        painter->fillRect(row, tint);
    }
    const QRect iconRect(row.right() + 1 - padding - iconSide, row.top() + (row.height() - iconSide) / 2, iconSide,
                         iconSide);
    index.data(Qt::DecorationRole).value<QIcon>().paint(painter, iconRect);
    const QRect textRect = row.adjusted(padding, 0, -(2 * padding + iconSide), 0);
    painter->setFont(option.font);
    painter->setPen(option.palette.color(QPalette::WindowText));
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                      option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, textRect.width()));
    if (index.row() + 1 < index.model()->rowCount()) {
        // The line a horizontal QFrame draws: one pixel in the middle of its band.
        const int y = row.bottom() + 1 + dividerBand / 2;
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.left(), y, option.rect.right() + 1, y);
    }
    painter->restore();
}

}  // namespace

DownloadDialog::DownloadDialog(QWidget* parent, PerformanceCalculatorState* state)
    : AppDialog(parent, QString()), state(state)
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
    CatalogueListing listing;
    std::exception_ptr failure;
    try {
        // Dismissing the dialog drops the request: a server that never answers must not keep a
        // connection busy for the next reading.
        auto reading = target->catalogueClient().readOnlineCatalog(self.data());
        listing = co_await reading;
    } catch (...) {
        // A reading that ends without a list shows as an empty one; the failure still reaches
        // the console below.
        failure = std::current_exception();
    }
    if (self)
        self->showCatalogue(listing);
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
    // Shown now rather than an event later, so that the keyboard lands in it at once.
    content->show();
}

void DownloadDialog::showCatalogue(const CatalogueListing& listing)
{
    setTitle(QStringLiteral("Télécharger un avion"));

    const QStringList& fileNames = listing.fileNames;
    CatalogueView* list = nullptr;
    if (fileNames.isEmpty()) {
        auto* empty = new QWidget;
        auto* column = new QVBoxLayout(empty);
        column->setContentsMargins(0, 0, 0, 0);
        column->addStretch(1);
        auto* text = new QLabel(QStringLiteral("Aucun avion trouvé ou erreur de connexion."));
        text->setObjectName(QStringLiteral("catalogueEmptyText"));
        column->addWidget(text);
        if (!listing.failure.isEmpty()) {
            // What went wrong is known: said under the general text, so the pilot can tell a
            // server that does not answer from a catalogue with nothing in it.
            QString said = listing.failure.left(1).toUpper() + listing.failure.mid(1);
            if (!said.endsWith(u'.'))
                said += u'.';
            // The reason may quote the server or the address: never read as markup.
            QLabel* reason = plainLabel(QStringLiteral("catalogueFailureText"), said);
            setTextColor(reason, currentColors().mutedText);
            column->addWidget(reason);
        }
        for (QLabel* label : empty->findChildren<QLabel*>()) {
            label->setAlignment(Qt::AlignCenter);
            label->setWordWrap(true);
        }
        column->addStretch(1);
        replaceContent(empty, 1);
    } else {
        list = new CatalogueView(fileNames, [this](const QString& fileName) { pick(fileName); });
        replaceContent(list, 1);
    }

    // An empty list may come from a catalogue that could not be reached: it can be read again.
    retryButton->setVisible(fileNames.isEmpty());
    // The keyboard starts on the first row, or on "Réessayer".
    if (list) {
        list->setCurrentIndex(list->model()->index(0, 0));
        list->setFocus();
    } else {
        retryButton->setFocus();
    }

    // As wide as a dialog may be in the window, and never taller than it.
    const QWidget* window = mainWindow();
    const int maximumHeight = qMax(200, window->height() - 2 * windowInsetY);
    setFixedWidth(qMax(280, window->width() - 2 * windowInsetX));
    setMaximumHeight(maximumHeight);
    if (list) {
        // A scroll area asks for little room by itself: give it the rows, up to what the window
        // leaves once the headline, the margins and the button row are counted. Both heights come
        // from the layout, whose item may not know the list's new size hint yet: mixing the two
        // sources counted the list twice and let the dialog outgrow the window.
        const QLayoutItem* item = contentLayout()->itemAt(contentLayout()->indexOf(list));
        const int chrome = contentLayout()->sizeHint().height() - item->sizeHint().height();
        list->setMinimumHeight(qMin(list->contentHeight(), maximumHeight - chrome));
    }
    adjustSize();
}

void DownloadDialog::pick(const QString& fileName)
{
    // One download per opening: the dialog goes first and the settings dialog shows again. The
    // download runs on after the dialog is gone.
    const QPointer<PerformanceCalculatorState> target = state;
    accept();
    if (target)
        runDetached(target->downloadAircraft(fileName));
}

}  // namespace avelko
