#pragma once
// Verify Ledger: the Accounts Officer picks one account, a range or all of them
// and the two options; Ok lays the verification into the report grid on show
// (report kind 7) through the GUI-free reports/LedgerVerify and records the run
// as the only view-history entry, so Back closes the view and a rebuild needs
// no dialog. Modeless; Ok hides it, Cancel unloads it.

#include "reports/LedgerVerify.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class cls_AutoComplete;
class ctrl_SkinableButton;
class ctrl_SkinableForm;

namespace reports {
struct ViewEntry;
}

class frmLCheck : public QDialog {
    Q_OBJECT
public:
    // The loaded window (created on first use); null after Cancel until shown again.
    static frmLCheck* instance();
    // showVerifyLedger: loads the window when needed and shows it, not modal.
    static frmLCheck* showWindow();
    // Lays the run of sel into the report grid on show; false when the file could
    // not be read (the reason was shown).
    static bool runVerification(const verify::Selection& sel);
    // The back step's rebuild of the kind-7 entry before the newest.
    static void rebuildFromHistory();

    void cbOk_Click();
    void cbCancel_Click();

    ctrl_SkinableForm* skinForm = nullptr;
    std::array<QLabel*, 2> lblLChk{};
    QLabel* lblFrom = nullptr;
    QLabel* lblTo = nullptr;
    QLineEdit* tbCode = nullptr;
    QLineEdit* tbHead = nullptr;
    QLineEdit* tbCodeTo = nullptr;
    QLineEdit* tbHeadTo = nullptr;
    QCheckBox* ckShowMisMatch = nullptr;
    QLabel* lblShowMisMatch = nullptr;
    QCheckBox* ckShowNoCode = nullptr;
    QLabel* lblShowNoCode = nullptr;
    ctrl_SkinableButton* cbOk = nullptr;
    ctrl_SkinableButton* cbCancel = nullptr;
    bool codeFound = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit frmLCheck(QWidget* parent);
    ~frmLCheck() override;
    void formLoad();
    void tbCode_Change(QLineEdit* code, QLineEdit* head);
    void tbHead_Change(QLineEdit* head, QLineEdit* code);
    void option_Checked(QCheckBox* box, QCheckBox* other);
    void label_Click(QLabel* label);

    std::array<cls_AutoComplete*, 4> m_complete{};
    bool m_headGuard = false; // a code lookup is writing a head box
    bool m_codeGuard = false; // a head lookup or an option is writing a code box
};
