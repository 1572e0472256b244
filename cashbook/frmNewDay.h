#pragma once
// New Day: refused while the Day Book holds groups; otherwise the window "Select New Day"
// picks a day after the last entry's, shows it in the day view and starts its first
// entry in the Day Book.

#include <QDialog>
#include <QPointer>

class QDateEdit;
class QKeyEvent;
class QLabel;
class ctrl_SkinableButton;
class ctrl_SkinableForm;
class frmMain;

class frmNewDay : public QDialog {
    Q_OBJECT
public:
    explicit frmNewDay(frmMain& frame);
    ~frmNewDay() override;

    // Daily Transactions, New Day. The window shown, or null when there is none to show.
    static frmNewDay* dayNewDay(frmMain& frame);
    // The window while it is loaded (it stays loaded, hidden, after Ok).
    static frmNewDay* instance();

    void cbOk_Click();
    void cbCancel_Click();

    ctrl_SkinableForm* skinForm = nullptr;
    QLabel* lblLock = nullptr;
    QDateEdit* dtpNewDay = nullptr;
    ctrl_SkinableButton* cbOk = nullptr;
    ctrl_SkinableButton* cbCancel = nullptr;

protected:
    // Esc is Cancel.
    void reject() override;
    // Enter is Ok (the skinned buttons are no default button of the dialog's own).
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Form_Load();

    frmMain& m_frame;
};
