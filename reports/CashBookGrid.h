#pragma once
// The Cash Book and the Receipts and Payments in the report grid: the builders'
// rows written through the column roles of the level on show, with their kinds and looks,
// and the titles. The builders themselves are widget-free.

#include <QString>

namespace reports {
class ReportView;
struct ReportOptions;

// The Cash Book and the Receipts and Payments built and shown in the view's top grid
// (the grid reads the lines as it draws them).
bool loadGridCB(const ReportOptions& options, ReportView& view);
bool loadGridRP(const ReportOptions& options, ReportView& view);

} // namespace reports

// Registers the Cash Book and the Receipts and Payments builders.
void registerCashBookBuilders();
