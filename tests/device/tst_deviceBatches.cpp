// The editor's operations of many frames as call -> exact frames through
// the simulated device, and how a batch ends under a fault: done, or failed
// with a message that says how far it got. No window is built.

#include "editorFixture.h"
#include "messageSendingThread.h"
#include "privateSettings.h"
#include "protocol.h"

#include <QSettings>
#include <QThread>

using DeviceFrames::bytes;
using DeviceFrames::frame;
using DeviceFrames::read;

namespace {

using DeviceFrames::Ended;
using DeviceFrames::waitForEnd;

QByteArray block144(const System &system, uint8_t mute)
{
    System s = system;
    s.MainvolMuteFlg = mute;
    const Records::SystemBlock b = Records::systemBlock(SysData1);
    return frame(WriteFrame, 0, SystemData, SysData1, WholeRecord,
                 bytes(reinterpret_cast<const char *>(&s) + b.offset, b.size));
}

QVector<QByteArray> readAllFrames()
{
    QVector<QByteArray> frames;
    for (ChannelId id : {SysData1, SysData3, SysData4, SysData5})
        frames << read(0, SystemData, id);
    for (int g = 1; g <= 6; ++g)
        frames << read(g, SystemData, SysUserGroupName);
    for (int c = 0; c < 10; ++c)
        frames << read(0, OutputData, c, ReadMark);
    frames << read(0, SystemData, SysData2);
    return frames;
}

simhid::FrameMatch wholeWrite(int channel)
{
    return DeviceFrames::match(WriteFrame, OutputData, uint8_t(channel), WholeRecord);
}

// Channel 5's whole record, the one the interrupted import's fault holds back,
// has reached the device.
bool heldBackWriteReceived()
{
    for (const simhid::LoggedFrame &logged : simhid::frameLog()) {
        const std::optional<Protocol::Header> h = Protocol::parseHeader(logged.frame);
        if (h && h->frameType == WriteFrame && h->dataType == OutputData && h->channelId == 4
            && h->dataId == WholeRecord)
            return true;
    }
    return false;
}

}

class TestDeviceBatches : public EditorFixture
{
    Q_OBJECT

private slots:
    void readAllAsksInItsOrderAndEndsDone()
    {
        QSignalSpy started(m_editor.get(), &DeviceEditor::sig_BatchStarted);
        QSignalSpy progress(m_editor.get(), &DeviceEditor::sig_BatchProgress);
        QSignalSpy ended(m_editor.get(), &DeviceEditor::sig_BatchEnded);
        m_editor->readAll();
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.at(0).at(0).toInt(), 21);
        Ended end;
        QVERIFY(waitForEnd(ended, &end));
        QVERIFY(end.done);
        QCOMPARE(end.message, QString());
        QCOMPARE(progress.last().at(0).toInt(), 21);
        QCOMPARE(LinkFixture::requestFrames(), readAllFrames());
    }

    // A modal progress dialog runs the event loop in its progress handler;
    // the progress of an edit answered right behind the batch's last frame
    // then comes in while the batch is ending, and still ends it once.
    void endsOnceWhileItsProgressRunsTheEventLoop()
    {
        QSignalSpy ended(m_editor.get(), &DeviceEditor::sig_BatchEnded);
        connect(m_editor.get(), &DeviceEditor::sig_BatchProgress, this, [] {
            QThread::msleep(30);
            QCoreApplication::processEvents();
        });
        m_editor->readAll();
        QVERIFY(m_editor->setMainVolume(70));
        QTRY_COMPARE(ended.count(), 1);
        QVERIFY(LinkFixture::drain(*m_model));
        QTest::qWait(300);
        QCOMPARE(ended.count(), 1);
    }

    // Mute, the ten whole records, the mute restored; a replaced write of a
    // block leaves the count.
    void importSingleMutesAroundTheRecords()
    {
        QVERIFY(readAll().done);
        const System system = *m_model->m_system;
        simhid::clearFrameLog();
        QVector<output> live;
        for (int c = 0; c < 10; ++c)
            live << DeviceFrames::patternedOutput(c + 3);
        QSignalSpy started(m_editor.get(), &DeviceEditor::sig_BatchStarted);
        QSignalSpy ended(m_editor.get(), &DeviceEditor::sig_BatchEnded);
        m_editor->importSingle(live);
        Ended end;
        QVERIFY(waitForEnd(ended, &end));
        QVERIFY(end.done);
        // The two mute writes are waited for, not counted.
        QCOMPARE(started.at(0).at(0).toInt(), 10);
        QVector<QByteArray> expected {block144(system, 0)};
        for (int c = 0; c < 10; ++c)
            expected << frame(WriteFrame, 0, OutputData, c, WholeRecord, bytes(&live[c], sizeof(output)));
        expected << block144(system, system.MainvolMuteFlg);
        QCOMPARE(LinkFixture::requestFrames(), expected);
        for (int c = 0; c < 10; ++c) {
            const output held = simhid::outputRecord(c);
            QCOMPARE(bytes(&held, sizeof held), bytes(&live[c], sizeof(output)));
        }
    }

    void channelCopyWritesOnlyWhatDiffers()
    {
        QVERIFY(readAll().done);
        const System system = *m_model->m_system;
        output &left = *m_model->m_outputMap[0];
        left.hFreq = 1234;
        left.EQ[4].level = 321;
        left.EQ[9].freq = 4321;
        const output right = *m_model->m_outputMap[1];
        simhid::clearFrameLog();
        QSignalSpy ended(m_editor.get(), &DeviceEditor::sig_BatchEnded);
        m_editor->copyChannels({{0, 1}}, 0);
        Ended end;
        QVERIFY(waitForEnd(ended, &end));
        QVERIFY(end.done);
        output copied = right;
        copied.hFreq = 1234;
        copied.EQ[4].level = 321;
        copied.EQ[9].freq = 4321;
        const QVector<QByteArray> expected {
            block144(system, 0),
            frame(WriteFrame, 0, OutputData, 1, OutputCrossoverBlock, bytes(copied.block(OutputCrossoverBlock), 8)),
            frame(WriteFrame, 0, OutputData, 1, 4, bytes(copied.block(4), 8)),
            frame(WriteFrame, 0, OutputData, 1, 9, bytes(copied.block(9), 8)),
            block144(system, system.MainvolMuteFlg),
        };
        QCOMPARE(LinkFixture::requestFrames(), expected);
    }

    void groupSaveAndRecall()
    {
        QVERIFY(readAll().done);
        m_model->m_outputMap[2]->gain = 77;
        QSignalSpy ended(m_editor.get(), &DeviceEditor::sig_BatchEnded);
        m_editor->saveGroup(4, QStringLiteral("Evening"));
        Ended end;
        QVERIFY(waitForEnd(ended, &end));
        QVERIFY(end.done);
        QCOMPARE(simhid::outputRecord(2, 4).gain, uint16_t(77));
        QCOMPARE(simhid::groupName(4), QByteArray("Evening").leftJustified(16, '\0'));
        QCOMPARE(simhid::systemRecord().SEffect, uint8_t(4));

        output stored = simhid::outputRecord(5, 4);
        stored.gain = 55;
        simhid::setOutputRecord(5, stored, 4);
        ended.clear();
        simhid::clearFrameLog();
        m_editor->recallGroup(4);
        QVERIFY(waitForEnd(ended, &end));
        QVERIFY(end.done);
        QCOMPARE(m_model->m_outputMap[5]->gain, uint16_t(55));
        QCOMPARE(simhid::outputRecord(5).gain, uint16_t(55));
        QCOMPARE(simhid::systemRecord().MainvolMuteFlg, m_model->m_system->MainvolMuteFlg);
    }

    // The layer answers what a window that goes needs to know: whether edits
    // still wait (an operation's own writes and the edits queued behind it
    // among them), a wait for them that ends once the device has taken them,
    // and, handed over, what it could not finish.
    void editsPendingAndTheirWait()
    {
        QVERIFY(readAll().done);
        QVERIFY(!m_editor->editsPending());
        QVERIFY(m_editor->waitForEdits());
        simhid::delayNextAnswers(200, 3);
        QVERIFY(m_editor->setChannelLevel(1, 401));
        QVERIFY(m_editor->setChannelLevel(2, 402));
        QVERIFY(m_editor->editsPending());
        QVERIFY(m_editor->waitForEdits());
        QVERIFY(!m_editor->editsPending());
        QCOMPARE(simhid::outputRecord(1).gain, uint16_t(401));
        QCOMPARE(simhid::outputRecord(2).gain, uint16_t(402));
        const DeviceEditor::Handover nothing = m_editor->handOver();
        QCOMPARE(nothing.undeliveredEdits, 0);
        QVERIFY(nothing.interrupted.isEmpty());
        QVERIFY(!nothing.muteToRestore);
    }

    void handOverInterruptsAMutingOperation()
    {
        QVERIFY(readAll().done);
        const uint8_t sounding = m_model->m_system->MainvolMuteFlg;
        simhid::FrameMatch groupReads;
        groupReads.userId = 3;
        simhid::delayNextAnswers(300, 10, groupReads);
        QSignalSpy ended(m_editor.get(), &DeviceEditor::sig_BatchEnded);
        m_editor->recallGroup(3);
        QVERIFY(m_editor->setChannelLevel(6, 406)); // behind the recall
        QTRY_VERIFY_WITH_TIMEOUT(simhid::systemRecord().MainvolMuteFlg == 0, 5000);
        const DeviceEditor::Handover handover = m_editor->handOver();
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.first().at(1).toString(), QString()); // told by the next window
        QVERIFY(!m_editor->batchRunning());
        QVERIFY2(handover.interrupted.startsWith(QStringLiteral("音效调用已中断：切换语言时")), qPrintable(handover.interrupted));
        QVERIFY(handover.interrupted.contains(QStringLiteral("静音")));
        QCOMPARE(handover.undeliveredEdits, 1);
        QVERIFY(handover.muteToRestore);
        QCOMPARE(*handover.muteToRestore, sounding);

        // The next editor gives the mute back once it has read the device.
        QTRY_VERIFY_WITH_TIMEOUT(m_model->m_queue.size() == 0, 10000);
        DeviceEditor next(m_model.get());
        next.takeOver(handover);
        QSignalSpy read(&next, &DeviceEditor::sig_BatchEnded);
        next.readAll();
        Ended end;
        QVERIFY(waitForEnd(read, &end));
        QVERIFY(end.done);
        QTRY_COMPARE_WITH_TIMEOUT(simhid::systemRecord().MainvolMuteFlg, sounding, 5000);
    }

    // A batch the link cannot finish ends failed once, says how far it
    // got, sends nothing of its rest, and its mute is undone after the
    // device has been read again.
    void interruptedImport_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("told");
        QTest::newRow("unplugged") << 0 << QStringLiteral("设备在 10 次写入中完成 4 次后断开");
        QTest::newRow("no answer") << 1 << QStringLiteral("设备在 10 次写入中完成 4 次后停止应答");
        QTest::newRow("refused for good") << 2 << QStringLiteral("设备在 10 次写入中完成 4 次后停止应答");
        // The removal notice stops the link, emptying its queue, before the
        // loss reaches the batch: the count still comes from the answers.
        QTest::newRow("link stopped") << 3 << QStringLiteral("设备在 10 次写入中完成 4 次后断开");
    }

    void interruptedImport()
    {
        QFETCH(int, kind);
        QFETCH(QString, told);
        QVERIFY(readAll().done);
        const uint8_t userMute = m_model->m_system->MainvolMuteFlg;
        QCOMPARE(userMute, uint8_t(1));
        m_model->link()->sender()->setResponseTimeout(std::chrono::milliseconds(800));
        simhid::Fault fault;
        fault.frame = wholeWrite(4);
        if (kind == 0) {
            fault.kind = simhid::FaultKind::UnplugAfterSlice;
            fault.index = 1;
        } else if (kind == 1 || kind == 3) {
            fault.kind = simhid::FaultKind::Drop;
        } else {
            fault.kind = simhid::FaultKind::Reject;
            fault.times = 1000;
        }
        simhid::addFault(fault);
        QVector<output> live;
        for (int c = 0; c < 10; ++c)
            live << DeviceFrames::patternedOutput(c + 7);
        QSignalSpy ended(m_editor.get(), &DeviceEditor::sig_BatchEnded);
        if (kind == 3)
            m_model->link()->sender()->setResponseTimeout(std::chrono::milliseconds(10000));
        m_editor->importSingle(live);
        if (kind == 3) {
            QTRY_VERIFY_WITH_TIMEOUT(heldBackWriteReceived(), 5000);
            m_model->stop();
        }
        Ended end;
        QVERIFY(waitForEnd(ended, &end));
        QVERIFY(!end.done);
        QVERIFY2(end.message.contains(told), qPrintable(end.message));
        QVERIFY2(end.message.contains(QStringLiteral("静音")), qPrintable(end.message));
        QCOMPARE(simhid::systemRecord().MainvolMuteFlg, uint8_t(0));
        const output untouched = simhid::outputRecord(9);
        QVERIFY(bytes(&untouched, sizeof untouched) != bytes(&live[9], sizeof(output)));
        // The unplug notice that follows counts none of the batch's frames,
        // its unanswered one included: the batch has told its loss.
        if (kind == 0)
            QCOMPARE(m_editor->dropUnsentEdits(), 0);

        // Back: the link is started again (the window does it on the device's
        // arrival) and everything read; the mute follows.
        simhid::plug();
        simhid::clearFrameLog();
        if (m_model->m_running)
            m_model->stop();
        QSignalSpy connected(m_model.get(), &MessageModel::sig_UsbConnect);
        QVERIFY(m_model->start());
        QVERIFY(connected.wait(10000));
        ended.clear();
        m_editor->readAll();
        QVERIFY(waitForEnd(ended, &end));
        QVERIFY(end.done);
        QVERIFY(LinkFixture::drain(*m_model));
        QCOMPARE(simhid::systemRecord().MainvolMuteFlg, userMute);
        QCOMPARE(m_model->m_system->MainvolMuteFlg, userMute);
    }

    // Unreadable records are named in one message at the end; a group saved
    // while a channel is unknown says that it was left out.
    void unreadableRecordsAreNamed()
    {
        simhid::Fault fault;
        fault.kind = simhid::FaultKind::Resize;
        fault.size = 10;
        fault.times = 1000;
        fault.frame.frameType = ReadFrame;
        fault.frame.dataType = OutputData;
        fault.frame.channelId = 3;
        simhid::addFault(fault);
        QSignalSpy ended(m_editor.get(), &DeviceEditor::sig_BatchEnded);
        m_editor->readAll();
        Ended end;
        QVERIFY(waitForEnd(ended, &end));
        QVERIFY(!end.done);
        QVERIFY2(end.message.contains(QStringLiteral("以下记录未能从设备读取：CH4。")), qPrintable(end.message));

        ended.clear();
        m_editor->saveGroup(2, QStringLiteral("A1"));
        QVERIFY(waitForEnd(ended, &end));
        QVERIFY(end.done);
        QCOMPARE(end.message, QStringLiteral("音效“A1”已保存，但不含 CH4：这些通道的设置未能从设备读取。"));
    }

    // The reset goes first and the reads of every setting follow it: an
    // interruption says whether the device took the reset and counts the
    // reads cut off as reads.
    void interruptedFactoryReset_data()
    {
        QTest::addColumn<bool>("onTheReset");
        QTest::addColumn<bool>("unplugged");
        QTest::addColumn<QString>("told");
        const QString unconfirmed = QStringLiteral("恢复出厂设置已中断：设备在确认恢复出厂设置之前%1，"
                                                   "可能已恢复出厂设置，也可能没有。窗口显示的设置可能与设备不符。");
        const QString readsCut = QStringLiteral("设备已恢复出厂设置，但随后读取其设置时%1（21 次读取中完成 14 次）。"
                                                "窗口显示的设置可能与设备不符。");
        QTest::newRow("unplugged on the reset") << true << true << unconfirmed.arg("断开");
        QTest::newRow("no answer to the reset") << true << false << unconfirmed.arg("停止应答");
        QTest::newRow("unplugged during the reads") << false << true << readsCut.arg("断开");
        QTest::newRow("no answer during the reads") << false << false << readsCut.arg("停止应答");
    }

    void interruptedFactoryReset()
    {
        QFETCH(bool, onTheReset);
        QFETCH(bool, unplugged);
        QFETCH(QString, told);
        QSettings(QStringLiteral("Verrin"), QStringLiteral("Quelmo")).setValue("FactoryResetKey", 0x5A);
        m_model->link()->sender()->setResponseTimeout(std::chrono::milliseconds(800));
        simhid::Fault fault;
        fault.kind = unplugged ? simhid::FaultKind::UnplugAfterReport : simhid::FaultKind::Drop;
        // The reads after it: four system blocks, six names, then CH1 to CH4.
        fault.frame = onTheReset ? DeviceFrames::match(WriteFrame, SystemData, SysFactoryReset)
                                 : DeviceFrames::match(ReadFrame, OutputData, 4);
        simhid::addFault(fault);
        QSignalSpy ended(m_editor.get(), &DeviceEditor::sig_BatchEnded);
        QVERIFY(m_editor->factoryReset());
        Ended end;
        QVERIFY(waitForEnd(ended, &end));
        QVERIFY(!end.done);
        QCOMPARE(end.message, told);
        QCOMPARE(simhid::factoryResetCount(), 1);
    }

    void aTimeOutOutsideABatchIsTold()
    {
        m_model->link()->sender()->setResponseTimeout(std::chrono::milliseconds(500));
        QSignalSpy told(m_editor.get(), &DeviceEditor::sig_DeviceNotAnswering);
        simhid::FrameMatch m;
        m.frameType = WriteFrame;
        simhid::dropNextAnswers(1, m);
        m_model->m_outputMap[0]->gain = 12;
        m_model->WriteOutputBlock31(0);
        QVERIFY(told.wait(5000));
        QVERIFY(told.at(0).at(0).toString().contains(QStringLiteral("最近的更改可能未到达设备")));
    }

private:
    QuelmoTest::PrivateSettings m_settings;
};

QTEST_GUILESS_MAIN(TestDeviceBatches)
#include "tst_deviceBatches.moc"
