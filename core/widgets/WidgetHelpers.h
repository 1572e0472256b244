#pragma once
// The global module's helpers that touch widgets: colours of the original's
// numbering, grid cell writes, text-length warnings, staying on top.

#include <QColor>
#include <QString>

class FlexGrid;
class QLabel;
class ctrl_Button;
class ctrl_SkinableButton;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace gMain {

// The original's colour numbers are &HBBGGRR (255 red, &HFF0000 blue).
QColor vbColor(qint32 bgr);
qint32 toVbColor(const QColor& color);

// Writes a cell with the grid-busy flag held: the cell becomes current, its fore
// colour red for a text starting with "-", else `fore`.
void setCellText(FlexGrid* grid, int row, int col, const QString& text,
                 const QColor& fore = Qt::black);
// After a text box went over its field's length: bare beep, cut the text, and
// show "<label> Valid upto <max> Letters." in the main window's status label.
void textLimitWarn(QLineEdit* box, int maxLength, const QString& fieldLabel);
void textLimitWarn(QPlainTextEdit* box, int maxLength, const QString& fieldLabel);
// A text box that holds no more than its field stores: the box's own length limit, so
// the cut shows as the user types, and the warning above for a key it refuses.
void holdTextLimit(QLineEdit* box, int maxLength, const QString& fieldLabel);

void setTopMost(QWidget* window, bool onTop);

// The views' building blocks: a named label, a named strip filled with a
// colour, a named skinned button of the given width (twips) and the usual
// height of 330 twips.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text = {});
QWidget* makeStrip(QWidget* parent, const QString& name, const QColor& back);
// Fills the widget's background with the colour.
void fillBackground(QWidget* w, const QColor& back);
ctrl_Button* makeButton(QWidget* parent, const QString& name, const QString& caption,
                        int widthTwips);
// A named dialog button of skin set 2 with its caption, loaded and drawn.
ctrl_SkinableButton* makeSkinnedButton(QWidget* parent, const QString& name, const QString& caption,
                                       const QColor& fore = Qt::black);

} // namespace gMain
