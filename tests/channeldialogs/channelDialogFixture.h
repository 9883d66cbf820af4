#pragma once

// Helpers shared by the channel dialog tests, on top of the strip fixture's
// connected window.

#include "stripFixture.h"

#include <array>
#include <functional>

namespace ChannelDialogTest {

using StripTest::Write;

// The device changes channel c's record on its own; the window reads it.
inline bool deviceChanges(m_widget* w, int c, const std::function<void(output&)>& change)
{
    output r = simhid::outputRecord(c);
    change(r);
    simhid::setOutputRecord(c, r);
    w->m_model->ReadOutput(static_cast<uint8_t>(c));
    return StripTest::settle();
}

// The device reports these speaker types for channels 0..9.
inline bool deviceTypes(m_widget* w, const std::array<int, 10>& types)
{
    System s = simhid::systemRecord();
    for (int c = 0; c < 10; ++c)
        s.spkType(c + 1) = static_cast<uint8_t>(types[size_t(c)]);
    simhid::setSystemRecord(s);
    w->m_model->ReadSystemBlock(SysData2);
    return StripTest::settle();
}

inline QByteArray blockOf(const output& r, int block)
{
    return QByteArray(reinterpret_cast<const char*>(r.block(block)), 8);
}

// The write of block b of channel c as the device now holds it.
inline Write deviceBlock(int c, int block)
{
    return {OutputData, c, block, blockOf(simhid::outputRecord(c), block)};
}

}
