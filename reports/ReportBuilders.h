#pragma once
// Where the report builders plug in: one builder per report kind. A builder
// fills the grid the dispatch has laid out (view.topGrid()) with rows, writing
// through the session's column roles, and sets the grid's sub-title. The
// dispatch does everything else: layout, roles, history, zoom.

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
