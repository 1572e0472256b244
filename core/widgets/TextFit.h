#pragma once
// How wide a text or an amount field must be in a font, so that labels, grid
// columns and their totals never show a figure cut. Pixels, rounded up.

#include <QFont>
#include <QString>
#include <QStringList>

class QLabel;

namespace textFit {

// Pixels the text needs in the font, every digit counted as the font's widest digit
// (a figure of the same length is never wider).
int textPx(const QFont& font, const QString& text);
// The widest of the texts in the font and in its bold form (totals are bold).
int widestPx(const QFont& font, const QStringList& texts);
// Room for any amount or total (gMain::widestAmountText) in the font, bold or not.
int amountPx(const QFont& font);
// Makes the label at least as wide as `need` pixels plus its margins, keeping its right
// edge where it was when `keepRight` (right-aligned figures grow to the left).
void widenLabel(QLabel& label, int need, bool keepRight);

} // namespace textFit
