/*
 * Mouse events on the picture and its caption label reach the button through eventFilter, which
 * chooses a look and emits the signals. drawLook then builds that look in pic_Button from cells of
 * the strip kept in the hidden pic_Buttons. A hover look is undone by tmrRefresh, which goes back
 * to the normal look. After a change of skin set, LoadSkin has to run, because Refresh keeps using
 * the strip it already has.
 */
#include "controls/ctrl_SkinableButton.h"

#include "controls/ctrl_Twips.h"
#include "controls/ctrl_PictureBox.h"
#include "controls/ctrl_Skin.h"
#include "controls/ctrl_SkinPictures.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

using namespace ctrlSkin;

namespace {
constexpr int kSurfaceHeightPx = 24; // 360 twips
constexpr int kCaptionTopPx = 5;     // 75 twips

// Horizontal offsets into the strip of one look's left end, repeated middle and right cap.
// drawLook pairs them with widths 15, 15 and 16, so the pressed cap covers 202 to 217.
struct LookCells {
    int left, tile, cap;
};
constexpr LookCells kNormal{0, 15, 55};
constexpr LookCells kHover{72, 83, 128};
constexpr LookCells kPressed{144, 159, 202};

// The dotted frame over a button that has the keyboard focus.
class SkinButtonFocusFrame : public QWidget {
public:
    explicit SkinButtonFocusFrame(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("focusFrame"));
        // The frame lies over the caption, so it must let the mouse through or clicks would stop
        // while the button has the focus.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        // drawRect with a one-pixel pen reaches one pixel past the rectangle's size, hence 4 on
        // the right and bottom. At 75 x 24 the outline runs from 3 to 71 across and 3 to 20 down,
        // leaving three pixels free on all sides.
        p.drawRect(rect().adjusted(3, 3, -4, -4));
    }
};
} // namespace

ctrl_SkinableButton::ctrl_SkinableButton(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ctrl_SkinableButton"));
    pic_Button = new ctrl_PictureBox(this);
    pic_Button->setObjectName(QStringLiteral("pic_Button"));
    // Without tracking, moves arrive only while a mouse button is held, and the hover look would
    // not appear.
    pic_Button->setMouseTracking(true);
    pic_Button->installEventFilter(this);
    lbl_Caption = new QLabel(pic_Button);
    lbl_Caption->setObjectName(QStringLiteral("lbl_Caption"));
    lbl_Caption->setAttribute(Qt::WA_TranslucentBackground);
    lbl_Caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lbl_Caption->setMouseTracking(true);
    lbl_Caption->installEventFilter(this);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    lbl_Caption->setFont(f);
    lbl_Caption->setText(m_caption);
    pic_Buttons = new ctrl_PictureBox(this);
    pic_Buttons->setObjectName(QStringLiteral("pic_Buttons"));
    pic_Buttons->hide();
    tmrRefresh = new QTimer(this);
    tmrRefresh->setObjectName(QStringLiteral("tmrRefresh"));
    tmrRefresh->setInterval(2000);
    connect(tmrRefresh, &QTimer::timeout, this, &ctrl_SkinableButton::tmrRefresh_Timer);
    // Has to exist before the first resizeEvent, which sets its geometry.
    m_focusFrame = new SkinButtonFocusFrame(this);
    setForeColor(m_foreColor);
    resize(sizeHint());
}

QSize ctrl_SkinableButton::sizeHint() const {
    return QSize(75, kSurfaceHeightPx);
}

// Underlines the access key but registers no shortcut. "R&&D &Go" becomes "R&amp;D <u>G</u>o".
void ctrl_SkinableButton::setCaption(const QString& text) {
    m_caption = text;
    // "&X" underlines its access key; "&&" is a plain ampersand.
    if (!text.contains(QLatin1Char('&'))) {
        // Set explicitly, so a caption that looks like markup is shown as typed and an earlier
        // rich caption leaves no trace.
        lbl_Caption->setTextFormat(Qt::PlainText);
        lbl_Caption->setText(text);
        return;
    }
    QString html;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // An ampersand at the very end has no key to mark and falls to the other branch, which
        // shows it as it is.
        if (c == QLatin1Char('&') && i + 1 < text.size()) {
            const QString next = QString(text.at(++i)).toHtmlEscaped();
            html += text.at(i) == QLatin1Char('&') ? next : QStringLiteral("<u>%1</u>").arg(next);
        } else {
            html += QString(c).toHtmlEscaped();
        }
    }
    lbl_Caption->setTextFormat(Qt::RichText);
    lbl_Caption->setText(html);
}

// The disabled grey is fixed whatever colour is passed, so callers can reapply m_foreColor without
// looking at the enabled state.
void ctrl_SkinableButton::setForeColor(const QColor& c) {
    m_foreColor = c;
    QPalette pal = lbl_Caption->palette();
    pal.setColor(QPalette::Active, QPalette::WindowText, c);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, c);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    lbl_Caption->setPalette(pal);
}

void ctrl_SkinableButton::LoadSkin() {
    pic_Buttons->setPicture(ctrlSkinPictures::buttonStrip(skinSetInUse()));
    drawLook(Look::Normal);
}

void ctrl_SkinableButton::Refresh() {
    drawLook(Look::Normal);
    setForeColor(m_foreColor);
}

// The shared drawing step for all three looks. It resizes the picture to the button's width but
// keeps it 24 pixels high, whatever the widget's own height.
void ctrl_SkinableButton::drawLook(Look look) {
    // Lets the button draw before LoadSkin was called, as on a first resize. A strip that is
    // already wide enough is kept, even if the skin ID has changed since.
    if (pic_Buttons->surface().isNull() || pic_Buttons->surface().width() < 288)
        pic_Buttons->setPicture(ctrlSkinPictures::buttonStrip(skinSetInUse()));
    const LookCells cells = look == Look::Normal  ? kNormal
                            : look == Look::Hover ? kHover
                                                  : kPressed;
    pic_Button->setGeometry(0, 0, qMax(1, width()), kSurfaceHeightPx);
    pic_Button->clear();
    drawStrip(pic_Button->surface(), 0, pic_Buttons->surface(), 0, kSurfaceHeightPx,
              tiledStrip(width(), cells.left, 15, cells.tile, 15, cells.cap, 16));
    pic_Button->update();
    // The label covers the picture from row 5 down, so it receives most of the pointer events. The
    // five rows above it belong to pic_Button.
    lbl_Caption->setGeometry(0, kCaptionTopPx, width(), kSurfaceHeightPx - kCaptionTopPx);
}

void ctrl_SkinableButton::hover(int button, int shift, double x, double y) {
    if (!isEnabled()) return;
    drawLook(Look::Hover);
    setForeColor(m_foreColor);
    emit MouseMove(button, shift, x, y);
    // A running timer is not restarted, so the normal look returns two seconds after the first
    // move. The next move brings the hover look back.
    if (!tmrRefresh->isActive()) tmrRefresh->start();
}

void ctrl_SkinableButton::tmrRefresh_Timer() {
    tmrRefresh->stop();
    Refresh();
}

bool ctrl_SkinableButton::eventFilter(QObject* watched, QEvent* event) {
    const auto t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease &&
        t != QEvent::MouseMove && t != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    auto* e = static_cast<QMouseEvent*>(event);
    // Positions arrive relative to the child that was hit. Mapping them to the button lets the
    // signals report one coordinate system, in twips.
    const QPointF pos = static_cast<QWidget*>(watched)->mapTo(this, e->position().toPoint());
    const double x = twips::fromPx(int(pos.x()), this), y = twips::fromPx(int(pos.y()), this);
    const int shift = vbShift(e->modifiers());
    if (!isEnabled()) return true;
    // The bare picture only hovers. Presses on it are swallowed, so a click has to start on the
    // caption.
    if (watched == pic_Button) {
        if (t == QEvent::MouseMove && !m_pressed) hover(vbButtons(e->buttons()), shift, x, y);
        return true;
    }
    // the caption label
    if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) {
        if (e->button() != Qt::LeftButton) return true;
        m_pressed = true;
        drawLook(Look::Pressed);
        setForeColor(m_foreColor);
        emit MouseDown(1, shift, x, y);
    } else if (t == QEvent::MouseButtonRelease) {
        if (e->button() != Qt::LeftButton || !m_pressed) return true;
        // Cleared before the signals go out, so a slot that reads or changes the button finds it
        // released.
        m_pressed = false;
        // The release counts wherever the pointer is.
        hover(1, shift, x, y);
        emit MouseUp(1, shift, x, y);
        // Asked again because a MouseUp slot may just have disabled the button.
        if (isEnabled()) emit Click();
        if (!tmrRefresh->isActive()) tmrRefresh->start();
    } else if (t == QEvent::MouseMove && !m_pressed) {
        hover(vbButtons(e->buttons()), shift, x, y);
    }
    return true;
}

void ctrl_SkinableButton::resizeEvent(QResizeEvent*) {
    Refresh();
    m_focusFrame->setGeometry(0, 0, width(), kSurfaceHeightPx);
}

void ctrl_SkinableButton::keyPressEvent(QKeyEvent* e) {
    const int k = e->key();
    // A held key clicks once, since its repeats go on to QWidget. The keypad modifier is masked
    // out because the keypad's Enter carries it.
    if ((k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter) && !e->isAutoRepeat() &&
        (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (isEnabled()) emit Click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ctrl_SkinableButton::focusInEvent(QFocusEvent* e) {
    m_focusFrame->setGeometry(0, 0, width(), kSurfaceHeightPx);
    m_focusFrame->raise();
    m_focusFrame->show();
    QWidget::focusInEvent(e);
}

void ctrl_SkinableButton::focusOutEvent(QFocusEvent* e) {
    m_focusFrame->hide();
    QWidget::focusOutEvent(e);
}

void ctrl_SkinableButton::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) {
        // Drops a press under way, so a release that arrives after the button is enabled again
        // does not click.
        m_pressed = false;
        tmrRefresh->stop();
        Refresh();
    }
    QWidget::changeEvent(e);
}
