#pragma once
// Inputs of the import tests: the Jet fixtures (copied before use, an import
// renames its source), DOS data sets written here through shapelib's writer,
// and a dump of a folder to show that nothing else in it changed.

#include "core/data/Db.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>
#include <shapefil.h>

namespace transferTest {

inline constexpr const char* password = "transfer-test-key";

// The Jet fixtures: LEDVORA_FIXTURES, else the copies kept with the tests (tests/fixtures).
inline QString fixture(const QString& name) {
    QString root = qEnvironmentVariable("LEDVORA_FIXTURES");
    if (root.isEmpty())
        root = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().filePath(QStringLiteral("../fixtures"));
    return QDir(root).filePath(QStringLiteral("mdb/") + name);
}

// Copies a fixture under a new name into folder; the test fails when it is missing.
inline QString copyFixture(const QString& name, const QString& folder, const QString& as) {
    const QString from = fixture(name);
    const QString to = QDir(folder).filePath(as);
    EXPECT_TRUE(QFileInfo::exists(from)) << from.toStdString();
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(from, to));
    QFile(to).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return to;
}

// Names and contents of every file in a folder.
inline QMap<QString, QByteArray> folderState(const QString& folder) {
    QMap<QString, QByteArray> out;
    for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile f(fi.filePath());
        f.open(QIODevice::ReadOnly);
        out.insert(fi.fileName(),
                   QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
    }
    return out;
}

// One field of a dBase table.
struct Field {
    const char* name;
    DBFFieldType type;
    int width;
    int decimals;
};

// Writes a dBase table under the exact name given (any case, any ending). A cell
// "<null>" is written as a NULL value.
inline void writeDbf(const QString& path, const QList<Field>& fields,
                     const QList<QStringList>& rows) {
    const QString work = QFileInfo(path).dir().filePath(QStringLiteral("writing.dbf"));
    DBFHandle h = DBFCreate(QFile::encodeName(work).constData());
    ASSERT_NE(h, nullptr);
    for (const Field& f : fields)
        ASSERT_GE(DBFAddField(h, f.name, f.type, f.width, f.decimals), 0) << f.name;
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < fields.size(); ++c) {
            const QString v = rows[r].value(c);
            const QByteArray bytes = v.toLatin1();
            int ok = 0;
            if (v == QLatin1String("<null>"))
                ok = DBFWriteNULLAttribute(h, r, c);
            else if (fields[c].type == FTDate)
                ok = DBFWriteAttributeDirectly(h, r, c, const_cast<char*>(bytes.constData()));
            else if (fields[c].type == FTInteger || fields[c].type == FTDouble)
                ok = v.isEmpty() ? DBFWriteNULLAttribute(h, r, c)
                                 : DBFWriteDoubleAttribute(h, r, c, v.toDouble());
            else
                ok = DBFWriteStringAttribute(h, r, c, bytes.constData());
            ASSERT_TRUE(ok) << r << ":" << c;
        }
    DBFClose(h);
    QFile::remove(path);
    ASSERT_TRUE(QFile::rename(work, path));
}

inline const QList<Field> headFields = {
    {"HEADER", FTString, 60, 0}, {"XDATE", FTDate, 8, 0}, {"PASS", FTString, 10, 0}};
inline const QList<Field> mastFields = {{"CODE", FTString, 10, 0},   {"HEAD_AC", FTString, 100, 0},
                                        {"G_D", FTString, 1, 0},     {"CR_DR", FTString, 1, 0},
                                        {"GENERAL", FTString, 1, 0}, {"LEVEL", FTString, 2, 0},
                                        {"BAL", FTDouble, 14, 2},    {"CBAL", FTDouble, 14, 2},
                                        {"TYPE_IE", FTString, 3, 0}, {"TYPE_AL", FTString, 3, 0}};
inline const QList<Field> kovrinFields = {
    {"REC", FTInteger, 7, 0},      {"CDATE", FTDate, 8, 0},      {"CODE", FTString, 10, 0},
    {"DESCRIP", FTString, 120, 0}, {"CHEQUE", FTString, 60, 0},  {"RECE_NO", FTInteger, 6, 0},
    {"VOUCHER", FTInteger, 6, 0},  {"RECEIPT", FTDouble, 18, 2}, {"PAYMENT", FTDouble, 18, 2}};

// A DOS data set of 2005 in folder: three heads (the second with empty TYPE_IE and
// LEVEL), four transactions whose highest REC is 40000, header password pass.
inline void writeDosSet(const QString& folder, const QString& pass = QString(),
                        const QList<QStringList>& extraKovrin = {}) {
    writeDbf(QDir(folder).filePath("HEAD.DBF"), headFields,
             {{QStringLiteral("Sample School ") + QChar(0x87), "20050401", pass}});
    writeDbf(QDir(folder).filePath("MAST2005.DBF"), mastFields,
             {{"C", "Cash Account", "G", "D", "", "1", "1500.50", "", "IE", ""},
              {"B001", "State Bank", "D", "D", "B", "", "2000", "", "", "AL"},
              {"A", "Fees", "G", "C", "", "1", "0", "", "IE", "AL"}});
    QList<QStringList> kovrin = {
        {"812", "20050402", "A", "Fees, April", "", "1", "", "1200", "0"},
        {"40000", "20050410", "B001", "Bank charges", "CH 1234", "", "1", "0", "11.80"},
        {"3", "20050401", "B001", "Cash deposited", "", "", "2", "0", "300"},
        {"5", "", "A", "No date", "", "2", "", "50", "0"}};
    kovrin += extraKovrin;
    writeDbf(QDir(folder).filePath("KOVRIN1.DAT"), kovrinFields, kovrin);
}

// Rows of a table of a year file as "a|b|c" text, in stored order.
inline QStringList rowsOf(const QString& path, const QString& sql) {
    db::Connection c;
    if (!c.open(path, QString::fromLatin1(password))) return {QStringLiteral("<can't open>")};
    QStringList out;
    const auto rows = c.query(sql);
    if (!rows) return {rows.error()};
    for (const auto& r : *rows) {
        QStringList vals;
        for (int i = 0; i < r.count(); ++i)
            vals << (r.isNull(i) ? QStringLiteral("NULL") : r.value(i).toString());
        out << vals.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace transferTest
