// The zip package workbook: the workbook part found through the package's relations,
// its sheets, shared strings and cell styles, then the one sheet read into text cells.

#include "transfer/SheetCells.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <pugixml.hpp>
#include <zip.h>

#include <charconv>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace sheet;

// The handle is closed by zip_discard, which drops it without writing anything back; the workbook
// is opened for reading only, so there are no changes to save.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// One part of the package, inflated within the size its directory gives and the limit.
Result<QByteArray> readPart(zip_t* z, const QString& part) {
    using R = Result<QByteArray>;
    // Part names are looked up as UTF-8, and the lookup is exact about case. The result owns the
    // inflated bytes, so it stays valid after the entry is closed.
    const QByteArray name = part.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    // The size has to be marked as valid, because the buffer below is allocated from it and the
    // end of the data is judged against it.
    if (zip_stat(z, name.constData(), ZIP_FL_ENC_GUESS, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return R::fail(QStringLiteral("The workbook has no part %1.").arg(part));
    // The limit is applied before the allocation, so a directory entry that claims a huge size
    // costs no memory.
    if (st.size > zip_uint64_t(maxPartBytes))
        return R::fail(QStringLiteral("The part %1 of the workbook is too large.").arg(part));
    zip_file_t* f = zip_fopen(z, name.constData(), ZIP_FL_ENC_GUESS);
    if (!f)
        return R::fail(QStringLiteral("The part %1 of the workbook can't be opened.").arg(part));
    // The buffer may start uninitialized because it is returned only when got equals its size,
    // that is, when each byte has been written.
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    qint64 got = 0;
    // zip_fread may give fewer bytes than asked for, hence the loop. Both the end of the data (0)
    // and an error (-1) leave got short, which the test after the loop turns into a failure.
    while (got < data.size()) {
        const zip_int64_t n = zip_fread(f, data.data() + got, zip_uint64_t(data.size() - got));
        if (n <= 0) break;
        got += n;
    }
    // A cut or damaged member fails here (its check sum or its length).
    char extra;
    // Asking for one byte more does two things: it shows a member longer than its directory entry
    // says, and it takes the reading to the end of the member, where the check sum is compared. A
    // part of size 0 skips the loop but is still tested here.
    const bool longer = got == data.size() && zip_fread(f, &extra, 1) > 0;
    const int closed = zip_fclose(f);
    if (got != data.size() || longer || closed != 0)
        return R::fail(QStringLiteral("The part %1 of the workbook is damaged.").arg(part));
    return data;
}

// Lets readXlsx tell an optional part that is absent, which is fine, from one that is present but
// damaged, which fails the read.
bool hasPart(zip_t* z, const QString& part) {
    return zip_name_locate(z, part.toUtf8().constData(), ZIP_FL_ENC_GUESS) >= 0;
}

// The caller owns doc, and the pointer returned is only its address. Nodes taken from it are valid
// as long as that document lives.
Result<pugi::xml_document*> parsePart(zip_t* z, const QString& part, pugi::xml_document& doc) {
    using R = Result<pugi::xml_document*>;
    auto data = readPart(z, part);
    if (!data) return R::fail(data.error());
    // Blanks inside a text element are part of the text.
    const pugi::xml_parse_result r =
        doc.load_buffer(data->constData(), size_t(data->size()),
                        pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!r)
        return R::fail(QStringLiteral("The part %1 of the workbook is not readable XML (%2).")
                           .arg(part, QString::fromUtf8(r.description())));
    return &doc;
}

// Element names without their namespace prefix.
const char* local(const pugi::xml_node& n) {
    // "x:row" gives "row" and "row" stays as it is. Text nodes and null nodes have an empty name,
    // so the comparisons made with the result simply don't match.
    const char* name = n.name();
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// Finds the first direct child with this local name, or a null node. pugixml lets a null node be
// asked for children and attributes, so calls can be nested without a test at each level.
pugi::xml_node child(const pugi::xml_node& n, const char* name) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (std::strcmp(local(c), name) == 0) return c;
    return {};
}

// An attribute by its local name (r:id and the like).
pugi::xml_attribute attr(const pugi::xml_node& n, const char* name) {
    // The whole local name has to match: "id" finds r:id but not sheetId, which stands on the same
    // element.
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        const char* an = a.name();
        const char* colon = std::strrchr(an, ':');
        if (std::strcmp(colon ? colon + 1 : an, name) == 0) return a;
    }
    return {};
}

QString text(const char* s) {
    return QString::fromUtf8(s);
}

// The _xHHHH_ escapes by which the format writes characters XML can't hold.
QString unescape(const QString& s) {
    if (!s.contains(QLatin1String("_x"))) return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        // An escape is seven characters long, so its closing underscore is at i + 6: "a_x0041_b"
        // becomes "aAb". What has been decoded is not scanned again, so "_x005F_x0041_" gives the
        // literal text "_x0041_".
        if (s[i] == QLatin1Char('_') && i + 6 < s.size() && s[i + 1] == QLatin1Char('x') &&
            s[i + 6] == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = s.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                // Together with the loop's own step this moves past all seven characters.
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// The text of a string item: its <t>, or the <t> of each run; phonetic runs left out.
QString itemText(const pugi::xml_node& si) {
    // Only direct children are looked at, so a <t> inside a phonetic run is never reached. A null
    // node, as from an inlineStr cell without its <is>, gives an empty text.
    QString out;
    for (pugi::xml_node c = si.first_child(); c; c = c.next_sibling()) {
        const char* n = local(c);
        if (std::strcmp(n, "t") == 0)
            out += text(c.child_value());
        else if (std::strcmp(n, "r") == 0)
            out += text(child(c, "t").child_value());
    }
    return unescape(out);
}

// A relation's target as a path inside the package, taken from the folder of the part
// that holds the relation.
QString resolve(const QString& fromFolder, const QString& target) {
    QString t = target;
    // A target with a leading slash counts from the package root; zip names carry no such slash,
    // so it is cut off.
    if (t.startsWith(QLatin1Char('/'))) return t.mid(1);
    // From "xl", the target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml"; from
    // "xl/worksheets", "../a.xml" gives "xl/a.xml". A ".." at the root has nothing to remove and
    // is dropped.
    QStringList parts = fromFolder.isEmpty() ? QStringList() : fromFolder.split(QLatin1Char('/'));
    for (const QString& p : t.split(QLatin1Char('/'))) {
        if (p == QLatin1String("..")) {
            if (!parts.isEmpty()) parts.removeLast();
        } else if (!p.isEmpty() && p != QLatin1String(".")) {
            parts << p;
        }
    }
    return parts.join(QLatin1Char('/'));
}

struct Relation {
    QString type; // the last piece of the type URI
    QString target;
};

// The relations of a part (none when it has no relation part).
QHash<QString, Relation> relationsOf(zip_t* z, const QString& part) {
    QHash<QString, Relation> out;
    // The relations of "xl/workbook.xml" are in "xl/_rels/workbook.xml.rels". An empty part name
    // gives "_rels/.rels", the relations of the package itself.
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : part.left(slash);
    const QString file = part.mid(slash + 1);
    const QString relPart = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) +
                            QStringLiteral("_rels/") + file + QStringLiteral(".rels");
    pugi::xml_document doc;
    // An absent relation part and an unreadable one both give an empty table, which sends
    // partOfType to its fallback names.
    if (!parsePart(z, relPart, doc)) return out;
    for (pugi::xml_node r = child(doc, "Relationships").first_child(); r; r = r.next_sibling()) {
        if (std::strcmp(local(r), "Relationship") != 0) continue;
        // Only the last piece of the URI is kept, because the transitional and strict variants of
        // the format use different prefixes before the same word.
        QString type = text(r.attribute("Type").value());
        type = type.mid(type.lastIndexOf(QLatin1Char('/')) + 1);
        out.insert(text(r.attribute("Id").value()),
                   {type, resolve(folder, text(r.attribute("Target").value()))});
    }
    return out;
}

QString partOfType(const QHash<QString, Relation>& rels, const char* type,
                   const QString& fallback) {
    // The hash has no fixed order, so this suits only types that occur once for a part, as those
    // asked for here do; sheets are found by relation id instead.
    for (const Relation& r : rels)
        if (r.type == QLatin1String(type)) return r.target;
    return fallback;
}

// Column and row of a reference such as "AB12" (0-based); false when it is none.
bool parseRef(const char* ref, int* row, int* col) {
    // Letters are digits of base 26 with A as 1: "AB12" gives 1 * 26 + 2 = 28 and 12, returned as
    // column 27 and row 11. The caps of three letters and seven digits keep both sums well inside
    // an int. Small letters, "$" and anything after the digits are refused, and row and col are
    // set only on success.
    int c = 0, r = 0, letters = 0, digits = 0;
    const char* p = ref;
    for (; *p >= 'A' && *p <= 'Z'; ++p) {
        if (++letters > 3) return false;
        c = c * 26 + (*p - 'A' + 1);
    }
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (++digits > 7) return false;
        r = r * 10 + (*p - '0');
    }
    if (*p || !letters || !digits || r < 1 || c < 1) return false;
    *row = r - 1;
    *col = c - 1;
    return true;
}

bool isTrue(const char* v) {
    return std::strcmp(v, "1") == 0 || std::strcmp(v, "true") == 0;
}

} // namespace

namespace sheet {

Result<Sheet> readXlsx(const QString& path) {
    const ReadFailure failed(path);
    int err = 0;
    // ZIP_CHECKCONS adds libzip's stricter consistency checks on the archive, so an inconsistent
    // package is refused here and not halfway through the read.
    ZipPtr z(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
    if (!z) return failed(QStringLiteral("the file is damaged or not a workbook."));

    const QString workbookPart = partOfType(relationsOf(z.get(), QStringLiteral("")),
                                            "officeDocument", QStringLiteral("xl/workbook.xml"));
    pugi::xml_document wb;
    if (auto p = parsePart(z.get(), workbookPart, wb); !p) return failed(p.error());
    const pugi::xml_node workbook = child(wb, "workbook");
    if (!workbook) return failed(QStringLiteral("the workbook part holds no workbook."));
    const QHash<QString, Relation> rels = relationsOf(z.get(), workbookPart);
    // "xl/workbook.xml" gives "xl". Without a slash lastIndexOf is -1, which the max turns into an
    // empty folder, the package root.
    const QString base = workbookPart.left(std::max<qsizetype>(0, workbookPart.lastIndexOf('/')));

    // The sheets in their order, and which one was active when the workbook was saved.
    struct SheetRef {
        QString name, part;
    };
    QList<SheetRef> sheets;
    for (pugi::xml_node s = child(workbook, "sheets").first_child(); s; s = s.next_sibling()) {
        if (std::strcmp(local(s), "sheet") != 0) continue;
        // A sheet whose relation is missing is still listed, with an empty part: activeTab counts
        // positions, and leaving one out would shift those after it. It matters only if that sheet
        // is the chosen one.
        const auto rel = rels.constFind(text(attr(s, "id").value()));
        sheets.append(
            {text(s.attribute("name").value()), rel == rels.constEnd() ? QString() : rel->target});
    }
    if (sheets.isEmpty()) return failed(QStringLiteral("the workbook has no sheet."));
    qsizetype active = 0;
    if (const pugi::xml_node view = child(child(workbook, "bookViews"), "workbookView")) {
        // activeTab counts from 0. When it is missing or outside the list, the first sheet is
        // read.
        const int tab = view.attribute("activeTab").as_int(0);
        if (tab >= 0 && tab < sheets.size()) active = tab;
    }
    const SheetRef& chosen = sheets[active];
    if (chosen.part.isEmpty())
        return failed(QStringLiteral("the sheet %1 has no part.").arg(chosen.name));
    const bool date1904 = isTrue(child(workbook, "workbookPr").attribute("date1904").value());

    // Shared strings, when the workbook has them.
    QStringList shared;
    // Without a relation of this type the usual name beside the workbook part is tried, such as
    // "xl/sharedStrings.xml".
    const QString sharedPart =
        partOfType(rels, "sharedStrings", resolve(base, QStringLiteral("sharedStrings.xml")));
    {
        pugi::xml_document doc;
        if (hasPart(z.get(), sharedPart)) {
            if (auto p = parsePart(z.get(), sharedPart, doc); !p) return failed(p.error());
            // Empty items are kept as well, since cells name a string by its position in this
            // list.
            for (pugi::xml_node si = child(doc, "sst").first_child(); si; si = si.next_sibling())
                if (std::strcmp(local(si), "si") == 0) shared << itemText(si);
        }
    }

    // Which cell styles show dates.
    std::vector<char> dateStyle;
    const QString stylesPart =
        partOfType(rels, "styles", resolve(base, QStringLiteral("styles.xml")));
    {
        pugi::xml_document doc;
        if (hasPart(z.get(), stylesPart)) {
            if (auto p = parsePart(z.get(), stylesPart, doc); !p) return failed(p.error());
            const pugi::xml_node ss = child(doc, "styleSheet");
            QHash<int, QString> codes;
            for (pugi::xml_node f = child(ss, "numFmts").first_child(); f; f = f.next_sibling())
                codes.insert(f.attribute("numFmtId").as_int(-1),
                             text(f.attribute("formatCode").value()));
            for (pugi::xml_node xf = child(ss, "cellXfs").first_child(); xf;
                 xf = xf.next_sibling()) {
                if (std::strcmp(local(xf), "xf") != 0) continue;
                const int id = xf.attribute("numFmtId").as_int(0);
                // Built-in formats have an id but usually no entry in numFmts; their code is then
                // empty and isDateFormat has the id to go by.
                dateStyle.push_back(isDateFormat(id, codes.value(id)) ? 1 : 0);
            }
        }
    }

    pugi::xml_document doc;
    if (auto p = parsePart(z.get(), chosen.part, doc); !p) return failed(p.error());
    // When worksheet or sheetData is missing this is a null node, and the loop below has no rows
    // to visit.
    const pugi::xml_node data = child(child(doc, "worksheet"), "sheetData");
    SheetBuilder out;
    int nextRow = 0;
    for (pugi::xml_node row = data.first_child(); row; row = row.next_sibling()) {
        if (std::strcmp(local(row), "row") != 0) continue;
        // A row without a number follows the one before it: after r="5" (index 4) nextRow is 5, so
        // the next unnumbered row is row 6.
        int r = nextRow;
        if (const pugi::xml_attribute ra = row.attribute("r")) {
            const long long n = ra.as_llong(0);
            if (n < 1 || n > maxRows) return failed(QStringLiteral("a row number is not valid."));
            r = int(n - 1);
        }
        nextRow = r + 1;
        int nextCol = 0;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            if (std::strcmp(local(c), "c") != 0) continue;
            int cr = r, cc = nextCol;
            if (const pugi::xml_attribute ref = c.attribute("r")) {
                // A reference may skip columns but has to name the row it stands in. Only the
                // start of a refused reference goes into the message, to keep it short.
                if (!parseRef(ref.value(), &cr, &cc) || cr != r)
                    return failed(QStringLiteral("the cell reference %1 is not valid.")
                                      .arg(text(ref.value()).left(20)));
            }
            // Counted before any of the skips below, so that an empty cell still takes its column
            // and an unreferenced cell after it lands in the right place.
            nextCol = cc + 1;
            const char* type = c.attribute("t").value();
            const char* v = child(c, "v").child_value();
            QString value;
            if (std::strcmp(type, "s") == 0) {
                if (!*v) continue;
                bool ok = false;
                const int index = text(v).toInt(&ok);
                if (!ok || index < 0 || index >= shared.size())
                    return failed(QStringLiteral("the cell %1 names a string the workbook lacks.")
                                      .arg(text(c.attribute("r").value())));
                value = shared[index];
            } else if (std::strcmp(type, "inlineStr") == 0) {
                value = itemText(child(c, "is"));
            } else if (std::strcmp(type, "str") == 0 || std::strcmp(type, "e") == 0) {
                value = unescape(text(v));
            } else if (std::strcmp(type, "b") == 0) {
                if (!*v) continue;
                value = isTrue(v) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (std::strcmp(type, "d") == 0) {
                // The first ten characters are the date part, so "2024-03-31T00:00:00" gives
                // "31-03-2024". Text that is no date is kept as it stands.
                const QDate d = QDate::fromString(text(v).left(10), Qt::ISODate);
                value = d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : text(v);
            } else {
                if (!*v) continue;
                double d = 0;
                const char* end = v + std::strlen(v);
                // from_chars ignores the locale, so the point is the decimal sign everywhere. The
                // whole text has to be used up; otherwise it is kept as text, not cut to its
                // leading number.
                const auto parsed = std::from_chars(v, end, d);
                if (parsed.ec != std::errc() || parsed.ptr != end) {
                    value = text(v);
                } else {
                    // A cell without an s attribute has style 0. The range test below covers a
                    // number beyond the styles read, including the case of no styles at all.
                    const int style = c.attribute("s").as_int(0);
                    const bool isDate =
                        style >= 0 && size_t(style) < dateStyle.size() && dateStyle[size_t(style)];
                    value = isDate ? serialDateText(d, date1904) : QString();
                    // An empty date text means the value could not be shown as a date, and the
                    // cell falls back to its plain number.
                    if (value.isEmpty()) value = numberText(d);
                }
            }
            if (Status s = out.set(cr, cc, value); !s) return failed(s.error());
        }
    }
    return out.take(chosen.name);
}

} // namespace sheet
