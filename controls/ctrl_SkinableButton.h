#pragma once
// The dialogs' push button, drawn from a skin strip in a normal, hover and
// pressed look, caption centred on top. Click comes when the left button is
// released after a press on the caption. A disabled button greys its caption
// and never clicks (use QWidget::setEnabled / Enabled()). It takes no focus
// unless its window gives it a focus policy; with the focus, Space and Enter
// click it and a dotted frame marks it.
//
// Usage: setSkinID("2"); setForeColor(Qt::black); setCaption("Ok");
// LoadSkin(); Refresh(); connect Click.

#include "controls/ctrl_SkinProperties.h"
#include "controls/ctrl_TwipsGeometry.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QTimer;
class ctrl_PictureBox;

class ctrl_SkinableButton : public QWidget,
                            public ctrl_SkinProperties,
                            public ctrl_TwipsGeometry<ctrl_SkinableButton> {
    Q_OBJECT
public:
    explicit ctrl_SkinableButton(QWidget* parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& text);
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor& c);
    bool Enabled() const { return isEnabled(); }

    // Takes the strip of the current skin set and draws the normal look.
    void LoadSkin();
    // Draws the normal look from the strip already taken.
    void Refresh();

    QSize sizeHint() const override;

signals:
    void Click();
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private slots:
    void tmrRefresh_Timer();

private:
    enum class Look { Normal, Hover, Pressed };
    void drawLook(Look look);
    void hover(int button, int shift, double x, double y);

    QString m_caption = QStringLiteral("Caption");
    QColor m_foreColor = Qt::white;
    bool m_pressed = false;

    ctrl_PictureBox* pic_Button;
    QLabel* lbl_Caption;
    ctrl_PictureBox* pic_Buttons;
    QTimer* tmrRefresh;
    QWidget* m_focusFrame;
};
