#include "app/App.h"

#include "ui/PlatformSeams.h"

App::App(int& argc, char** argv) : QApplication(argc, argv) { ui::setUpApplication(*this); }
