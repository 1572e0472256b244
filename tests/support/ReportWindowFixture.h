#pragma once
// A main window with the report part registered: the report pane on show, its options
// dialog unloaded after each test, and a click that lands on a skinned button's face.

#include "core/MainDispatch.h"
#include "core/widgets/FlexGrid.h"
#include "reports/ReportPane.h"
#include "reports/ReportRegistration.h"
#include "reports/frmPrintOptions.h"
#include "tests/support/CashBookWindowFixture.h"

#include <QTest>

class ReportWindowFixture : public CashBookWindowFixture {
protected:
    void SetUp() override {
        CashBookWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        registerReports(MainDispatch::instance());
    }
    void TearDown() override {
        frmPrintOptions::unload();
        CashBookWindowFixture::TearDown();
    }
    ReportPane* pane() const { return static_cast<ReportPane*>(m_window->reportPane()); }
    FlexGrid* top() const { return pane()->gridOnShow(); }
    static void click(QWidget* b) {
        const QPoint c = b->rect().center();
        QWidget* part = b->childAt(c);
        QWidget* target = part ? part : b;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(b, c));
    }
};
