#pragma once
// The skinned vertical menu list: top bar (up arrow, close cross), body of
// rows with the items 360 twips apart, a hover bar over the item under the
// pointer, a pressed look while a button is held on it, and the bottom bar
// with the down arrow.
//
// Usage: setSkinID("2"); setForeColor(...); setMouseMoveColor(...);
// setMouseDownColor(...); DrawMenu(); AddItem(...); connect Click(index) and
// KeyDown (27 from the close cross).

#include "controls/ctrl_SkinProperties.h"
#include "controls/ctrl_TwipsGeometry.h"

#include <QColor>
#include <QList>
#include <QWidget>

class QLabel;
class ctrl_PictureBox;

class ctrl_ListObject : public QWidget,
                        public ctrl_SkinProperties,
                        public ctrl_TwipsGeometry<ctrl_ListObject> {
    Q_OBJECT
public:
    explicit ctrl_ListObject(QWidget* parent = nullptr);
    ~ctrl_ListObject() override;

    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor& c);
    QColor MouseMoveColor() const { return m_mouseMoveColor; }
    void setMouseMoveColor(const QColor& c);
    QColor MouseDownColor() const { return m_mouseDownColor; }
    void setMouseDownColor(const QColor& c);

    // Takes the strip of the current skin set and draws the bars and body.
    void DrawMenu();
    // Redraws for the current size from the strip already taken.
    void Refresh();
    void AddItem(const QString& m_Item);
    // Removes item i_Item (the items below move up a row).
    void RemoveItem(int i_Item);
    void Clear();
    // Text of item i_Item (0-based); empty when there is none.
    QString Caption(int i_Item) const;
    int ListCount() const { return m_count; }
    // The highlight bar on item index, as the pointer puts it (for a key that chooses it).
    void highlight(int index);
    // The item under the highlight bar; -1 when there is none.
    int highlighted() const;

signals:
    void Click(int index);
    void MouseMove(int index, int button, int shift, double x, double y);
    // x: the hover bar's width, y: its top within the body (twips).
    void MouseDown(int button, int shift, double x, double y);
    void MouseUp(int index, int button, int shift, double x, double y);
    void KeyDown(int keyCode, int shift);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;

private:
    // fresh: DrawMenu (clears the parts and shows them), else Refresh.
    void drawParts(bool fresh);
    void drawBar(ctrl_PictureBox* bar, int rowY);
    void hoverOver(int index, QMouseEvent* e);
    void placeBar(int index);
    void scrollItems(int dyPx);
    QLabel* newItemLabel();

    QColor m_foreColor = Qt::black;
    QColor m_mouseMoveColor = Qt::black;
    QColor m_mouseDownColor = Qt::black;
    int m_count = 0;
    int m_mouseIndex = -1;
    bool m_barPressed = false;
    bool m_stripTaken = false;
    QSize m_drawnSize;

    ctrl_PictureBox* pic_UpBorder;
    QWidget* img_MoveUp;
    QWidget* img_Close;
    ctrl_PictureBox* pic_Viewport;
    QList<QLabel*> lbl_Item;
    ctrl_PictureBox* pic_MouseMove;
    QLabel* lbl_MouseMove;
    ctrl_PictureBox* pic_DownBorder;
    QWidget* img_MoveDown;
    ctrl_PictureBox* pic_Source;
};
