/*
 * Turns clicks on header arrows, check boxes and the link into a filter choice and applies it to
 * the grid on show. A changed box arrives through itemChanged at lstFilter_ItemCheck, which
 * settles the related boxes and then calls filterReports; that copies the lists into a
 * reportFilter::Input, has the rows shown or hidden and sets the link text. The shared gridBusy
 * flag marks changes made by code, so that these handlers ignore them. The link text is state as
 * well: lblFiltered_Click reads it to choose between saving and restoring a choice.
 */
#include "reports/ReportFilterStrip.h"

#include "core/SessionState.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/WidgetHelpers.h"
#include "reports/ReportFilter.h"
#include "reports/ReportView.h"

#include "controls/ctrl_Twips.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// Holds gridBusy for a scope and puts back the former value, not false, so a nested hold, such as
// checkAll inside lblFiltered_Click, does not release the outer one.
struct FilterBusyHold {
    bool was;
    FilterBusyHold() : was(gMain::state().gridBusy) { gMain::state().gridBusy = true; }
    ~FilterBusyHold() { gMain::state().gridBusy = was; }
};
bool isChecked(const QListWidgetItem* item) {
    return item && item->checkState() == Qt::Checked;
}
// Which lists a frame holds: frame 0 holds the banks above the types' mirror.
int listOfFrame(int frame) {
    return frame == 3 ? 4 : frame;
}
} // namespace

// Builds the lists, arrows and editor hidden; the link label is passed in and gets its look and
// event filter here. Labels have no click signal, so their clicks reach the strip through
// eventFilter.
ReportFilterStrip::ReportFilterStrip(QWidget* area, QLabel* link, QWidget* editorParent,
                                     reports::ReportView& view, QObject* parent)
    : QObject(parent), lblFiltered(link), m_area(area), m_editorParent(editorParent), m_view(view) {
    tbLstEdit = new QLineEdit(editorParent);
    tbLstEdit->setObjectName(QStringLiteral("tbLstEdit"));
    tbLstEdit->hide();
    static const char* const titles[] = {"Banks", "", "", "Select Option"};
    for (int i = 0; i < 4; ++i) {
        frFilter[i] = new QFrame(m_area);
        frFilter[i]->setObjectName(QStringLiteral("frFilter%1").arg(i));
        frFilter[i]->setFrameShape(QFrame::Box);
        frFilter[i]->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(frFilter[i]);
        layout->setContentsMargins(2, 2, 2, 2);
        if (*titles[i]) layout->addWidget(new QLabel(QString::fromLatin1(titles[i]), frFilter[i]));
        frFilter[i]->hide();
        pbDown[i] =
            gMain::makeLabel(m_area, QStringLiteral("pbDown%1").arg(i), QStringLiteral("\u25BE"));
        pbUp[i] =
            gMain::makeLabel(m_area, QStringLiteral("pbUp%1").arg(i), QStringLiteral("\u25B4"));
        for (QLabel* a : {pbDown[i], pbUp[i]}) {
            a->setAlignment(Qt::AlignCenter);
            a->setFixedSize(twips::toPx(240, a), twips::toPx(240, a));
            a->setStyleSheet(QStringLiteral("background: #d4d0c8; border: 1px solid gray"));
            a->setCursor(Qt::PointingHandCursor);
            a->installEventFilter(this);
            a->hide();
        }
    }
    QFont listFont(QStringLiteral("MS Sans Serif"));
    listFont.setPointSizeF(9.75);
    for (int l = 0; l < 5; ++l) {
        // List 3 shares frame 0 with list 0, and list 4 goes to frame 3. The layout stacks in the
        // order of adding, so the banks come first, then the Account Types label, then list 3.
        const int frame = l == 3 ? 0 : (l == 4 ? 3 : l);
        lstFilter[l] = new QListWidget(frFilter[frame]);
        lstFilter[l]->setObjectName(QStringLiteral("lstFilter%1").arg(l));
        lstFilter[l]->setFont(listFont);
        if (l == 3)
            static_cast<QVBoxLayout*>(frFilter[0]->layout())
                ->addWidget(new QLabel(QStringLiteral("Account Types"), frFilter[0]));
        frFilter[frame]->layout()->addWidget(lstFilter[l]);
        lstFilter[l]->installEventFilter(this);
        // itemChanged reports a new text as well as a new check state, so code that sets either
        // has to hold gridBusy unless it wants the filter to run.
        connect(lstFilter[l], &QListWidget::itemChanged, this, [this, l](QListWidgetItem* item) {
            lstFilter_ItemCheck(l, lstFilter[l]->row(item));
        });
        connect(lstFilter[l], &QListWidget::itemClicked, this,
                [this, l](QListWidgetItem*) { lstFilter_Click(l); });
    }
    // textEdited fires for typing but not for setText, so loading the editor in lstFilter_Click
    // does not write back. A cleared editor leaves the item with its last text.
    connect(tbLstEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Every change goes into the item under edit at once.
        if (!tbLstEdit->isVisible() || text.isEmpty() || editList < 0 || editItem < 0) return;
        if (QListWidgetItem* item = lstFilter[editList]->item(editItem)) {
            FilterBusyHold hold;
            item->setText(text);
        }
    });
    tbLstEdit->installEventFilter(this);
    lblFiltered->setCursor(Qt::PointingHandCursor);
    QFont linkFont = lblFiltered->font();
    linkFont.setUnderline(true);
    lblFiltered->setFont(linkFont);
    lblFiltered->installEventFilter(this);
}

void ReportFilterStrip::fillFilterList(int list, const QStringList& items) {
    if (list < 0 || list > 4) return;
    FilterBusyHold hold;
    QListWidget* lst = lstFilter[list];
    lst->clear();
    QStringList all{QStringLiteral("All")};
    all << items;
    for (const QString& text : all) {
        // Construction with lst as parent appends the item, so count() is already 1 for "All".
        auto* item = new QListWidgetItem(text, lst);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The amount tests start on "All"; the others with everything checked.
        item->setCheckState(list != 4 || lst->count() == 1 ? Qt::Checked : Qt::Unchecked);
    }
    lst->setCurrentRow(0);
}

bool ReportFilterStrip::filterOpen() const {
    for (QFrame* f : frFilter)
        if (f && f->isVisible()) return true;
    return false;
}

void ReportFilterStrip::filterReports() {
    FlexGrid* g = m_view.topGrid();
    if (!g) return;
    const reports::ReportShown& shown = m_view.shown();
    reportFilter::Input in;
    in.bankSchedule = shown.layout.bankSchedule;
    in.scheduleShown = shown.layout.scheduleShown;
    for (int l = 0; l < 5; ++l)
        for (int i = 0; i < lstFilter[l]->count(); ++i) {
            in.lists[l].items << lstFilter[l]->item(i)->text().trimmed();
            in.lists[l].checked << isChecked(lstFilter[l]->item(i));
        }
    // With no amount column recorded by showArrowFor yet, the balance column is tested.
    in.amountCol = amountFilterCol > 0 ? amountFilterCol : shown.roles.balance;
    const bool filtered = reportFilter::filterReports(*g, in, shown.roles);
    // The text tells whether a row was hidden, not whether a box was cleared.
    lblFiltered->setText(filtered ? QStringLiteral("Filtered") : QStringLiteral("Unfiltered"));
    lblFiltered->adjustSize();
    if (relayout) relayout();
}

void ReportFilterStrip::checkAll(QListWidget* list, bool on) {
    FilterBusyHold hold;
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void ReportFilterStrip::mirrorTypes(int from) {
    // Lists 2 and 3 are one choice shown in two drop-downs.
    QListWidget* src = lstFilter[from];
    QListWidget* dst = lstFilter[from == 2 ? 3 : 2];
    // Held, or each copied check would re-enter lstFilter_ItemCheck for the other list and mirror
    // back.
    FilterBusyHold hold;
    for (int i = 0; i < src->count() && i < dst->count(); ++i)
        dst->item(i)->setCheckState(src->item(i)->checkState());
}

void ReportFilterStrip::lstFilter_ItemCheck(int list, int item) {
    if (gMain::state().gridBusy || list < 0 || list > 4 || item < 0) return;
    QListWidget* lst = lstFilter[list];
    if (list == 4) {
        // One amount test at a time.
        FilterBusyHold hold;
        for (int i = 0; i < lst->count(); ++i)
            if (i != item) lst->item(i)->setCheckState(Qt::Unchecked);
        // Unchecking the test in force turns it on again, so one test stays checked.
        if (!isChecked(lst->item(item))) lst->item(item)->setCheckState(Qt::Checked);
    } else if (item == 0) {
        // Item 0 passes its state to the whole list. Changing a single item leaves item 0 alone,
        // and while that is checked, rows with a blank cell still pass in listHolds.
        checkAll(lst, isChecked(lst->item(0)));
    }
    // Must come before the filter: the row test reads list 2, so a check made in list 3 counts
    // through this copy.
    if (list == 2 || list == 3) mirrorTypes(list);
    filterReports();
}

void ReportFilterStrip::lstFilter_Click(int list) {
    if (gMain::state().gridBusy) return;
    editList = list;
    QListWidget* lst = lstFilter[list];
    if (list != 4 || lst->count() <= 4) return;
    const int clicked = lst->currentRow();
    // Rows 0 to 4 are fixed tests; from row 5 on a click opens the editor over the row.
    if (clicked <= 4) {
        tbLstEdit->hide();
        return;
    }
    if (tbLstEdit->isVisible() && !tbLstEdit->text().isEmpty() && editItem >= 0)
        if (QListWidgetItem* was = lst->item(editItem)) {
            FilterBusyHold hold;
            was->setText(tbLstEdit->text());
        }
    editItem = clicked;
    const QRect cell = lst->visualItemRect(lst->item(clicked));
    const QPoint at = lst->viewport()->mapTo(m_editorParent, cell.topLeft());
    const int scroll =
        lst->verticalScrollBar()->isVisible() ? lst->verticalScrollBar()->width() : 0;
    tbLstEdit->setGeometry(at.x() + 3 + twips::toPx(200, lst), at.y() + 1,
                           lst->width() - scroll - 5 + twips::toPx(70, lst) - twips::toPx(200, lst),
                           cell.height() + 2);
    tbLstEdit->setText(lst->item(clicked)->text());
    tbLstEdit->show();
    tbLstEdit->raise();
    tbLstEdit->setFocus();
    // In ">= 500" this puts the cursor before the 5; a text under three characters gets it at the
    // end.
    tbLstEdit->setCursorPosition(std::min(3, int(tbLstEdit->text().size())));
}

// Takes a plain Enter; with Shift, or with an empty text, nothing is stored and the editor stays
// open.
void ReportFilterStrip::tbLstEdit_KeyDown(int key, int shift) {
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || (shift & 1)) return;
    if (!tbLstEdit->isVisible() || tbLstEdit->text().isEmpty() || editList < 0 || editItem < 0)
        return;
    QListWidget* lst = lstFilter[editList];
    QListWidgetItem* item = lst->item(editItem);
    if (!item) return;
    {
        FilterBusyHold hold;
        item->setText(tbLstEdit->text());
    }
    tbLstEdit->hide();
    if (editList == 4) {
        // Setting the check on an already checked item signals nothing. Clearing it silently first
        // makes the check below a real change, which goes through lstFilter_ItemCheck, clears the
        // other tests and filters by the new amount.
        FilterBusyHold hold;
        item->setCheckState(Qt::Unchecked);
    }
    if (editList == 4) item->setCheckState(Qt::Checked); // the one test; filters
}

void ReportFilterStrip::pbDown_Click(int i) {
    if (i < 0 || i > 3) return;
    pbUp_Click();
    QLabel* arrow = pbDown[i];
    for (QLabel* a : pbDown)
        a->hide();
    QFrame* f = frFilter[i];
    f->resize(twips::toPx(3000, f), twips::toPx(i == 0 ? 4200 : 2400, f));
    // Kept inside the report view when the arrow sits at its right edge.
    const int x =
        std::clamp(arrow->x() - twips::toPx(400, f), 0, std::max(0, m_area->width() - f->width()));
    f->move(x, arrow->geometry().bottom() + 1 + twips::toPx(60, f));
    f->raise();
    f->show();
    // Focus in the list lets Escape reach eventFilter, which closes the frame.
    lstFilter[listOfFrame(i)]->setFocus();
    pbUp[i]->move(arrow->pos());
    pbUp[i]->show();
    pbUp[i]->raise();
}

// Closes without filtering. Text typed into the editor is already in its item by then. The down
// arrows stay hidden until showArrowFor shows one.
void ReportFilterStrip::pbUp_Click() {
    for (QLabel* a : pbUp)
        a->hide();
    for (QFrame* f : frFilter)
        f->hide();
    tbLstEdit->hide();
}

// Works as a toggle. "Filtered" saves the checks and opens everything up; "Unfiltered" puts the
// saved checks back. Both happen under one hold, and the single filterReports at the end applies
// them and sets the text for the next click.
void ReportFilterStrip::lblFiltered_Click() {
    {
        FilterBusyHold hold;
        if (lblFiltered->text() == QLatin1String("Unfiltered")) {
            // Put back the choice the link saved.
            const int lists[] = {0, 1, 2, 4};
            for (int k = 0; k < 4; ++k) {
                if (savedFilter[k].isEmpty()) continue;
                const QString saved = QLatin1Char(',') + savedFilter[k];
                // Slot 2 goes to both type lists, since mirrorTypes does not run under the hold.
                for (int l : lists[k] == 2 ? QList<int>{2, 3} : QList<int>{lists[k]})
                    for (int i = 0; i < lstFilter[l]->count(); ++i) {
                        const QString text =
                            QLatin1Char(',') + lstFilter[l]->item(i)->text() + QLatin1Char(',');
                        lstFilter[l]->item(i)->setCheckState(saved.contains(text) ? Qt::Checked
                                                                                  : Qt::Unchecked);
                    }
            }
        } else {
            // Keep the choice and show everything.
            for (int k = 0; k < 3; ++k) {
                reportFilter::CheckList c;
                for (int i = 0; i < lstFilter[k]->count(); ++i) {
                    c.items << lstFilter[k]->item(i)->text();
                    c.checked << isChecked(lstFilter[k]->item(i));
                }
                savedFilter[k] = c.checkedText();
                checkAll(lstFilter[k], true);
                if (k == 2) checkAll(lstFilter[3], true);
            }
            reportFilter::CheckList c;
            for (int i = 0; i < lstFilter[4]->count(); ++i) {
                c.items << lstFilter[4]->item(i)->text();
                c.checked << isChecked(lstFilter[4]->item(i));
            }
            savedFilter[3] = c.checkedText();
            checkAll(lstFilter[4], false);
            if (lstFilter[4]->count() > 0) lstFilter[4]->item(0)->setCheckState(Qt::Checked);
        }
        for (QListWidget* l : lstFilter)
            if (l->count() > 0) l->setCurrentRow(0);
    }
    filterReports();
}

void ReportFilterStrip::resetListEditor() {
    tbLstEdit->clear();
    tbLstEdit->hide();
    tbLstEdit->setFrame(false);
    tbLstEdit->raise();
    // Allows blanks and comparison signs followed by digits: ">= 500" passes, "12.50" and "-5" do
    // not.
    tbLstEdit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[ <>=]*[0-9]*")), tbLstEdit));
}

void ReportFilterStrip::hideArrows() {
    for (QLabel* a : pbDown)
        a->hide();
}

void ReportFilterStrip::showArrowFor(FlexGrid& g, int c) {
    const reports::ReportShown& shown = m_view.shown();
    const reports::ColumnRoles& roles = shown.roles;
    int filter = -1;
    // The frame number is worked out from the column's place: a head in column 2 gives 0, a branch
    // in column 3 gives 1, an account type in column 7 gives 2. Moving these columns in the layout
    // means changing the offsets.
    if (c > 0 && (c == roles.head || c == roles.branch)) filter = c - 2;
    if (c > 0 && c == roles.acType) filter = c - 5;
    const bool amountCol =
        c > 0 && (c == roles.receipts || c == roles.payments || c == roles.balance);
    if (amountCol) {
        filter = 3;
        // Hovering alone sets the column, so the next filter run tests the amount column last
        // pointed at; the bank, branch and type columns set it back to balance.
        amountFilterCol = c;
    } else if (filter >= 0) {
        amountFilterCol = roles.balance;
    }
    // Only a schedule's filter lists have something to offer.
    const bool lists = shown.layout.bankSchedule || shown.layout.scheduleShown;
    for (int i = 0; i < 4; ++i)
        if (i != filter) pbDown[i]->hide();
    if (!lists || filter < 0 || filter > 3 || frFilter[filter]->isVisible()) return;
    // The first three lists count just for a bank schedule, as in reportFilter::filterReports.
    if (!shown.layout.bankSchedule && filter != 3) return;
    // left becomes the right edge of column c in twips, less the arrow's width. Columns of 500,
    // 1000 and 2000 give 3500 for c = 2, and a 240 wide arrow starts at 3260; over an amount
    // column it stands another 1200 to the left.
    int left = 0;
    for (int k = 0; k <= c; ++k)
        left += g.shownColWidth(k);
    left -= twips::fromPx(pbDown[filter]->width(), &g);
    if (filter == 3) left -= 1200;
    QLabel* arrow = pbDown[filter];
    const QPoint at = g.mapTo(m_area, QPoint(twips::toPx(left, &g), twips::toPx(50, &g)));
    arrow->move(at);
    arrow->show();
    arrow->raise();
}

bool ReportFilterStrip::eventFilter(QObject* watched, QEvent* event) {
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (watched == lblFiltered && release) {
        lblFiltered_Click();
        return true;
    }
    for (int i = 0; i < 4; ++i) {
        if (watched == pbDown[i] && release) {
            pbDown_Click(i);
            return true;
        }
        if (watched == pbUp[i] && release) {
            pbUp_Click();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int shift = key->modifiers() & Qt::ShiftModifier ? 1 : 0;
        if (watched == tbLstEdit && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            tbLstEdit_KeyDown(key->key(), shift);
            return true;
        }
        for (QListWidget* l : lstFilter)
            if (watched == l && key->key() == Qt::Key_Escape) {
                pbUp_Click();
                return true;
            }
    }
    return QObject::eventFilter(watched, event);
}
