/*
 * Small helpers that views share for colours, grid cells, text limits and the making of child
 * widgets. The text-limit functions work together: holdTextLimit sets the box's limit and calls
 * textLimitWarn when a key is refused at that limit. The make functions name each widget and hand
 * it to the given parent, which then owns it.
 */
#include "core/widgets/WidgetHelpers.h"

#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/gMain.h"
#include "core/widgets/FlexGrid.h"

#include "controls/ctrl_Button.h"
#include "controls/ctrl_SkinableButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidget>

namespace gMain {

// The lowest byte is red: 0xFF8000 gives red 0, green 128, blue 255. Bits above the lower 24 are
// dropped.
QColor vbColor(qint32 bgr) {
    const quint32 v = quint32(bgr);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

qint32 toVbColor(const QColor& c) {
    return qint32(c.red() | (c.green() << 8) | (c.blue() << 16));
}

void setCellText(FlexGrid* grid, int row, int col, const QString& text, const QColor& fore) {
    if (!grid) return;
    // A reference into the session state, so the assignments below change the shared flag itself.
    // It is held because setCol and setRow move the current cell.
    bool& busy = state().gridBusy;
    const bool wasBusy = busy;
    busy = true;
    grid->setCol(col);
    grid->setRow(row);
    grid->setCellForeColor(row, col, text.startsWith(QLatin1Char('-')) ? QColor(255, 0, 0) : fore);
    // Restored to its earlier value, not to false, so a caller that already holds the flag keeps
    // it. The text is then written under the caller's own setting.
    busy = wasBusy;
    grid->setTextMatrix(row, col, text);
}

void textLimitWarn(QLineEdit* box, int maxLength, const QString& fieldLabel) {
    beepMsg(QString(), msgCode::Exclamation, QStringLiteral("Error"));
    // Without a box the beep and the status text still come.
    if (box) {
        box->setText(box->text().left(maxLength));
        box->setCursorPosition(int(box->text().size()));
    }
    showStatus(textLimitText(maxLength, fieldLabel));
}

void holdTextLimit(QLineEdit* box, int maxLength, const QString& fieldLabel) {
    if (!box) return;
    box->setMaxLength(maxLength);
    QObject::connect(box, &QLineEdit::inputRejected, box, [box, maxLength, fieldLabel] {
        // A line edit also rejects input for other reasons, such as a validator's refusal; the
        // length check keeps those from raising the length warning.
        if (box->text().size() >= maxLength) textLimitWarn(box, maxLength, fieldLabel);
    });
}

void textLimitWarn(QPlainTextEdit* box, int maxLength, const QString& fieldLabel) {
    beepMsg(QString(), msgCode::Exclamation, QStringLiteral("Error"));
    if (box) {
        box->setPlainText(box->toPlainText().left(maxLength));
        // setPlainText puts the cursor at the start, so it is moved to the end for typing to go on
        // there.
        QTextCursor c = box->textCursor();
        c.movePosition(QTextCursor::End);
        box->setTextCursor(c);
    }
    showStatus(textLimitText(maxLength, fieldLabel));
}

void setTopMost(QWidget* window, bool onTop) {
    if (!window) return;
    const bool current = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    // Leaving early spares the window a needless rebuild when the flag already stands as asked.
    if (current == onTop) return;
    // Changing the flag re-creates the native window: keep its place and size.
    const bool visible = window->isVisible();
    const QRect geometry = window->geometry();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    // Changing the flag hides the window, so one that was on show must be shown again; a hidden
    // one stays hidden.
    if (visible) {
        window->setGeometry(geometry);
        window->show();
    }
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QWidget* makeStrip(QWidget* parent, const QString& name, const QColor& back) {
    auto* strip = new QWidget(parent);
    strip->setObjectName(name);
    fillBackground(strip, back);
    return strip;
}

void fillBackground(QWidget* w, const QColor& back) {
    // A plain child widget doesn't paint its palette's Window colour unless this is on.
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, back);
    w->setPalette(pal);
}

ctrl_Button* makeButton(QWidget* parent, const QString& name, const QString& caption,
                        int widthTwips) {
    auto* button = new ctrl_Button(parent);
    button->setObjectName(name);
    button->setCaption(caption);
    button->setWidth(widthTwips);
    button->setHeight(330);
    return button;
}

ctrl_SkinableButton* makeSkinnedButton(QWidget* parent, const QString& name, const QString& caption,
                                       const QColor& fore) {
    auto* b = new ctrl_SkinableButton(parent);
    b->setObjectName(name);
    b->setSkinID(QStringLiteral("2"));
    b->setForeColor(fore);
    b->setCaption(caption);
    b->LoadSkin();
    b->Refresh();
    return b;
}

} // namespace gMain
