/*
 * Produces a year file of accounts for the benchmarks, either by copying one kept from an earlier
 * run or by creating and filling a new one. Both ways describe the result through the same
 * outline, worked out from the spec alone, so a copied year reports the same codes and first day
 * as a filled one. The fill draws everything random from one generator seeded by the spec, which
 * makes the order of the draws part of the data. A newly filled year is put in the kept folder
 * after its connection has gone out of scope.
 */
#include "bench/SyntheticYear.h"

#include "core/data/Db.h"
#include "core/data/gNewMDB.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <random>
#include <unistd.h>

namespace bench {

namespace {
// Twenty groups; "C" is the cash account.
const QString groupLetters = QStringLiteral("ABDEFGHIJKLMNOPQRSTU");
} // namespace

// Deals the ledgers out round the groups, so their sizes differ by one at most. With 2000 heads
// there are 1979 ledgers after the cash and group codes: the first is A1, the twenty-first A2, and
// the last, i = 1978, is T99.
QStringList syntheticHeadCodes(int heads) {
    QStringList codes;
    if (heads <= 0) return codes;
    codes.append(QStringLiteral("C"));
    // A small chart gets fewer groups: 5 heads give cash and four letters. With 1 head there are
    // no groups, but the list is already full, so the loop below does not divide by zero.
    const int groups = qMin<int>(groupLetters.size(), qMax(0, heads - 1));
    for (int g = 0; g < groups; ++g)
        codes.append(groupLetters.at(g));
    for (int i = 0; codes.size() < heads; ++i)
        codes.append(groupLetters.at(i % groups) + QString::number(i / groups + 1));
    return codes;
}

namespace {
// What a synthetic year holds, without its rows.
SyntheticYear outline(const QString& path, const SyntheticYearSpec& spec) {
    SyntheticYear out;
    out.path = path;
    out.codes = syntheticHeadCodes(spec.heads);
    out.firstDay = QDate(spec.finYear, 4, 1);
    for (const QString& c : std::as_const(out.codes))
        if (c.size() > 1) out.ledgers.append(c);
    // A chart too small for ledgers posts to its cash and group codes instead. The list then stays
    // empty only when there are no heads at all.
    if (out.ledgers.isEmpty()) out.ledgers = out.codes;
    return out;
}

// LEDVORA_BENCH_YEARS names a folder that keeps each year made, so that later runs
// copy it instead of filling it again (a 2M-row year takes minutes to fill). Its name
// carries the file layout's number: a year kept with other indexes is made anew.
constexpr int yearLayout = 2;

// An empty result means that years are not kept. Each spec field and a digest of the password go
// into the name, as a copy can be opened only with the password it was made with. A change to what
// the fill writes for the same spec also needs a new yearLayout, or the old files go on being
// copied.
QString keptYear(const QString& password, const SyntheticYearSpec& spec) {
    const QString folder = qEnvironmentVariable("LEDVORA_BENCH_YEARS");
    if (folder.isEmpty() || !QDir().mkpath(folder)) return {};
    const QByteArray pass =
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    return QDir(folder).filePath(QStringLiteral("year-%1-%2-%3-%4-%5-%6-l%7.MDB")
                                     .arg(spec.heads)
                                     .arg(spec.transactions)
                                     .arg(spec.days)
                                     .arg(spec.finYear)
                                     .arg(spec.seed)
                                     .arg(QString::fromLatin1(pass))
                                     .arg(yearLayout));
}
} // namespace

Result<SyntheticYear> fillSyntheticYear(db::Connection& conn, const SyntheticYearSpec& spec) {
    SyntheticYear out = outline(conn.path(), spec);
    // Without this check an empty ledger list would give the distribution below the invalid range
    // 0 to -1.
    if (out.ledgers.isEmpty() || spec.days <= 0)
        return Result<SyntheticYear>::fail(QStringLiteral("Nothing to post to."));

    QElapsedTimer timer;
    timer.start();
    std::mt19937 rng(spec.seed);
    db::Transaction tx(conn);
    if (!tx.ok()) return Result<SyntheticYear>::fail(tx.status().error());
    auto check = [](const Status& s) { return s.ok(); };

    const QString title = QStringLiteral("INSERT INTO Titles (Title, Year, Address, Phone, EMail, "
                                         "LogIn, LockData) VALUES (?, ?, ?, ?, ?, ?, ?)");
    if (!check(conn.exec(title, {QStringLiteral("Synthetic Institution"), spec.finYear,
                                 QStringLiteral("1 Main Road"), QStringLiteral("0471-123456"),
                                 QStringLiteral("office@example.org"), QString(), 0})) ||
        !check(conn.exec(title, {QString(), QVariant(), QString(), QString(), QString(), QString(),
                                 QVariant()})))
        return Result<SyntheticYear>::fail(conn.lastError());

    const QString head = QStringLiteral(
        "INSERT INTO Heads (Code, Head_AC, G_D, Cr_Dr, Groups, Level, OBalance, CBalance, "
        "Type_IE, Type_AL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    std::uniform_int_distribution<int> balance(0, 5000000);
    // The letter alone decides the side and the type, so a ledger agrees with its group. A is 65,
    // odd and not a multiple of 3, giving D and IE; B is 66, giving C and AL.
    for (const QString& code : std::as_const(out.codes)) {
        const bool group = code.size() == 1;
        const QString groupCode = group ? QString() : code.left(1);
        if (!check(conn.exec(
                head, {code, QStringLiteral("Head %1").arg(code),
                       group ? QStringLiteral("G") : QStringLiteral("D"),
                       (code.at(0).unicode() % 2) ? QStringLiteral("D") : QStringLiteral("C"),
                       groupCode, group ? 1 : 2, balance(rng) / 100.0, 0.0,
                       (code.at(0).unicode() % 3) ? QStringLiteral("IE") : QString(),
                       (code.at(0).unicode() % 3) ? QString() : QStringLiteral("AL")})))
            return Result<SyntheticYear>::fail(conn.lastError());
    }

    const QString entry = QStringLiteral(
        "INSERT INTO Transactions (Rec, RDate, Code, Narration, Cheque, Receipt_No, Voucher_No, "
        "Receipts, Payments, DBookID, CashID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    std::uniform_int_distribution<int> pick(0, int(out.ledgers.size()) - 1);
    std::uniform_int_distribution<int> amount(100, 10000000);
    std::bernoulli_distribution isReceipt(0.45);
    std::bernoulli_distribution byCheque(0.3);
    qint64 receiptNo = 0, voucherNo = 0;
    for (int i = 0; i < spec.transactions; ++i) {
        // Spreads the entries evenly, with dates that never go back as Rec rises. Of 200,000
        // entries over 365 days the last falls on day 364, 30 March 2008, as that year has 366
        // days. The product is taken in 64 bits because 365 days would overflow an int from about
        // 5.9 million rows.
        const QDate day = out.firstDay.addDays(qint64(i) * spec.days / spec.transactions);
        const bool receipt = isReceipt(rng);
        const double value = amount(rng) / 100.0;
        const QString stamp = day.toString(QStringLiteral("yyMMdd")) + QStringLiteral("1000");
        // The braced list is evaluated left to right, so each entry draws receipt, amount, ledger
        // and cheque in that order. Moving a draw changes the whole year for the same seed.
        if (!check(conn.exec(entry,
                             {double(i + 1), day, out.ledgers.at(pick(rng)),
                              QStringLiteral("Entry %1 of the synthetic year").arg(i + 1),
                              byCheque(rng) ? QStringLiteral("Chq %1").arg(100000 + i) : QString(),
                              receipt ? QVariant(++receiptNo) : QVariant(qint64(0)),
                              receipt ? QVariant(qint64(0)) : QVariant(++voucherNo),
                              receipt ? value : 0.0, receipt ? 0.0 : value, stamp, QString()})))
            return Result<SyntheticYear>::fail(conn.lastError());
    }
    const Status c = tx.commit();
    if (!c) return Result<SyntheticYear>::fail(c.error());
    out.transactions = spec.transactions;
    out.seconds = timer.nsecsElapsed() / 1e9;
    return out;
}

Result<SyntheticYear> createSyntheticYear(const QString& path, const QString& password,
                                          const SyntheticYearSpec& spec) {
    const QString kept = keptYear(password, spec);
    // QFile::copy does not overwrite, so a file already at path, like any other failed copy, leads
    // on to the creation below.
    if (!kept.isEmpty() && QFile::exists(kept) && QFile::copy(kept, path)) {
        // On disk before anything is timed, as a year the program opens was written long
        // before: hundreds of MB still being written back share the machine with the run.
        if (QFile copy(path); copy.open(QIODevice::ReadWrite)) ::fsync(copy.handle());
        // The seconds stay 0 here, since nothing was filled.
        SyntheticYear out = outline(path, spec);
        out.transactions = spec.transactions;
        return out;
    }
    const Status s = gNewMDB::createDataFile(path, password);
    if (!s) return Result<SyntheticYear>::fail(s.error());
    // The lambda's scope ends the connection before the file is copied to the kept folder.
    Result<SyntheticYear> made = [&] {
        db::Connection conn;
        const Status o = conn.open(path, password);
        if (!o) return Result<SyntheticYear>::fail(o.error());
        return fillSyntheticYear(conn, spec);
    }();
    if (made && !kept.isEmpty()) {
        // Copied under another name and then renamed, so an interrupted copy is not taken for a
        // whole year. A leftover part is removed first, as it would block the copy. A failure here
        // costs only the reuse, and the year made is still returned.
        const QString part = kept + QStringLiteral(".part");
        QFile::remove(part);
        if (QFile::copy(path, part)) QFile::rename(part, kept);
    }
    return made;
}

} // namespace bench
