#include "core/Calculator.h"

#include <muParser.h>

#include <cmath>

namespace calculator {

namespace {

double percent(double v) {
    return v / 100.0;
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
    try {
        mu::Parser parser;
        parser.DefinePostfixOprt(_T("%"), percent);
        parser.SetExpr(text.toStdString());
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
