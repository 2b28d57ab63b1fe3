#pragma once

#include <QIcon>

class QWidget;

namespace kesto::app {

// The program's icon, drawn by the program.
QIcon ProgramIcon();

// Shows the About box, modal, until it is closed; it frees itself then.
void ShowAboutBox(QWidget* Parent);

}  // namespace kesto::app
