/*
 * Checks cls_AutoComplete from its static helpers up to typing in a real line edit. Values read
 * from a table are sorted and stripped of duplicates, and typed text is completed with the first
 * value that begins with it, the added tail being selected. Source, field, condition and text box
 * are set first, then Init loads the list, which stays as it is until the next Init. Conditions
 * are parsed into bound terms, and a form the parser does not accept makes Init fail with a
 * message.
 */
#include "core/widgets/cls_AutoComplete.h"
#include "tests/support/toolsYearFile.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(ToolsAutoComplete, MatchingIsACaseBlindLiteralPrefix) {
    // Values that differ only in case become one, keeping the first spelling: "salary" stays and
    // "SALARY" goes, so eight inputs leave seven.
    const QStringList values = cls_AutoComplete::normalizeValues(
        {QStringLiteral("salary"), QStringLiteral("Rent paid"), QStringLiteral("SALARY"),
         QStringLiteral("Sal*ry advance"), QStringLiteral("O'Brien & Co"),
         QStringLiteral("[draft]"), QStringLiteral("#12 cheque"), QStringLiteral("a?b")});
    EXPECT_EQ(values.size(), 7) << "salary/SALARY are one value";
    struct Case {
        const char* typed;
        const char* found;
    }; // "" none
    const Case cases[] = {
        {"sal", "Sal*ry advance"}, // sorted first: "*" comes before letters
        {"SALA", "salary"},
        {"sala", "salary"},
        {"Sal*", "Sal*ry advance"},
        {"s*", ""}, // "*" is a character, not a wildcard
        {"a?", "a?b"},
        {"?", ""},
        {"#", "#12 cheque"},
        {"#1", "#12 cheque"},
        {"1", ""},
        {"[", "[draft]"},
        {"[d", "[draft]"},
        {"o'b", "O'Brien & Co"},
        {"rent paid", "Rent paid"},
        {"rent paid!", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // No match becomes an empty string, which is how the table writes "none". Empty typed text
        // also finds nothing, although every value begins with it.
        const auto f = cls_AutoComplete::findCompletion(values, QString::fromUtf8(c.typed));
        EXPECT_EQ(f.value_or(QString()).toStdString(), c.found) << c.typed;
    }
}

class AutoCompleteBox : public ToolsYearFile {
protected:
    void SetUp() override {
        ToolsYearFile::SetUp();
        // A fatal failure in the base SetUp returns from that method only, so it has to be tested
        // here before the connection is used.
        if (HasFatalFailure()) return;
        // Rec runs from 1 to 6 in list order, which the condition "Rec > 3" in a later test relies
        // on.
        int rec = 1;
        for (const char* n : {"Salary for April", "salary for April", "Sale of scrap", "Rent",
                              "50% advance", "[old]"})
            ASSERT_TRUE(conn->exec(QStringLiteral(
                                       "INSERT INTO Transactions (Rec, Narration) VALUES (?, ?)"),
                                   {rec++, QString::fromUtf8(n)})
                            .ok());
        // These calls only name the source and the box; each test calls Init itself, after any
        // changes to them.
        ac.setDatabasePathName(fx.path());
        ac.setTableName(QStringLiteral("Transactions"));
        ac.setFieldName(QStringLiteral("Narration"));
        ac.setTheTextbox(&box);
        box.show();
        box.setFocus();
    }
    QLineEdit box;
    cls_AutoComplete ac;
};

TEST_F(AutoCompleteBox, TypingCompletesAndBackspaceDoesNotCompleteAgain) {
    ASSERT_TRUE(ac.Init());
    EXPECT_EQ(ac.values(), QStringList({QStringLiteral("50% advance"), QStringLiteral("[old]"),
                                        QStringLiteral("Rent"), QStringLiteral("Salary for April"),
                                        QStringLiteral("Sale of scrap")}));
    // After "sa" the first match is "Salary for April". Its tail "lary for April" is added from
    // position 2 and selected, so the next key typed replaces it.
    QTest::keyClicks(&box, QStringLiteral("sa"));
    EXPECT_EQ(box.text(), QStringLiteral("salary for April")) << "typed part keeps its case";
    EXPECT_EQ(box.selectionStart(), 2);
    EXPECT_EQ(box.selectedText(), QStringLiteral("lary for April"));

    QTest::keyClick(&box, Qt::Key_Backspace); // removes the selected tail only
    EXPECT_EQ(box.text(), QStringLiteral("sa"));
    // With the tail gone, this removes the typed "a". The remaining "s" has matches but is not
    // completed, or the user could never delete past it.
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), QStringLiteral("s"));
    // Each letter replaces the selected tail and searches again: "sal" still gives the salary
    // value, and "sale" switches to "Sale of scrap".
    QTest::keyClicks(&box, QStringLiteral("ale "));
    EXPECT_EQ(box.text(), QStringLiteral("sale of scrap"));
    // Moving to the end drops the selection, so Delete has nothing to remove and must not start a
    // completion.
    box.end(false);
    QTest::keyClick(&box, Qt::Key_Delete);
    EXPECT_EQ(box.text(), QStringLiteral("sale of scrap"));

    box.clear();
    QTest::keyClicks(&box, QStringLiteral("rent"));
    EXPECT_EQ(box.text(), QStringLiteral("rent")) << "an identical value adds nothing";
    EXPECT_TRUE(ac.AutoComplete());

    box.clear();
    QTest::keyClicks(&box, QStringLiteral("["));
    EXPECT_EQ(box.text(), QStringLiteral("[old]"));
    box.clear();
    QTest::keyClicks(&box, QStringLiteral("*"));
    EXPECT_EQ(box.text(), QStringLiteral("*"));
    EXPECT_EQ(msgs.count(), 0);

    // Values added after Init appear only after the next Init.
    ASSERT_TRUE(
        conn->exec(QStringLiteral(
                       "INSERT INTO Transactions (Rec, Narration) VALUES (9, 'Water bill')"))
            .ok());
    box.clear();
    QTest::keyClicks(&box, QStringLiteral("wa"));
    EXPECT_EQ(box.text(), QStringLiteral("wa"));
    ASSERT_TRUE(ac.Init());
    box.clear();
    QTest::keyClicks(&box, QStringLiteral("wa"));
    EXPECT_EQ(box.text(), QStringLiteral("water bill"));
}

TEST_F(AutoCompleteBox, ConditionAndMissingTable) {
    ac.setConditionWhere(QStringLiteral("Rec > 3"));
    ASSERT_TRUE(ac.Init());
    // Records 4, 5 and 6 pass the condition: "Rent", "50% advance" and "[old]".
    EXPECT_EQ(ac.values().size(), 3);

    cls_AutoComplete other;
    other.setDatabasePathName(fx.path());
    other.setTableName(QStringLiteral("Master"));
    other.setFieldName(QStringLiteral("Head_AC"));
    QLineEdit box2;
    other.setTheTextbox(&box2);
    EXPECT_FALSE(other.Init());
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_TRUE(msgs.last().prompt.startsWith(QStringLiteral("Unexpected Error #3078 ")))
        << msgs.last().prompt.toStdString();
    EXPECT_EQ(msgs.last().title, QStringLiteral("Error!"));
    EXPECT_EQ(msgs.last().icon, msgCode::Exclamation);
    // Typing while the list could not be loaded brings a second message, but the typed letter
    // stays in the box.
    QTest::keyClicks(&box2, QStringLiteral("a"));
    EXPECT_EQ(msgs.count(), 2);
    EXPECT_EQ(box2.text(), QStringLiteral("a"));

    // Two instances: each completes its own box from its own source.
    QTest::keyClicks(&box, QStringLiteral("5"));
    EXPECT_EQ(box.text(), QStringLiteral("50% advance"));
}

TEST(ToolsAutoComplete, ConditionTextBecomesBoundTerms) {
    using C = cls_AutoComplete::Condition;
    struct Case {
        const char* text;
        bool ok;
        QList<C> terms;
    };
    // The accepted form is comparisons of a column with a quoted text or a number, joined by AND;
    // blank text gives no terms. A doubled quote stands for one, so 'O''Brien' becomes O'Brien,
    // and an unquoted 3 becomes a qint64.
    const Case cases[] = {
        {"", true, {}},
        {"   ", true, {}},
        {"Code <> ''", true, {{QStringLiteral("Code"), QStringLiteral("<>"), QString()}}},
        {"Groups='D' AND G_D='D'",
         true,
         {{QStringLiteral("Groups"), QStringLiteral("="), QStringLiteral("D")},
          {QStringLiteral("G_D"), QStringLiteral("="), QStringLiteral("D")}}},
        {"Head_AC = 'O''Brien' and Rec >= 3",
         true,
         {{QStringLiteral("Head_AC"), QStringLiteral("="), QStringLiteral("O'Brien")},
          {QStringLiteral("Rec"), QStringLiteral(">="), qint64(3)}}},
        {"Code <> '' OR 1=1", false, {}},
        {"Code <> ''; DROP TABLE Heads", false, {}},
        {"Code <> 'x' -- y", false, {}},
        {"Code = 'open", false, {}},
        {"Code LIKE 'A*'", false, {}},
        {"(Code = 'A')", false, {}},
        {"Code = Head_AC", false, {}},
        {"Code = 'A' AND", false, {}},
    };
    for (const Case& c : cases) {
        const auto r = cls_AutoComplete::parseCondition(QString::fromUtf8(c.text));
        ASSERT_EQ(r.ok(), c.ok) << c.text;
        if (r.ok()) {
            EXPECT_EQ(r.value(), c.terms) << c.text;
        }
    }
}

TEST_F(AutoCompleteBox, ConditionValuesAreBoundAndOtherFormsRefused) {
    ASSERT_TRUE(conn->exec(QStringLiteral("DELETE FROM Heads")).ok());
    // The fields are Code, Head_AC, Groups and G_D. For Groups='D' AND G_D='D', D2 fails on G_D
    // and A1 on Groups, which leaves "Deposit with bank" and "Draft head". Code <> '' drops just
    // "Draft head".
    const QStringList heads[] = {{"D1", "Deposit with bank", "D", "D"},
                                 {"D2", "Deposit of staff", "D", "C"},
                                 {"", "Draft head", "D", "D"},
                                 {"A1", "Dues", "A", "D"}};
    for (const QStringList& h : heads)
        ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Heads (Code, Head_AC, Groups, G_D) "
                                              "VALUES (?, ?, ?, ?)"),
                               {h[0], h[1], h[2], h[3]})
                        .ok());
    ac.setTableName(QStringLiteral("Heads"));
    ac.setFieldName(QStringLiteral("Head_AC"));
    struct Case {
        const char* where;
        QStringList values;
    };
    const Case cases[] = {
        {"Groups='D' AND G_D='D'",
         {QStringLiteral("Deposit with bank"), QStringLiteral("Draft head")}},
        {"groups='d' AND G_D='D'", // text compares without regard to case, as the file does
         {QStringLiteral("Deposit with bank"), QStringLiteral("Draft head")}},
        {"Code <> ''",
         {QStringLiteral("Deposit of staff"), QStringLiteral("Deposit with bank"),
          QStringLiteral("Dues")}},
    };
    for (const Case& c : cases) {
        ac.setConditionWhere(QString::fromUtf8(c.where));
        // A new condition takes effect only through Init, which replaces the values of the round
        // before.
        ASSERT_TRUE(ac.Init()) << c.where;
        EXPECT_EQ(ac.values(), c.values) << c.where;
    }
    EXPECT_EQ(msgs.count(), 0);

    ac.setConditionWhere(QStringLiteral("Code <> '' OR 1=1"));
    EXPECT_FALSE(ac.Init());
    ASSERT_EQ(msgs.count(), 1);
    EXPECT_TRUE(msgs.last().prompt.startsWith(QStringLiteral("Unexpected Error #")));
    EXPECT_EQ(msgs.last().title, QStringLiteral("Error!"));
    // The failed Init must also empty the list, which still held three values from the last
    // accepted condition.
    EXPECT_TRUE(ac.values().isEmpty());
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT COUNT(*) FROM Heads"))->toLongLong(), 4);
}

TEST_F(AutoCompleteBox, APeriodTypedIsNotADeletingKey) {
    // Qt's key code of "." equals the Delete code the old key-down handlers tested.
    ASSERT_TRUE(conn->exec(QStringLiteral("INSERT INTO Transactions (Rec, Narration) "
                                          "VALUES (20, 'No. 5 fund transfer')"))
                    .ok());
    ASSERT_TRUE(ac.Init());
    // After "no" the selected tail begins with the period. Typing it replaces that tail, and
    // completion has to run again to bring back " 5 fund transfer".
    QTest::keyClicks(&box, QStringLiteral("no."));
    EXPECT_EQ(box.text(), QStringLiteral("no. 5 fund transfer"));
    EXPECT_EQ(box.selectedText(), QStringLiteral(" 5 fund transfer"));
    EXPECT_FALSE(ac.CheckKey(190));
    // CheckKey answers true for a deleting key: 46 is the Delete code mentioned above, and 8
    // counts as one too, while 190 does not.
    EXPECT_TRUE(ac.CheckKey(46));
    EXPECT_TRUE(ac.CheckKey(8));
}
