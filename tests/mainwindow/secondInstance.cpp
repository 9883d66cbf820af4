// Starts the tool as a second instance would; the single-instance box is
// answered at once and its title and text printed.
#include "commandLine.h"
#include "deviceNotifier.h"
#include "modalbox.h"
#include "quelmomain.h"

#include <QAbstractButton>
#include <cstdio>

int main(int argc, char **argv)
{
    DeviceNotifier::setDefaultSource(DeviceNotifier::Source::Enumeration);
    ModalBox::setHook([](QMessageBox &box) {
        std::printf("%s|%s\n", box.windowTitle().toUtf8().constData(), box.text().toUtf8().constData());
        std::fflush(stdout);
        box.button(QMessageBox::Ok)->click();
    });
    return quelmoMain(argc, argv, CommandLine::ToolPurpose);
}
