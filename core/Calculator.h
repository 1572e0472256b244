#pragma once
// The calculator's evaluator: arithmetic with + - * / ^, parentheses and a postfix
// percent sign as on a desk calculator: "12+30%" is 15.6 and "100-10%" is 90 (the
// percent of the value to the left at the same bracket level: "2*10+50%" is 30);
// otherwise b% is b / 100 ("200*5%" is 10, "50/50%" is 100, "30%" is 0.3). Blanks are
// removed first; a comma, an incomplete expression and a result that is not a finite
// number are errors, and so are an expression over 5000 characters and brackets more than
// 100 deep.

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
