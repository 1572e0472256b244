#include "core/SessionState.h"

#include "core/gMain.h"

namespace gMain {

SessionState& state() {
    static SessionState s;
    return s;
}

void resetState() { state() = SessionState(); }

QString prefix(const QString& fileName) {
    return fileName.size() > 8 ? fileName.left(fileName.size() - 8) : QString();
}

qint16 finYear(const QString& fileName) {
    if (fileName.size() < 8)
        return 0;
    return static_cast<qint16>(val(fileName.mid(fileName.size() - 8, 4)));
}

QString yearStart(qint16 year) { return QString::number(year) + QStringLiteral("-04-01"); }

QString yearEnd(qint16 year) { return QString::number(year + 1) + QStringLiteral("-03-31"); }

QString dataFilePath(const QString& folder, const QString& fileName) {
    if (folder.isEmpty())
        return fileName;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + fileName;
    return folder + QLatin1Char('/') + fileName;
}

QString prevYearFile(const QString& dataFile, qint16 year) {
    // Only the file name carries the year; a folder named like the year stays.
    const qsizetype slash = dataFile.lastIndexOf(QLatin1Char('/'));
    const QString folder = dataFile.left(slash + 1);
    QString name = dataFile.mid(slash + 1);
    name.replace(QString::number(year), QString::number(year - 1), Qt::CaseSensitive);
    return folder + name;
}

} // namespace gMain
