// Answers that answer nothing: an acknowledgement the device sends twice,
// ahead of its answer or while nothing is in flight acknowledges no frame.

#include "linkFixture.h"
#include "messageModel.h"
#include "messageSendingThread.h"
#include "protocol.h"
#include "simhid.h"
#include "warningguard.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

QByteArray acknowledgement()
{
    return Protocol::buildFrame(CorrectResponse, LiveUser, SystemData, ChannelId(0), DataID(0), nullptr, 0);
}

}

class TestStrayAnswers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }

    void init() { simhid::reset(); }

    void cleanup() { QCOMPARE(simhid::misuses(), QStringList()); }

    // Three writes, the first one's answer spoiled by the row's fault: as
    // many acknowledgements as frames the sender took off its queue.
    void eachWriteIsAcknowledgedOnce_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("answer twice") << "duplicate";
        QTest::newRow("unasked acknowledgement first") << "precede";
        QTest::newRow("unasked acknowledgement while idle") << "inject";
    }

    void eachWriteIsAcknowledgedOnce()
    {
        QFETCH(QString, fault);
        auto model = LinkFixture::connectedModel();
        QVERIFY(model);
        simhid::Fault f;
        f.kind = fault == "duplicate" ? simhid::FaultKind::Duplicate : simhid::FaultKind::Precede;
        f.frame.frameType = WriteFrame;
        f.frame.dataType = OutputData;
        f.frame.channelId = 0;
        f.bytes = acknowledgement();
        if (fault != "inject")
            simhid::addFault(f);
        const int takenBefore = model->link()->sender()->acknowledged();
        QSignalSpy acknowledged(model.get(), &MessageModel::sig_CorrectResponse);
        for (uint8_t channel = 0; channel < 3; ++channel)
            model->WriteOutputBlock31(channel);
        QVERIFY(LinkFixture::drain(*model));
        if (fault == "inject")
            simhid::injectFrame(acknowledgement());
        QTest::qWait(200);
        // Both are counted in this thread; status polls are answered and counted too.
        QCOMPARE(acknowledged.count(), model->link()->sender()->acknowledged() - takenBefore);
    }
};

QTEST_GUILESS_MAIN(TestStrayAnswers)
#include "tst_strayAnswers.moc"
