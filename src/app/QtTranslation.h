#pragma once

// Qt's own texts (the edit boxes' context menus, the buttons of message boxes) in Simplified
// Chinese, whatever the locale: the translation travels inside the program, so a portable copy
// on a machine without Qt's translations shows them in Chinese too. Call once after the
// application object exists; returns whether the translation was installed.
bool installQtTranslation();
