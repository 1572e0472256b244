/*
 * Turns the mnemonic in each button's caption into a QShortcut owned by the scope widget, which
 * emits the button's Click. The caption is read once, at binding, so a later change of text keeps
 * the old key.
 */
#include "core/widgets/AccessKeys.h"

#include "controls/ctrl_Button.h"
#include "controls/ctrl_SkinableButton.h"

#include <QKeySequence>
#include <QShortcut>

namespace gMain {

namespace {

template <class Button> void bindOne(QWidget* scope, Button* button) {
    const QKeySequence key = QKeySequence::mnemonic(button->Caption());
    // A caption without a mnemonic gets no shortcut.
    if (key.isEmpty()) return;
    auto* shortcut = new QShortcut(key, scope);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, [button] {
        // Checked at each press, since a button's state can change after binding.
        if (button->isEnabled() && button->isVisible()) emit button->Click();
    });
}

} // namespace

void bindAccessKeys(QWidget* scope, std::initializer_list<ctrl_Button*> buttons) {
    for (ctrl_Button* b : buttons)
        bindOne(scope, b);
}

void bindAccessKeys(QWidget* scope, std::initializer_list<ctrl_SkinableButton*> buttons) {
    for (ctrl_SkinableButton* b : buttons)
        bindOne(scope, b);
}

} // namespace gMain
