#include "core/Calculator.h"

#include <muParser.h>

#include <QStringList>

#include <cmath>

namespace calculator {

namespace {

double percent(double v) {
    return v / 100.0;
}

// The evaluator refuses longer expressions itself; refusing them first also keeps the
// percent rewriting below from working through a box full of text.
constexpr qsizetype maxLength = 5000;
// The percent rewriting recurses once per bracket level: a bound keeps it far from the
// end of the stack, and no real calculation nests this deep.
constexpr int maxDepth = 100;

int bracketDepth(const QString& s) {
    int depth = 0;
    int deepest = 0;
    for (const QChar c : s) {
        if (c == QLatin1Char('('))
            deepest = qMax(deepest, ++depth);
        else if (c == QLatin1Char(')'))
            --depth;
    }
    return deepest;
}

// Is the "+" or "-" at i an operator between two operands, not a sign or the sign
// of an exponent (1e+5)?
bool binaryAt(const QString& s, qsizetype i) {
    if (i == 0) return false;
    const QChar p = s.at(i - 1);
    if (p == QLatin1Char('e') || p == QLatin1Char('E')) {
        qsizetype j = i - 2;
        bool digit = false;
        while (j >= 0 && (s.at(j).isDigit() || s.at(j) == QLatin1Char('.'))) {
            digit = digit || s.at(j).isDigit();
            --j;
        }
        if (digit && (j < 0 || !(s.at(j).isLetter() || s.at(j) == QLatin1Char('_')))) return false;
    }
    return p.isLetterOrNumber() || p == QLatin1Char('_') || p == QLatin1Char('.') ||
           p == QLatin1Char(')') || p == QLatin1Char('%');
}

// A term that is one operand with a percent sign ("30%", "-30%", "(5+5)%").
bool percentTerm(const QString& t) {
    if (t.size() < 2 || !t.endsWith(QLatin1Char('%'))) return false;
    int depth = 0;
    for (const QChar c : t) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 &&
                 (c == QLatin1Char('*') || c == QLatin1Char('/') || c == QLatin1Char('^')))
            return false;
    }
    return true;
}

QString rewriteLevel(const QString& s);

// The term with the inside of each of its brackets rewritten.
QString rewriteTerm(const QString& t) {
    QString out;
    int depth = 0;
    qsizetype open = -1;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('(')) {
            if (depth++ == 0) {
                open = i;
                out += c;
            }
        } else if (c == QLatin1Char(')') && depth > 0) {
            if (--depth == 0) out += rewriteLevel(t.mid(open + 1, i - open - 1)) + c;
        } else if (depth == 0) {
            out += c;
        }
    }
    if (depth > 0) out += t.mid(open + 1); // unbalanced: the evaluator reports it
    return out;
}

// A desk calculator's percent: "a + b%" and "a - b%" take b percent of a, the value
// of everything to the left at the same bracket level ("2*10+50%" is 30). Any other
// b% is b / 100, so "a * b%" and "a / b%" work on the fraction.
QString rewriteLevel(const QString& s) {
    QStringList terms;
    QString ops;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && (c == QLatin1Char('+') || c == QLatin1Char('-')) && binaryAt(s, i)) {
            terms << s.mid(start, i - start);
            ops += c;
            start = i + 1;
        }
    }
    terms << s.mid(start);
    QString acc = rewriteTerm(terms.first());
    for (qsizetype k = 1; k < terms.size(); ++k) {
        const QString t = rewriteTerm(terms.at(k));
        if (percentTerm(terms.at(k)))
            acc = QStringLiteral("(%1)*(1%2(%3)/100)").arg(acc, ops.at(k - 1), t.chopped(1));
        else
            acc += ops.at(k - 1) + t;
    }
    return acc;
}

} // namespace

Result<double> evaluate(const QString& expression) {
    QString text;
    text.reserve(expression.size());
    for (const QChar c : expression) {
        if (!c.isSpace()) text.append(c);
    }
    if (text.isEmpty()) return Result<double>::fail(QStringLiteral("Expression is empty."));
    // A comma would be read as a list of expressions (or as a thousands separator
    // by the user): neither is a calculation.
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char(';')))
        return Result<double>::fail(QStringLiteral("Invalid character \",\" in the expression."));
    if (text.size() > maxLength) return Result<double>::fail(QStringLiteral("Expression too long."));
    if (bracketDepth(text) > maxDepth)
        return Result<double>::fail(
            QStringLiteral("Too many brackets inside one another (at most %1).").arg(maxDepth));
    try {
        mu::Parser parser;
        parser.DefinePostfixOprt(_T("%"), percent);
        parser.SetExpr(rewriteLevel(text).toStdString());
        const double v = parser.Eval();
        if (parser.GetNumResults() != 1)
            return Result<double>::fail(QStringLiteral("Syntax error."));
        if (!std::isfinite(v))
            return Result<double>::fail(
                QStringLiteral("Division by zero or a value out of range."));
        return v == 0.0 ? 0.0 : v; // no "-0"
    } catch (const mu::Parser::exception_type& e) {
        return Result<double>::fail(QString::fromStdString(e.GetMsg()));
    } catch (const std::exception& e) {
        return Result<double>::fail(QString::fromLocal8Bit(e.what()));
    }
}

QString formatValue(double value) {
    return QString::number(value, 'g', 15);
}

Result<QString> solve(const QString& expression) {
    const Result<double> v = evaluate(expression);
    if (!v) return Result<QString>::fail(v.error());
    return formatValue(v.value());
}

} // namespace calculator
