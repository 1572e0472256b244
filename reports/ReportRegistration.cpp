#include "reports/ReportRegistration.h"

#include "core/MainDispatch.h"
#include "reports/OptionsRegistration.h"
#include "reports/ReportPane.h"

void registerReports(MainDispatch& dispatch) {
    dispatch.setPane(paneRole::report, [](frmMain& frame) -> std::unique_ptr<MainPane> {
        return std::make_unique<ReportPane>(frame);
    });
    registerReportOptions(dispatch);
}
