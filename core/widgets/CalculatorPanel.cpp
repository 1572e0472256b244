/*
 * Runs a small calculator: button clicks and typed keys build an expression in one line edit, and
 * calcSolve() hands it to calculator::solve and puts the answer in a second one. Both boxes share
 * one rectangle, so raise() decides which is seen, and it is paired with setFocus() so that keys
 * reach the visible box. An event filter on both boxes gives Enter and "=" their meaning in the
 * expression and lets a digit typed on a result begin a new expression. A button types its own
 * caption, so captions are input as well as labels.
 */
#include "core/widgets/CalculatorPanel.h"

#include "core/Calculator.h"
#include "core/MsgService.h"
#include "controls/ctrl_Button.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>

CalculatorPanel::CalculatorPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pbCalc"));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (int i = 0; i < 2; ++i) {
        tbCalc[i] = new QLineEdit(this);
        tbCalc[i]->setObjectName(QStringLiteral("tbCalc%1").arg(i));
        tbCalc[i]->setFont(fixed);
        tbCalc[i]->installEventFilter(this);
        // The box is also the context object, so the connection ends with it.
        connect(tbCalc[i], &QLineEdit::textChanged, tbCalc[i], [box = tbCalc[i]](const QString& t) {
            box->setToolTip(t); // a long expression or value can be read in full
        });
    }
    tbCalc[1]->setReadOnly(true);
    tbCalc[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    const QStringList keys = defaultKeys();
    for (int i = 0; i < 15; ++i) {
        auto* b = new ctrl_Button(this);
        b->setObjectName(QStringLiteral("cbCalcNum%1").arg(i));
        b->setCaption(keys[i]);
        // Without a focus policy a click on a key does not take the focus from the boxes.
        b->setFocusPolicy(Qt::NoFocus);
        // The caption is read at the click, so one changed by setKeyCaptions is what gets typed.
        // The text is added to the expression already there: after solving 1+2, a click on 4 gives
        // 1+24.
        connect(b, &ctrl_Button::MouseUp, this, [this, b](int button, int, int, int) {
            if (button != 1) return;
            QLineEdit* e = tbCalc[0];
            e->setFocus();
            e->raise();
            // Moving to the end without marking drops any selection, which insert() would
            // otherwise replace.
            e->end(false);
            QCoreApplication::processEvents();
            e->insert(b->Caption());
        });
        cbCalcNum[i] = b;
    }
    cbCalcSolve = new ctrl_Button(this);
    cbCalcSolve->setObjectName(QStringLiteral("cbCalcSolve"));
    cbCalcSolve->setCaption(QStringLiteral("="));
    cbCalcClr = new ctrl_Button(this);
    cbCalcClr->setObjectName(QStringLiteral("cbCalcClr"));
    cbCalcClr->setCaption(QStringLiteral("CE"));
    cbCalcClose = new ctrl_Button(this);
    cbCalcClose->setObjectName(QStringLiteral("cbCalcClose"));
    cbCalcClose->setCaption(QStringLiteral("x"));
    cbCalcClose->setToolTip(QStringLiteral("Exit Calculator"));
    for (ctrl_Button* b : {cbCalcSolve, cbCalcClr, cbCalcClose})
        b->setFocusPolicy(Qt::NoFocus);

    connect(cbCalcSolve, &ctrl_Button::MouseDown, this, [this](int button, int, int, int) {
        if (button == 1 && !tbCalc[0]->text().isEmpty()) calcSolve();
    });
    connect(cbCalcClr, &ctrl_Button::Click, this, [this] {
        tbCalc[0]->clear();
        tbCalc[1]->clear();
        tbCalc[0]->raise();
        tbCalc[0]->setFocus();
    });
    // The signal comes last, so receivers find the calculator and its panel already hidden.
    connect(cbCalcClose, &ctrl_Button::Click, this, [this] {
        hide();
        if (m_panel) m_panel->hide();
        emit closed();
    });

    resize(200, 180);
    tbCalc[0]->raise();
}

// The position in this list is the index into cbCalcNum, and layoutKeys() counts on it: 10 is the
// point, 11 to 14 are + - * /.
QStringList CalculatorPanel::defaultKeys() {
    return {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
            QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
            QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("."), QStringLiteral("+"),
            QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/")};
}

// A shorter list leaves the remaining keys as they were; entries past the fifteenth are ignored.
void CalculatorPanel::setKeyCaptions(const QStringList& captions) {
    for (int i = 0; i < 15 && i < captions.size(); ++i)
        cbCalcNum[i]->setCaption(captions[i]);
}

// The texts of the last use stay; only the expression box comes back to the front.
void CalculatorPanel::showCalculator() {
    if (m_panel) m_panel->show();
    show();
    raise();
    tbCalc[0]->raise();
    tbCalc[0]->setFocus();
}

// On an error the boxes stay as they are, so the expression can be corrected. On success the
// result box takes the focus, which makes the next digit start afresh through eventFilter().
void CalculatorPanel::calcSolve() {
    const Result<QString> r = calculator::solve(tbCalc[0]->text());
    if (!r.ok()) {
        gMain::beepMsg(r.error(), msgCode::Information, QStringLiteral("Calculator"));
        return;
    }
    tbCalc[1]->setText(r.value());
    tbCalc[1]->raise();
    tbCalc[1]->setFocus();
}

// Unlike the key buttons, this throws the old expression away before inserting the text.
void CalculatorPanel::startExpression(const QString& text) {
    QLineEdit* e = tbCalc[0];
    e->clear();
    e->setFocus();
    e->raise();
    QCoreApplication::processEvents();
    e->insert(text);
}

bool CalculatorPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tbCalc[0] || watched == tbCalc[1]) {
        auto* box = static_cast<QLineEdit*>(watched);
        if (event->type() == QEvent::FocusIn) {
            // The event still goes on to the box afterwards.
            box->end(false);
        } else if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            const bool shift = k->modifiers() & Qt::ShiftModifier;
            if (box == tbCalc[0]) {
                const bool solveKey = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter ||
                                      k->key() == Qt::Key_Equal;
                // Shift is left out because Shift with "=" types a plus on many keyboards, and
                // that has to reach the box.
                if (solveKey && !shift && !box->text().isEmpty()) {
                    calcSolve();
                    return true;
                }
            } else {
                const QString t = k->text();
                const bool keypad = k->modifiers() & Qt::KeypadModifier;
                // isDigit() also accepts digits of other scripts, so the code limit keeps this to
                // 0 to 9.
                const bool digit = t.size() == 1 && t[0].isDigit() && t[0].unicode() < 128;
                const bool keypadOp =
                    keypad && t.size() == 1 && QStringLiteral("*+-./").contains(t[0]);
                if (digit || keypadOp) {
                    startExpression(t);
                    return true;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CalculatorPanel::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutKeys();
}

// At 200 x 180, w is 192 and top is 32, so keys are (192 - 12) / 4 = 45 wide and (180 - 32 - 4 -
// 16) / 5 = 25 high.
void CalculatorPanel::layoutKeys() {
    // Boxes on top (one over the other), then a 4 x 5 key pad.
    const int m = 4;
    const int w = width() - 2 * m;
    const int boxH = 24;
    for (QLineEdit* b : tbCalc)
        b->setGeometry(m, m, w, boxH);
    const int top = m + boxH + m;
    const int cols = 4, rowsN = 5;
    const int kw = (w - (cols - 1) * m) / cols;
    const int kh = qMax(16, (height() - top - m - (rowsN - 1) * m) / rowsN);
    // 7 8 9 /   4 5 6 *   1 2 3 -   0 . = +   CE x
    const int order[rowsN][cols] = {
        {7, 8, 9, 14}, {4, 5, 6, 13}, {1, 2, 3, 12}, {0, 10, -1, 11}, {-2, -3, -4, -4}};
    for (int r = 0; r < rowsN; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Values from 0 up index cbCalcNum, -1 to -3 pick the named buttons, and -4 leaves the
            // place empty.
            const int idx = order[r][c];
            QWidget* b = idx >= 0    ? static_cast<QWidget*>(cbCalcNum[idx])
                         : idx == -1 ? cbCalcSolve
                         : idx == -2 ? cbCalcClr
                         : idx == -3 ? cbCalcClose
                                     : nullptr;
            if (b) b->setGeometry(m + c * (kw + m), top + r * (kh + m), kw, kh);
        }
    }
}
