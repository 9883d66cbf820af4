/*
 * Reads and stores an EQ band's frequency, Q and gain codes through bounded(), so every code read
 * or written lies within its field's range.
 */
#include "eqBandValues.h"

#include "deviceRecords.h"

namespace EqBandValues {

int shown(Field field, const EqBand &band)
{
    // Any field other than Frequency and Q is taken as the gain (level).
    const int code = field == Frequency ? band.freq : field == Q ? band.bw : band.level;
    return bounded(field, code);
}

void store(Field field, EqBand &band, int code)
{
    const uint16_t value = static_cast<uint16_t>(bounded(field, code));
    if (field == Frequency)
        band.freq = value;
    else if (field == Q)
        band.bw = value;
    else
        band.level = value;
}

void bound(EqBand &band)
{
    for (Field field : {Frequency, Q, Gain})
        store(field, band, shown(field, band));
}

}
