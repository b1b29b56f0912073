#pragma once
/// @file A single-line number field that filters what the user types.

#include <QLineEdit>

namespace avelko {

/// @brief A QLineEdit whose user edits pass two filters before they are taken: a character
/// filter (an optional leading minus and digits, cut at the first character that does not fit;
/// or digits only, every other character removed) and then a length limit.
///
/// Only the user's edits are filtered; texts set by the program are taken as they are.
/// An edit that the filters turn back into the previous text is refused (undo history intact);
/// an edit that they shorten starts a new undo history at the filtered text.
///
/// The fields hold whole numbers, so a decimal separator (comma or point) typed by habit must not
/// glue the decimals onto the whole part ("2,5" must never read 25): the separator and what
/// follows it in the edit are dropped, and the field then refuses further characters until the
/// user deletes or replaces text, or leaves the field. Decimals that are not all zero, typed or
/// pasted at the end of the number, move it one unit to the field's safe side ("12,5" reads 13
/// or 12), once. The field says it wants a whole number from the separator until the user
/// edits it again, or the program writes it.
class NumberField : public QLineEdit {
    Q_OBJECT
public:
    enum class Filter {
        signedInteger,  ///< the part matched by ^-?\d* at the start
        digits,         ///< every character that is not 0-9 removed
    };
    /// @brief Where refused decimals take the whole number.
    enum class DecimalRounding {
        up,    ///< towards the greater number: 12,5 reads 13 and -12,5 reads -12
        down,  ///< towards the smaller number: 12,5 reads 12 and -12,5 reads -13
    };

    NumberField(Filter filter, int lengthLimit, QWidget* parent = nullptr);

    /// @brief Applies to the next edits; the current text is left as it is.
    void setLengthLimit(int newLimit) { limit = newLimit; }
    void setDecimalRounding(DecimalRounding rounding) { decimalRounding = rounding; }

    /// @brief setText() for the program's own writes made while handling a user edit (the edit
    /// clamp): the text is taken as it is, never filtered as if typed.
    void setProgramText(const QString& text);

    /// @brief The text an edit leaves, given the text and selection before it and the text it
    /// made with its caret position (updated). Equal to before when the edit is refused.
    static QString filterEdit(Filter filter, int lengthLimit, const QString& before,
                              bool hadSelection, QString edited, int* caret);

    /// @brief The whole part of a number whose refused decimals are not all zero, moved to the
    /// side asked: "12" gives "13" up; "-12" gives "-13" down; "" and "-" count as zero.
    static QString roundedPastDecimals(const QString& whole, DecimalRounding rounding);

    /// @brief Whether a decimal separator was refused and the field waits for a correction.
    bool isRefusingDecimals() const { return refusingDecimals; }
    /// @brief Whether decimals were refused since the user last edited the field.
    bool hasCutDecimals() const { return cutDecimals; }

signals:
    /// @brief Emitted whenever the field gains or loses the keyboard focus.
    void focusChanged(bool hasFocus);
    /// @brief Emitted when hasCutDecimals() changes.
    void cutDecimalsChanged(bool cut);

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void beginUserEdit();
    void endUserEdit();
    void setRefusingDecimals(bool refusing);
    void setCutDecimals(bool cut);

    class EditFilter;
    friend class EditFilter;

    Filter characterFilter;
    int limit;
    DecimalRounding decimalRounding = DecimalRounding::down;
    int userEventDepth = 0;  ///< inside an input event: edits now are the user's
    QString textBefore;
    bool selectionBefore = false;
    qsizetype editStartBefore = 0;  ///< where the selection or the caret was
    qsizetype replacedBefore = 0;   ///< how many characters were selected
    bool menuEditOpen = false;
    bool refusingDecimals = false;
    bool decimalsMayRound = false;  ///< the refused separator ended the number: its decimals count
    bool cutDecimals = false;
    QString rewrittenText;  ///< what this input event's edit was turned into, checked again by the line edit
    bool writingProgramText = false;
};

}  // namespace avelko
