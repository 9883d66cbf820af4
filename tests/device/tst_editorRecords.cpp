// What the editor holds of the device's records under faults: what the
// controls fall back to when the device stops answering, and how records
// the device could not be read for are marked, skipped and named.

#include "editorFixture.h"
#include "messageSendingThread.h"
#include "protocol.h"

using LinkFixture::bytes;

namespace {

using DeviceFrames::Ended;
using DeviceFrames::waitForEnd;

// Every byte of the record is set to seed*29 + i*11 + 1, kept to its low eight bits. For seed 5,
// byte 0 is 146 and byte 1 is 157. Different seeds give different records, so the file's records
// can be told apart from what the device already holds.
output patterned(int seed)
{
    output record {};
    auto *b = reinterpret_cast<uint8_t *>(&record);
    for (size_t i = 0; i < sizeof record; ++i)
        b[i] = uint8_t(seed * 29 + i * 11 + 1);
    return record;
}

QByteArray outputBytes(const output &record)
{
    return bytes(&record, sizeof record);
}

// Records::systemBlock gives the offset and size of one block inside System, so the comparisons
// below look at that block's bytes alone and ignore the rest of the record.
QByteArray systemBlockBytes(const System &system, ChannelId block)
{
    const Records::SystemBlock range = Records::systemBlock(block);
    return bytes(reinterpret_cast<const char *>(&system) + range.offset, range.size);
}

// Builds a match for a write frame of the given data type and channel. dataId defaults to
// WholeRecord, and channel is cut to eight bits.
simhid::FrameMatch write(DataType type, int channel, int dataId = WholeRecord)
{
    simhid::FrameMatch m;
    m.frameType = WriteFrame;
    m.dataType = type;
    m.channelId = uint8_t(channel);
    m.dataId = uint8_t(dataId);
    return m;
}

}

class TestEditorRecords : public EditorFixture
{
    Q_OBJECT

private slots:
    // An import that times out part-way: the controls go back to what the
    // device acknowledged, never to the file's records it was still sent.
    void timeOutShowsOnlyWhatWasAcknowledged_data()
    {
        // Each row names the file kind and the frame whose answer is dropped.
        QTest::addColumn<bool>("wholeFile");
        QTest::newRow(".dspSingle, no answer to CH5") << false;
        QTest::newRow(".dspAll, no answer to block 146") << true;
    }

    void timeOutShowsOnlyWhatWasAcknowledged()
    {
        // true takes the importAll path with the system record, false takes the importSingle path
        // with output records only.
        QFETCH(bool, wholeFile);
        // The whole device is read first, so the editor and the device agree before the import
        // starts.
        QVERIFY(readAll().done);
        const System before = simhid::systemRecord();
        QVector<output> old;
        QVector<output> file;
        // old keeps each channel's record as the device held it, and file gets a patterned record
        // that differs from it.
        for (int c = 0; c < Records::OutputChannels; ++c) {
            old << simhid::outputRecord(c);
            file << patterned(c + 5);
        }
        // A short response timeout makes the dropped frame end the batch quickly instead of
        // stalling the test.
        m_model->link()->sender()->setResponseTimeout(std::chrono::milliseconds(800));
        simhid::Fault fault;
        fault.kind = simhid::FaultKind::Drop;
        // Only one frame is dropped: the write of block SysData3 for a whole file, or the write of
        // output channel 4 (CH5) for a single file.
        fault.frame = wholeFile ? write(SystemData, SysData3) : write(OutputData, 4);
        simhid::addFault(fault);
        QSignalSpy ended(m_editor.get(), &DeviceEditor::sig_BatchEnded);
        if (wholeFile) {
            // Changes to several system fields, so the file's system blocks differ from the
            // device's. The assertion on SysData2 relies on at least one change falling in that
            // block.
            System fromFile = before;
            fromFile.spkType(1) = uint8_t(before.spkType(1) + 3);
            fromFile.HighVOL = uint8_t(before.HighVOL + 2);
            fromFile.Bootsource = uint8_t(before.Bootsource + 1);
            fromFile.Sourbit = uint8_t(before.Sourbit ^ 0x5);
            // The file's output records are also passed as six copies in the nested vector.
            m_editor->importAll(fromFile, file, QVector<QVector<output>>(6, file));
        } else {
            m_editor->importSingle(file);
        }
        Ended end;
        QVERIFY(waitForEnd(ended, &end));
        // done is false because one frame never got its answer.
        QVERIFY(!end.done);

        const System device = simhid::systemRecord();
        if (wholeFile) {
            // Block 145 was acknowledged, 146 went out unanswered, 151 never went out.
            QVERIFY(systemBlockBytes(device, SysData2) != systemBlockBytes(before, SysData2));
            QCOMPARE(systemBlockBytes(m_editor->system(), SysData2), systemBlockBytes(device, SysData2));
            // The block whose write went unanswered is shown as it was before the import, even
            // though the device may have taken it.
            QCOMPARE(systemBlockBytes(m_editor->system(), SysData3), systemBlockBytes(before, SysData3));
            // The block that was never sent still matches the device.
            QCOMPARE(systemBlockBytes(m_editor->system(), SysData5), systemBlockBytes(device, SysData5));
            // In the whole-file path no channel shows the file's output records; each one still
            // matches the device record from before the import.
            for (int c = 0; c < Records::OutputChannels; ++c)
                QCOMPARE(outputBytes(*m_editor->outputRecord(c)), outputBytes(old[c]));
            return;
        }
        // In the single-file path, every channel except CH5 shows what the device now holds, which
        // is the file's record where it was acknowledged.
        for (int c = 0; c < Records::OutputChannels; ++c) {
            // CH5 went out unanswered: the tool does not know it arrived.
            const output &shown = c == 4 ? old[c] : simhid::outputRecord(c);
            QCOMPARE(outputBytes(*m_editor->outputRecord(c)), outputBytes(shown));
        }
        // The device's channel 9 still holds its old record, so the batch did not go on to write
        // channels after the one that timed out.
        QCOMPARE(outputBytes(simhid::outputRecord(9)), outputBytes(old[9]));
    }

    // A recall's read fills the live record: when it stays unreadable the
    // controls are told; an export's read of the same group only marks the group.
    void unreadableGroupReadMarksTheLiveRecordOnlyForARecall_data()
    {
        // The same unreadable group read is started by a recall in one row and by an export in the
        // other.
        QTest::addColumn<bool>("recall");
        QTest::newRow("recall") << true;
        QTest::newRow("export") << false;
    }

    void unreadableGroupReadMarksTheLiveRecordOnlyForARecall()
    {
        QFETCH(bool, recall);
        QVERIFY(readAll().done);
        simhid::Fault fault;
        // The reply to a read of output channel 3 in group 4 is resized to 10. times is set high
        // enough that every retry within the test stays broken.
        fault.kind = simhid::FaultKind::Resize;
        fault.size = 10;
        fault.times = 1000;
        fault.frame.frameType = ReadFrame;
        fault.frame.dataType = OutputData;
        fault.frame.channelId = 3;
        // userId 4 picks group 4's copy of the record, the group that recallGroup(4) reads.
        fault.frame.userId = 4;
        simhid::addFault(fault);
        QSignalSpy unknown(m_editor.get(), &DeviceEditor::outputUnknown);
        QSignalSpy ended(m_editor.get(), &DeviceEditor::sig_BatchEnded);
        if (recall)
            m_editor->recallGroup(4);
        else
            QVERIFY(m_editor->startGroupExport());
        Ended end;
        QVERIFY(waitForEnd(ended, &end));
        QVERIFY(!end.done);
        // The message names the channel one-based, so channel 3 appears as CH4.
        QVERIFY2(end.message.contains(QStringLiteral("CH4")), qPrintable(end.message));
        // Only the recall marks the live record unknown and emits outputUnknown, once, with
        // channel index 3. The export marks nothing in the live record.
        QCOMPARE(m_editor->isOutputUnknown(3), recall);
        QCOMPARE(unknown.count(), recall ? 1 : 0);
        if (recall)
            QCOMPARE(unknown.at(0).at(0).toInt(), 3);
    }

    // A pair with an unreadable side is skipped and named; the other pairs
    // are copied. CH4 (channel 3) stays unreadable.
    void copySkipsPairsWithAnUnreadableSide_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("destination");
        QTest::addColumn<QString>("named");
        QTest::newRow("unknown source") << 3 << 5 << QStringLiteral("CH4→CH6");
        QTest::newRow("unknown destination") << 5 << 3 << QStringLiteral("CH6→CH4");
    }

    void copySkipsPairsWithAnUnreadableSide()
    {
        QFETCH(int, source);
        QFETCH(int, destination);
        QFETCH(QString, named);
        simhid::Fault fault;
        // No userId is set, so the live read of channel 3 fails. readAll therefore ends not done,
        // with that channel marked unknown.
        fault.kind = simhid::FaultKind::Resize;
        fault.size = 10;
        fault.times = 1000;
        fault.frame.frameType = ReadFrame;
        fault.frame.dataType = OutputData;
        fault.frame.channelId = 3;
        simhid::addFault(fault);
        QVERIFY(!readAll().done);
        QVERIFY(m_editor->isOutputUnknown(3));
        // What the tool would copy differs on both sides of both pairs.
        m_model->m_outputMap[0]->hFreq = 1234;
        m_model->m_outputMap[3]->hFreq = 777;
        m_model->m_outputMap[3]->EQ[2].level = 333;
        m_model->m_outputMap[5]->hFreq = 999;
        // These snapshots of the destination, in the editor and on the device, must survive the
        // skipped pair unchanged.
        const output destinationBefore = *m_editor->outputRecord(destination);
        const output deviceBefore = simhid::outputRecord(destination);

        // With the log cleared, requestFrames below holds only what the copy sent.
        simhid::clearFrameLog();
        QSignalSpy ended(m_editor.get(), &DeviceEditor::sig_BatchEnded);
        // Two pairs are passed: the pair touching channel 3 must be skipped, and 0 to 1 must still
        // be copied.
        m_editor->copyChannels({{source, destination}, {0, 1}}, 0);
        Ended end;
        QVERIFY(waitForEnd(ended, &end));
        // The batch still ends done. The skipped pair is only named in the message.
        QVERIFY(end.done);
        QVERIFY2(end.message.contains(named), qPrintable(end.message));
        QCOMPARE(outputBytes(*m_editor->outputRecord(destination)), outputBytes(destinationBefore));
        QCOMPARE(outputBytes(simhid::outputRecord(destination)), outputBytes(deviceBefore));
        // Every output frame sent goes to channel 1, so nothing was written for the skipped pair's
        // destination.
        for (const QByteArray &sent : LinkFixture::requestFrames()) {
            if (uint8_t(sent[Protocol::DataTypeOffset]) == OutputData)
                QCOMPARE(int(uint8_t(sent[Protocol::ChannelIdOffset])), 1);
        }
        // Channel 1 on the device now carries channel 0's hFreq of 1234.
        QCOMPARE(simhid::outputRecord(1).hFreq, uint16_t(1234));
    }

    // A system block the tool could not read: a preset file replaces it
    // whole and writes it, a part-block write leaves it out and says so, and
    // a batch that could not mute does not claim it did.
    void unreadableSystemBlocksInBatches_data()
    {
        QTest::addColumn<int>("block");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("told");
        // told is empty for the whole-file row, so contains() passes on any end message there.
        QTest::newRow(".dspAll, 151 unknown") << int(SysData5) << "import all" << QString();
        QTest::newRow("group save, 150 unknown") << int(SysData4) << "save" << QStringLiteral("系统块 150");
        QTest::newRow("group recall, 150 unknown") << int(SysData4) << "recall" << QStringLiteral("系统块 150");
        QTest::newRow(".dspSingle cut off, 144 unknown")
            << int(SysData1) << "import single" << QStringLiteral("设备在 10 次写入中完成 4 次后停止应答");
    }

    void unreadableSystemBlocksInBatches()
    {
        QFETCH(int, block);
        QFETCH(QString, operation);
        QFETCH(QString, told);
        simhid::Fault unreadable;
        unreadable.kind = simhid::FaultKind::Resize;
        // The reply to a read of the row's system block is resized to 3 on every retry, so that
        // block stays unknown after readAll.
        unreadable.size = 3;
        unreadable.times = 1000;
        unreadable.frame.frameType = ReadFrame;
        unreadable.frame.dataType = SystemData;
        unreadable.frame.channelId = uint8_t(block);
        simhid::addFault(unreadable);
        QVERIFY(!readAll().done);
        QVERIFY(m_model->isRecordUnknown(SystemData, uint8_t(block)));
        const System device = simhid::systemRecord();
        // The shown group is kept so that a save or recall can be checked not to change it.
        const uint8_t shownGroup = m_editor->system().SEffect;

        simhid::clearFrameLog();
        QSignalSpy ended(m_editor.get(), &DeviceEditor::sig_BatchEnded);
        // The end message is the one word of a left-out block.
        QSignalSpy refused(m_editor.get(), &DeviceEditor::editRefused);
        QVector<output> file;
        for (int c = 0; c < Records::OutputChannels; ++c)
            file << patterned(c + 2);
        // The file's system record differs from the device's, so that a written block can be
        // checked against the file.
        System fromFile = device;
        fromFile.Bootsource = uint8_t(device.Bootsource + 2);
        fromFile.Pawss = 0;
        if (operation == "import all") {
            m_editor->importAll(fromFile, file, QVector<QVector<output>>(6, file));
        } else if (operation == "save") {
            m_editor->saveGroup(3, QStringLiteral("B"));
        } else if (operation == "recall") {
            m_editor->recallGroup(3);
        } else {
            // The single-file row is cut off by dropping the CH5 write, as in the timeout test,
            // with the same short timeout.
            m_model->link()->sender()->setResponseTimeout(std::chrono::milliseconds(800));
            simhid::Fault fault;
            fault.kind = simhid::FaultKind::Drop;
            fault.frame = write(OutputData, 4);
            simhid::addFault(fault);
            m_editor->importSingle(file);
        }
        Ended end;
        QVERIFY(waitForEnd(ended, &end));
        // Either every queued frame got its answer, or the model stopped running after the
        // timeout.
        QVERIFY(LinkFixture::drain(*m_model) || !m_model->m_running);
        QVERIFY2(end.message.contains(told), qPrintable(end.message));
        QCOMPARE(refused.count(), 0);

        // Scans the frame log for any write to the unreadable block.
        bool blockWritten = false;
        for (const QByteArray &sent : LinkFixture::requestFrames()) {
            blockWritten |= uint8_t(sent[Protocol::FrameTypeOffset]) == WriteFrame
                && uint8_t(sent[Protocol::DataTypeOffset]) == SystemData
                && uint8_t(sent[Protocol::ChannelIdOffset]) == block;
        }
        // A whole file replaces the block: it is written, no longer unknown, and both the device
        // and the editor hold the file's SysData5 bytes.
        if (operation == "import all") {
            QVERIFY(end.done);
            QVERIFY(!m_model->isRecordUnknown(SystemData, uint8_t(block)));
            QCOMPARE(systemBlockBytes(simhid::systemRecord(), SysData5), systemBlockBytes(fromFile, SysData5));
            QCOMPARE(systemBlockBytes(m_editor->system(), SysData5), systemBlockBytes(fromFile, SysData5));
            return;
        }
        // Every other operation leaves the unknown block unwritten, and the device's main mute
        // flag keeps its value.
        QVERIFY(!blockWritten);
        QCOMPARE(simhid::systemRecord().MainvolMuteFlg, device.MainvolMuteFlg);
        if (operation == "import single") {
            QVERIFY(!end.done);
            // The cut-off batch is not done, and its message must not contain the mute wording.
            QVERIFY2(!end.message.contains(QStringLiteral("静音")), qPrintable(end.message));
        } else {
            QVERIFY(end.done);
            // Save and recall end done and leave the shown SEffect group as it was.
            QCOMPARE(m_editor->system().SEffect, shownGroup);
        }
    }

    // The export's two mute writes are not reads: the figures count the sixty reads.
    void anInterruptedExportCountsItsReadsOnly()
    {
        QVERIFY(readAll().done);
        m_model->link()->sender()->setResponseTimeout(std::chrono::milliseconds(800));
        simhid::Fault fault;
        fault.kind = simhid::FaultKind::Drop;
        // Drops one read reply, for channel 0 of group 2, so the export stops part-way through its
        // reads.
        fault.frame.frameType = ReadFrame;
        fault.frame.dataType = OutputData;
        fault.frame.channelId = 0;
        fault.frame.userId = 2;
        simhid::addFault(fault);
        QSignalSpy started(m_editor.get(), &DeviceEditor::sig_BatchStarted);
        QSignalSpy ended(m_editor.get(), &DeviceEditor::sig_BatchEnded);
        QVERIFY(m_editor->startGroupExport());
        Ended end;
        QVERIFY(waitForEnd(ended, &end));
        // The started count is 60, the reads alone, and the end message reports its figures
        // against that same 60.
        QCOMPARE(started.at(0).at(0).toInt(), 60);
        QVERIFY2(end.message.contains(QStringLiteral("设备在 60 次读取中完成 10 次后停止应答")), qPrintable(end.message));
    }
};

QTEST_GUILESS_MAIN(TestEditorRecords)
#include "tst_editorRecords.moc"
