/*
 * Ties the main window's print and preview hooks to the print routines and the preview window. The
 * preview window is loaded inside each handler, when the hook fires, so registering creates none.
 * The export hooks are added last by their own function.
 */
#include "printing/PrintingRegistration.h"

#include "core/MainDispatch.h"
#include "core/gMain.h"
#include "printing/ExportRun.h"
#include "printing/NilListPrint.h"
#include "printing/PrintRun.h"
#include "printing/frmPreview.h"
#include "reports/ReportState.h"

void registerPrinting(MainDispatch& dispatch) {
    using printing::Layout;
    dispatch.setAction(mainHook::reportsPrint, [](int p) { printing::reportsPrint(p); });
    dispatch.setAction(mainHook::reportsPrintCB, [](int p) { printing::reportsPrintCB(p); });
    dispatch.setAction(reports::reportHook::previewPrint,
                       [](int p) { printing::frmPreview::load()->reportsPrint(p); });
    dispatch.setAction(reports::reportHook::previewPrintCB,
                       [](int p) { printing::frmPreview::load()->reportsPrintCB(p); });
    dispatch.setAction(mainHook::headsPrint, [](int p) { printing::headsPrint(Layout::Chart, p); });
    dispatch.setAction(mainHook::headsPreview, [](int p) {
        // Previews have no page range dialog, so 0 or less becomes page 1; the print hooks pass
        // the number on unchanged, because there 0 asks for the range.
        printing::frmPreview::load()->headsPrint(Layout::Chart, qMax(1, p));
    });
    dispatch.setAction(reports::reportHook::nilListPrint, [](int) { printing::nilListPrint(); });
    dispatch.setAction(mainHook::depositsPrint,
                       [](int p) { printing::headsPrint(Layout::Register, p); });
    dispatch.setAction(mainHook::depositsPreview, [](int p) {
        printing::frmPreview::load()->headsPrint(Layout::Register, qMax(1, p));
    });
    printing::registerExport(dispatch);
}
