#include "number_field.h"

#include <algorithm>
#include <utility>

#include <QContextMenuEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QPointer>
#include <QValidator>

namespace avelko {

namespace {
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
}  // namespace

/// The validator sees every candidate text before the line edit takes it, whatever the way of
/// editing (keys, input method, paste, drop, context menu): the one place to filter them all.
class NumberField::EditFilter : public QValidator {
public:
    explicit EditFilter(NumberField* field) : QValidator(field), field(field) {}

    State validate(QString& input, int& pos) const override
    {
        if (field->userEventDepth == 0)
            return Acceptable;
        int caret = pos;
        const QString filtered = filterEdit(field->characterFilter, field->limit, field->textBefore,
                                            field->selectionBefore, input, &caret);
        if (filtered == input)
            return Acceptable;
        // Refusing lets the line edit restore the previous text, caret and undo history itself.
        if (filtered == field->textBefore)
            return Invalid;
        input = filtered;
        pos = caret;
        return Acceptable;
    }

private:
    NumberField* field;
};

NumberField::NumberField(Filter filter, int lengthLimit, QWidget* parent)
    : QLineEdit(parent), characterFilter(filter), limit(lengthLimit)
{
    setValidator(new EditFilter(this));
    setInputMethodHints(filter == Filter::digits ? Qt::ImhDigitsOnly : Qt::ImhFormattedNumbersOnly);
}

QString NumberField::filterEdit(Filter filter, int lengthLimit, const QString& before, bool hadSelection,
                                QString edited, int* caret)
{
    int position = caret ? *caret : int(edited.size());
    if (filter == Filter::signedInteger) {
        qsizetype end = 0;
        if (end < edited.size() && edited.at(end) == u'-')
            ++end;
        while (end < edited.size() && isAsciiDigit(edited.at(end)))
            ++end;
        edited.truncate(end);
        position = std::min<int>(position, int(end));
    } else {
        QString kept;
        kept.reserve(edited.size());
        int removedBeforeCaret = 0;
        for (qsizetype i = 0; i < edited.size(); ++i) {
            if (isAsciiDigit(edited.at(i)))
                kept.append(edited.at(i));
            else if (i < position)
                ++removedBeforeCaret;
        }
        edited = kept;
        position -= removedBeforeCaret;
    }
    if (edited.size() > lengthLimit) {
        if (before.size() >= lengthLimit && !hadSelection && edited.size() > before.size()) {
            if (caret)
                *caret = std::min<int>(*caret, int(before.size()));
            return before;
        }
        edited.truncate(lengthLimit);
        position = std::min(position, lengthLimit);
    }
    if (caret)
        *caret = std::max(0, position);
    return edited;
}

void NumberField::setProgramText(const QString& text)
{
    const int depth = std::exchange(userEventDepth, 0);
    setText(text);
    userEventDepth = depth;
}

void NumberField::beginUserEdit()
{
    if (userEventDepth++ == 0) {
        textBefore = text();
        selectionBefore = hasSelectedText();
    }
}

void NumberField::endUserEdit() { --userEventDepth; }

bool NumberField::event(QEvent* event)
{
    // Whatever changes the text while an input event is being handled comes from the user.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Drop:
        break;
    default:
        return QLineEdit::event(event);
    }
    beginUserEdit();
    const bool handled = QLineEdit::event(event);
    endUserEdit();
    return handled;
}

void NumberField::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu's actions (paste, undo…) run after this event has returned: the menu counts as
    // the user's input from the moment it closes on a choice until it is gone.
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<NumberField> self(this);
    connect(menu, &QMenu::aboutToHide, this, [this] {
        if (!menuEditOpen) {
            menuEditOpen = true;
            beginUserEdit();
        }
    });
    connect(menu, &QObject::destroyed, this, [self] {
        if (self && self->menuEditOpen) {
            self->menuEditOpen = false;
            self->endUserEdit();
        }
    });
    menu->popup(event->globalPos());
    event->accept();
}

void NumberField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    emit focusChanged(hasFocus());
}

void NumberField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    emit focusChanged(hasFocus());
}

}  // namespace avelko
