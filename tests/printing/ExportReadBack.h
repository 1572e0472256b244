#pragma once
// Reads an exported file back through Python (the csv module, or openpyxl for
// workbooks) with tests/printing/export_read.py, as a spreadsheet user would.

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace exportTest {

// Debian's python3, which carries openpyxl, before any other on the path.
inline QString python() {
    const QString debian = QStringLiteral("/usr/bin/python3");
    return QFileInfo::exists(debian) ? debian : QStringLiteral("python3");
}

inline QJsonObject readBack(const QString& kind, const QString& path) {
    const QString script =
        QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + QStringLiteral("/export_read.py");
    QProcess p;
    p.start(python(), {script, kind, path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "reading " << path.toStdString()
                      << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// The CSV's rows as the csv module splits them.
inline QList<QStringList> csvRows(const QString& path) {
    QList<QStringList> rows;
    for (const QJsonValue& r :
         readBack(QStringLiteral("csv"), path)[QStringLiteral("rows")].toArray()) {
        QStringList fields;
        for (const QJsonValue& f : r.toArray())
            fields << f.toString();
        rows << fields;
    }
    return rows;
}

inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace exportTest
