#include <QWidget>

#include "host/run.h"
#include "ui/ui_content.h"

int main() { return growdeck::run(growdeck::createUiContent); }
