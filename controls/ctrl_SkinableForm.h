#pragma once
// The skinned frame every window wears: caption bar of three pictures with the
// caption text and the minimize/maximize/restore/close images, and borders
// tiled from a border strip. The window itself is made frameless; the frame
// sits behind the window's other controls and drags the window by its caption.
//
// Usage in a dialog's set-up (in this order):
//     auto* frame = new ctrl_SkinableForm(this);
//     frame->setSkinID("2");
//     frame->setBackColor(QColor(206, 206, 206));
//     frame->setCaptionTop(300);
//     frame->setCaptionColor(Qt::black);
//     frame->setCaptionSize(10);
//     frame->LoadSkin(this);
//     shape->ShapeForm(this, appFolder, false);   // ctrl_TransparetForm
//     frame->setCaption(tr("Title"));
// or the same in one call: ctrl_SkinableForm::applyDialogSkin(this, "Title").
// Keep the window's own controls inside contentMargins() (caption bar on top,
// borders left, right and bottom). The frame follows later resizes of the
// window. Dialogs show the close image only (the default); the main window
// sets MaximizeBtn and MinimizeBtn true before LoadSkin.

#include "controls/ctrl_SkinProperties.h"

#include <QColor>
#include <QMargins>
#include <QPointer>
#include <QWidget>

class QLabel;
class ctrl_PictureBox;

class ctrl_SkinableForm : public QWidget, public ctrl_SkinProperties {
    Q_OBJECT
public:
    explicit ctrl_SkinableForm(QWidget* parent = nullptr);
    ~ctrl_SkinableForm() override;

    // The standard dialog set-up on window: skin "2", back colour
    // RGB(206,206,206), caption top 300, black caption of size 10, LoadSkin,
    // shaped without a region, then the caption. Returns the frame (a child of
    // window).
    static ctrl_SkinableForm* applyDialogSkin(QWidget* window, const QString& caption);

    // Room the frame's pieces take on each side of the window, in pixels.
    static QMargins contentMargins();

    bool MaximizeBtn() const { return m_maximizeBtn; }
    void setMaximizeBtn(bool on);
    bool MinimizeBtn() const { return m_minimizeBtn; }
    void setMinimizeBtn(bool on);
    QString Caption() const { return m_caption; }
    void setCaption(const QString& text);
    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& c);
    QColor ForeColor() const { return m_foreColor; }
    void setForeColor(const QColor& c);
    // Twips; the caption label's top is CaptionTop - 50 after LoadSkin.
    int CaptionTop() const { return m_captionTop; }
    void setCaptionTop(int twips);
    QColor CaptionColor() const { return m_captionColor; }
    void setCaptionColor(const QColor& c);
    // Points.
    int CaptionSize() const { return m_captionSize; }
    void setCaptionSize(int points);

    // Binds the frame to m_Form, makes it frameless, gives it BackColor and
    // Caption, and lays out and draws every piece for its current size.
    void LoadSkin(QWidget* m_Form);
    QWidget* boundForm() const { return m_form; }

signals:
    // Pointer actions on the frame's own (transparent) surface; x, y twips.
    void Click();
    void MouseMove(int button, int shift, double x, double y);
    void MouseDown(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void layoutFrame(bool fromLoadSkin);
    void placeImages();
    void fitCaptionLabel();
    void imageClicked(QWidget* image);
    bool handleDrag(QWidget* part, QMouseEvent* e);

    bool m_maximizeBtn = false;
    bool m_minimizeBtn = false;
    QString m_caption = QStringLiteral("Caption");
    QColor m_backColor = Qt::black;
    QColor m_foreColor = Qt::black;
    int m_captionTop = 195;
    QColor m_captionColor = Qt::black;
    int m_captionSize = 10;

    QPointer<QWidget> m_form;
    bool m_layingOut = false;
    bool m_fitCaption = false; // the caption label is fitted to its text when it shows
    QSize m_laidOutSize;
    bool m_loadSkinOnResize = false;
    bool m_pressInside = false;
    QPointF m_dragStart;
    bool m_dragging = false;

    ctrl_PictureBox* pic_LeftCaption;
    ctrl_PictureBox* pic_CenterCaption;
    ctrl_PictureBox* pic_RightCaption;
    ctrl_PictureBox* pic_LeftBorder;
    ctrl_PictureBox* pic_RightBorder;
    ctrl_PictureBox* pic_DownBorder;
    ctrl_PictureBox* pic_Borders;
    ctrl_PictureBox* img_MinimizeBtn;
    ctrl_PictureBox* img_MaximizeBtn;
    ctrl_PictureBox* img_RestoreBtn;
    ctrl_PictureBox* img_CloseBtn;
    QLabel* lbl_Caption;
};
