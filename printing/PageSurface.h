#pragma once
// What the page engine draws on: a page in twips measured from the printable
// area's top left corner, with the font in force, text measuring, text whose
// top stands at its y, and black lines. The printer, the preview and the
// recording fake of the tests are such surfaces.

#include <QRgb>
#include <QString>

namespace printing {

struct SurfaceFont {
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const SurfaceFont&) const = default;
};

class PageSurface {
public:
    virtual ~PageSurface() = default;

    // Paper width, printable width and height, in twips.
    virtual int pageWidth() const = 0;
    virtual int printableWidth() const = 0;
    virtual int printableHeight() const = 0;
    // Where the printable area begins on the paper: the table keeps the same margin on
    // the right as on the left. Unless told otherwise the device's margins are even.
    virtual int printableLeft() const { return (pageWidth() - printableWidth()) / 2; }

    virtual void setFont(const SurfaceFont& font) = 0;
    virtual double textWidth(const QString& text) const = 0; // in the font in force
    virtual double lineHeight() const = 0;                   // height of a line of it

    // Starts the next drawn page (the first one starts the document); false
    // when the device could not start, with failure() telling why.
    virtual bool beginPage() = 0;
    virtual void drawText(double x, double y, const QString& text, QRgb colour) = 0;
    virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
    // Ends the document; false when the device failed on the way.
    virtual bool endDocument() = 0;
    // The device's failure: empty while it works.
    virtual QString failure() const = 0;
};

} // namespace printing
