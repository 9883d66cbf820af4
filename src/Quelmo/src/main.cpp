#include "commandLine.h"
#include "quelmomain.h"

#ifdef QUELMO_DEMO
#include "deviceNotifier.h"
#include "simhid.h"
#endif

int main(int argc, char **argv)
{
#ifdef QUELMO_DEMO
    // The simulated signal processor, plugged in from the start; its
    // plugging is seen by enumeration, as udev knows nothing of it.
    simhid::plug();
    // Only tests read the device's frame log; a demo left running keeps none.
    simhid::setFrameLogLimit(0);
    DeviceNotifier::setDefaultSource(DeviceNotifier::Source::Enumeration);
    return quelmoMain(argc, argv, CommandLine::DemoPurpose);
#else
    return quelmoMain(argc, argv, CommandLine::ToolPurpose);
#endif
}
