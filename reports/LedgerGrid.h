#pragma once
// The Ledger's builder in the report view (kind 4: transaction ledger, Annual
// View, bank-wise view, reconciliation marks).

namespace ledger {

void registerLedgerBuilders();

} // namespace ledger
