#pragma once
// The Day Book over the real main window, with keys typed where the focus is.

#include "cashbook/DayBookStore.h"
#include "cashbook/frmRP.h"
#include "core/data/Db.h"
#include "core/widgets/FlexGrid.h"
#include "tests/support/CashBookTestData.h"
#include "tests/support/CashBookWindowFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

class DayBookWindow : public CashBookWindowFixture {
protected:
    void seed(db::Connection& c) override {
        using namespace cashBookTest;
        addHead(c, "A001", "Fees", "C");
        addHead(c, "C", "Cash Account", "D");
        addHead(c, "E001", "Rent", "D");
        addTx(c, {1, "2007-05-02", "A001", 500, 0, 1, 0});
        addTx(c, {2, "2007-05-02", "C", 0, 75, 0, 1});
        addTx(c, {3, "2007-05-05", "A001", 20, 0, 2, 0});
    }
    void SetUp() override {
        CashBookWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        m_rp = frmRP::instance();
        ASSERT_TRUE(m_rp);
        ASSERT_FALSE(m_rp->isVisible());
    }

    // Keys go where the focus is, as the operator's do: the editor passes a code on to
    // the pick list's search box.
    static void keys(const QString& text) {
        for (const QChar c : text) {
            QWidget* target = QApplication::focusWidget();
            ASSERT_TRUE(target);
            QTest::keyClick(target, c.toLatin1());
        }
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_TRUE(target);
        QTest::keyClick(target, k, m);
    }
    void type(const QString& text) {
        ASSERT_TRUE(m_rp->tbCell->isVisible()) << text.toStdString();
        m_rp->tbCell->selectAll();
        keys(text);
        key(Qt::Key_Return);
    }
    // One group through the editor: code (found by the search), narration, instrument,
    // cheque date (none: Enter in the empty date box), then the amount into Receipts or
    // (Enter on the empty Receipts) Payments.
    void typeGroup(const QString& code, const QString& narration, const QString& instrument,
                   const QString& chequeDate, const QString& receipt, const QString& payment) {
        type(code);
        type(narration);
        // "Ch", Enter, then the number: Space after "Ch" would cycle the word.
        const QString word = instrument.section(' ', 0, 0);
        if (word != instrument && QStringList{"Ch", "FD", "DD"}.contains(word)) {
            type(word);
            keys(instrument.section(' ', 1));
            key(Qt::Key_Return);
        } else {
            type(instrument);
        }
        type(chequeDate);
        if (chequeDate.isEmpty()) key(Qt::Key_Return);
        if (!receipt.isEmpty()) {
            type(receipt);
        } else {
            type(QString());
            type(payment);
        }
    }
    QString cell(int row, int col) const { return m_rp->fgData->textMatrix(row, col); }
    QStringList stored(const QString& column) {
        auto c = m_year.open();
        QStringList out;
        if (!c) return out;
        auto rows = c->query("SELECT " + column + " FROM Daybook ORDER BY rowid");
        if (rows.ok())
            for (const db::Row& r : *rows)
                out << r.value(0).toString();
        return out;
    }
    void storeGroups(const QList<dayBook::Group>& groups) {
        auto c = m_year.open();
        ASSERT_TRUE(c);
        auto saved = dayBookStore::daySave(*c, groups);
        ASSERT_TRUE(saved.ok()) << saved.error().toStdString();
    }
    static dayBook::Group group(const QString& code, const QString& receipts,
                                const QString& payments) {
        dayBook::Group g;
        g.date = "05-05-2007";
        g.code = code;
        g.head = code;
        g.receipts = receipts;
        g.payments = payments;
        g.narration = "Stored " + code;
        g.bookId = "0705051010";
        return g;
    }
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }
    void clickCell(int row, int col) {
        FlexGrid* g = m_rp->fgData;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(row, col).center());
    }

    frmRP* m_rp = nullptr;
};
