#include "dialogs/findings_dialog.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include "catalogue_client.h"
#include "dialogs/detail_wording.h"
#include "widgets/theme.h"

namespace avelko {

namespace {

/// The rows: the first findings, written now, then a line that counts the others.
QStringList findingLines(const Aircraft& aircraft, std::size_t count)
{
    QStringList lines;
    for (const DefinitionFinding& finding : checkDefinition(aircraft, FindingsDialog::maxListedFindings))
        lines << wording::findingLine(finding);
    const std::size_t listed = std::size_t(lines.size());
    if (count > listed) {
        const std::size_t others = count - listed;
        lines << QStringLiteral("… et %1 %2")
                     .arg(others)
                     .arg(others == 1 ? QStringLiteral("autre") : QStringLiteral("autres"));
    }
    return lines;
}

}  // namespace

FindingsDialog::FindingsDialog(QWidget* parent, const Aircraft& aircraft, std::size_t count)
    : AppDialog(parent, QStringLiteral("Anomalies dans les tables"))
{
    setObjectName(QStringLiteral("findingsDialog"));

    auto* summary = new QLabel;
    summary->setObjectName(QStringLiteral("findingsSummary"));
    summary->setTextFormat(Qt::PlainText);
    summary->setWordWrap(true);
    summary->setText(QStringLiteral("Avion ")
                     + elidedName(QString::fromStdString(aircraft.name), summary->fontMetrics(), 200)
                     + QStringLiteral("\u202F: ") + findingsCountText(count)
                     + QStringLiteral(". Vérifiez ces chiffres dans le manuel de vol avant de vous y fier."));

    // A list view draws only the rows in sight; wrapped rows are laid out a batch at a time,
    // so that the dialog shows before the last one is measured.
    auto* list = new QListView;
    list->setObjectName(QStringLiteral("findingsList"));
    list->setModel(new QStringListModel(findingLines(aircraft, count), list));
    list->setWordWrap(true);
    list->setLayoutMode(QListView::Batched);
    list->setBatchSize(50);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setSpacing(4);  // one finding from the next
    list->setMinimumHeight(160);
    list->setAccessibleName(QStringLiteral("Anomalies"));

    auto* close = actionButton(QStringLiteral("Fermer"), QStringLiteral("closeFindingsButton"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    QVBoxLayout* layout = contentLayout();
    layout->addWidget(summary);
    layout->addSpacing(metrics::spacing);
    layout->addWidget(list, 1);
    addButtonRow({close});
    setMinimumWidth(300);
    keepTitleOnOneLine();
}

}  // namespace avelko
