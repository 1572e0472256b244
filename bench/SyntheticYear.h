#pragma once
// A synthetic year for benchmarks: a chart of groups and ledgers and a cash book of
// receipts and payments spread over the financial year, written in one transaction.
// Deterministic for a given seed, so runs compare.

#include "core/Result.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace bench {

struct SyntheticYearSpec {
    int heads = 2000; // cash account + groups + ledgers
    int transactions = 200000;
    int days = 365; // from 1 April of finYear
    int finYear = 2007;
    unsigned seed = 20070401;
};

struct SyntheticYear {
    QString path;
    QStringList codes;   // every head code, cash first, then groups, then ledgers
    QStringList ledgers; // the codes that carry entries
    QDate firstDay;
    int transactions = 0;
    double seconds = 0; // time the fill took (heads and transactions, one transaction)
};

// The code of head i (0 = cash "C"; then group letters; then group letter + number).
QStringList syntheticHeadCodes(int heads);

// Fills an open, empty year file: Titles, Heads and Transactions, in one transaction.
Result<SyntheticYear> fillSyntheticYear(db::Connection& conn, const SyntheticYearSpec& spec);
// Creates the year file at path (gNewMDB::createDataFile) and fills it.
Result<SyntheticYear> createSyntheticYear(const QString& path, const QString& password,
                                          const SyntheticYearSpec& spec = {});

} // namespace bench
