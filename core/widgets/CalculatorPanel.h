#pragma once
// The calculator that lies over the main window (pbCalc inside the panel cpCalc):
// an expression box and a result box in one place, the number and operator keys,
// "=", "CE" and "x".

#include <QStringList>
#include <QWidget>
#include <array>

class QLineEdit;
class ctrl_Button;

class CalculatorPanel : public QWidget {
    Q_OBJECT
public:
    explicit CalculatorPanel(QWidget* parent = nullptr);

    // "0" to "9", ".", "+", "-", "*", "/".
    static QStringList defaultKeys();
    // Writes the key captions (the main window's load passes its calcKeys).
    void setKeyCaptions(const QStringList& captions);

    // Evaluates the expression box into the result box.
    void calcSolve();
    // Shows the calculator and focuses its expression box.
    void showCalculator();

    // The panel hidden with the calculator by "x" (the main window's cpCalc).
    void setPanel(QWidget* panel) { m_panel = panel; }

    std::array<QLineEdit*, 2> tbCalc{}; // 0 expression, 1 result
    std::array<ctrl_Button*, 15> cbCalcNum{};
    ctrl_Button* cbCalcSolve = nullptr;
    ctrl_Button* cbCalcClr = nullptr;
    ctrl_Button* cbCalcClose = nullptr;

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void startExpression(const QString& text);
    void layoutKeys();
    QWidget* m_panel = nullptr;
};
