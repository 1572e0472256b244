#pragma once
// A short status message that blinks and hides itself: setEnabled(true) shows
// the text at once and starts a 500 ms timer; ticks 1, 3 and 5-8 show it,
// 2, 4 and 9 hide it; the tenth tick hides it and Enabled turns false again.
// Enabling again while it blinks does not restart the count. Enabling paints
// the label at once (it never runs other pending events), so it shows even
// inside a long operation.
//
// Enabled here is the blinking switch, not QWidget's input state. While the
// text is hidden the control paints nothing and takes no clicks.

#include "controls/ctrl_TwipsGeometry.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QTimer;

class ctrl_TimerLabel : public QWidget, public ctrl_TwipsGeometry<ctrl_TimerLabel> {
    Q_OBJECT
public:
    explicit ctrl_TimerLabel(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& text);
    QColor ForeColor() const { return m_foreColor; }
    // Recorded; the next Refresh applies it.
    void setForeColor(const QColor& c);
    bool Enabled() const { return m_enabled; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);
    QFont Font() const { return font(); }
    void setFont(const QFont& f);

    // Text gets Caption and ForeColor, the control takes the text's size,
    // the text shows exactly while Enabled.
    void Refresh();

    // Ticks counted in the running cycle (0 when idle).
    int tickCount() const { return m_counter; }
    bool isBlinking() const;
    // Whether the message text is showing now.
    bool textShown() const;

protected:
    void resizeEvent(QResizeEvent*) override;

private slots:
    void tmrLabel_Timer();

private:
    // Width and height follow the text.
    using ctrl_TwipsGeometry::setHeight;
    using ctrl_TwipsGeometry::setWidth;

    void paintNow();
    void setTextShown(bool shown);

    QString m_caption = QStringLiteral("Caption");
    QColor m_foreColor = Qt::white;
    bool m_enabled = false;
    int m_counter = 0;
    bool m_refreshing = false;

    QLabel* lblTmr;
    QTimer* tmrLabel;
};
