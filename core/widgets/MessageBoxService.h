#pragma once
// The program's message boxes: QMessageBox and the system beep.

#include "core/MsgService.h"

class QFont;
class QString;

// The width a box needs for its title to show whole in the window manager's caption.
int msgBoxTitleWidth(const QString& title, const QFont& captionFont);

class RealMsgService : public MsgService {
public:
    void beep() override;
    int show(const MsgRequest& request) override;
};

namespace widgetServices {
// Puts the widget side of the core's seams in place: real message boxes as the
// default service and the wait cursor for long work. Called once at start-up.
void install();
} // namespace widgetServices
