#pragma once
// Completes what the user types into a text box with the first value of one column
// of a table of the open year file that starts with it (letter case ignored), and
// selects the added tail so typing on replaces it. Each window holds its own
// instance per box.

#include "core/Result.h"

#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class cls_AutoComplete : public QObject {
    Q_OBJECT
public:
    explicit cls_AutoComplete(QObject* parent = nullptr);
    ~cls_AutoComplete() override;

    // Completes the bound box; true when a value was found and written.
    bool AutoComplete();
    // Notes whether the key just pressed deletes text (Backspace 8, Delete 46, or the
    // Qt keys); true for those.
    bool CheckKey(int TheKey);

    // The box to complete. Binding it also wires its key presses to CheckKey and its
    // user edits (textEdited, so our own writes do not come back) to AutoComplete.
    QLineEdit* theTextbox() const { return m_box; }
    void setTheTextbox(QLineEdit* box);

    // Loads the values of FieldName from TableName (with ConditionWhere when set) once:
    // distinct, sorted without regard to case. Later additions to the table are seen
    // at the next Init. False (after the error message) when the source can't be read.
    bool Init();

    QString FieldName() const { return m_field; }
    void setFieldName(const QString& v) { m_field = v; }
    QString TableName() const { return m_table; }
    void setTableName(const QString& v) { m_table = v; }
    // A condition from the program's own constants: terms "Column op value" joined by
    // AND, op one of = <> < > <= >=, value a quoted text ('' for a quote) or a number,
    // e.g. "Groups='D' AND G_D='D'". Its values are bound, never put into the SQL text;
    // any other form fails Init with the error message.
    QString ConditionWhere() const { return m_where; }
    void setConditionWhere(const QString& v) { m_where = v; }
    QString DatabasePathName() const { return m_path; }
    void setDatabasePathName(const QString& v) { m_path = v; }
    // The key of the file (default: the session's database password).
    void setDatabasePassword(const QString& v) { m_password = v; }

    const QStringList& values() const { return m_values; }

    // The first value that starts with typed, comparing without regard to case and
    // taking every character literally; none for an empty text.
    static std::optional<QString> findCompletion(const QStringList& sortedValues,
                                                 const QString& typed);
    // Distinct (case-blind) and sorted case-blind.
    static QStringList normalizeValues(const QStringList& values);

    // One term of ConditionWhere.
    struct Condition {
        QString column;
        QString op;
        QVariant value;
        bool operator==(const Condition& o) const {
            return column == o.column && op == o.op && value == o.value;
        }
    };
    // The terms of a condition text; an empty text has none.
    static Result<QList<Condition>> parseCondition(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showError(int number, const QString& description) const;

    QPointer<QLineEdit> m_box;
    QString m_field;
    QString m_table;
    QString m_where;
    QString m_path;
    QString m_password;
    QStringList m_values;
    bool m_ready = false;
    QString m_initError;
    int m_initErrorNumber = 0;
    bool m_suppressNext = false;
};
