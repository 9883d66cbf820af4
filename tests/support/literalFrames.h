#pragma once

#include <QByteArray>
#include <QVector>

// Exchanges of the link written out byte by byte, checksums worked out by
// hand. The tool's decoding and the simulated device are both checked
// against them, so that neither is judged by the code under test. Every
// payload ends in a byte that is not zero: a checksum that skipped the last
// payload byte fails on each of them.
namespace LiteralFrames {

struct Exchange {
    const char *name;
    QByteArray request;
    QByteArray answer;
};

inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

inline const QVector<Exchange> &exchanges()
{
    static const QVector<Exchange> all {
        {"write of output block 31",
         hex("a2a2a2a3 b3 01 00 03 00 1f 0000 0800 0100580200000201 fe aa"),
         hex("a2a2a2a3 64 01 00 03 00 1f 0000 0000 79 aa")},
        {"checksum without the last payload byte",
         hex("a2a2a2a3 b3 01 00 03 00 1f 0000 0800 0100580200000201 ff aa"),
         hex("a2a2a2a3 65 01 00 03 00 1f 0000 0000 78 aa")},
        {"status read",
         hex("a2a2a2a3 b4 01 00 04 03 00 0000 0000 b2 aa"),
         hex("a2a2a2a3 66 01 00 04 03 00 0000 0300 840102 e4 aa")},
        {"version read",
         hex("a2a2a2a3 b4 01 00 04 88 00 0000 0000 39 aa"),
         hex("a2a2a2a3 66 01 00 04 88 00 0000 1600 56312e302e33204e56582d3436322d323442442d4b37 98 aa")},
        {"block 144 read",
         hex("a2a2a2a3 b4 01 00 04 90 00 0000 0000 21 aa"),
         hex("a2a2a2a3 66 01 00 04 90 00 0000 0800 0200840001010005 78 aa")},
        {"block 145 read",
         hex("a2a2a2a3 b4 01 00 04 91 00 0000 0000 20 aa"),
         hex("a2a2a2a3 66 01 00 04 91 00 0000 1800 0107020803090f12161700005d02000001000400e8031e01 5e aa")},
        {"block 146 read",
         hex("a2a2a2a3 b4 01 00 04 92 00 0000 0000 23 aa"),
         hex("a2a2a2a3 66 01 00 04 92 00 0000 0800 6464646464640703 fd aa")},
        {"block 150 read",
         hex("a2a2a2a3 b4 01 00 04 96 00 0000 0000 27 aa"),
         hex("a2a2a2a3 66 01 00 04 96 00 0000 0800 00000000001e0103 e1 aa")},
        {"block 151 read",
         hex("a2a2a2a3 b4 01 00 04 97 00 0000 0000 26 aa"),
         hex("a2a2a2a3 66 01 00 04 97 00 0000 0800 0100047f40e20107 22 aa")},
        {"group name write",
         hex("a2a2a2a3 b3 01 05 04 86 00 0000 1000 436c7562206e69676874203230323421 44 aa"),
         hex("a2a2a2a3 64 01 05 04 86 00 0000 0000 e2 aa")},
        {"group name read",
         hex("a2a2a2a3 b4 01 05 04 86 00 0000 0000 32 aa"),
         hex("a2a2a2a3 66 01 05 04 86 00 0000 1000 436c7562206e69676874203230323421 91 aa")},
        // Output channel 4: bands 20 Hz .. 20 kHz, high-pass 80 Hz, low-pass
        // 20 kHz, input 1 mixed in, all-pass at 1 kHz, named "Sub Left".
        {"output record read",
         hex("a2a2a2a3 b4 01 00 03 03 ab 0000 0000 1e aa"),
         hex("a2a2a2a3 66 01 00 03 03 ab 0000 2801"
             "140058021b000000190062021b0000001f006c021b000000280058021b000000"
             "320062021b0000003f006c021b000000500058021b000000640062021b000000"
             "7d006c021b000000a00058021b000000c80062021b000000fa006c021b000000"
             "3b0158021b000000900162021b000000f4016c021b000000760258021b000000"
             "200362021b000000e8036c021b000000e20458021b000000400662021b000000"
             "d0076c021b000000c40958021b0000004e0c62021b000000a00f6c021b000000"
             "881358021b0000009c1862021b000000401f6c021b000000102758021b000000"
             "d43062021b000000803e6c021b000000204e58021b0000000001580230000000"
             "50000203204e020364000000000000000000000000000000000000000000e803"
             "537562204c656674"
             "3b aa")},
        // Input channel 3: seven bands at 0 dB, inverted, 20 delay steps.
        {"input record read",
         hex("a2a2a2a3 b4 01 00 02 02 ab 0000 0000 1e aa"),
         hex("a2a2a2a3 66 01 00 02 02 ab 0000 5000"
             "3c0058020e000000960058020e000000900158020e000000e80358020e000000"
             "600958020e000000701758020e000000983a58020e0000000001000014000000"
             "0000000000000000000000000000005a"
             "fb aa")},
        {"firmware transfer start",
         hex("a2a2a2a3 b3 01 00 04 b0 00 0000 0000 06 aa"),
         hex("a2a2a2a3 64 01 00 04 b0 00 0000 0000 d1 aa")},
    };
    return all;
}

inline const Exchange &exchange(const char *name)
{
    for (const Exchange &e : exchanges())
        if (qstrcmp(e.name, name) == 0)
            return e;
    qFatal("no literal exchange named %s", name);
}

// The payload of a literal frame: after the 14 bytes of header and
// addressing, up to the checksum and trailer.
inline QByteArray payloadOf(const QByteArray &frame)
{
    return frame.mid(14, frame.size() - 16);
}

}
