#pragma once
// A page surface that only writes down what is drawn, with fixed metrics: a
// character is size × 10 twips wide (10 points: 100), a line size × 20 + 30
// high (10 points: 230). Tests read the pages it recorded.

#include "printing/PageSurface.h"

#include <QList>
#include <QString>

namespace printing {

struct RecordedText {
    int page = 0; // 1-based index of the drawn page
    double x = 0, y = 0;
    QString text;
    SurfaceFont font;
    QRgb colour = 0;
};

struct RecordedLine {
    int page = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class RecordingSurface : public PageSurface {
public:
    // Letter paper by default.
    explicit RecordingSurface(int pageWidth = 12240, int printableWidth = 11520,
                              int printableHeight = 15120)
        : m_pageWidth(pageWidth), m_printableWidth(printableWidth),
          m_printableHeight(printableHeight) {}

    int pageWidth() const override { return m_pageWidth; }
    int printableWidth() const override { return m_printableWidth; }
    int printableHeight() const override { return m_printableHeight; }
    void setFont(const SurfaceFont& font) override { m_font = font; }
    double textWidth(const QString& text) const override {
        return double(text.size()) * m_font.size * 10;
    }
    double lineHeight() const override { return m_font.size * 20 + 30; }
    bool beginPage() override;
    void drawText(double x, double y, const QString& text, QRgb colour) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    bool endDocument() override;
    QString failure() const override { return m_failure; }

    // A failure from the given page on (0: the device does not start).
    void failFromPage(int page, const QString& reason) {
        m_failPage = page;
        m_failReason = reason;
    }

    int pages() const { return m_pages; }
    bool ended() const { return m_ended; }
    QList<RecordedText> texts;
    QList<RecordedLine> lines;
    // Texts of one page, in drawing order.
    QStringList pageTexts(int page) const;
    // The first text of a page that equals (or, with contains, holds) a text.
    const RecordedText* find(const QString& text, int page = 0, bool contains = false) const;
    // Lines of a page that run across (from x1 to x2 at one y).
    QList<RecordedLine> horizontalLines(int page) const;
    QList<RecordedLine> verticalLines(int page) const;

private:
    int m_pageWidth, m_printableWidth, m_printableHeight;
    SurfaceFont m_font;
    int m_pages = 0;
    bool m_ended = false;
    int m_failPage = -1;
    QString m_failReason;
    QString m_failure;
};

} // namespace printing
