/*
 * Builds the list from picture pieces that all send their mouse events to one event filter.
 * DrawMenu takes the skin strip and paints bars and body; Refresh repaints them from that strip
 * after a resize or removal. Moving over an item label puts a single hover bar on top of it, and
 * from then on presses and releases land on the bar's own label, which turns them into MouseDown,
 * MouseUp and Click. Label 0 outlives every item, so the label list holds one entry even when the
 * item count is 0.
 */
#include "controls/ctrl_ListObject.h"

#include "controls/ctrl_Twips.h"
#include "controls/ctrl_PictureBox.h"
#include "controls/ctrl_Skin.h"
#include "controls/ctrl_SkinPictures.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

using namespace ctrlSkin;

namespace {
constexpr int kBarPx = 24;      // 360 twips
constexpr int kItemLeftPx = 16; // 240 twips
constexpr int kItemTopPx = 5;   // 75 twips
// Top rows of the five 24-pixel bands in the strip picture; drawBar and drawParts pick a look by
// passing one of them as the source row.
constexpr int kRowTop = 0, kRowBody = 24, kRowHover = 48, kRowPressed = 72, kRowBottom = 96;

// Left cap 20 wide from x 0, tiles 20 wide from x 23, right cap 23 wide from x 44. For a 160-pixel
// bar the tiles land at 20, 40 up to 160 and the cap at 137, covering the tile ends beneath it.
QList<StripCopy> rowCopies(double widthPx) {
    return tiledStrip(widthPx, 0, 20, 23, 20, 44, 23);
}

QFont itemFont(bool bold) {
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    f.setBold(bold);
    return f;
}

// A label paints its text in the WindowText role, so changing that one role recolours the text and
// leaves the rest of the palette alone.
void setTextColour(QLabel* l, const QColor& c) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, c);
    l->setPalette(pal);
}
} // namespace

ctrl_ListObject::ctrl_ListObject(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ctrl_ListObject"));
    // The filter on each piece lets eventFilter see its mouse events before the piece does.
    auto piece = [this](QWidget* parentPiece, const char* name) {
        auto* p = new ctrl_PictureBox(parentPiece);
        p->setObjectName(QLatin1String(name));
        p->installEventFilter(this);
        return p;
    };
    // A see-through 24-pixel square laid over a glyph painted in the bar; it draws nothing itself
    // and only gives the glyph a click area and a hand cursor.
    auto area = [this](QWidget* parentPiece, const char* name) {
        auto* a = new QWidget(parentPiece);
        a->setObjectName(QLatin1String(name));
        a->resize(kBarPx, kBarPx);
        a->setCursor(Qt::PointingHandCursor);
        a->installEventFilter(this);
        return a;
    };
    pic_UpBorder = piece(this, "pic_UpBorder");
    img_MoveUp = area(pic_UpBorder, "img_MoveUp");
    img_Close = area(pic_UpBorder, "img_Close");
    pic_Viewport = piece(this, "pic_Viewport");
    // Without tracking, Qt reports moves only while a button is held.
    pic_Viewport->setMouseTracking(true);
    pic_DownBorder = piece(this, "pic_DownBorder");
    img_MoveDown = area(pic_DownBorder, "img_MoveDown");
    pic_Source = piece(this, "pic_Source");
    pic_Source->hide();

    // Label 0 must exist before any AddItem, which fills it for the first item, and later labels
    // copy its palette. It stays hidden while the list is empty.
    lbl_Item.append(newItemLabel());
    lbl_Item[0]->hide();

    pic_MouseMove = piece(pic_Viewport, "pic_MouseMove");
    pic_MouseMove->hide();
    lbl_MouseMove = new QLabel(pic_MouseMove);
    lbl_MouseMove->setObjectName(QStringLiteral("lbl_MouseMove"));
    lbl_MouseMove->setAttribute(Qt::WA_TranslucentBackground);
    lbl_MouseMove->setFont(itemFont(true));
    lbl_MouseMove->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbl_MouseMove->setCursor(Qt::PointingHandCursor);
    lbl_MouseMove->installEventFilter(this);
    resize(160, 200);
}

ctrl_ListObject::~ctrl_ListObject() = default;

QLabel* ctrl_ListObject::newItemLabel() {
    auto* l = new QLabel(pic_Viewport);
    l->setObjectName(QStringLiteral("lbl_Item"));
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setFont(itemFont(false));
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Hovering depends on this: the bar is placed from move events that arrive with no button
    // down.
    l->setMouseTracking(true);
    l->installEventFilter(this);
    // Later labels are copies of label 0: same colour.
    if (!lbl_Item.isEmpty())
        l->setPalette(lbl_Item[0]->palette());
    else
        setTextColour(l, m_foreColor);
    return l;
}

void ctrl_ListObject::setForeColor(const QColor& c) {
    m_foreColor = c;
    for (QLabel* l : lbl_Item)
        setTextColour(l, c);
}

// Takes effect at once on the bar's label, unlike the pressed colour, which is read at the next
// press.
void ctrl_ListObject::setMouseMoveColor(const QColor& c) {
    m_mouseMoveColor = c;
    setTextColour(lbl_MouseMove, c);
}

void ctrl_ListObject::setMouseDownColor(const QColor& c) {
    m_mouseDownColor = c;
}

// The bar needs its final geometry first, since surface() fits the bitmap to the widget's current
// size. Painting into the bitmap triggers no repaint, hence the update.
void ctrl_ListObject::drawBar(ctrl_PictureBox* bar, int rowY) {
    drawStrip(bar->surface(), 0, pic_Source->surface(), rowY, kBarPx, rowCopies(bar->width()));
    bar->update();
}

void ctrl_ListObject::drawParts(bool fresh) {
    const int W = width(), H = height();
    // Recorded so that resizeEvent can skip a late event for a size already drawn.
    m_drawnSize = size();
    // RemoveItem and Clear also come here through Refresh, possibly before DrawMenu has taken a
    // strip.
    if (pic_Source->surface().isNull())
        pic_Source->setPicture(ctrlSkinPictures::listStrip(skinSetInUse()));
    // top bar
    pic_UpBorder->setGeometry(0, 0, W, kBarPx);
    // The close area follows the cross to the bar's right end on a resize
    // too, or a list widened after DrawMenu would not close from it.
    img_Close->move(pic_UpBorder->width() - img_Close->width(), 0);
    if (fresh) pic_UpBorder->clear();
    img_MoveUp->move(0, 0);
    drawBar(pic_UpBorder, kRowTop);
    pic_UpBorder->show();
    // bottom bar
    pic_DownBorder->setGeometry(0, H - kBarPx, W, kBarPx);
    if (fresh) pic_DownBorder->clear();
    img_MoveDown->move(0, 0);
    drawBar(pic_DownBorder, kRowBottom);
    // body rows, grey where no row is drawn
    const int bodyH = qMax(1, H - 2 * kBarPx);
    pic_Viewport->setGeometry(0, kBarPx, W, bodyH);
    if (fresh) pic_Viewport->clear();
    {
        QPixmap& s = pic_Viewport->surface();
        s.fill(QColor(0x80, 0x80, 0x80));
        const QList<StripCopy> copies = rowCopies(W);
        // 720 twips are the two bars. At 15 twips per pixel and a height of 200 this is 2280 > 15
        // * y, so rows start at 0, 24 up to 144; the last one runs past the 152-pixel body and is
        // cut off.
        for (int y = 0; twips::fromPx(H, this) - 720 > 15 * y; y += kBarPx)
            drawStrip(s, y, pic_Source->surface(), kRowBody, kBarPx, copies);
        pic_Viewport->update();
    }
    if (fresh) {
        pic_DownBorder->show();
        pic_Viewport->show();
    }
    // In a list lower than two bars the pieces overlap; the bars then stay above the body, the top
    // bar uppermost.
    pic_DownBorder->raise();
    pic_UpBorder->raise();
}

void ctrl_ListObject::DrawMenu() {
    pic_Source->setPicture(ctrlSkinPictures::listStrip(skinSetInUse()));
    pic_Source->hide();
    // From here on resizeEvent redraws the list; before the first DrawMenu it only resizes the
    // labels.
    m_stripTaken = true;
    drawParts(true);
}

void ctrl_ListObject::Refresh() {
    drawParts(false);
}

void ctrl_ListObject::resizeEvent(QResizeEvent*) {
    if (m_stripTaken && size() != m_drawnSize) Refresh();
    for (QLabel* l : lbl_Item)
        l->resize(width(), kBarPx - kItemTopPx);
}

void ctrl_ListObject::AddItem(const QString& m_Item) {
    QLabel* l;
    if (m_count >= 1) {
        l = newItemLabel();
        lbl_Item.append(l);
    } else {
        l = lbl_Item[0];
    }
    l->setGeometry(kItemLeftPx, m_count * kBarPx + kItemTopPx, width(), kBarPx - kItemTopPx);
    l->setText(m_Item);
    l->show();
    // A new label is stacked above its older siblings and would otherwise cover the hover bar.
    pic_MouseMove->raise();
    ++m_count;
}

// Only texts move: removing item 0 of three copies texts 1 and 2 up one place and deletes the last
// label, so the remaining labels keep their positions.
void ctrl_ListObject::RemoveItem(int i_Item) {
    // Removes the item asked for; the items below it move up one row.
    if (m_count == 0) return;
    // An index out of range removes the last item.
    if (i_Item < 0 || i_Item >= m_count) i_Item = m_count - 1;
    for (int i = i_Item; i < m_count - 1; ++i)
        lbl_Item[i]->setText(lbl_Item[i + 1]->text());
    if (m_count > 1) {
        delete lbl_Item.takeLast();
    } else {
        lbl_Item[0]->hide();
    }
    --m_count;
    Refresh();
    pic_MouseMove->hide();
    // The bar may have stood over a row that now holds another text or none.
    m_mouseIndex = -1;
}

void ctrl_ListObject::Clear() {
    if (m_count == 0) return;
    while (lbl_Item.size() > 1)
        delete lbl_Item.takeLast();
    m_count = 0;
    Refresh();
    pic_MouseMove->hide();
    m_mouseIndex = -1;
    // Label 0 is kept for the next AddItem, but not left showing an old item.
    lbl_Item[0]->hide();
    lbl_Item[0]->clear();
}

QString ctrl_ListObject::Caption(int i_Item) const {
    if (i_Item < 0 || i_Item >= m_count) return QString();
    return lbl_Item[i_Item]->text();
}

// Reports the position in twips relative to the whole list, not to the label, and does so before
// the bar moves to the item.
void ctrl_ListObject::hoverOver(int index, QMouseEvent* e) {
    const QPoint p = lbl_Item[index]->mapTo(this, e->position().toPoint());
    emit MouseMove(index, vbButtons(e->buttons()), vbShift(e->modifiers()), twips::fromPx(p.x(), this),
                   twips::fromPx(p.y(), this));
    placeBar(index);
}

void ctrl_ListObject::highlight(int index) {
    if (index < 0 || index >= m_count) return;
    placeBar(index);
}

// isHidden tells whether the bar itself was hidden, so the answer also holds while the list is not
// on screen. The index alone is not enough, because scrolling hides the bar and leaves the index
// set.
int ctrl_ListObject::highlighted() const {
    return pic_MouseMove->isHidden() ? -1 : m_mouseIndex;
}

// Shared by the pointer and by highlight. The caller must pass an index with a label.
void ctrl_ListObject::placeBar(int index) {
    m_mouseIndex = index;
    // Moving the bar drops a press begun on it, so the release that follows raises no Click.
    m_barPressed = false;
    const int W = width();
    // Taken from the label's present place, so it holds after scrolling too: a label at y 53 puts
    // the bar at 48.
    pic_MouseMove->setGeometry(0, lbl_Item[index]->y() - kItemTopPx, W, kBarPx);
    pic_MouseMove->clear();
    drawBar(pic_MouseMove, kRowHover);
    lbl_MouseMove->setText(lbl_Item[index]->text());
    setTextColour(lbl_MouseMove, m_mouseMoveColor);
    lbl_MouseMove->setGeometry(kItemLeftPx, kItemTopPx, W, kBarPx - kItemTopPx);
    pic_MouseMove->show();
    pic_MouseMove->raise();
}

// A positive distance moves the items down. The bar is hidden because it would no longer lie over
// its item.
void ctrl_ListObject::scrollItems(int dyPx) {
    for (QLabel* l : lbl_Item)
        l->move(l->x(), l->y() + dyPx);
    pic_MouseMove->hide();
}

bool ctrl_ListObject::eventFilter(QObject* watched, QEvent* event) {
    const auto t = event->type();
    // Only these four types are mouse events, so the cast below depends on this test.
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease &&
        t != QEvent::MouseMove && t != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    auto* e = static_cast<QMouseEvent*>(event);
    auto* w = static_cast<QWidget*>(watched);
    const bool release = t == QEvent::MouseButtonRelease;
    const bool inside = w->rect().contains(e->position().toPoint());

    if (w == img_MoveDown || w == img_MoveUp || w == img_Close) {
        // The arrows and the cross act on release, and only if the pointer is still over them, so
        // dragging off cancels.
        if (release && e->button() == Qt::LeftButton && inside) {
            if (w == img_MoveDown)
                scrollItems(-kBarPx);
            else if (w == img_MoveUp)
                scrollItems(kBarPx);
            else
                emit KeyDown(27, 0);
        }
        return true;
    }
    if (w == lbl_MouseMove) {
        const double barW = twips::fromPx(pic_MouseMove->width(), this);
        const double barTop = twips::fromPx(pic_MouseMove->y(), this);
        const int shift = vbShift(e->modifiers());
        if (t == QEvent::MouseButtonPress) {
            m_barPressed = true;
            pic_MouseMove->clear();
            setTextColour(lbl_MouseMove, m_mouseDownColor);
            drawBar(pic_MouseMove, kRowPressed);
            emit MouseDown(vbButton(e->button()), shift, barW, barTop);
        } else if (t == QEvent::MouseButtonDblClick) {
            // The second press of a double click chooses nothing more.
            m_barPressed = false;
        } else if (release) {
            // Worked out before the flag is reset. MouseUp goes out for any release, Click only
            // for a left release inside the label after a press that still counts.
            const bool chosen = m_barPressed && inside && e->button() == Qt::LeftButton;
            m_barPressed = false;
            emit MouseUp(m_mouseIndex, vbButton(e->button()), shift, barW, barTop);
            if (chosen && m_mouseIndex >= 0) emit Click(m_mouseIndex);
        }
        return true;
    }
    const int index = lbl_Item.indexOf(static_cast<QLabel*>(w));
    // The count test leaves out the spare label 0 of an empty list.
    if (index >= 0 && index < m_count) {
        if (t == QEvent::MouseMove) hoverOver(index, e);
        return true;
    }
    return w != pic_Viewport && w != pic_UpBorder && w != pic_DownBorder
               ? QWidget::eventFilter(watched, event)
               : true;
}
