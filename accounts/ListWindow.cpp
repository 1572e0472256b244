/*
 * Builds and lays out the shared shell of a list window: title strip, grid, button strip and cell
 * editor, all measured in twips. A derived constructor runs the base constructor first, then adds
 * its buttons and editor, and calls startHidden last, because that reaches the derived layoutGrid.
 * The window's own pointer lives in a slot owned by the derived file. Closing is a matter of
 * hiding, and m_covered tells a window hidden under another view from one that was closed.
 */
#include "accounts/ListWindow.h"

#include "core/gMain.h"
#include "core/shell/frmMain.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/GridCellEditor.h"
#include "core/widgets/WidgetHelpers.h"

#include "controls/ctrl_Button.h"
#include "controls/ctrl_Twips.h"

#include <QLabel>

ListWindow::ListWindow(frmMain& frame, ListWindow*& slot, const Look& look)
    : QWidget(&frame), m_frame(frame), m_slot(slot) {
    setObjectName(look.name);
    setWindowTitle(look.title);
    // m_slot refers to the caller's pointer, so the window can be found through it from here on,
    // before the derived constructor has run.
    m_slot = this;
    const QColor grey = gMain::vbColor(0xE0E0E0);
    gMain::fillBackground(this, grey);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(9.75);
    setFont(f);
    // One entry per column, all unsorted. startGridLayout takes its column count from this list,
    // so its size must stay the grid's.
    sortState.fill(0, look.columns);

    frCBook = new QWidget(this);
    frCBook->setObjectName(QStringLiteral("frCBook"));
    pbRTitle = gMain::makeStrip(frCBook, QStringLiteral("pbRTitle"), grey);
    lblRTitle = gMain::makeLabel(pbRTitle, QStringLiteral("lblRTitle"));
    lblRTitle->setAlignment(Qt::AlignCenter);
    QFont bold = font();
    bold.setBold(true);
    lblRTitle->setFont(bold);
    lblRSTitle = gMain::makeLabel(pbRTitle, QStringLiteral("lblRSTitle"));
    QFont sub = bold;
    if (look.subTitlePoints > 0) sub.setPointSize(look.subTitlePoints);
    lblRSTitle->setFont(sub);
    const int w = look.titleButtonWidth;
    cbExport = gMain::makeButton(pbRTitle, QStringLiteral("cbExport"), QStringLiteral("Export"), w);
    cbExport->setToolTip(QStringLiteral("Export to Excel"));
    cbPreview =
        gMain::makeButton(pbRTitle, QStringLiteral("cbPreview"), QStringLiteral("Preview"), w);
    cbPrint = gMain::makeButton(pbRTitle, QStringLiteral("cbPrint"), QStringLiteral("Print"), w);
    for (ctrl_Button* b : {cbExport, cbPreview, cbPrint}) {
        if (look.boldTitleButtons) b->setFont(bold);
        b->setHeight(375);
    }

    fgData = new FlexGrid(frCBook);
    fgData->setObjectName(QStringLiteral("fgData"));
    pbCntrl = gMain::makeStrip(frCBook, QStringLiteral("pbCntrl"), grey);
}

SessionState& ListWindow::S() {
    return gMain::state();
}

int ListWindow::px(int twipsValue, const QWidget* w) {
    return twips::toPx(twipsValue, w);
}

ListWindow::~ListWindow() {
    // Clears the slot only while it still points here, so a newer window that has taken it stays
    // findable.
    if (m_slot == this) m_slot = nullptr;
}

void ListWindow::place(const mainLayout::LayoutResult& r) {
    // 120 twips inside the content panel on every side.
    mainLayout::placeWidget(this, r.viewport);
}

QList<FlexGrid*> ListWindow::wheelGrids() const {
    return {fgData};
}

void ListWindow::hideUnder() {
    // A window that is already hidden keeps its state: one that was closed must not be marked
    // covered, or isOpen would report it as open.
    if (!isVisible()) return;
    m_covered = true;
    hide();
}

void ListWindow::showEvent(QShowEvent* e) {
    m_covered = false;
    QWidget::showEvent(e);
}

void ListWindow::addEditor(const GridCellEditorLook& look) {
    // The editor needs fgData and frCBook, which the base constructor has made. The callback lets
    // it reset the typed-ahead text kept in this window.
    m_editor = new GridCellEditor(this, *fgData, frCBook, look, [this] { typeAhead.clear(); });
    m_editor->nameIn(*this);
}

void ListWindow::startHidden() {
    // A pure virtual call: it works from a derived constructor's body but not from this class's
    // own constructor.
    layoutGrid();
    hide();
}

void ListWindow::addButtons(std::initializer_list<ButtonSpec> own) {
    QList<ButtonSpec> buttons(own);
    // Each spec carries the address of a member pointer, which the loop fills. A button that is in
    // no list, such as cbDelete, stays null.
    buttons << ButtonSpec{&cbEdit, "cbEdit", "&Edit", 4560, 1095}
            << ButtonSpec{&cbSave, "cbSave", "&Save", 5820, 1095}
            << ButtonSpec{&cbCancel, "cbCancel", "Cl&ose", 7080, 1095};
    for (const ButtonSpec& b : buttons) {
        *b.button = gMain::makeButton(pbCntrl, QString::fromLatin1(b.name),
                                      QString::fromLatin1(b.caption), b.width);
        (*b.button)->setHeight(375);
        (*b.button)->setLeft(b.left);
        (*b.button)->setTop(60);
    }
}

void ListWindow::startGridLayout(const QString& captions, const QString& widths,
                                 const QString& aligns) {
    fgData->setRedraw(false);
    fgData->setRows(1);
    fgData->setCols(sortState.size());
    fgData->setFixedRows(1);
    fgData->setFixedCols(0);
    fgData->setLayout(captions, widths, aligns);
    fgData->setRowHeight(0, 380);
}

ListWindow::GridPlace ListWindow::placeFrame(const FrameMinimum& least) {
    auto at = [this](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(twips::toPx(left, this), twips::toPx(top, this),
                       twips::toPx(qMax(0, width), this), twips::toPx(qMax(0, height), this));
    };
    // A window 12000 by 9000 twips gives a frame of 11760 by 8820, a strip 11520 wide and a grid
    // 7100 high (8820 - 1720). The button strip then starts at 8180 and ends at 8675, inside the
    // frame.
    const int frameW = qMax(least.width, twips::fromPx(width(), this) - 240);
    const int frameH = qMax(least.height, twips::fromPx(height(), this) - 180);
    at(frCBook, 120, 60, frameW, frameH);
    const int stripW = frameW - 240;
    at(pbRTitle, 120, 120, stripW, 780);
    at(lblRTitle, 120, 60, stripW - 240, 330);
    // The subtitle is centred by its own text width, so placeFrame has to run again after its text
    // changes.
    lblRSTitle->adjustSize();
    lblRSTitle->move((pbRTitle->width() - lblRSTitle->width()) / 2, twips::toPx(420, this));
    cbExport->setLeft(120);
    cbExport->setTop(300);
    cbPrint->setLeft(stripW - cbPrint->Width() - 120);
    cbPrint->setTop(300);
    cbPreview->setLeft(cbPrint->Left() - (cbPreview->Width() + 120));
    cbPreview->setTop(300);
    const GridPlace grid{960, frameW - 240, qMax(least.gridHeight, frameH - (960 + 760))};
    at(fgData, 120, grid.top, grid.width, grid.height);
    at(pbCntrl, 120, grid.top + grid.height + 120, stripW, 495);
    return grid;
}
