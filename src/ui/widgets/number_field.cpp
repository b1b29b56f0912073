#include "widgets/number_field.h"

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
bool isDecimalSeparator(QChar c) { return c == u',' || c == u'.'; }

QString digitsOf(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (isAsciiDigit(c))
            digits.append(c);
    return digits;
}

/// What an edit put in.
struct Insertion {
    qsizetype start = 0;
    qsizetype length = 0;
};

/// The stretch of `edited` between the parts it shares with `before`. Where the shared start
/// and end could overlap (a paste of "450,0" over "800" shares the final 0), the edit is placed
/// where it happened, replacing the selection or at the caret, so that no character of the new
/// text is taken for an old one.
Insertion insertionOf(const QString& before, const QString& edited, qsizetype editStart, qsizetype replaced)
{
    const qsizetype length = edited.size() - (before.size() - replaced);
    const qsizetype after = before.size() - editStart - replaced;
    if (editStart >= 0 && replaced >= 0 && after >= 0 && length >= 0
        && QStringView(edited).left(editStart) == QStringView(before).left(editStart)
        && QStringView(edited).right(after) == QStringView(before).right(after))
        return {editStart, length};
    // Undo, redo or a drop: no single place is known, so only the parts both texts share stay.
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(before.size(), edited.size());
    while (prefix < shorter && before.at(prefix) == edited.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before.at(before.size() - 1 - suffix) == edited.at(edited.size() - 1 - suffix))
        ++suffix;
    return {prefix, edited.size() - prefix - suffix};
}
}  // namespace

/// The validator sees every candidate text before the line edit takes it, whatever the way of
/// editing (keys, input method, paste, drop, context menu): the one place to filter them all.
class NumberField::EditFilter : public QValidator {
public:
    explicit EditFilter(NumberField* field) : QValidator(field), field(field) {}

    State validate(QString& input, int& pos) const override
    {
        if (field->userEventDepth == 0 || input == field->textBefore)
            return Acceptable;
        // The line edit checks once more the text it was handed back for this edit.
        if (!field->rewrittenText.isNull() && input == field->rewrittenText)
            return Acceptable;
        QString candidate = input;
        int caret = pos;
        const Insertion inserted = insertionOf(field->textBefore, input, field->editStartBefore, field->replacedBefore);
        const qsizetype insertedEnd = inserted.start + inserted.length;
        if (field->refusingDecimals && inserted.length > 0 && !field->selectionBefore) {
            // The decimals that follow a refused separator, a second separator among them: the
            // first digit that is not zero moves the number to its safe side, once.
            const QStringView typed = QStringView(input).mid(inserted.start, inserted.length);
            const bool atTheEnd = inserted.start == field->textBefore.size() && insertedEnd == input.size();
            if (field->decimalsMayRound && atTheEnd && std::all_of(typed.begin(), typed.end(), isAsciiDigit)
                && std::any_of(typed.begin(), typed.end(), [](QChar c) { return c != u'0'; })) {
                field->decimalsMayRound = false;
                const QString rounded = roundedPastDecimals(field->textBefore, field->decimalRounding);
                if (rounded == field->textBefore)
                    return Invalid;
                return rewrite(input, pos, rounded, int(rounded.size()));
            }
            return Invalid;
        }
        bool separatorTyped = false;
        bool decimalsNotZero = false;
        for (qsizetype i = inserted.start; i < insertedEnd; ++i) {
            if (isDecimalSeparator(input.at(i))) {
                // A paste such as "1.500", "1.500.000" or "1.5e3" is groups of thousands or an
                // exponent, not decimals: rounded, it would give 2 where 1500 was meant. It is
                // refused whole.
                const auto digitsFrom = [&](qsizetype at) {
                    while (at < insertedEnd && isAsciiDigit(input.at(at)))
                        ++at;
                    return at;
                };
                const qsizetype decimalsEnd = digitsFrom(i + 1);
                bool thousands = i > inserted.start;
                qsizetype groupEnd = i;
                while (thousands && groupEnd < insertedEnd) {
                    const qsizetype next = digitsFrom(groupEnd + 1);
                    thousands = isDecimalSeparator(input.at(groupEnd)) && next - (groupEnd + 1) == 3;
                    groupEnd = next;
                }
                const bool exponent =
                    decimalsEnd < insertedEnd && (input.at(decimalsEnd) == u'e' || input.at(decimalsEnd) == u'E');
                if (thousands || exponent)
                    return Invalid;
                // The separator and the decimals after it go; what followed the edit stays.
                candidate = input.left(i) + input.mid(insertedEnd);
                caret = int(i);
                separatorTyped = true;
                for (qsizetype d = i + 1; d < insertedEnd && isAsciiDigit(input.at(d)); ++d)
                    decimalsNotZero = decimalsNotZero || input.at(d) != u'0';
                // Decimals count only where they end the number; before other digits they mean nothing.
                field->decimalsMayRound = insertedEnd == input.size();
                break;
            }
        }
        field->setRefusingDecimals(separatorTyped);
        field->setCutDecimals(separatorTyped);

        QString filtered = filterEdit(field->characterFilter, field->limit, field->textBefore, field->selectionBefore,
                                      candidate, &caret);
        // Rounded only when the filters kept every digit of the whole part: "1 250,5" cut to "1"
        // says nothing about the side of 1.
        if (separatorTyped && decimalsNotZero && field->decimalsMayRound && digitsOf(filtered) == digitsOf(candidate)) {
            field->decimalsMayRound = false;
            filtered = roundedPastDecimals(filtered, field->decimalRounding);
            caret = int(filtered.size());
        }
        if (filtered == input)
            return Acceptable;
        // Refusing lets the line edit restore the previous text, caret and undo history itself.
        if (filtered == field->textBefore)
            return Invalid;
        return rewrite(input, pos, filtered, caret);
    }

private:
    State rewrite(QString& input, int& pos, const QString& text, int caret) const
    {
        input = text;
        pos = caret;
        field->rewrittenText = text;
        return Acceptable;
    }

    NumberField* field;
};

NumberField::NumberField(Filter filter, int lengthLimit, QWidget* parent)
    : QLineEdit(parent), characterFilter(filter), limit(lengthLimit)
{
    setValidator(new EditFilter(this));
    // A text the program writes (a load, a correction on leaving) ends the wait for a correction.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (userEventDepth == 0 && !writingProgramText) {
            setRefusingDecimals(false);
            setCutDecimals(false);
        }
    });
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

QString NumberField::roundedPastDecimals(const QString& whole, DecimalRounding rounding)
{
    const bool negative = whole.startsWith(u'-');
    const QStringView digits = QStringView(whole).mid(negative ? 1 : 0);
    // 12,5 up and -12,5 down move away from zero; the other two keep the whole part as written.
    const bool awayFromZero = negative == (rounding == DecimalRounding::down);
    if (!awayFromZero && !digits.isEmpty())
        return whole;
    const qlonglong magnitude = digits.toLongLong() + (awayFromZero ? 1 : 0);
    return (negative && magnitude != 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude);
}

void NumberField::setRefusingDecimals(bool refusing)
{
    refusingDecimals = refusing;
    if (!refusing)
        decimalsMayRound = false;
}

void NumberField::setCutDecimals(bool cut)
{
    if (cutDecimals == cut)
        return;
    cutDecimals = cut;
    emit cutDecimalsChanged(cut);
}

void NumberField::setProgramText(const QString& text)
{
    const int depth = std::exchange(userEventDepth, 0);
    writingProgramText = true;
    setText(text);
    writingProgramText = false;
    userEventDepth = depth;
}

void NumberField::beginUserEdit()
{
    if (userEventDepth++ == 0) {
        rewrittenText = QString();
        textBefore = text();
        selectionBefore = hasSelectedText();
        editStartBefore = selectionBefore ? selectionStart() : cursorPosition();
        replacedBefore = selectionBefore ? selectionLength() : 0;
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
    // The field takes digits again; the hint stays until the next edit.
    if (!hasFocus())
        setRefusingDecimals(false);
    emit focusChanged(hasFocus());
}

}  // namespace avelko
