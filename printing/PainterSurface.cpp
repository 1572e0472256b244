/*
 * Measures and draws text and rules in twips through one QPainter, whose scale turns twips into
 * device units, so layout arithmetic is the same for paper and picture. Fonts can be set and texts
 * measured before a page exists; drawing takes effect only once beginPage has made the painter
 * active. The printer surface opens its document on the first beginPage and asks for a new sheet
 * on later ones, while the preview surface holds a single page. endDocument closes the painter,
 * and on the printer also reports whether the run succeeded.
 */
#include "printing/PainterSurface.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPrinter>
#include <cmath>

namespace printing {

QFont PainterSurface::twipsFont(const SurfaceFont& f) {
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Times);
    font.setHintingPreference(QFont::PreferNoHinting);
    // A pixel here is one twip: 10 points become 200 pixels, which the painter's scale later
    // shrinks to the device. The floor of 1 is there because Qt rejects a pixel size of zero.
    font.setPixelSize(qMax(1, int(std::lround(f.size * 20))));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

void PainterSurface::setFont(const SurfaceFont& font) {
    // A line height of 0 means nothing has been measured yet, so the first call goes through even
    // when it asks for the default font.
    if (font == m_font && m_lineHeight > 0) return;
    m_font = font;
    m_qfont = twipsFont(font);
    const QFontMetricsF fm(m_qfont);
    m_lineHeight = fm.height();
    m_ascent = fm.ascent();
    // Widths are kept per font: a report measures the same few texts again and again.
    m_widthCache[m_fontKey].swap(m_widths);
    // The twip size sits above three style bits: 10 points bold gives 200 * 8 + 4 = 1604. The old
    // font's widths must be parked before the key changes, or they would be filed under the new
    // font.
    m_fontKey = quint32(std::lround(font.size * 20)) << 3 | quint32(font.bold) << 2 |
                quint32(font.italic) << 1 | quint32(font.underline);
    m_widths.swap(m_widthCache[m_fontKey]);
    if (m_painter.isActive()) m_painter.setFont(m_qfont);
}

double PainterSurface::textWidth(const QString& text) const {
    if (text.isEmpty()) return 0;
    auto it = m_widths.constFind(text);
    if (it != m_widths.constEnd()) return *it;
    // Bounds memory by dropping the current font's widths; they are simply measured again.
    if (m_widths.size() > 200000) m_widths.clear();
    const double w = QFontMetricsF(m_qfont).horizontalAdvance(text);
    m_widths.insert(text, w);
    return w;
}

void PainterSurface::drawText(double x, double y, const QString& text, QRgb colour) {
    if (!m_painter.isActive()) return;
    m_painter.setFont(m_qfont);
    m_painter.setPen(QColor::fromRgb(colour));
    // Callers give the top of the text, but QPainter places a point on the baseline, hence the
    // added ascent.
    m_painter.drawText(QPointF(x, y + m_ascent), text);
}

void PainterSurface::drawLine(double x1, double y1, double x2, double y2) {
    if (!m_painter.isActive()) return;
    m_painter.setPen(QPen(Qt::black, 15));
    m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PainterSurface::prepare(double devicePerTwip) {
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    m_painter.scale(devicePerTwip, devicePerTwip);
    // A font set before the painter was active has not reached it yet.
    m_painter.setFont(m_qfont);
}

// ------------------------------------------------------------------ printer

PrinterSurface::PrinterSurface(QPrinter& printer) : m_printer(printer) {
    const QPageLayout layout = printer.pageLayout();
    m_pageWidth = int(std::lround(layout.fullRect(QPageLayout::Point).width() * 20));
    const QRectF paint = layout.paintRect(QPageLayout::Point);
    m_printableWidth = int(std::lround(paint.width() * 20));
    m_printableHeight = int(std::lround(paint.height() * 20));
    // Read from the layout because the left and right margins may differ, which the base class's
    // halving would miss.
    m_printableLeft = int(std::lround(paint.left() * 20));
}

PrinterSurface::~PrinterSurface() {
    // Closes a document left open when endDocument was not called; the printer must therefore
    // outlive this surface.
    if (m_painter.isActive()) m_painter.end();
}

bool PrinterSurface::beginPage() {
    // A failure is final: later calls fail too and keep the first message.
    if (!m_failure.isEmpty()) return false;
    if (!m_started) {
        m_started = true;
        const QString file = m_printer.outputFileName();
        // Qt's stand-in when no printer is set up: a PDF without a file, which
        // can't start and would stay active after trying.
        if (m_printer.outputFormat() == QPrinter::PdfFormat && file.isEmpty()) {
            m_failure = QStringLiteral("There is no printer to print to.\nChoose a printer, or "
                                       "Print to File, in the print dialog.");
            return false;
        }
        if (!m_painter.begin(&m_printer)) {
            const QString name = m_printer.printerName();
            if (!file.isEmpty())
                m_failure = QStringLiteral("The file %1 could not be written.").arg(file);
            else if (!name.isEmpty())
                m_failure = QStringLiteral("The printer %1 could not be started.").arg(name);
            else
                m_failure = QStringLiteral("The printer could not be started.");
            return false;
        }
        // At 1200 dots an inch this is 0.833 dots a twip. Beginning the painter already opened the
        // first page, so newPage is not called here.
        prepare(m_printer.resolution() / 1440.0);
        return true;
    }
    if (!m_printer.newPage()) {
        m_failure = QStringLiteral("The printer stopped before the next page.");
        return false;
    }
    return true;
}

QString PrinterSurface::failure() const {
    if (!m_failure.isEmpty()) return m_failure;
    // The printer's state counts only after a start was tried, and is asked afresh on each call.
    if (m_started && (m_printer.printerState() == QPrinter::Error ||
                      m_printer.printerState() == QPrinter::Aborted))
        return QStringLiteral("The printer reported an error.");
    return {};
}

bool PrinterSurface::endDocument() {
    // An earlier message is kept over this more general one.
    if (m_painter.isActive() && !m_painter.end() && m_failure.isEmpty())
        m_failure = QStringLiteral("The printer could not finish the document.");
    return failure().isEmpty();
}

// ------------------------------------------------------------------ preview

PreviewSurface::PreviewSurface(int pageWidth, int printableWidth, int printableHeight,
                               QSize imageSize, double scale, QPointF printableOrigin)
    : m_pageWidth(pageWidth), m_printableWidth(printableWidth), m_printableHeight(printableHeight),
      m_image(imageSize, QImage::Format_RGB32), m_scale(scale), m_origin(printableOrigin) {
    m_image.fill(Qt::white);
}

bool PreviewSurface::beginPage() {
    // Later calls neither clear the picture nor start another, so only one page should be drawn on
    // it.
    if (m_begun) return true;
    m_begun = true;
    m_painter.begin(&m_image);
    // Twips of the paper page to pixels of the picture, then the printable corner.
    const double dpi = m_image.logicalDpiX() > 0 ? m_image.logicalDpiX() : 96;
    const double k = dpi / 1440.0 / m_scale;
    // The shift comes before the scaling in prepare, so it is in pixels: at 96 dpi and scale 2, k
    // is 1/30 and an origin of 360 twips moves 12 pixels.
    m_painter.translate(m_origin.x() * k, m_origin.y() * k);
    prepare(k);
    return true;
}

bool PreviewSurface::endDocument() {
    if (m_painter.isActive()) m_painter.end();
    return true;
}

} // namespace printing
