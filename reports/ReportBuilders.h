#pragma once
// Where the report builders plug in: one builder per report kind. A builder
// fills the grid the dispatch has laid out (view.topGrid()) with rows, writing
// through the column roles of the level on show, and sets the grid's sub-title. The
// dispatch does everything else: layout, roles, history, zoom.
//
// One head can show different figures in different reports. These rules differ on
// purpose, each report keeping its own; change one only together with the others:
// - Which heads are numeric. The Ledger calls a head numeric when its Level is 1 and
//   its G_D "D"; the other reports and the head balance go by the code's leading
//   digits ("150" stored at Level 2 is an ordinary account in the Ledger only).
// - Numeric heads. Receipts and Payments takes receipts less payments, with no
//   opening and whatever the nature, and for a month or a range of days adds the
//   year's rows before the period (from 1 April). The Ledger starts such a head at 0
//   in every period, counts only the period's rows and signs them by the head's
//   Cr_Dr (a "D" head shows receipts less payments negated). The head balance takes
//   receipts less payments plus its opening; a schedule rolls OBalance by Cr_Dr like
//   any account; the year end carries 0.
// - Cash. The Cash Book counts every other head's rows (each receipt is cash in)
//   from the cash head's OBalance. Receipts and Payments, the Ledger of "C", the head
//   balance and the year end count the rows coded "C"; the Cash Book and the Ledger
//   start from OBalance, the others from OBalance + CBalance. On a year where every
//   entry has its cash row and CBalance is 0 all of them agree; an entry without its
//   cash row counts in the Cash Book alone.
// - Codes under the cash letter ("C1"): the cash head "C" alone is cash. Every
//   longer code beginning with "C" is a head of its own everywhere, with its own row
//   in Receipts and Payments, its own opening and its own Cr_Dr, and is carried over
//   by the year end as a head; it never joins the cash.
// - Ledgers in a group. Receipts and Payments shows one row per group letter: the
//   ledgers' rows go to the letter their code begins with, their openings to their
//   Groups letter (their own when Groups is empty), and the group's Cr_Dr signs the
//   row. The Ledger, a schedule (which lists the heads by Groups) and the head
//   balance sign each ledger by its own Cr_Dr.
// - The Ledger's Grand Total of a range is receipts less payments, whatever the
//   accounts' natures, so it need not equal the sum of their closing balances.

#include "reports/ReportOptions.h"

#include <functional>

namespace reports {

class ReportView;

// True when the rows are in. On false the builder has shown why; the dispatch
// then leaves a clean grid and records nothing in the history.
using Builder = std::function<bool(const ReportOptions& options, ReportView& view)>;

void setBuilder(int kind, Builder builder);
// The kind's builder; an empty function when none is set.
Builder builder(int kind);
void clearBuilders();

} // namespace reports
