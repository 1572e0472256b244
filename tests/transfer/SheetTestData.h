/*
 * Supplies the sheet tests with workbook files, either copied from the committed fixtures or built
 * as minimal zip packages. For a built one, sheetXml turns rows of text into a sheet part,
 * workbookFiles adds the workbook, its relationships and further parts, and writePackage stores
 * the list as a zip file; writeTextWorkbook chains the three for a single sheet. The parts stay
 * plain name and content pairs until they are written, so a test can pass broken XML or leave
 * parts out.
 */
#pragma once
// Workbooks for the sheet tests: the committed fixtures (tests/fixtures/sheets, made by
// the scripts there) and zip packages written here part by part, so that one case shows
// one feature or one fault of a file.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <zip.h>

namespace sheetTest {

// The folder is found from this header's path as the compiler recorded it, so the source tree must
// still be in place when the tests run.
inline QString sheetFixture(const QString& name) {
    return QFileInfo(QStringLiteral(__FILE__))
        .absoluteDir()
        .filePath(QStringLiteral("../fixtures/sheets/") + name);
}

inline QString copySheetFixture(const QString& name, const QString& folder, const QString& as) {
    const QString to = QDir(folder).filePath(as);
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(sheetFixture(name), to)) << name.toStdString();
    // A copy takes over the fixture's permissions; this makes it writable even when the fixture is
    // read-only.
    QFile(to).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return to;
}

using PackageFiles = QList<QPair<QString, QByteArray>>;

// The ASSERT macros need a function returning void and leave only this one, so a caller carries on
// after a failure here and meets it when reading the file.
inline void writePackage(const QString& path, const PackageFiles& parts) {
    QFile::remove(path);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, data] : parts) {
        // The last argument 0 leaves the buffer with the caller and libzip does not copy it. The
        // bytes are read in zip_close, so parts must stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        ASSERT_NE(src, nullptr);
        // A later part with the same name replaces the earlier one. Once added, the source belongs
        // to the archive.
        ASSERT_GE(zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_OVERWRITE), 0);
    }
    // The archive is written only here, so this check also covers errors in storing the parts.
    ASSERT_EQ(zip_close(z), 0);
}

inline QByteArray escaped(const QString& t) {
    return t.toHtmlEscaped().toUtf8();
}

// A sheet part of inline-string cells (empty ones left out).
inline QByteArray sheetXml(const QList<QStringList>& rows) {
    QByteArray x = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                   "<sheetData>";
    for (int r = 0; r < rows.size(); ++r) {
        x += "<row r=\"" + QByteArray::number(r + 1) + "\">";
        for (int c = 0; c < rows[r].size(); ++c) {
            // A skipped cell shifts nothing, because each written cell carries a reference made
            // from its own column.
            if (rows[r][c].isEmpty()) continue;
            QByteArray ref;
            // Column letters are base 26 without a zero, hence the n - 1. For c = 27, n = 28 gives
            // B, then n = 27 / 26 = 1 gives A in front: AB.
            for (int n = c + 1; n > 0; n = (n - 1) / 26)
                ref.prepend(char('A' + (n - 1) % 26));
            // Without xml:space="preserve" leading and trailing blanks in a cell could be lost.
            x += "<c r=\"" + ref + QByteArray::number(r + 1) +
                 "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" + escaped(rows[r][c]) +
                 "</t></is></c>";
        }
        x += "</row>";
    }
    return x + "</sheetData></worksheet>";
}

// The parts of a workbook around its sheet parts; workbookPr and the view are given.
inline PackageFiles workbookFiles(const QList<QByteArray>& sheets,
                                  const QByteArray& workbookPr = {},
                                  const QByteArray& bookViews = {}, const PackageFiles& more = {}) {
    const QByteArray ns = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                          "relationships\"";
    // workbookPr and bookViews come before sheets, the order the workbook schema sets.
    QByteArray wb = "<workbook " + ns + ">" + workbookPr + bookViews + "<sheets>";
    QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                      "relationships\">";
    PackageFiles parts;
    // The number n ties the three places together: the sheet's r:id, the relationship with that
    // Id, and the part sheet n that it targets. A mismatch would leave the sheet without its
    // content.
    for (int i = 0; i < sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        wb += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "worksheet\" Target=\"worksheets/sheet" +
                n + ".xml\"/>";
        parts.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1), sheets[i]});
    }
    // Only shared strings and styles get a relationship; another extra part is stored but not
    // linked from the workbook. Their ids end in a letter and can't clash with the numbered sheet
    // ids.
    for (const auto& p : more)
        if (p.first == QLatin1String("xl/sharedStrings.xml"))
            rels += "<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/"
                    "officeDocument/2006/relationships/sharedStrings\" "
                    "Target=\"sharedStrings.xml\"/>";
        else if (p.first == QLatin1String("xl/styles.xml"))
            rels += "<Relationship Id=\"rIdT\" Type=\"http://schemas.openxmlformats.org/"
                    "officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>";
    parts.append({QStringLiteral("xl/workbook.xml"), wb + "</sheets></workbook>"});
    parts.append({QStringLiteral("xl/_rels/workbook.xml.rels"), rels + "</Relationships>"});
    // The package's root relationship, which leads a reader to the workbook part.
    parts.append({QStringLiteral("_rels/.rels"),
                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                  "relationships\"><Relationship Id=\"rId1\" "
                  "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                  "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
    // Added last, so an extra part named like one built above replaces it when the package is
    // written.
    parts += more;
    return parts;
}

// A one-sheet workbook of text cells.
inline void writeTextWorkbook(const QString& path, const QList<QStringList>& rows) {
    writePackage(path, workbookFiles({sheetXml(rows)}));
}

// The cash-book headers in their usual order.
inline QStringList cashHeaders() {
    return {"Date",  "Code",        "Head of Account", "Particulars",
            "Ch/DD", "Cheque Date", "Receipts",        "Payments"};
}

} // namespace sheetTest
