/*
 * Cuts a window to a polygon read from an ini file and draws the polygon's edge as an overlay on
 * top of it. ShapeForm reads the count and then the points, each through readValue, and needs
 * three points or more to set a mask. The kept points feed paintEvent, while the event filter on
 * the window keeps the overlay at the window's size. The points themselves are never scaled, so a
 * resize leaves the outline where it was.
 */
#include "controls/ctrl_TransparetForm.h"

#include "controls/ctrl_Skin.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QRegion>
#include <QTextStream>

namespace {

// Finds name in folder without regard to case.
QString findFileNoCase(const QString& folder, const QString& name) {
    QDir dir(folder);
    if (!dir.exists()) return QString();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    return QString();
}

// The profile read: the value of key in section (both without regard to
// case), at most 254 characters, empty when missing.
QString profileString(const QString& file, const QString& section, const QString& key) {
    if (file.isEmpty()) return QString();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
    QTextStream in(&f);
    bool inSection = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'[')) {
            const int close = line.indexOf(u']');
            // A header without a closing bracket ends the current section, since close is then -1.
            inSection = close > 0 &&
                        line.mid(1, close - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection || line.startsWith(u';')) continue;
        const int eq = line.indexOf(u'=');
        // Skips lines with no equals sign and lines with an empty key. The first matching key wins
        // over later duplicates.
        if (eq <= 0) continue;
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            QString v = line.mid(eq + 1).trimmed();
            if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"')) v = v.mid(1, v.size() - 2);
            return v.left(254);
        }
    }
    return QString();
}

// The read as the profile call leaves it: the value, an end marker, then the
// rest of the 255-space buffer.
QString readValue(const QString& file, const QString& key) {
    // The value is at most 254 characters, so with its marker it fits the 255. The file is read
    // again for each value.
    QString buffer = profileString(file, QStringLiteral("TRANSPARENCY"), key);
    buffer.append(QChar(0));
    buffer = buffer.leftJustified(255, u' ');
    return ctrl_TransparetForm::TrimString(buffer);
}

} // namespace

ctrl_TransparetForm::ctrl_TransparetForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ctrl_TransparetForm"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    // An explicit hide keeps the overlay hidden when its parent is shown, until ShapeForm shows
    // it.
    hide();
}

QString ctrl_TransparetForm::TrimString(QString& m_Str) {
    int end = m_Str.size();
    while (end > 0 && m_Str[end - 1] == u' ')
        --end;
    // For "12", the marker and 252 spaces, end drops from 255 to 3 here and then to 2. A missing
    // value holds the marker alone and comes out empty.
    if (end > 0) --end; // the end marker
    m_Str.truncate(end);
    return m_Str;
}

void ctrl_TransparetForm::ShapeForm(QWidget* m_Form, const QString& m_SkinPath, bool m_Active) {
    if (!m_Form) return;
    if (!m_Active) {
        m_points.clear();
        m_Form->clearMask();
        m_Form->removeEventFilter(this);
        hide();
        m_Form->update();
        return;
    }
    const QString file = findFileNoCase(m_SkinPath, QStringLiteral("transparency.ini"));
    const int n = int(qint16(ctrlSkin::leadingNumber(readValue(file, QStringLiteral("PtsCount")))));
    QPolygon pts;
    // Keys count from 1: X(1), Y(1), X(2) and so on. A count of 0 or less reads no points.
    for (int i = 1; i <= n; ++i) {
        const int x =
            int(qint32(ctrlSkin::leadingNumber(readValue(file, QStringLiteral("X(%1)").arg(i)))));
        const int y =
            int(qint32(ctrlSkin::leadingNumber(readValue(file, QStringLiteral("Y(%1)").arg(i)))));
        pts << QPoint(x, y);
    }
    if (pts.size() < 3) {
        // Nothing that outlines a window: keep its whole rectangle.
        m_points.clear();
        m_Form->clearMask();
        hide();
        return;
    }
    m_points = pts;
    // With the winding rule, an area where the polygon overlaps itself in the same direction stays
    // part of the window.
    m_Form->setMask(QRegion(pts, Qt::WindingFill));
    // The outline is drawn over the window's own controls.
    if (parentWidget() != m_Form) setParent(m_Form);
    setGeometry(m_Form->rect());
    m_Form->installEventFilter(this);
    // Needed after setParent, which hides the widget it moves.
    show();
    raise();
    m_Form->update();
}

bool ctrl_TransparetForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ctrl_TransparetForm::paintEvent(QPaintEvent*) {
    if (m_points.size() < 3) return;
    QPainter p(this);
    // The pen is centred on the edge, so the mask clips roughly its outer half.
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(m_points);
}
