#pragma once
// The calculator's evaluator: arithmetic with + - * / ^, parentheses and a postfix
// percent sign (50% is 0.5). Blanks are removed first; a comma, an incomplete
// expression and a result that is not a finite number are errors.

#include "core/Result.h"

#include <QString>

namespace calculator {

// The value of the expression, or the evaluator's description of what is wrong.
Result<double> evaluate(const QString& expression);

// The value as the result box shows it: up to 15 significant digits, no trailing zeros.
QString formatValue(double value);

// evaluate() then formatValue().
Result<QString> solve(const QString& expression);

} // namespace calculator
