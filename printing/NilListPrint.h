#pragma once
// Print of the Nil Transaction Accounts list: the listed codes only, under the
// institution's title and the list's caption with the report year.

#include <QString>

namespace printing {

// "Nil Transaction Accounts - 2023-24".
QString nilListSubTitle(int titleYear);
void nilListPrint();

} // namespace printing
