#pragma once
// Nil Transaction Accounts: the accounts Verify Ledger found without a single
// cash-book entry, code and head, with Print and Close. Not modal; a second
// list replaces the first.

#include <QDialog>

class FlexGrid;
class ctrl_SkinableButton;
class ctrl_SkinableForm;

class frmNoCode : public QDialog {
    Q_OBJECT
public:
    static frmNoCode* instance();
    // noCdLst: ", A101, B002" as the verification builds it; its leading comma
    // is dropped from the caller's text. Fills the list and shows the window.
    static void noCode(QString& noCdLst);
    // The listed codes (the grid's rows less the caption row and the 24 empty ones).
    int listedCodes() const;

    void cbOk_Click();
    void cbPrint_Click();

    ctrl_SkinableForm* skinForm = nullptr;
    FlexGrid* fgNoAc = nullptr;
    ctrl_SkinableButton* cbPrint = nullptr;
    ctrl_SkinableButton* cbOk = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit frmNoCode(QWidget* parent);
    void formResize();
};
