#pragma once
// The kit's skin pictures, painted in code. Set 2 is the house look; the
// other sets are tinted copies of it. Sizes are fixed by the controls.

#include <QPixmap>

namespace ctrlSkinPictures {

// Frame pictures by list: 0 left caption, 1 centre tile, 2 right caption,
// 3 close, 4 restore, 5 maximize, 6 minimize, 7 border strip (50 x 10).
QPixmap formPicture(int list, int skinSet);
// Push-button strip, 288 x 24: normal, hover and pressed looks.
QPixmap buttonStrip(int skinSet);
// List-menu strip, 68 x 120: top bar, body row, hover, pressed, bottom bar.
QPixmap listStrip(int skinSet);
// Panel picture, 75 x 75: a framed rounded rectangle.
QPixmap panelPicture(int skinSet);

} // namespace ctrlSkinPictures
