// The editor's single edits as call -> exact frames through the simulated
// device, with the record the tool holds and the device holds after and the
// change signal each edit is announced by, and the edits it must refuse. No
// window is built.

#include "deviceEditor.h"
#include "linkFixture.h"
#include "messageModel.h"
#include "messageSendingThread.h"
#include "protocol.h"
#include "simhid.h"
#include "warningguard.h"

#include <QSignalSpy>
#include <QtTest>

#include <chrono>
#include <functional>

using LinkFixture::bytes;

namespace {

// What tool and device hold: the ten outputs, the ten inputs, the system record.
struct Held {
    // Output records of the ten channels, indexed 0 to 9; compareHeld compares each one byte for
    // byte.
    std::array<output, 10> out {};
    // Input records of the ten channels; init seeds the device with deviceInput values so each one
    // differs.
    std::array<input, 10> in {};
    // Only the five block ranges listed in SystemBlocks are ever compared, never the whole struct.
    System sys {};
};

// A frame the device is to receive: an output or input block, or a system block
// (its id in `id`).
struct Frame {
    // Any type other than OutputData or InputData is treated as a system block by payloadOf.
    DataType type;
    // Holds the channel for output and input frames, and the system block id for system frames,
    // where it selects the byte range.
    int id;
    // Holds the block within an output or input record, for example a band from 0 to 30. System
    // frames carry WholeRecord here: frameOf sends it as the data id, but payloadOf ignores it.
    int block;
};

using Edit = std::function<bool(DeviceEditor &)>;
using Operation = std::function<void(DeviceEditor &)>;
using Change = std::function<void(Held &)>;

// Takes the raw bytes of one system block out of the System struct, at the offset and size Records
// gives for it. block must be one of SystemBlocks, because it is cast to ChannelId as a system
// block id.
QByteArray systemRange(const System &s, int block)
{
    const Records::SystemBlock range = Records::systemBlock(ChannelId(block));
    return bytes(reinterpret_cast<const char *>(&s) + range.offset, range.size);
}

// Picks the bytes that a write of f carries: a BlockSize slice of the held output or input record,
// or the system range named by f.id.
QByteArray payloadOf(const Held &held, const Frame &f)
{
    switch (f.type) {
    case OutputData:
        return bytes(held.out[size_t(f.id)].block(f.block), Records::BlockSize);
    case InputData:
        return bytes(held.in[size_t(f.id)].block(f.block), Records::BlockSize);
    default:
        return systemRange(held.sys, f.id);
    }
}

// Builds the exact write frame the device should receive for f from a held snapshot. Expected
// frames are therefore derived from the state after a change, not written out as bytes.
QByteArray frameOf(const Held &held, const Frame &f)
{
    const QByteArray payload = payloadOf(held, f);
    return Protocol::buildFrame(WriteFrame, LiveUser, f.type, ChannelId(f.id), DataID(f.block),
                                reinterpret_cast<const uint8_t *>(payload.constData()), uint16_t(payload.size()));
}

// The device's input i: values of its own, so that a whole-record mix-up shows.
input deviceInput(int i)
{
    input record {};
    // Every value depends on i. For i = 3, band 0 gets frequency 203, level 590 and q 15, with
    // polarity 1 and delay 30, so an input record landing on the wrong channel fails the byte
    // comparison.
    for (int k = 0; k < 7; ++k)
        record.EQ[k] = {uint16_t(200 + 100 * k + i), uint16_t(590 + k), uint16_t(12 + i), 0, 0};
    record.polar = uint8_t(i % 2);
    record.delay = uint16_t(10 * i);
    return record;
}

// The last two band fields are always 3 and 1 here, so rows differ only in frequency, level and q.
EqBand band(int freq, int level, int q)
{
    return {uint16_t(freq), uint16_t(level), uint16_t(q), 3, 1};
}

// compareHeld walks these five blocks in order instead of comparing the whole System struct.
const int SystemBlocks[] = {SysData1, SysData2, SysData3, SysData4, SysData5};

// Bands of their own for all 31, within the device's ranges.
std::array<EqBand, Records::OutputBands> bandSet()
{
    std::array<EqBand, Records::OutputBands> bands {};
    // For k = 30 the band is frequency 1600, level 610 and q 40. No two bands are equal, so a band
    // written to the wrong slot shows up.
    for (int k = 0; k < Records::OutputBands; ++k)
        bands[size_t(k)] = band(100 + 50 * k, 580 + k, 10 + k);
    return bands;
}

// One output frame per band, in order from 0 to 30: the frames a whole-band edit of the channel is
// expected to send.
QList<Frame> everyBand(int channel)
{
    QList<Frame> frames;
    for (int k = 0; k < Records::OutputBands; ++k)
        frames.append({OutputData, channel, k});
    return frames;
}

}

// Registered so that QTest data columns and QFETCH can carry these types.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(QList<Frame>)

class TestDeviceEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<MessageModel> m_model;
    // Built on m_model's raw pointer, so cleanup resets it before the model.
    std::unique_ptr<DeviceEditor> m_editor;
    // The editor's change signals as text, in the order they were emitted; announceInto fills it
    // from the end of init onward.
    QStringList m_announced;

    // Dereferences outputRecord and inputRecord, so every channel must have a record, as it does
    // after init's readAll.
    Held toolHeld() const
    {
        Held held;
        for (int c = 0; c < 10; ++c) {
            held.out[size_t(c)] = *m_editor->outputRecord(c);
            held.in[size_t(c)] = *m_editor->inputRecord(c);
        }
        held.sys = m_editor->system();
        return held;
    }

    // Reads the simulated device's own records, independent of anything the model or editor holds.
    static Held deviceHeld()
    {
        Held held;
        for (int c = 0; c < 10; ++c) {
            held.out[size_t(c)] = simhid::outputRecord(c);
            held.in[size_t(c)] = simhid::inputRecord(c);
        }
        held.sys = simhid::systemRecord();
        return held;
    }

    // Output and input records are compared as raw bytes over the whole struct. The system record
    // is compared only over the five block ranges, so bytes outside them never count.
    static void compareHeld(const Held &actual, const Held &expected)
    {
        for (int c = 0; c < 10; ++c) {
            QCOMPARE(bytes(&actual.out[size_t(c)], sizeof(output)), bytes(&expected.out[size_t(c)], sizeof(output)));
            QCOMPARE(bytes(&actual.in[size_t(c)], sizeof(input)), bytes(&expected.in[size_t(c)], sizeof(input)));
        }
        for (int block : SystemBlocks)
            QCOMPARE(systemRange(actual.sys, block), systemRange(expected.sys, block));
    }

    // Each connection uses the editor as context, so it ends when m_editor is replaced or reset;
    // list must outlive the editor. Settings are written by enum key, for example settings
    // MainControls, and a whole-record change shows index -1, for example eq 7 -1.
    void announceInto(QStringList &list)
    {
        DeviceEditor *e = m_editor.get();
        connect(e, &DeviceEditor::levelChanged, e, [&list](int c) { list << QStringLiteral("level %1").arg(c); });
        connect(e, &DeviceEditor::eqChanged, e,
                [&list](int c, int b) { list << QStringLiteral("eq %1 %2").arg(c).arg(b); });
        connect(e, &DeviceEditor::crossoverChanged, e,
                [&list](int c, int i) { list << QStringLiteral("crossover %1 %2").arg(c).arg(i); });
        connect(e, &DeviceEditor::mixChanged, e, [&list](int c) { list << QStringLiteral("mix %1").arg(c); });
        connect(e, &DeviceEditor::inputChanged, e, [&list](int c) { list << QStringLiteral("input %1").arg(c); });
        connect(e, &DeviceEditor::settingsChanged, e, [&list](DeviceEditor::Settings s) {
            list << QStringLiteral("settings %1").arg(QMetaEnum::fromType<DeviceEditor::Settings>().valueToKey(int(s)));
        });
    }

    // Marks a record unreadable: its reads keep being answered with too few bytes.
    bool makeUnreadable(DataType type, int id)
    {
        // A Resize fault: the next 1000 reads matching the frame below are answered with only 3
        // bytes, so repeated reads in the same test keep failing.
        simhid::Fault fault;
        fault.kind = simhid::FaultKind::Resize;
        fault.size = 3;
        fault.times = 1000;
        fault.frame.frameType = ReadFrame;
        fault.frame.dataType = type;
        fault.frame.channelId = uint8_t(id);
        simhid::addFault(fault);
        // The spy is created before the read is sent, so the signal cannot be missed.
        QSignalSpy unreadable(m_model.get(), &MessageModel::sig_RecordUnreadable);
        // Output records are read through ReadOutput. Input records are read with ReadMark and
        // system blocks with WholeRecord as the data id.
        if (type == OutputData)
            m_model->ReadOutput(uint8_t(id));
        else
            m_model->EnqueueFrame(ReadFrame, LiveUser, type, ChannelId(id),
                                  type == SystemData ? WholeRecord : ReadMark, nullptr, 0);
        // True only if the model reported the record unreadable within 10 seconds and its queue
        // then emptied.
        return unreadable.wait(10000) && LinkFixture::drain(*m_model);
    }

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }

    void init()
    {
        // Each test starts from a reset simulator whose input records are seeded with the distinct
        // deviceInput values.
        simhid::reset();
        for (int i = 0; i < 10; ++i)
            simhid::setInputRecord(i, deviceInput(i));
        m_model = LinkFixture::connectedModel();
        QVERIFY(m_model);
        m_editor = std::make_unique<DeviceEditor>(m_model.get());
        QSignalSpy ended(m_editor.get(), &DeviceEditor::sig_BatchEnded);
        // readAll runs as a single batch; init waits up to 15 seconds for its end, and the first
        // argument of that end must be true.
        m_editor->readAll();
        QVERIFY(QTest::qWaitFor([&] { return ended.count() > 0; }, 15000));
        QVERIFY(ended.at(0).at(0).toBool());
        // Nothing in the tool reads input records: they come as the device reports them.
        for (int i = 0; i < 10; ++i) {
            input record = simhid::inputRecord(i);
            // Passed straight into the model's input handler as if the device had sent it, so the
            // tool's input records match the simulator's.
            m_model->slot_InputMessageResponse(uint8_t(i), reinterpret_cast<uint8_t *>(&record), sizeof record);
        }
        QVERIFY(LinkFixture::drain(*m_model));
        // Frames and announcements from setup are discarded so that each test sees only those of
        // its own edits. announceInto connects last for the same reason.
        simhid::clearFrameLog();
        m_announced.clear();
        announceInto(m_announced);
    }

    void cleanup()
    {
        // The editor goes before the model because it holds the model's raw pointer. After that,
        // no test may leave the simulator reporting a misuse.
        m_editor.reset();
        m_model.reset();
        QCOMPARE(simhid::misuses(), QStringList());
    }

    void singleEdits_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QList<Frame>>("frames");
        // Each row has four parts. The edit must return true; the change applies it to the held
        // snapshot; the frames are the exact writes expected, in order; and announced lists the
        // expected signals.
        QTest::addColumn<QStringList>("announced");

        using F = DeviceEditor::Filter;
        using S = DeviceEditor::SourceVolume;
        // Rows using none expect no frame: setting a value already held is announced but not sent,
        // unlike the rows whose names end in "is written".
        const QList<Frame> none;
        const auto out = [](int c, int block) { return QList<Frame>{{OutputData, c, block}}; };
        const auto in = [](int c, int block) { return QList<Frame>{{InputData, c, block}}; };
        // System writes always carry a whole block, with WholeRecord as the data id.
        const auto sys = [](int id) { return QList<Frame>{{SystemData, id, WholeRecord}}; };
        const auto row = [](const char *name, Edit edit, Change change, QList<Frame> frames,
                            QStringList announced = {}) {
            QTest::newRow(name) << edit << change << frames << announced;
        };

        row("main volume", [](DeviceEditor &e) { return e.setMainVolume(55); },
            [](Held &h) { h.sys.mainVol = 55; }, sys(SysData1), {"settings MainControls"});
        row("main volume unchanged", [](DeviceEditor &e) { return e.setMainVolume(e.system().mainVol); },
            [](Held &) {}, none, {"settings MainControls"});
        // setMainMute(true) is expected to store 0 in MainvolMuteFlg; setChannelMute(1, true)
        // below likewise stores mute = 0.
        row("main mute", [](DeviceEditor &e) { return e.setMainMute(true); },
            [](Held &h) { h.sys.MainvolMuteFlg = 0; }, sys(SysData1), {"settings MainControls"});
        row("main source", [](DeviceEditor &e) { return e.setMainSource(3); },
            [](Held &h) { h.sys.inputSource = 3; }, sys(SysData1), {"settings MainControls"});

        row("channel level", [](DeviceEditor &e) { return e.setChannelLevel(2, 345); },
            [](Held &h) { h.out[2].gain = 345; }, out(2, OutputLevelBlock), {"level 2"});
        row("channel level unchanged", [](DeviceEditor &e) { return e.setChannelLevel(2, e.outputRecord(2)->gain); },
            [](Held &) {}, none, {"level 2"});
        // With the third argument true, the level is sent even though it is unchanged.
        row("partner level unchanged is written",
            [](DeviceEditor &e) { return e.setChannelLevel(4, e.outputRecord(4)->gain, true); }, [](Held &) {},
            out(4, OutputLevelBlock), {"level 4"});
        row("channel mute", [](DeviceEditor &e) { return e.setChannelMute(1, true); },
            [](Held &h) { h.out[1].mute = 0; }, out(1, OutputLevelBlock), {"level 1"});
        row("channel mute unchanged is written", [](DeviceEditor &e) { return e.setChannelMute(1, false); },
            [](Held &) {}, out(1, OutputLevelBlock), {"level 1"});
        row("channel polarity", [](DeviceEditor &e) { return e.setChannelPolarity(5, true); },
            [](Held &h) { h.out[5].polar = 1; }, out(5, OutputLevelBlock), {"level 5"});
        row("channel delay", [](DeviceEditor &e) { return e.setChannelDelay(6, 123); },
            [](Held &h) { h.out[6].delay = 123; }, out(6, OutputLevelBlock), {"level 6"});
        // Channel index 3 maps to out4SpkType, which is sent as SysData2.
        row("speaker type", [](DeviceEditor &e) { return e.setSpeakerType(3, 7); },
            [](Held &h) { h.sys.out4SpkType = 7; }, sys(SysData2), {"settings SpeakerTypes"});

        row("EQ band", [](DeviceEditor &e) { return e.setBand(0, 4, band(1000, 650, 20)); },
            [](Held &h) { h.out[0].EQ[4] = band(1000, 650, 20); }, out(0, 4), {"eq 0 4"});
        // Out-of-range values are bounded before they are stored and sent: frequency 5 becomes 20,
        // level 900 becomes 800 and q 0 becomes 4.
        row("EQ band bounded", [](DeviceEditor &e) { return e.setBand(9, 30, band(5, 900, 0)); },
            [](Held &h) { h.out[9].EQ[30] = band(20, 800, 4); }, out(9, 30), {"eq 9 30"});
        row("EQ band unchanged", [](DeviceEditor &e) { return e.setBand(3, 7, e.outputRecord(3)->EQ[7]); },
            [](Held &) {}, none, {"eq 3 7"});
        // All 31 bands go out as 31 frames, one per band, but with a single announcement whose
        // band index is -1.
        row("every band", [](DeviceEditor &e) { return e.setBands(7, bandSet()); },
            [](Held &h) {
                for (int k = 0; k < 31; ++k)
                    h.out[7].EQ[k] = bandSet()[size_t(k)];
            },
            everyBand(7), {"eq 7 -1"});

        // Each single crossover edit sends the whole crossover block and announces -1.
        row("high-pass frequency", [](DeviceEditor &e) { return e.setCrossoverFrequency(2, F::HighPass, 150); },
            [](Held &h) { h.out[2].hFreq = 150; }, out(2, OutputCrossoverBlock), {"crossover 2 -1"});
        row("low-pass frequency", [](DeviceEditor &e) { return e.setCrossoverFrequency(2, F::LowPass, 7000); },
            [](Held &h) { h.out[2].lFreq = 7000; }, out(2, OutputCrossoverBlock), {"crossover 2 -1"});
        row("high-pass type", [](DeviceEditor &e) { return e.setCrossoverType(7, F::HighPass, 0); },
            [](Held &h) { h.out[7].hFilter = 0; }, out(7, OutputCrossoverBlock), {"crossover 7 -1"});
        row("low-pass slope", [](DeviceEditor &e) { return e.setCrossoverSlope(8, F::LowPass, 4); },
            [](Held &h) { h.out[8].lLevel = 4; }, out(8, OutputCrossoverBlock), {"crossover 8 -1"});
        // The preset sets both filter types to the last argument, 2, and hLevel and lLevel to 1
        // and 3, all in one frame. Its announcement carries 2 rather than -1.
        row("coupled high and low pass", [](DeviceEditor &e) { return e.applyCrossoverPreset(3, 80, 5000, 1, 3, 2); },
            [](Held &h) {
                output &r = h.out[3];
                r.hFreq = 80;
                r.lFreq = 5000;
                r.hFilter = r.lFilter = 2;
                r.hLevel = 1;
                r.lLevel = 3;
            },
            out(3, OutputCrossoverBlock), {"crossover 3 2"});

        // Mix columns are spread over three blocks: column 1 is in OutputMixBlock1, column 9 in
        // OutputMixBlock2 and column 20 in OutputMixAllPassBlock.
        row("mix level, first block", [](DeviceEditor &e) { return e.setMixLevel(4, 1, 77); },
            [](Held &h) { h.out[4].IN1VOL = 77; }, out(4, OutputMixBlock1), {"mix 4"});
        row("mix level, second block", [](DeviceEditor &e) { return e.setMixLevel(4, 9, 66); },
            [](Held &h) { h.out[4].IN9VOL = 66; }, out(4, OutputMixBlock2), {"mix 4"});
        row("mix level, all-pass block", [](DeviceEditor &e) { return e.setMixLevel(4, 20, 55); },
            [](Held &h) { h.out[4].IN20VOL = 55; }, out(4, OutputMixAllPassBlock), {"mix 4"});
        // Fourteen levels for columns 1 to 14 are sent as three frames in block order, with a
        // single announcement.
        row("mix preset",
            [](DeviceEditor &e) {
                const uint8_t levels[14] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
                return e.applyMixPreset(0, levels);
            },
            [](Held &h) {
                for (int col = 1; col <= 14; ++col)
                    h.out[0].inVol(col) = uint8_t(col);
            },
            QList<Frame>{{OutputData, 0, OutputMixBlock1}, {OutputData, 0, OutputMixBlock2},
                         {OutputData, 0, OutputMixAllPassBlock}},
            {"mix 0"});
        // The all-pass settings share OutputMixAllPassBlock with mix column 20 and are announced
        // as a mix change.
        row("all-pass", [](DeviceEditor &e) { return e.setAllPass(5, 1, 20, 300); },
            [](Held &h) {
                h.out[5].AllPassType = 1;
                h.out[5].AllPassQ = 20;
                h.out[5].AllPassHz = 300;
            },
            out(5, OutputMixAllPassBlock), {"mix 5"});

        // An input band is sent in its own block, 0 to 6, while polarity and delay both go in
        // InputBlock7.
        row("input band", [](DeviceEditor &e) { return e.setInputBand(1, 2, band(900, 610, 30)); },
            [](Held &h) { h.in[1].EQ[2] = band(900, 610, 30); }, in(1, 2), {"input 1"});
        row("input polarity", [](DeviceEditor &e) { return e.setInputPolarity(4, true); },
            [](Held &h) { h.in[4].polar = 1; }, in(4, InputBlock7), {"input 4"});
        row("input delay", [](DeviceEditor &e) { return e.setInputDelay(3, 250); },
            [](Held &h) { h.in[3].delay = 250; }, in(3, InputBlock7), {"input 3"});
        // Sensitivity is held in sys.Spectrum and, like the source volumes, is sent as SysData3.
        row("input sensitivity", [](DeviceEditor &e) { return e.setInputSensitivity(3); },
            [](Held &h) { h.sys.Spectrum = 3; }, sys(SysData3), {"settings SourceVolumes"});
        row("source volume", [](DeviceEditor &e) { return e.setSourceVolume(S::Bluetooth, 40); },
            [](Held &h) { h.sys.BTVOL = 40; }, sys(SysData3), {"settings SourceVolumes"});
        row("noise gate", [](DeviceEditor &e) { return e.setNoiseGate(5); },
            [](Held &h) { h.sys.noisegateT = 5; }, sys(SysData1), {"settings MainControls"});
        row("remote delay", [](DeviceEditor &e) { return e.setRemoteDelay(30); },
            [](Held &h) { h.sys.Remoutdelay = 30; }, sys(SysData1), {"settings MainControls"});
        row("power-on source", [](DeviceEditor &e) { return e.setPowerOnSource(2); },
            [](Held &h) { h.sys.Bootsource = 2; }, sys(SysData5), {"settings SourcesAndLock"});
        row("custom sources", [](DeviceEditor &e) { return e.setCustomSources(0x2b); },
            [](Held &h) { h.sys.Sourbit = 0x2b; }, sys(SysData5), {"settings SourcesAndLock"});
        row("lock code", [](DeviceEditor &e) { return e.setLockCode(123456); },
            [](Held &h) { h.sys.Pawss = 123456; }, sys(SysData5), {"settings SourcesAndLock"});
        row("lock code unchanged is written", [](DeviceEditor &e) { return e.setLockCode(e.system().Pawss); },
            [](Held &) {}, sys(SysData5), {"settings SourcesAndLock"});
    }

    void singleEdits()
    {
        QFETCH(Edit, edit);
        QFETCH(Change, change);
        QFETCH(QList<Frame>, frames);
        QFETCH(QStringList, announced);
        Held tool = toolHeld();
        const Held deviceBefore = deviceHeld();
        // Tool and device must agree before the edit, so any later difference comes from the edit
        // alone.
        compareHeld(deviceBefore, tool);

        QVERIFY(edit(*m_editor));
        // The tool's records and the announcements are checked before draining, so both must
        // change at the moment of the edit, not after the device answers.
        change(tool);
        compareHeld(toolHeld(), tool);
        QCOMPARE(m_announced, announced);
        QVERIFY(LinkFixture::drain(*m_model));

        // The expected frames are built from the changed snapshot, in row order. They must equal
        // what the device received, and the device must then hold the same records.
        QVector<QByteArray> expected;
        for (const Frame &f : frames)
            expected << frameOf(tool, f);
        QCOMPARE(LinkFixture::requestFrames(), expected);
        compareHeld(deviceHeld(), tool);
    }

    // The edits an operation makes are announced as the single edits are:
    // the crossover and bands a copy changed, each speaker type, the group
    // the device plays after a save or a recall.
    void operationsAnnounceTheirEdits_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QStringList>("announced");
        // Edits to channel 0 are announced as single edits. Copying 0 to 1 then announces channel
        // 1's crossover and all of its bands.
        QTest::newRow("channel copy") << Operation([](DeviceEditor &e) {
            e.setCrossoverFrequency(0, DeviceEditor::Filter::HighPass, 150);
            e.setBand(0, 4, band(1000, 650, 20));
            e.copyChannels({{0, 1}}, 0);
        }) << QStringList{"crossover 0 -1", "eq 0 4", "crossover 1 -1", "eq 1 -1"};
        // Each speaker-type edit inside the batch gets its own announcement.
        QTest::newRow("speaker types") << Operation([](DeviceEditor &e) {
            e.changeSpeakerTypes([&e] {
                e.setSpeakerType(0, 3);
                e.setSpeakerType(1, 4);
            });
        }) << QStringList{"settings SpeakerTypes", "settings SpeakerTypes"};
        // A save and a recall each announce CurrentGroup once.
        QTest::newRow("group save") << Operation([](DeviceEditor &e) { e.saveGroup(2, QStringLiteral("A1")); })
                                    << QStringList{"settings CurrentGroup"};
        QTest::newRow("group recall") << Operation([](DeviceEditor &e) { e.recallGroup(3); })
                                      << QStringList{"settings CurrentGroup"};
    }

    void operationsAnnounceTheirEdits()
    {
        QFETCH(Operation, operation);
        QFETCH(QStringList, announced);
        // The spy exists before the operation, so a batch that ends at once is still counted. Only
        // the first end is checked, and its argument must be true.
        QSignalSpy ended(m_editor.get(), &DeviceEditor::sig_BatchEnded);
        operation(*m_editor);
        QVERIFY(QTest::qWaitFor([&] { return ended.count() > 0; }, 15000));
        QVERIFY(ended.at(0).at(0).toBool());
        QCOMPARE(m_announced, announced);
    }

    // Edits of one block queued behind a frame in flight: the first of them
    // stays (it may be on its way by then) and the newest replaces the
    // others, each dropped write leaving the task count.
    void queuedEditsOfOneBlockKeepTheFirstAndTheNewest()
    {
        simhid::FrameMatch held;
        held.frameType = ReadFrame;
        held.dataType = SystemData;
        held.channelId = SysData4;
        // The answer to the next SysData4 read is delayed, so the edits below queue behind a frame
        // in flight.
        simhid::delayNextAnswers(400, 1, held);
        m_model->ReadSystemBlock(SysData4);
        // The task count while only the read is queued.
        const int count = m_model->m_taskCount;
        // The state at the first edit of each block: gain 410 with polarity as before, and main
        // volume 21.
        Held first = toolHeld();
        first.out[0].gain = 410;
        first.sys.mainVol = 21;
        for (int gain : {410, 420, 430})
            QVERIFY(m_editor->setChannelLevel(0, gain));
        QVERIFY(m_editor->setChannelPolarity(0, true));
        for (int volume : {21, 22, 23})
            QVERIFY(m_editor->setMainVolume(volume));
        // Seven edits on two blocks leave four tasks. The first edit of each block stays, and the
        // newest replaces the rest: 420, 430 and the polarity edit merge into one level write, and
        // 22 and 23 into one volume write.
        QCOMPARE(m_model->m_taskCount, count + 4);
        QVERIFY(LinkFixture::drain(*m_model));

        const Held last = toolHeld();
        // Expected wire order: the delayed read, then for each block the first state and the
        // newest state. The device ends at gain 430, polarity 1 and main volume 23.
        const QVector<QByteArray> expected {
            Protocol::buildFrame(ReadFrame, LiveUser, SystemData, SysData4, WholeRecord, nullptr, 0),
            frameOf(first, {OutputData, 0, OutputLevelBlock}),
            frameOf(last, {OutputData, 0, OutputLevelBlock}),
            frameOf(first, {SystemData, SysData1, WholeRecord}),
            frameOf(last, {SystemData, SysData1, WholeRecord}),
        };
        QCOMPARE(LinkFixture::requestFrames(), expected);
        QCOMPARE(simhid::outputRecord(0).gain, uint16_t(430));
        QCOMPARE(simhid::outputRecord(0).polar, uint8_t(1));
        QCOMPARE(simhid::systemRecord().mainVol, uint16_t(23));
    }

    // After the device stopped answering, every record is what it last
    // acknowledged: a write it took stays, the edit it gave up and those
    // queued behind go. A record this editor never saw read goes back to
    // what the tool held before its first edit; an unknown one is not
    // announced as replaced, so it stays shown as unknown.
    void aTimeOutRestoresWhatTheDeviceAcknowledged()
    {
        // A fresh editor on the same model; the editor from init, and its announcement
        // connections, go with it.
        m_editor = std::make_unique<DeviceEditor>(m_model.get());
        // Output 5 is read under this editor and then made unreadable, so its record is unknown.
        m_model->ReadOutput(5);
        QVERIFY(LinkFixture::drain(*m_model));
        QVERIFY(makeUnreadable(OutputData, 5));
        const Held before = toolHeld();
        // From here on, unanswered frames time out after 500 ms.
        m_model->link()->sender()->setResponseTimeout(std::chrono::milliseconds(500));
        // This write is answered, so level 400 is what the device acknowledged.
        QVERIFY(m_editor->setChannelLevel(0, 400));
        QVERIFY(LinkFixture::drain(*m_model));

        simhid::FrameMatch level;
        level.frameType = WriteFrame;
        level.dataType = OutputData;
        level.channelId = 0;
        // Writes to output channel 0 are now rejected for the next 1000 frames. The polarity edit
        // never gets through, and the input delay and volume edits wait behind it.
        simhid::rejectNextFrames(1000, level);
        QSignalSpy restored(m_editor.get(), &DeviceEditor::acknowledgedRestored);
        QSignalSpy replaced(m_editor.get(), &DeviceEditor::outputReplaced);
        QVERIFY(m_editor->setChannelPolarity(0, true));
        QVERIFY(m_editor->setInputDelay(2, 77));
        QVERIFY(m_editor->setMainVolume(33));
        QVERIFY(restored.wait(10000));
        // One restore covers the whole give-up.
        QCOMPARE(restored.count(), 1);

        // Only the acknowledged level survives; polarity, input delay 77 and main volume 33 are
        // back to their earlier values.
        Held expected = before;
        expected.out[0].gain = 400;
        compareHeld(toolHeld(), expected);
        QList<int> announced;
        for (const QList<QVariant> &args : qAsConst(replaced))
            announced << args.at(0).toInt();
        // Channel 0 is announced as replaced, but unknown channel 5 is not.
        QVERIFY(announced.contains(0));
        QVERIFY(!announced.contains(5));
        QCOMPARE(simhid::outputRecord(0).polar, before.out[0].polar);
    }

    // Outside the record, or on a channel or band that does not exist:
    // refused, nothing changed, nothing sent.
    void editsOutsideTheRecordsAreRefused_data()
    {
        QTest::addColumn<Edit>("edit");
        // Channels run 0 to 9, output bands 0 to 30, input bands 0 to 6 and mix columns 1 to 20,
        // so each row is one past an end.
        QTest::newRow("channel 10") << Edit([](DeviceEditor &e) { return e.setChannelLevel(10, 500); });
        QTest::newRow("channel -1") << Edit([](DeviceEditor &e) { return e.setChannelMute(-1, true); });
        QTest::newRow("band 31") << Edit([](DeviceEditor &e) { return e.setBand(0, 31, band(100, 600, 14)); });
        QTest::newRow("input band 7") << Edit([](DeviceEditor &e) { return e.setInputBand(0, 7, band(100, 600, 14)); });
        QTest::newRow("mix column 0") << Edit([](DeviceEditor &e) { return e.setMixLevel(0, 0, 5); });
        QTest::newRow("mix column 21") << Edit([](DeviceEditor &e) { return e.setMixLevel(0, 21, 5); });
        QTest::newRow("speaker type of channel 10") << Edit([](DeviceEditor &e) { return e.setSpeakerType(10, 2); });
    }

    void editsOutsideTheRecordsAreRefused()
    {
        QFETCH(Edit, edit);
        const Held before = toolHeld();
        QVERIFY(!edit(*m_editor));
        compareHeld(toolHeld(), before);
        // The wait gives any send a chance to happen before the frame log is checked.
        QTest::qWait(100);
        QVERIFY(LinkFixture::drain(*m_model));
        QCOMPARE(LinkFixture::requestFrames(), QVector<QByteArray>());
        QVERIFY(m_announced.isEmpty());
    }

    // A record the device could not be read for takes no edit: refused,
    // nothing sent, and said once with the record's name until it is read;
    // a good read makes it editable again.
    void editsOfAnUnknownRecordAreRefusedAndTold_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("id");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("named");
        // named is text the refusal message must contain; output channel 3 appears as CH4.
        QTest::newRow("output") << int(OutputData) << 3
                                << Edit([](DeviceEditor &e) { return e.setChannelLevel(3, 500); }) << "CH4";
        QTest::newRow("output band") << int(OutputData) << 3
                                     << Edit([](DeviceEditor &e) { return e.setBand(3, 0, band(30, 610, 14)); })
                                     << "CH4";
        QTest::newRow("input") << int(InputData) << 5
                               << Edit([](DeviceEditor &e) { return e.setInputPolarity(5, true); }) << "输入6";
        QTest::newRow("speaker types") << int(SystemData) << int(SysData2)
                                       << Edit([](DeviceEditor &e) { return e.setSpeakerType(0, 3); }) << "145";
        QTest::newRow("source volumes") << int(SystemData) << int(SysData3)
                                        << Edit([](DeviceEditor &e) { return e.setSourceVolume(
                                                    DeviceEditor::SourceVolume::Usb, 3); })
                                        << "146";
        QTest::newRow("lock code") << int(SystemData) << int(SysData5)
                                   << Edit([](DeviceEditor &e) { return e.setLockCode(111111); }) << "151";
    }

    void editsOfAnUnknownRecordAreRefusedAndTold()
    {
        QFETCH(int, type);
        QFETCH(int, id);
        QFETCH(Edit, edit);
        QFETCH(QString, named);
        QVERIFY(makeUnreadable(DataType(type), id));
        // Frames and announcements caused by making the record unreadable are cleared afterward.
        simhid::clearFrameLog();
        m_announced.clear();
        QSignalSpy refused(m_editor.get(), &DeviceEditor::editRefused);

        const Held before = toolHeld();
        // Two refused edits must still produce only one refusal message in this spell.
        QVERIFY(!edit(*m_editor));
        QVERIFY(!edit(*m_editor));
        compareHeld(toolHeld(), before);
        QTest::qWait(100);
        QVERIFY(LinkFixture::drain(*m_model));
        QCOMPARE(LinkFixture::requestFrames(), QVector<QByteArray>());
        QVERIFY(m_announced.isEmpty());
        QCOMPARE(refused.count(), 1);
        const QString told = refused.at(0).at(0).toString();
        // The message must name the record and contain the fixed phrase; on failure it is printed.
        QVERIFY2(told.contains(named) && told.contains(QStringLiteral("未发送")), qPrintable(told));

        // Readable again: edits go through, and a later spell is told again.
        simhid::reset();
        // Re-seeded as in init after the simulator reset.
        for (int i = 0; i < 10; ++i)
            simhid::setInputRecord(i, deviceInput(i));
        // Read again exactly as makeUnreadable read it, and this time answered in full.
        if (type == OutputData)
            m_model->ReadOutput(uint8_t(id));
        else
            m_model->EnqueueFrame(ReadFrame, LiveUser, DataType(type), ChannelId(id),
                                  type == SystemData ? WholeRecord : ReadMark, nullptr, 0);
        QVERIFY(LinkFixture::drain(*m_model));
        QVERIFY(!m_model->isRecordUnknown(DataType(type), uint8_t(id)));
        simhid::clearFrameLog();
        QVERIFY(edit(*m_editor));
        QVERIFY(LinkFixture::drain(*m_model));
        // Exactly one frame: the edit's own write.
        QCOMPARE(LinkFixture::requestFrames().size(), 1);

        // A new unreadable spell is told again, so the count reaches 2 on the first refusal.
        QVERIFY(makeUnreadable(DataType(type), id));
        QVERIFY(!edit(*m_editor));
        QCOMPARE(refused.count(), 2);
    }

    // Screens follow the system settings by name: each group turns unknown,
    // is followed and is read again under its own name alone.
    void systemSettingsAreToldByTheirNames_data()
    {
        QTest::addColumn<int>("block");
        QTest::addColumn<DeviceEditor::Settings>("settings");
        QTest::newRow("main controls") << int(SysData1) << DeviceEditor::Settings::MainControls;
        QTest::newRow("speaker types") << int(SysData2) << DeviceEditor::Settings::SpeakerTypes;
        QTest::newRow("source volumes") << int(SysData3) << DeviceEditor::Settings::SourceVolumes;
        QTest::newRow("current group") << int(SysData4) << DeviceEditor::Settings::CurrentGroup;
        QTest::newRow("sources and lock") << int(SysData5) << DeviceEditor::Settings::SourcesAndLock;
    }

    void systemSettingsAreToldByTheirNames()
    {
        QFETCH(int, block);
        QFETCH(DeviceEditor::Settings, settings);
        QList<DeviceEditor::Settings> unknown;
        QList<DeviceEditor::Settings> replaced;
        // Every unknown and replaced notice is collected, to show that only this row's group is
        // named.
        connect(m_editor.get(), &DeviceEditor::settingsUnknown, m_editor.get(),
                [&unknown](DeviceEditor::Settings s) { unknown << s; });
        connect(m_editor.get(), &DeviceEditor::settingsReplaced, m_editor.get(),
                [&replaced](DeviceEditor::Settings s) { replaced << s; });
        int followed = 0;
        QObject context;
        // The callback is counted each time the group changes state: once on turning unknown and
        // once on being read again.
        m_editor->followSettings(settings, &context, [&followed] { ++followed; });

        QVERIFY(makeUnreadable(SystemData, block));
        QCOMPARE(unknown, QList<DeviceEditor::Settings>{settings});
        QCOMPARE(followed, 1);
        const QMetaEnum names = QMetaEnum::fromType<DeviceEditor::Settings>();
        // isUnknown must be true for this group only, checked over every key of the enum.
        for (int k = 0; k < names.keyCount(); ++k) {
            const auto other = DeviceEditor::Settings(names.value(k));
            QCOMPARE(m_editor->isUnknown(other), other == settings);
        }

        // After a reset the block reads in full, which replaces the group and calls the follower a
        // second time.
        simhid::reset();
        m_model->EnqueueFrame(ReadFrame, LiveUser, SystemData, ChannelId(block), WholeRecord, nullptr, 0);
        QVERIFY(LinkFixture::drain(*m_model));
        QVERIFY(!m_editor->isUnknown(settings));
        QCOMPARE(replaced, QList<DeviceEditor::Settings>{settings});
        QCOMPARE(followed, 2);
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication and runs each private slot as a test function.
QTEST_GUILESS_MAIN(TestDeviceEditor)
#include "tst_deviceEditor.moc"
