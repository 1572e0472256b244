#pragma once
// Print Preview: one paper page at a time, drawn at 1/1.8 (smaller for paper
// larger than Letter, so the page shows whole) into the white page box of a
// window of fixed size, for the report on show, the Cash Book, the chart of accounts or the
// deposit register. Page Up/Down, Home and End turn the pages; a double click
// or the printer picture prints; Esc hides the window, its close box unloads it.

#include "printing/PrintRun.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace printing {

class frmPreview;

// The page box: shows the page picture, takes the page keys and the double click.
class PreviewBox : public QWidget {
    Q_OBJECT
public:
    explicit PreviewBox(frmPreview& owner, QWidget* parent);
    void setImage(const QImage& image);
    QImage image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    frmPreview& m_owner;
    QImage m_image;
};

class frmPreview : public QWidget {
    Q_OBJECT
public:
    // The loaded window; null when it is not loaded.
    static frmPreview* instance();
    // Loads it when needed.
    static frmPreview* load();
    static void unload();

    // Drawing runs: page pPrint of the report on show, of the Cash Book, of a list.
    void reportsPrint(int pPrint);
    void reportsPrintCB(int pPrint);
    void headsPrint(Layout list, int pPrint);
    void showPic();

    // The page keys (Qt keys) and printing from the window.
    void pageKey(int key, Qt::KeyboardModifiers modifiers);
    void printShown();

    int shownPage() const { return m_shownPage; }
    // The number of pages; pages not laid out yet are laid out to count them.
    int pageCount();
    // The pages laid out so far (the preview lays out a page when it is asked for).
    int pagesLaidOut() const { return int(m_starts.size()); }
    bool hasSource() const { return m_hasSource; }
    Layout sourceLayout() const { return m_src.job.layout; }

    PreviewBox* pbPreview = nullptr;
    QLabel* imgPrint = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmPreview();
    void place();
    // A run on a source just taken: checks, records and draws page n.
    void start(PrintSource&& src, int n);
    void draw(int n);
    // Lays out, undrawn, the pages not laid out yet up to page n (every page for INT_MAX),
    // with the busy pointer, the window painting between stretches of pages.
    void layTo(int n);
    // Takes the source again when its grid changed; false when it is gone.
    bool refresh();

    PrintSource m_src;
    bool m_hasSource = false;
    QVector<PageStart> m_starts; // of the pages laid out so far, in order
    bool m_laidAll = false;      // the rows ended on the last of m_starts
    QVector<int> m_widths, m_heights;
    int m_rows = 0;
    bool m_dirty = false;
    QList<QMetaObject::Connection> m_watch;
    int m_shownPage = 0;
};

} // namespace printing
