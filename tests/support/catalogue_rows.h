#pragma once
/// @file The rows of the download dialog's catalogue list as a user meets them: their text and
/// icon, whether the keyboard is on one, and a click on one wherever the list is scrolled.

#include <QAbstractItemView>
#include <QIcon>
#include <QList>
#include <QPointer>
#include <QTest>

#include "checked_model.h"

namespace avelko::testing {

/// One row of the catalogue list ("catalogueList"), read through the list's model.
class CatalogueRow {
public:
    CatalogueRow() = default;
    CatalogueRow(QAbstractItemView* view, int row) : view(view), row(row) {}

    /// A row of a list that is on screen.
    explicit operator bool() const { return view && view->isVisible() && index().isValid(); }
    /// Reads as the row widgets it stands for did: row->text(), row->click().
    const CatalogueRow* operator->() const { return this; }

    QAbstractItemView* list() const { return view; }
    int number() const { return row; }
    QModelIndex index() const { return view ? view->model()->index(row, 0) : QModelIndex(); }
    QString text() const { return index().data(Qt::DisplayRole).toString(); }
    QIcon icon() const { return index().data(Qt::DecorationRole).value<QIcon>(); }
    /// Where the row is in the list's viewport, scrolled into sight first.
    QRect area() const
    {
        view->scrollTo(index());
        return view->visualRect(index());
    }

    /// Puts the keyboard on this row, as arrows and Tab would leave it.
    void focus() const
    {
        view->setCurrentIndex(index());
        view->setFocus(Qt::TabFocusReason);
    }

    /// Scrolls the row into sight once the list is shown, and clicks its middle with the mouse.
    void click() const
    {
        if (!QTest::qWaitFor([this] { return view && view->isVisible(); }))
            return;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, area().center());
    }

    /// The keyboard is on this row: the list has the focus and this is its current row.
    friend bool operator==(const QWidget* focused, const CatalogueRow& row)
    {
        return focused && focused == row.view && row.view->currentIndex() == row.index();
    }

    friend char* toString(const CatalogueRow& row)
    {
        return qstrdup(qPrintable(QStringLiteral("catalogue row %1 \"%2\"").arg(row.row).arg(row.text())));
    }

private:
    QPointer<QAbstractItemView> view;
    int row = -1;
};

/// The catalogue list of a download dialog, or null while it shows none. Its model is checked
/// against the rules of item models from the first look on.
inline QAbstractItemView* catalogueList(const QObject* dialog)
{
    auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("catalogueList"));
    if (view)
        checkModel(view->model());
    return view;
}

/// Every row of the dialog's catalogue list, first to last; none while it shows no list.
inline QList<CatalogueRow> catalogueRows(const QObject* dialog)
{
    QList<CatalogueRow> rows;
    if (QAbstractItemView* view = catalogueList(dialog)) {
        for (int i = 0; i < view->model()->rowCount(); ++i)
            rows.append(CatalogueRow(view, i));
    }
    return rows;
}

}  // namespace avelko::testing
