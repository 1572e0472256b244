#pragma once
// Page surfaces over QPainter: the printer (a system printer or a PDF file)
// and the preview's picture, which draws the same paper page at a scale.
// Fonts are Times New Roman sized in twips, so text is measured alike on
// every device and the preview holds exactly the rows the paper page holds.

#include "printing/PageSurface.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <cmath>

class QPrinter;

namespace printing {

// Text measuring and drawing shared by the surfaces below.
class PainterSurface : public PageSurface {
public:
    void setFont(const SurfaceFont& font) override;
    double textWidth(const QString& text) const override;
    double lineHeight() const override { return m_lineHeight; }
    void drawText(double x, double y, const QString& text, QRgb colour) override;
    void drawLine(double x1, double y1, double x2, double y2) override;

    // The font of a size in points, measured in twips.
    static QFont twipsFont(const SurfaceFont& font);

protected:
    // Scales the painter from twips to the device (and by the preview's factor).
    void prepare(double devicePerTwip);
    QPainter m_painter;

private:
    SurfaceFont m_font;
    QFont m_qfont;
    double m_lineHeight = 0;
    double m_ascent = 0;
    mutable QHash<QString, double> m_widths; // of the font in force
    QHash<quint32, QHash<QString, double>> m_widthCache;
    quint32 m_fontKey = 0;
};

class PrinterSurface : public PainterSurface {
public:
    explicit PrinterSurface(QPrinter& printer);
    ~PrinterSurface() override;
    int pageWidth() const override { return m_pageWidth; }
    int printableWidth() const override { return m_printableWidth; }
    int printableHeight() const override { return m_printableHeight; }
    int printableLeft() const override { return m_printableLeft; }
    bool beginPage() override;
    bool endDocument() override;
    QString failure() const override;

private:
    QPrinter& m_printer;
    int m_pageWidth = 0, m_printableWidth = 0, m_printableHeight = 0, m_printableLeft = 0;
    bool m_started = false;
    QString m_failure;
};

// The preview: one paper page of the printer's size drawn into an image at
// 1 / scale.
class PreviewSurface : public PainterSurface {
public:
    PreviewSurface(int pageWidth, int printableWidth, int printableHeight, QSize imageSize,
                   double scale, QPointF printableOrigin);
    int pageWidth() const override { return m_pageWidth; }
    int printableWidth() const override { return m_printableWidth; }
    int printableHeight() const override { return m_printableHeight; }
    int printableLeft() const override { return int(std::lround(m_origin.x())); }
    bool beginPage() override;
    bool endDocument() override;
    QString failure() const override { return {}; }
    QImage image() const { return m_image; }
    bool drawn() const { return m_begun; }

private:
    int m_pageWidth, m_printableWidth, m_printableHeight;
    QImage m_image;
    double m_scale;
    QPointF m_origin;
    bool m_begun = false;
};

} // namespace printing
