#pragma once
// What windows outside the shell ask of the main window frame: a parent to sit
// on, where its content area is, the blinking progress caption and the end of
// the run through its unload. Without a frame (tests) the answers are empty and
// the requests do nothing.

#include <QRect>
#include <QString>
#include <optional>

class QWidget;

namespace mainFrame {

// The frame, to parent on; null without one.
QWidget* window();
// The content panel's rectangle in global coordinates; none without it.
std::optional<QRect> contentRect();
// The blinking caption in the status line, left of the zoom slider; false when
// there is no frame to show it.
bool showProgress(const QString& caption);
// Stops it blinking.
void hideProgress();
// The frame's unload (grids, connections, then the end of the run); false when
// there is no frame.
bool unload();

} // namespace mainFrame
