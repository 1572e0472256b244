#include "printing/frmPreview.h"

#include "core/MsgService.h"
#include "core/SessionState.h"
#include "core/YearBook.h"
#include "core/gMain.h"
#include "core/shell/MainFrame.h"
#include "core/widgets/FlexGrid.h"
#include "core/widgets/FlexGridModel.h"
#include "core/widgets/WidgetHelpers.h"
#include "core/widgets/gcDlg.h"
#include "printing/PainterSurface.h"
#include "reports/ReportWork.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace printing {

namespace {

constexpr double previewScale = 1.8;
// The window and its page box, in twips: a Letter page at 1/1.8 fills the box.
constexpr int windowWidthTw = 6915;
constexpr int windowHeightTw = 8925;
constexpr int boxWidthTw = 6800;
constexpr int boxHeightTw = 8800;

QPointer<frmPreview>& loaded() {
    static QPointer<frmPreview> w;
    return w;
}

int px(double twips) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96;
    return int(std::lround(twips * dpi / 1440.0));
}

QString caption() {
    const QString before = QStringLiteral("(\u00AF`*\u2022.");
    const QString after = QStringLiteral(".\u2022*\u00B4\u00AF)");
    return QString(36, QLatin1Char(' ')) + before + before + QStringLiteral("  Print Preview  ") +
           after + after;
}

struct Paper {
    int pageWidth, pageHeight, printableWidth, printableHeight;
    QPointF origin;
};

Paper paper() {
    const QPageLayout layout = gcDlg::printer().pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const QRectF paint = layout.paintRect(QPageLayout::Point);
    return {int(std::lround(full.width() * 20)), int(std::lround(full.height() * 20)),
            int(std::lround(paint.width() * 20)), int(std::lround(paint.height() * 20)),
            QPointF(paint.left() * 20, paint.top() * 20)};
}

// 1/1.8 of the paper, or less where a larger paper would not fit the page box whole.
double scaleFor(const Paper& p) {
    return std::max({previewScale, double(p.pageWidth) / boxWidthTw,
                     double(p.pageHeight) / boxHeightTw});
}

std::unique_ptr<PreviewSurface> surfaceFor(const Paper& p) {
    const double scale = scaleFor(p);
    const QSize size(px(p.pageWidth / scale), px(p.pageHeight / scale));
    return std::make_unique<PreviewSurface>(p.pageWidth, p.printableWidth, p.printableHeight, size,
                                            scale, p.origin);
}

} // namespace

// ---------------------------------------------------------------- the page box

PreviewBox::PreviewBox(frmPreview& owner, QWidget* parent) : QWidget(parent), m_owner(owner) {
    setObjectName(QStringLiteral("pbPreview"));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

void PreviewBox::setImage(const QImage& image) {
    m_image = image;
    update();
}

void PreviewBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_image.isNull()) p.drawImage(0, 0, m_image);
}

void PreviewBox::keyPressEvent(QKeyEvent* e) {
    m_owner.pageKey(e->key(), e->modifiers());
    e->accept();
}

void PreviewBox::mouseDoubleClickEvent(QMouseEvent* e) {
    e->accept();
    m_owner.printShown();
}

// ---------------------------------------------------------------- the window

frmPreview* frmPreview::instance() {
    return loaded().data();
}

frmPreview* frmPreview::load() {
    if (!loaded()) {
        loaded() = new frmPreview();
        loaded()->place();
        gMain::setTopMost(loaded(), true);
    }
    return loaded();
}

void frmPreview::unload() {
    if (frmPreview* w = loaded()) {
        gMain::setTopMost(w, false);
        loaded() = nullptr;
        w->deleteLater();
        w->hide();
    }
}

frmPreview::frmPreview()
    : QWidget(mainFrame::window(), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(caption());
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Its pages are of the file open before: nothing of them stays over another
    // year, nor in front of another institution's login.
    connect(&YearBook::instance(), &YearBook::yearOpened, this, [] { unload(); });
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x7B, 0x8A, 0x96));
    setPalette(pal);
    setAutoFillBackground(true);
    pbPreview = new PreviewBox(*this, this);
    imgPrint = new QLabel(pbPreview);
    imgPrint->setObjectName(QStringLiteral("imgPrint"));
    imgPrint->setToolTip(QStringLiteral("Print This Page"));
    imgPrint->setGeometry(px(45), px(45), px(360), px(420));
    // A printer drawn by hand: paper, body and tray.
    QPixmap pic(imgPrint->size());
    pic.fill(Qt::transparent);
    {
        QPainter p(&pic);
        const int w = pic.width(), h = pic.height();
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(w / 4, 1, w / 2, h / 3);
        p.setBrush(QColor(0x70, 0x70, 0x70));
        p.drawRect(1, h / 3, w - 3, h / 3);
        p.setBrush(Qt::white);
        p.drawRect(w / 5, 2 * h / 3, 3 * w / 5, h / 4);
    }
    imgPrint->setPixmap(pic);
    imgPrint->setScaledContents(true);
    imgPrint->installEventFilter(this);
    pbPreview->setGeometry(px(60), px(60), px(boxWidthTw), px(boxHeightTw));
    setFixedSize(px(windowWidthTw), px(windowHeightTw));
}

void frmPreview::place() {
    // At the right end of the report area (the content panel less 120 on each side),
    // under a report's title strip.
    const std::optional<QRect> content = mainFrame::contentRect();
    if (!content) return;
    move(content->x() + content->width() - px(120) - width(), content->y() + px(120 + 625 + 120));
}

void frmPreview::closeEvent(QCloseEvent* e) {
    e->accept();
    unload();
}

bool frmPreview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == imgPrint) {
        if (event->type() == QEvent::MouseButtonPress) {
            imgPrint->setFrameStyle(QFrame::Box | QFrame::Plain);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            imgPrint->setFrameStyle(QFrame::NoFrame);
            if (imgPrint->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
                printShown();
                pbPreview->setFocus();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmPreview::showPic() {
    pbPreview->setFocus();
}

void frmPreview::reportsPrint(int pPrint) {
    PrintSource src;
    if (!reportSource(false, src)) return;
    // Every row shows on the page as on paper: the same layout draws both.
    start(std::move(src), pPrint);
}

void frmPreview::reportsPrintCB(int pPrint) {
    PrintSource src;
    if (!reportSource(true, src)) return;
    start(std::move(src), pPrint);
}

void frmPreview::headsPrint(Layout list, int pPrint) {
    PrintSource src;
    if (!listSource(list, src)) return;
    start(std::move(src), pPrint);
}

void frmPreview::start(PrintSource&& src, int n) {
    if (src.grid.rows <= 1) {
        gMain::beepMsg(QStringLiteral("No Report Found to Preview."), msgCode::Exclamation,
                       msgCode::OkOnly);
        return;
    }
    m_src = std::move(src);
    m_hasSource = true;
    // No page of the report before shows while this one's are laid out.
    pbPreview->setImage(QImage());
    m_starts.clear();
    m_laidAll = false;
    FlexGrid* g = m_src.from;
    m_rows = g ? g->rows() : 0;
    m_widths = m_src.grid.colWidths;
    m_heights = m_src.grid.rowHeights;
    m_dirty = false;
    for (const QMetaObject::Connection& c : m_watch)
        disconnect(c);
    m_watch.clear();
    if (g) {
        // A change of the grid lays its pages out again at the next key.
        const auto dirty = [this] { m_dirty = true; };
        QAbstractItemModel* m = g->gridModel();
        m_watch << connect(m, &QAbstractItemModel::modelReset, this, dirty)
                << connect(m, &QAbstractItemModel::layoutChanged, this, dirty)
                << connect(m, &QAbstractItemModel::dataChanged, this, dirty)
                << connect(m, &QAbstractItemModel::rowsInserted, this, dirty)
                << connect(m, &QAbstractItemModel::rowsRemoved, this, dirty);
    }
    draw(qMax(1, n));
}

bool frmPreview::refresh() {
    if (!m_hasSource) return false;
    FlexGrid* g = m_src.from;
    if (!g) {
        // Its window closed: the preview forgets it.
        m_hasSource = false;
        return false;
    }
    if (m_src.job.layout == Layout::Chart || m_src.job.layout == Layout::Register) {
        PrintSource probe;
        if (!listSource(m_src.job.layout, probe)) {
            m_hasSource = false;
            return false;
        }
    }
    bool changed = m_dirty || g->rows() != m_rows;
    for (int c = 0; !changed && c < g->cols() && c < m_widths.size(); ++c)
        changed = g->colWidth(c) != m_widths[c];
    for (int r = 0; !changed && r < g->rows() && r < m_heights.size(); ++r)
        changed = g->rowHeight(r) != m_heights[r];
    if (changed) {
        PrintSource fresh;
        const Layout layout = m_src.job.layout;
        const bool ok = layout == Layout::Report     ? reportSource(false, fresh)
                        : layout == Layout::CashBook ? reportSource(true, fresh)
                                                     : listSource(layout, fresh);
        if (!ok || fresh.from != g) {
            // The report on show is another one now: keep what was previewed.
            m_dirty = false;
            return true;
        }
        m_src.grid = std::move(fresh.grid);
        m_rows = g->rows();
        m_widths = m_src.grid.colWidths;
        m_heights = m_src.grid.rowHeights;
        m_starts.clear();
        m_laidAll = false;
        m_dirty = false;
    }
    return true;
}

int frmPreview::pageCount() {
    if (!m_hasSource) return 0;
    layTo(INT_MAX);
    return int(m_starts.size());
}

void frmPreview::layTo(int n) {
    if (m_laidAll || int(m_starts.size()) >= n) return;
    gMain::BusyScope cursor;
    // The first pages read every row for the columns, and End lays out the rest: that
    // waits under the label, the window painted first. A page or two more does not.
    const bool waits = m_starts.isEmpty() || qint64(n) - m_starts.size() > 2;
    if (waits) {
        gMain::showStatus(reports::workingText);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    const Paper pp = paper();
    auto probe = surfaceFor(pp);
    // A stretch of pages at a time, so that the window paints while a long report is
    // laid out to its end.
    constexpr int stretch = 200;
    while (!m_laidAll && int(m_starts.size()) < n) {
        const int have = int(m_starts.size());
        PageJob job = m_src.job;
        job.fromPage = INT_MAX; // none drawn
        job.toPage = int(std::min<qint64>(n, qint64(have) + stretch));
        const PageStart* resume = have > 0 ? &m_starts.last() : nullptr;
        // Off the window's thread (the engine reads only the snapshot): the preview
        // paints and the label blinks while a year's rows are read for the columns.
        const auto lay = [&, job] { return layPages(m_src.grid, job, *probe, resume); };
        const LayoutOutcome out = waits ? reports::whileWorking(lay) : lay();
        // A resumed run starts with the page it resumed from.
        for (qsizetype i = resume ? 1 : 0; i < out.starts.size(); ++i)
            m_starts.append(out.starts[i]);
        if (out.rowsEnded || !out.failure.isEmpty() || int(m_starts.size()) == have)
            m_laidAll = true;
        if (!m_laidAll && int(m_starts.size()) < n)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void frmPreview::draw(int n) {
    const bool wasBusy = gMain::state().gridBusy;
    gMain::state().gridBusy = true;
    {
        gMain::BusyScope cursor;
        show();
        raise();
        // A window that opens in front takes the keys: the page keys and Esc are its own.
        activateWindow();
        const Paper pp = paper();
        m_src.job.today = today();
        // Only the pages up to the one asked for are laid out, and one more to know
        // whether there is a next.
        layTo(n == INT_MAX ? INT_MAX : n + 1);
        const int known = int(m_starts.size());
        if (n > known) n = known;
        m_shownPage = n;
        auto surface = surfaceFor(pp);
        LayoutOutcome out;
        if (n >= 1) {
            PageJob job = m_src.job;
            job.fromPage = job.toPage = n;
            out = layPages(m_src.grid, job, *surface, &m_starts[n - 1]);
        }
        surface->endDocument();
        pbPreview->setImage(surface->drawn() ? surface->image() : QImage());
        imgPrint->setToolTip(QStringLiteral("Print this Page (%1)").arg(n));
        gMain::state().gridBusy = wasBusy;
        showPic();
        if (n >= 1 && out.rowsEnded && out.lastPage == n && out.trimmed) showTrimmedMessage();
    }
    gMain::state().gridBusy = wasBusy;
}

void frmPreview::pageKey(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return;
    if (key == Qt::Key_Escape) {
        hide();
        return;
    }
    if (key != Qt::Key_PageUp && key != Qt::Key_PageDown && key != Qt::Key_End &&
        key != Qt::Key_Home)
        return;
    if (!refresh()) return;
    const bool fresh = m_starts.isEmpty(); // the grid changed: laid out again
    int next = 0;
    switch (key) {
    case Qt::Key_PageUp:
        next = m_shownPage >= 2 ? m_shownPage - 1 : 0;
        break;
    case Qt::Key_PageDown:
        layTo(m_shownPage + 1);
        next = int(m_starts.size()) > m_shownPage ? m_shownPage + 1 : 0;
        break;
    case Qt::Key_End:
        layTo(INT_MAX);
        next = int(m_starts.size()) > m_shownPage ? int(m_starts.size()) : 0;
        break;
    case Qt::Key_Home:
        next = m_shownPage >= 2 ? 1 : 0;
        break;
    default:
        return;
    }
    if (fresh && next == 0) next = std::min(m_shownPage, std::max(1, int(m_starts.size())));
    if (next == 0) return;
    draw(next);
}

void frmPreview::printShown() {
    if (!refresh()) return;
    const Layout layout = m_src.job.layout;
    PrintSource src = m_src;
    if (layout == Layout::Chart || layout == Layout::Register)
        printSource(src, 0); // the whole list, through the page range dialog
    else
        printSource(src, m_shownPage);
    QCoreApplication::processEvents();
    raise();
    activateWindow();
}

} // namespace printing
