#pragma once
// A date picker that takes a whole typed date. The plain picker checks its range at
// every keystroke, so a day of January to March can't be typed in a year that starts in
// April (each step passes through a date outside it). Here digits and separators build a
// text of their own, read as the calendar box reads dates (dd-mm-yyyy and the short
// forms); it becomes the date as soon as it is a whole date within the range, and the
// range is checked when the box is left or Enter is pressed.

#include <QDateEdit>

class TypedDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit TypedDateEdit(QWidget* parent = nullptr);

    // True while a typed text is on show that is not yet the date.
    bool typing() const { return m_typing; }
    // Makes the typed text the date. False, after telling the user why, when it is no date
    // or lies outside the range; the box then shows the text still, to be mended.
    bool commitTyped();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    QValidator::State validate(QString& input, int& pos) const override;

private:
    void showTyped();
    void endTyping();

    QString m_typed;
    bool m_typing = false;
    bool m_typeAnew = false; // after a refusal the next key starts the date again
};
