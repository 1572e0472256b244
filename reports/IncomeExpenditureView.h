#pragma once
// The Income and Expenditure view's own controls over the report area:
// expenditure and income side by side (fgBS(0), fgBS(1)), each closed by its
// Total row, and the strip naming the larger side with the difference. The
// report pane opens it over what it shows and gives that back when it closes.

#include <QObject>
#include <QString>
#include <array>

class FlexGrid;
class QLabel;
class QWidget;

class IncomeExpenditureView : public QObject {
    Q_OBJECT
public:
    explicit IncomeExpenditureView(QWidget* area, QObject* parent = nullptr);

    void reArrangeBSGrid(int gIndex, const QString& rHdrDat, const QString& rHdrWid,
                         const QString& rHdrAlign, int autoWidCol, const QString& rSubHdrDat);
    // Reads the open year's statement into the two sides and the strip.
    void totalIncomeExpenditure();
    void show();
    void hide();

    std::array<FlexGrid*, 2> fgBS{};
    QWidget* pbIE = nullptr;
    std::array<QLabel*, 2> lblAmt{}; // the larger side and the difference
};
