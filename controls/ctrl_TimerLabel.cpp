#include "controls/ctrl_TimerLabel.h"

#include "controls/ctrl_Skin.h"

#include <QLabel>
#include <QTimer>

using namespace ctrlSkin;

ctrl_TimerLabel::ctrl_TimerLabel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ctrl_TimerLabel"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(206, 206, 206));
    setPalette(pal);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    QWidget::setFont(f);
    lblTmr = new QLabel(this);
    lblTmr->setObjectName(QStringLiteral("lblTmr"));
    lblTmr->setAttribute(Qt::WA_TranslucentBackground);
    lblTmr->setFont(f);
    lblTmr->move(0, 0);
    // Idle, the control shows nothing and lets clicks through to what lies under it.
    setTextShown(false);
    tmrLabel = new QTimer(this);
    tmrLabel->setObjectName(QStringLiteral("tmrLabel"));
    tmrLabel->setInterval(500);
    connect(tmrLabel, &QTimer::timeout, this, &ctrl_TimerLabel::tmrLabel_Timer);
    Refresh();
}

void ctrl_TimerLabel::setCaption(const QString& text) {
    m_caption = text;
    Refresh();
}

void ctrl_TimerLabel::setForeColor(const QColor& c) {
    m_foreColor = c;
}

void ctrl_TimerLabel::setEnabled(bool on) {
    m_enabled = on;
    if (on) {
        setTextShown(true);
        // A cycle already running keeps its count.
        if (!tmrLabel->isActive()) tmrLabel->start();
    }
    // Paint now rather than run pending events: input queued meanwhile must
    // not start anything while the caller's operation is still going.
    paintNow();
}

void ctrl_TimerLabel::setFont(const QFont& f) {
    QWidget::setFont(f);
    lblTmr->setFont(f);
    Refresh();
}

void ctrl_TimerLabel::Refresh() {
    if (m_refreshing) return;
    m_refreshing = true;
    lblTmr->setText(m_caption);
    QPalette pal = lblTmr->palette();
    pal.setColor(QPalette::WindowText, m_foreColor);
    lblTmr->setPalette(pal);
    lblTmr->adjustSize();
    resize(lblTmr->size());
    setTextShown(m_enabled);
    m_refreshing = false;
}

bool ctrl_TimerLabel::isBlinking() const {
    return tmrLabel->isActive();
}

bool ctrl_TimerLabel::textShown() const {
    return lblTmr->isVisibleTo(this);
}

void ctrl_TimerLabel::resizeEvent(QResizeEvent*) {
    Refresh();
}

void ctrl_TimerLabel::tmrLabel_Timer() {
    if (m_counter > 8) {
        m_counter = 0;
        tmrLabel->stop();
        m_enabled = false;
        setTextShown(false);
        Refresh();
    } else {
        ++m_counter;
        switch (m_counter) {
        case 1:
        case 3:
        case 5:
        case 6:
        case 7:
        case 8:
            setTextShown(true);
            break;
        default: // 2, 4, 9
            setTextShown(false);
            break;
        }
    }
    update();
}

void ctrl_TimerLabel::setTextShown(bool shown) {
    // The grey box belongs to the message: with the text hidden nothing is
    // painted, so the control never covers the controls beneath it.
    lblTmr->setVisible(shown);
    setAutoFillBackground(shown);
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    update();
}

void ctrl_TimerLabel::paintNow() {
    if (isVisible()) repaint();
}
