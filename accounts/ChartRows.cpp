/*
 * Holds the rules by which a chart row of plain cell texts becomes a stored head. The layout lists
 * and the cells of a Row share one column order, that of the Column enum, so a column added in one
 * place must be added in the others. Codes are judged by their form and compared through codeKey;
 * applyRecode uses regroupCode to carry a group's new letter to its ledgers. headValues comes
 * last: it settles class, group, level and amounts, and fails with a reason when an amount can't
 * be read.
 */
#include "accounts/ChartRows.h"

#include "core/gMain.h"

namespace chart {

// The leading comma gives the mark column an empty caption; without it each caption would stand
// one column too far left.
QString columnCaptions() {
    return QStringLiteral(",Code,Head of Account,G/D,Cr/Dr,IE/AL,O/B,Bank ID,IFSC,Purpose,Operator,"
                          "Address,Phone,Type,O/B Reqd.,group,level,receipts,payments,cbalance,"
                          "ttype,sort");
}

// The last seven widths, group to sort, are 0: these cells take no room in the grid, yet re-coding
// and Save read several of them.
QString columnWidths() {
    return QStringLiteral(
        "400,950,4000,500,500,500,1500,850,1500,1000,1000,1000,1000,1250,900,0,0,0,0,0,0,0");
}

QString columnAlignments() {
    return QStringLiteral("4,1,1,4,4,4,7,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1");
}

// All cells exist from the start because set ignores a column beyond the list, so a text for a
// missing cell would be lost silently.
Row::Row() {
    for (int c = 0; c < columnCount; ++c)
        cells.append(QString());
}

// Compared by key, so "a001" typed over "A001" is no new code.
bool Row::isRecoded() const {
    return isStored() && codeKey(trimmed(colCode)) != codeKey(storedCode);
}

namespace {

struct TypePair {
    const char* abbr;
    const char* name;
};
// In the order Save maps the names back.
constexpr TypePair typePairs[] = {
    {"CHAC", "Cheque A/c"},         {"MAAC", "Main A/c"},       {"COAC", "Collection A/c"},
    {"MASW", "Main cum Sweep A/c"}, {"MOTR", "Money Transfer"}, {"FIDE", "Fixed Deposit A/c"},
};

} // namespace

// Gives pairs such as ("Cheque Account", "CHAC"); "Money Transfer" holds no "A/c" and stays as it
// is.
QList<QPair<QString, QString>> standardAccountTypes() {
    QList<QPair<QString, QString>> out;
    for (const TypePair& p : typePairs)
        out.append(
            {QString::fromLatin1(p.name).replace(QStringLiteral("A/c"), QStringLiteral("Account")),
             QString::fromLatin1(p.abbr)});
    return out;
}

// Replaces each abbreviation wherever it stands in the text; a type that is not in the table
// passes through unchanged.
QString typeShown(const QString& stored) {
    QString t = stored;
    for (const TypePair& p : typePairs)
        t.replace(QLatin1String(p.abbr), QLatin1String(p.name));
    return t;
}

QString typeStored(const QString& shown) {
    QString t = shown;
    for (const TypePair& p : typePairs)
        t.replace(QLatin1String(p.name), QLatin1String(p.abbr));
    return t;
}

// "Cheque A/c" loses its slash, gives "CH" at the first character and "AC" at the capital A, and
// returns "CHAC". Pairs may overlap when capitals touch: "SBI" gives "SB", then "BI".
QString getAbbr(QString& abbrTxt) {
    abbrTxt.remove(QLatin1Char('/'));
    QString out;
    for (int i = 0; i < abbrTxt.size(); ++i) {
        const ushort u = abbrTxt.at(i).unicode();
        if (i == 0 || (u >= 65 && u <= 96)) {
            out += abbrTxt.mid(i, 2).toUpper().trimmed();
            if (out.size() >= 4) return out;
        }
    }
    return QString();
}

QString getAbbr(const QString& abbrTxt) {
    QString copy = abbrTxt;
    return getAbbr(copy);
}

bool isLetterCode(const QString& code) {
    return !code.trimmed().isEmpty() && gMain::val(code) == 0;
}

// Lower case fails here, so the checks in ChartStore pass the upper-cased key.
bool isGroupCode(const QString& code) {
    return code.size() == 1 && code.at(0) >= QLatin1Char('A') && code.at(0) <= QLatin1Char('Z');
}

bool isLedgerCode(const QString& code) {
    return code.size() >= 2 && code.at(0).isLetter() && isLetterCode(code);
}

bool isDetailCode(const QString& code) {
    return gMain::val(code) != 0;
}

QString codeKey(const QString& code) {
    return code.trimmed().toUpper();
}

QString regroupCode(const QString& ledgerCode, const QString& oldGroup, const QString& newGroup) {
    if (!oldGroup.isEmpty() && ledgerCode.startsWith(oldGroup, Qt::CaseInsensitive))
        return newGroup + ledgerCode.mid(oldGroup.size());
    return ledgerCode;
}

void applyRecode(QList<Row>& rows, int rowIndex, const QString& newCode) {
    if (rowIndex < 0 || rowIndex >= rows.size()) return;
    Row& row = rows[rowIndex];
    // Copied before any cell changes, since the loop both finds the ledgers and cuts their codes
    // by the old letter.
    const QString old = row.trimmed(colCode);
    if (row.isGroupRow() && !old.isEmpty()) {
        for (int i = 0; i < rows.size(); ++i) {
            if (i == rowIndex || codeKey(rows[i].cell(colGroup)) != codeKey(old)) continue;
            rows[i].set(colGroup, newCode);
            rows[i].set(colCode, regroupCode(rows[i].trimmed(colCode), old, newCode));
        }
    }
    row.set(colCode, newCode);
}

namespace {

QString orNull(const QString& text) {
    return text.isEmpty() ? QString() : text;
}

} // namespace

bool opensAtZero(const Row& row) {
    return row.cell(colTType) == kindDetail || isDetailCode(row.trimmed(colCode));
}

Result<HeadValues> headValues(const Row& row, bool recoded, std::optional<qint64> storedOpening) {
    HeadValues v;
    const QString code = row.trimmed(colCode);
    v.code = code;
    v.name = row.trimmed(colHead);

    // The class: IE and its halves go to TYPE_IE, anything else to TYPE_AL.
    QString cls = row.trimmed(colIEAL).left(2);
    // A blank class becomes IE for a re-coded head and AL for any other.
    if (cls.isEmpty()) cls = recoded ? QStringLiteral("IE") : QStringLiteral("AL");
    const QString upper = cls.toUpper();
    if (upper == u"IE" || upper == u"I" || upper == u"E") {
        v.typeIE = cls;
        // The unused class column gets a space, which replaces an earlier class on update and
        // reads as blank when loadChart chooses the column to show.
        v.typeAL = QStringLiteral(" ");
    } else {
        v.typeAL = cls;
        v.typeIE = QStringLiteral(" ");
    }
    v.crDr = row.trimmed(colCrDr).left(1);
    v.bankId = row.trimmed(colBankID);
    v.ifsc = row.trimmed(colIFSC);
    v.gd = row.trimmed(colGD).left(1);

    QString group = row.trimmed(colGroup);
    QString level = row.trimmed(colLevel);
    // A re-coded ledger belongs where its new code says: A001 turned into F001 gets group F and
    // level 2, whatever its group and level cells hold.
    if (recoded && !row.isGroupRow() && isLetterCode(code)) {
        group = code.left(1);
        level = QStringLiteral("2");
    }
    // A "D" row without a group but with a longer letter code is taken as a ledger, so "BX" gets
    // group B.
    if (v.gd.compare(u"D", Qt::CaseInsensitive) == 0 && group.isEmpty() && isLetterCode(code) &&
        code.size() > 1)
        group = code.left(1);
    if (level.isEmpty()) level = group.isEmpty() ? QStringLiteral("1") : QStringLiteral("2");
    v.groups = orNull(group);
    v.level = level;

    // Read as a typed amount is: a cell that is not one is refused, never cut to its digits.
    // A cell still showing the stored figure keeps it; a head opening at 0 takes none.
    const QString obText = row.trimmed(colOB);
    const bool keepsStored =
        storedOpening && obText == gMain::formatAmount(gMain::fromPaise(*storedOpening)).trimmed();
    // The order matters: a head that opens at 0 gets 0 even when the file holds another figure for
    // it, and only a text that differs from the stored one is parsed.
    const auto opening = opensAtZero(row) ? Result<qint64>(qint64(0))
                         : keepsStored    ? Result<qint64>(*storedOpening)
                                          : gMain::parseAmount(obText, true);
    if (!opening)
        return Result<HeadValues>::fail(
            QStringLiteral("Invalid O/B: %1\r\n%2").arg(obText, opening.error()));
    // The closing balance is the stored figure carried through, not typed: a year's sum
    // may pass the largest single amount, but it must still be a number.
    const QString closingText = row.trimmed(colCBalance);
    // A blank closing balance counts as 0, so it skips the conversion, which would report an empty
    // text as no number.
    bool number = closingText.isEmpty();
    const double closing = number ? 0.0 : closingText.toDouble(&number);
    const auto closingPaise = number ? gMain::storedPaise(closing) : std::nullopt;
    if (!closingPaise)
        return Result<HeadValues>::fail(
            QStringLiteral("Invalid closing balance: %1").arg(closingText));
    v.openingPaise = *opening;
    v.closingPaise = *closingPaise;
    v.purpose = orNull(row.trimmed(colPurpose));
    v.operatorName = orNull(row.trimmed(colOperator));
    v.address = orNull(row.trimmed(colAddress));
    v.phone = orNull(row.trimmed(colPhone));
    v.acType = orNull(typeStored(row.trimmed(colType)));
    v.obReqd = orNull(row.trimmed(colOBReqd));
    return v;
}

} // namespace chart
