#pragma once
// The access keys of button captions ("&Clear" is Alt+C) as shortcuts of a pane or
// dialog: they act while the focus is in it, before the main window's menu keys, and
// click an enabled, shown button.

#include <initializer_list>

class QWidget;
class ctrl_Button;
class ctrl_SkinableButton;

namespace gMain {

void bindAccessKeys(QWidget* scope, std::initializer_list<ctrl_Button*> buttons);
void bindAccessKeys(QWidget* scope, std::initializer_list<ctrl_SkinableButton*> buttons);

} // namespace gMain
