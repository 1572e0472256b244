#pragma once
// How the windows of core plug into the main window: the login, the record
// lock, the calculator, the password change, the open dialog and the file
// maintenance tools. An action already registered is kept.

class MainDispatch;

void registerCore(MainDispatch& dispatch);
