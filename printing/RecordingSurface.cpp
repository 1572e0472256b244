/*
 * Records pages, texts and lines in memory and answers queries on them. beginPage must succeed
 * before drawing counts: whatever is drawn before the first page or after a failure is dropped,
 * and a failure, once set, stays.
 */
#include "printing/RecordingSurface.h"

namespace printing {

bool RecordingSurface::beginPage() {
    // The test is on the page about to start: with a fail page of 3, two pages succeed and the
    // third call fails.
    if (m_failPage >= 0 && m_pages + 1 >= m_failPage) m_failure = m_failReason;
    if (!m_failure.isEmpty()) return false;
    ++m_pages;
    return true;
}

void RecordingSurface::drawText(double x, double y, const QString& text, QRgb colour) {
    if (m_pages == 0 || !m_failure.isEmpty()) return;
    texts.append({m_pages, x, y, text, m_font, colour});
}

void RecordingSurface::drawLine(double x1, double y1, double x2, double y2) {
    if (m_pages == 0 || !m_failure.isEmpty()) return;
    lines.append({m_pages, x1, y1, x2, y2});
}

bool RecordingSurface::endDocument() {
    m_ended = true;
    return m_failure.isEmpty();
}

QStringList RecordingSurface::pageTexts(int page) const {
    QStringList out;
    for (const RecordedText& t : texts)
        if (t.page == page) out << t.text;
    return out;
}

// Page 0 searches all pages. The pointer is into texts, so drawing more text can invalidate it.
const RecordedText* RecordingSurface::find(const QString& text, int page, bool contains) const {
    for (const RecordedText& t : texts) {
        if (page && t.page != page) continue;
        if (contains ? t.text.contains(text) : t.text == text) return &t;
    }
    return nullptr;
}

QList<RecordedLine> RecordingSurface::horizontalLines(int page) const {
    QList<RecordedLine> out;
    for (const RecordedLine& l : lines)
        if (l.page == page && l.y1 == l.y2) out << l;
    return out;
}

QList<RecordedLine> RecordingSurface::verticalLines(int page) const {
    QList<RecordedLine> out;
    for (const RecordedLine& l : lines)
        if (l.page == page && l.x1 == l.x2) out << l;
    return out;
}

} // namespace printing
