#pragma once

namespace QuelmoTest {

// Makes the test program fail on Qt warnings that mean a signal was lost:
// "Cannot queue arguments" and "QObject::connect: No such signal/slot".
// Call it in initTestCase(): QTest installs its own message handler when
// the run starts, and this one chains to it.
void installWarningGuard();

}
