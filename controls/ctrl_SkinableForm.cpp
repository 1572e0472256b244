/*
 * Draws a window's caption bar and borders from picture pieces on a child widget that covers the
 * whole window. LoadSkin ties the frame to a window, removes the platform frame and has
 * layoutFrame size and tile the pieces; later resizes of the window come back to layoutFrame
 * through eventFilter. The same filter takes the mouse events of the pieces, sending the caption
 * to handleDrag and the four images to imageClicked. Back colour, caption top and the button
 * switches are only stored by their setters, so they belong before LoadSkin.
 */
#include "controls/ctrl_SkinableForm.h"

#include "controls/ctrl_Twips.h"
#include "controls/ctrl_PictureBox.h"
#include "controls/ctrl_Skin.h"
#include "controls/ctrl_SkinPictures.h"
#include "controls/ctrl_TransparetForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWindow>

using namespace ctrlSkin;

namespace {
constexpr int kSideBorderPx = 10; // 150 twips
constexpr int kImageRightPx = 5;  // 75 twips
constexpr int kImageTopPx = 3;    // 45 twips
constexpr int kCaptionLeftPx = 6; // 90 twips
constexpr int kCaptionHeightPx = 48;
} // namespace

ctrl_SkinableForm::ctrl_SkinableForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ctrl_SkinableForm"));
    // Pieces start hidden and report to this object's eventFilter, which swallows their mouse
    // events. The frame's own mouse handlers therefore see only the area between the pieces.
    auto makePiece = [this](QWidget* parentPiece, const char* name) {
        auto* p = new ctrl_PictureBox(parentPiece);
        p->setObjectName(QLatin1String(name));
        p->hide();
        p->installEventFilter(this);
        return p;
    };
    pic_LeftCaption = makePiece(this, "pic_LeftCaption");
    pic_CenterCaption = makePiece(this, "pic_CenterCaption");
    pic_RightCaption = makePiece(this, "pic_RightCaption");
    pic_LeftBorder = makePiece(this, "pic_LeftBorder");
    pic_RightBorder = makePiece(this, "pic_RightBorder");
    pic_DownBorder = makePiece(this, "pic_DownBorder");
    pic_Borders = makePiece(this, "pic_Borders");
    // Children of the right caption piece, so they travel with it when the window's width changes,
    // and their positions are relative to it.
    img_MinimizeBtn = makePiece(pic_RightCaption, "img_MinimizeBtn");
    img_MaximizeBtn = makePiece(pic_RightCaption, "img_MaximizeBtn");
    img_RestoreBtn = makePiece(pic_RightCaption, "img_RestoreBtn");
    img_CloseBtn = makePiece(pic_RightCaption, "img_CloseBtn");
    // placeImages computes positions from these widths, so they are set before it runs at the end
    // of the constructor.
    for (auto* img : {img_MinimizeBtn, img_MaximizeBtn, img_RestoreBtn, img_CloseBtn})
        img->resize(19, 20);
    img_CloseBtn->show();
    img_CloseBtn->setToolTip(tr("Close"));
    img_MinimizeBtn->setToolTip(tr("Minimize"));
    img_MaximizeBtn->setToolTip(tr("Maximize"));
    img_RestoreBtn->setToolTip(tr("Restore"));

    lbl_Caption = new QLabel(pic_CenterCaption);
    lbl_Caption->setObjectName(QStringLiteral("lbl_Caption"));
    lbl_Caption->setAttribute(Qt::WA_TranslucentBackground);
    lbl_Caption->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    lbl_Caption->setFont(f);
    lbl_Caption->setText(m_caption);
    lbl_Caption->installEventFilter(this);
    lbl_Caption->move(kCaptionLeftPx, twips::toPx(m_captionTop, this));
    fitCaptionLabel();
    placeImages();
}

ctrl_SkinableForm::~ctrl_SkinableForm() {
    if (m_form) m_form->removeEventFilter(this);
}

// The settings come before LoadSkin, which reads the back colour and caption top. The caption
// comes last, because LoadSkin writes the stored caption to the window title and setCaption then
// replaces it. The frame is a child of the window and is deleted with it.
ctrl_SkinableForm* ctrl_SkinableForm::applyDialogSkin(QWidget* window, const QString& caption) {
    auto* frame = new ctrl_SkinableForm(window);
    frame->setSkinID(QStringLiteral("2"));
    frame->setBackColor(QColor(206, 206, 206));
    frame->setCaptionTop(300);
    frame->setCaptionColor(Qt::black);
    frame->setCaptionSize(10);
    frame->LoadSkin(window);
    auto* shape = new ctrl_TransparetForm(window);
    shape->ShapeForm(window, QCoreApplication::applicationDirPath(), false);
    frame->setCaption(caption);
    return frame;
}

// The room the pieces cover, to be left free by the window's layout. A 300 x 200 window keeps 280
// x 142 for its content.
QMargins ctrl_SkinableForm::contentMargins() {
    return QMargins(kSideBorderPx, kCaptionHeightPx, kSideBorderPx, kSideBorderPx);
}

// Takes effect at the next placeImages, which runs on LoadSkin, on a resize and on a change of
// window state.
void ctrl_SkinableForm::setMaximizeBtn(bool on) {
    m_maximizeBtn = on;
}
void ctrl_SkinableForm::setMinimizeBtn(bool on) {
    m_minimizeBtn = on;
}

void ctrl_SkinableForm::setCaption(const QString& text) {
    m_caption = text;
    lbl_Caption->setText(text);
    fitCaptionLabel();
    // The window keeps the frame's caption as its title (task bar, printouts).
    if (m_form) m_form->setWindowTitle(text);
}

void ctrl_SkinableForm::setBackColor(const QColor& c) {
    m_backColor = c;
}

void ctrl_SkinableForm::setForeColor(const QColor& c) {
    m_foreColor = c;
}

// In twips. The label moves only when LoadSkin next lays out the frame.
void ctrl_SkinableForm::setCaptionTop(int tw) {
    m_captionTop = tw;
}

void ctrl_SkinableForm::setCaptionColor(const QColor& c) {
    m_captionColor = c;
    QPalette pal = lbl_Caption->palette();
    pal.setColor(QPalette::WindowText, c);
    lbl_Caption->setPalette(pal);
}

void ctrl_SkinableForm::setCaptionSize(int points) {
    m_captionSize = points;
    QFont f = lbl_Caption->font();
    f.setPointSize(points);
    lbl_Caption->setFont(f);
    fitCaptionLabel();
}

void ctrl_SkinableForm::fitCaptionLabel() {
    // The label sizes itself to its text, keeping its left edge. Off screen that
    // waits for it to show: a form gets its caption, font and size before it shows,
    // and the text is measured once, as it will be seen.
    if (!lbl_Caption->isVisible()) {
        // The label's Show event, seen in eventFilter, does the postponed fit. A LoadSkin before
        // that clears the flag, since it gives the label the width of the centre piece.
        m_fitCaption = true;
        return;
    }
    m_fitCaption = false;
    lbl_Caption->resize(lbl_Caption->sizeHint());
}

// Lines the images up from the right edge of the right piece. With 19-pixel images, close sits 24
// pixels from that edge and restore and maximize share the place at 43. Minimize goes to 62, or to
// 43 when there is no maximize button.
void ctrl_SkinableForm::placeImages() {
    const int rw = pic_RightCaption->width();
    const int cw = img_CloseBtn->width();
    img_CloseBtn->move(rw - cw - kImageRightPx, kImageTopPx);
    img_RestoreBtn->move(rw - img_RestoreBtn->width() - cw - kImageRightPx, kImageTopPx);
    img_MaximizeBtn->move(rw - img_MaximizeBtn->width() - cw - kImageRightPx, kImageTopPx);
    const int mx = m_maximizeBtn ? rw - img_MinimizeBtn->width() - img_MaximizeBtn->width() - cw -
                                       kImageRightPx
                                 : rw - img_MinimizeBtn->width() - cw - kImageRightPx;
    img_MinimizeBtn->move(mx, kImageTopPx);
    // Read from the window itself, so the right one of the two images shows even when the state
    // was changed by other means. Before a window is attached it counts as not maximized.
    const bool maximized = m_form && m_form->isMaximized();
    img_MaximizeBtn->setVisible(m_maximizeBtn && !maximized);
    img_RestoreBtn->setVisible(m_maximizeBtn && maximized);
    img_MinimizeBtn->setVisible(m_minimizeBtn);
    img_CloseBtn->setVisible(true);
}

// May be called again for the same window, as imageClicked does. The attachment is then skipped,
// and the colours, title and layout are applied afresh.
void ctrl_SkinableForm::LoadSkin(QWidget* m_Form) {
    if (!m_Form) return;
    if (m_form != m_Form) {
        // Leaves the former window first, so that its resizes no longer drive this frame.
        if (m_form) m_form->removeEventFilter(this);
        m_form = m_Form;
        if (parentWidget() != m_Form) setParent(m_Form);
        m_Form->installEventFilter(this);
    }
    // Our caption bar replaces the platform's frame.
    if (!(m_Form->windowFlags() & Qt::FramelessWindowHint)) {
        // Changing window flags hides a window in Qt, so one that was on screen has to be shown
        // again.
        const bool wasVisible = m_Form->isVisible();
        m_Form->setWindowFlag(Qt::FramelessWindowHint, true);
        if (wasVisible) m_Form->show();
    }
    QPalette pal = m_Form->palette();
    pal.setColor(QPalette::Window, m_backColor);
    m_Form->setPalette(pal);
    m_Form->setAutoFillBackground(true);
    m_Form->setWindowTitle(m_caption);
    layoutFrame(true);
    // Needed after setParent, which leaves a widget hidden.
    show();
}

// Rebuilds the pieces for the window's present size. fromLoadSkin also resets the caption label; a
// plain resize passes false.
void ctrl_SkinableForm::layoutFrame(bool fromLoadSkin) {
    if (!m_form || m_layingOut) return;
    // Keeps a resize that arrives during the layout from starting a second one inside it.
    m_layingOut = true;
    const int set = skinSetInUse();
    const int W = m_form->width();
    const int H = m_form->height();
    setGeometry(0, 0, W, H);
    // Puts the frame beneath the window's other children, which would otherwise be covered by it.
    lower();

    // 3. left piece
    pic_LeftCaption->setPicture(ctrlSkinPictures::formPicture(0, set));
    pic_LeftCaption->move(0, 0);
    // 4. right piece
    pic_RightCaption->setPicture(ctrlSkinPictures::formPicture(2, set));
    pic_RightCaption->move(W - pic_RightCaption->width(), 0);
    // 5. centre piece, its 50-pixel tile repeated by copying from its own left end
    const QPixmap tile = ctrlSkinPictures::formPicture(1, set);
    const int lw = pic_LeftCaption->width();
    const int centreW = qMax(0, W - lw - pic_RightCaption->width());
    pic_CenterCaption->setPicture(tile);
    pic_CenterCaption->move(lw, 0);
    // Widens the surface before the tile is repeated across it. The width stays at least 1 for a
    // window too narrow for a centre piece, which is then hidden below.
    pic_CenterCaption->setSurfaceSize(QSize(qMax(1, centreW), tile.height()));
    {
        QPixmap& s = pic_CenterCaption->surface();
        // Copies are 100 pixels wide but step by 50, so the part of the first copy that is not yet
        // filled is overwritten by the second. Rounding down leaves no gap: a width of 225 gives n
        // = 4, and the copy at 200 reaches to 299.
        const int n = std::abs(roundHalfEven(centreW / 50.0));
        for (int i = 1; i <= n; ++i)
            blit(s, QPoint(50 * i, 0), s, QRect(0, 0, 100, 48));
    }
    pic_CenterCaption->setVisible(centreW > 0);
    // 6. caption label across the centre piece (a re-fit after a plain resize
    // of the window keeps the label as it is)
    if (fromLoadSkin) {
        // Spanning the centre piece lets the label's centre alignment centre the caption. The top
        // is 50 twips above the set value, so 300 gives 250.
        lbl_Caption->setGeometry(kCaptionLeftPx, twips::toPx(m_captionTop - 50, this), centreW,
                                 lbl_Caption->sizeHint().height());
        m_fitCaption = false;
    }
    // 7-10. images
    img_CloseBtn->setPicture(ctrlSkinPictures::formPicture(3, set));
    img_RestoreBtn->setPicture(ctrlSkinPictures::formPicture(4, set));
    img_MaximizeBtn->setPicture(ctrlSkinPictures::formPicture(5, set));
    img_MinimizeBtn->setPicture(ctrlSkinPictures::formPicture(6, set));
    placeImages();
    // 11. border source
    pic_Borders->setPicture(ctrlSkinPictures::formPicture(7, set));
    pic_Borders->hide();
    // Cells by their x in the strip: 0 left side, 10 bottom left corner, 20 bottom edge, 30 right
    // side, 40 bottom right corner. The pieces below copy from this surface, which must not be
    // replaced meanwhile.
    const QPixmap& strip = pic_Borders->surface();
    // 12-13. side borders
    const int lh = pic_LeftCaption->height();
    const int rh = pic_RightCaption->height();
    pic_LeftBorder->setGeometry(0, lh, kSideBorderPx, qMax(1, H - lh));
    pic_LeftBorder->clear();
    pic_RightBorder->setGeometry(W - kSideBorderPx, rh, kSideBorderPx, qMax(1, H - rh));
    pic_RightBorder->clear();
    {
        // Rounding may leave up to five rows unpainted at the lower end, but the bottom border
        // covers the last ten. For H = 200 and lh = 48, 15 tiles paint 150 of 152 rows.
        const int n = std::abs(roundHalfEven((H - lh) / 10.0));
        for (int i = 0; i < n; ++i) {
            blit(pic_LeftBorder->surface(), QPoint(0, 10 * i), strip, QRect(0, 0, 10, 10));
            blit(pic_RightBorder->surface(), QPoint(0, 10 * i), strip, QRect(30, 0, 10, 10));
        }
    }
    // 14. bottom border with its two corners
    pic_DownBorder->setGeometry(0, H - kSideBorderPx, W, kSideBorderPx);
    pic_DownBorder->clear();
    {
        QPixmap& s = pic_DownBorder->surface();
        // The loop includes m, so one more tile makes up for rounding down. For W = 300, m is 33
        // and the last tile, at 297, passes the right edge.
        const int m = std::abs(roundHalfEven(W / 9.0));
        for (int i = 0; i <= m; ++i)
            blit(s, QPoint(9 * i, 0), strip, QRect(20, 0, 9, 10));
        // The corners go on after the edge tiles, because they replace what was painted at both
        // ends.
        blit(s, QPoint(0, 0), strip, QRect(10, 0, 10, 10));
        blit(s, QPoint(roundHalfEven(W - 10.0), 0), strip, QRect(40, 0, 10, 10));
    }
    // 2. show the pieces
    for (auto* p :
         {pic_LeftCaption, pic_RightCaption, pic_LeftBorder, pic_RightBorder, pic_DownBorder})
        p->show();
    for (auto* p : {pic_LeftCaption, pic_CenterCaption, pic_RightCaption, pic_LeftBorder,
                    pic_RightBorder, pic_DownBorder})
        p->update();
    // 15. caption label colour
    setCaptionColor(m_captionColor);
    // eventFilter compares against this size, so a resize event for a size already laid out does
    // no work.
    m_laidOutSize = QSize(W, H);
    m_layingOut = false;
}

void ctrl_SkinableForm::imageClicked(QWidget* image) {
    if (!m_form) return;
    // The images act on the window this frame belongs to, whichever is active.
    if (image == img_CloseBtn) {
        m_form->close();
    } else if (image == img_MinimizeBtn) {
        m_form->showMinimized();
    } else if (image == img_MaximizeBtn || image == img_RestoreBtn) {
        // Taken before the state changes, to tell afterwards whether the new size has already
        // arrived.
        const QSize before = m_form->size();
        const bool maximize = image == img_MaximizeBtn;
        if (maximize)
            m_form->showMaximized();
        else
            m_form->showNormal();
        img_MaximizeBtn->setVisible(!maximize);
        img_RestoreBtn->setVisible(maximize);
        // A full LoadSkin rather than a plain layout, so the caption label is stretched to the new
        // width too.
        LoadSkin(m_form);
        // A window manager may give the new size only later: LoadSkin again then.
        m_loadSkinOnResize = m_form->size() == before;
    }
}

// Moves the window by its caption, leaving the work to the platform where it can and following the
// pointer itself otherwise.
bool ctrl_SkinableForm::handleDrag(QWidget* part, QMouseEvent* e) {
    if (!m_form) return false;
    // A drag can begin on the label or on the centre piece, so both are measured in the centre
    // piece's coordinates.
    const QPointF local = part->mapTo(pic_CenterCaption, e->position().toPoint());
    if (e->type() == QEvent::MouseButtonPress) {
        if (e->button() != Qt::LeftButton) return false;
        m_dragStart = local;
        m_dragging = true;
        // A maximized window is not handed over, and the move branch below refuses to shift it as
        // well.
        if (!m_form->isMaximized() && m_form->windowHandle() &&
            m_form->windowHandle()->startSystemMove())
            m_dragging = false; // the window manager moves it from here
        return true;
    }
    if (e->type() == QEvent::MouseMove) {
        if (!m_dragging || !(e->buttons() & Qt::LeftButton) || m_form->isMaximized()) return false;
        // The start point is not updated, because the piece moves along with the window. Pressed
        // at (40, 10) and dragged to (47, 12), the window shifts by (7, 2) and the pointer is at
        // (40, 10) of the piece again.
        const QPointF d = local - m_dragStart;
        m_form->move(m_form->pos() + d.toPoint());
        return true;
    }
    if (e->type() == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton)
        m_dragging = false;
    return false;
}

// Serves two sources: the attached window, whose events are only watched, and the frame's own
// pieces, whose mouse events end here.
bool ctrl_SkinableForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_form) {
        if (event->type() == QEvent::Resize && !m_layingOut && m_form->size() != m_laidOutSize) {
            // The flag makes this a full layout once, for the late size after a maximize or
            // restore. It is cleared straight after, so later resizes leave the label alone.
            layoutFrame(m_loadSkinOnResize);
            m_loadSkinOnResize = false;
        } else if (event->type() == QEvent::WindowStateChange)
            placeImages();
        // False lets the window go on to handle its own event.
        return false;
    }
    const auto t = event->type();
    if (t == QEvent::Show && watched == lbl_Caption && m_fitCaption) {
        m_fitCaption = false;
        lbl_Caption->resize(lbl_Caption->sizeHint());
    }
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease &&
        t != QEvent::MouseMove && t != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    auto* e = static_cast<QMouseEvent*>(event);
    auto* w = qobject_cast<QWidget*>(watched);
    if (w == pic_CenterCaption || w == lbl_Caption) {
        // The result is not used: the caption's mouse events are swallowed whether or not they
        // moved anything.
        handleDrag(w, e);
        return true;
    }
    if (w == img_CloseBtn || w == img_MinimizeBtn || w == img_MaximizeBtn || w == img_RestoreBtn) {
        // The press is remembered on the image itself, so a release counts only for the image
        // where it began.
        if (t == QEvent::MouseButtonPress && e->button() == Qt::LeftButton)
            w->setProperty("pressed", true);
        else if (t == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton) {
            const bool wasPressed = w->property("pressed").toBool();
            w->setProperty("pressed", false);
            // Releasing outside the image cancels the click. The mark is already cleared by then,
            // so the action starts from a clean state.
            if (wasPressed && w->rect().contains(e->position().toPoint())) imageClicked(w);
        }
        return true;
    }
    // Other pieces swallow the pointer so it does not fall through to the window.
    return true;
}

void ctrl_SkinableForm::mousePressEvent(QMouseEvent* e) {
    // Noted before MouseDown is emitted; mouseReleaseEvent needs it to tell a click from a release
    // that began with another button.
    m_pressInside = e->button() == Qt::LeftButton;
    emit MouseDown(vbButton(e->button()), vbShift(e->modifiers()), twips::fromPx(int(e->position().x()), this),
                   twips::fromPx(int(e->position().y()), this));
    // Ignoring the event passes it on to the window after the signal, so the window's own mouse
    // handling still works under the frame.
    e->ignore();
}

void ctrl_SkinableForm::mouseMoveEvent(QMouseEvent* e) {
    emit MouseMove(vbButtons(e->buttons()), vbShift(e->modifiers()), twips::fromPx(int(e->position().x()), this),
                   twips::fromPx(int(e->position().y()), this));
    e->ignore();
}

void ctrl_SkinableForm::mouseReleaseEvent(QMouseEvent* e) {
    emit MouseUp(vbButton(e->button()), vbShift(e->modifiers()), twips::fromPx(int(e->position().x()), this),
                 twips::fromPx(int(e->position().y()), this));
    // Click follows MouseUp and needs a left press on the frame and a left release still inside
    // it.
    if (m_pressInside && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit Click();
    m_pressInside = false;
    e->ignore();
}
