#include <QWidget>

#include "host/run.h"
#include "ui/ui_content.h"

int main(int argc, char** argv) { return growdeck::run(argc, argv, growdeck::createUiContent); }
