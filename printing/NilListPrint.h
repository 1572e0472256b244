#pragma once
// Print of the Nil Transaction Accounts list: the listed codes only, under the
// titles the list hands over.

#include <QString>

namespace printing {

void nilListPrint();

} // namespace printing
