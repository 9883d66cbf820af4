/*
 * Builds small frames with Protocol::buildFrame, queues them in a MessageQueue, and reads the
 * survivors back in order through drain, which reduces each frame to its tag. The rules checked
 * are that pruning never drops the head, that the first of several matching frames survives while
 * later ones go, and that a Message taken from the head keeps its bytes after the queue is
 * cleared, even when carried by a queued signal to another thread. An empty queue must answer
 * every call without failing.
 */
#include "messageQueue.h"
#include "protocol.h"
#include "warningguard.h"

#include <QThread>
#include <QtTest>

// A queued frame described by its addressing; the tag (first payload byte)
// tells frames apart, reads carry no payload and show as 'r'.
struct Spec {
    FrameType type;
    UserId user;
    DataType data;
    // For SystemData frames this holds the system block id, and block is then left 0.
    uint8_t channel;
    uint8_t block;
    char tag;
};

static Message make(const Spec &s)
{
    // Reads get a null payload of size 0 because buildFrame refuses a pointer without a size and a
    // size without a pointer; writes carry 8 bytes with the tag first.
    const uint8_t payload[8] = {uint8_t(s.tag), 0, 0, 0, 0, 0, 0, 0};
    const bool read = s.type == ReadFrame;
    return Message(Protocol::buildFrame(s.type, s.user, s.data, ChannelId(s.channel), DataID(s.block),
                                        read ? nullptr : payload, read ? 0 : 8));
}

class TestMessageQueue : public QObject
{
    Q_OBJECT

signals:
    void carry(Message message);

private slots:
    void initTestCase();
    void emptyQueue();
    void removeDuplicates_data();
    void removeDuplicates();
    void removeWaitingKeepsTheHead();
    void headStaysValid();
    void removeHeadIfOnlyTheSentFrame();
    void travelsThroughQueuedSignal();
};

// Drains the queue, returning the tags in order.
static QByteArray drain(MessageQueue &queue)
{
    QByteArray out;
    while (queue.size()) {
        const Message m = queue.head();
        // A zero length field marks a payload-less read, which has no tag byte to show.
        out += Protocol::lengthField(m.bytes()) ? char(m.data()[Protocol::PayloadOffset]) : 'r';
        queue.removeHead();
    }
    return out;
}

void TestMessageQueue::initTestCase()
{
    QuelmoTest::installWarningGuard();
    qRegisterMetaType<Message>("Message");
}

void TestMessageQueue::emptyQueue()
{
    MessageQueue queue;
    // An empty queue hands out a null Message with no data and size 0, and removeHead and pruning
    // leave it empty.
    QVERIFY(queue.head().isNull());
    QCOMPARE(queue.head().data(), nullptr);
    QCOMPARE(queue.head().size(), 0);
    queue.removeHead();
    QCOMPARE(queue.size(), 0);
    queue.OutputRemoveDuplicates(2, 31);
    QCOMPARE(queue.size(), 0);

    queue.enqueue(make({WriteFrame, LiveUser, OutputData, 2, 31, 'A'}));
    queue.enqueue(make({WriteFrame, LiveUser, OutputData, 2, 31, 'B'}));
    queue.clear();
    QCOMPARE(queue.size(), 0);
    QVERIFY(queue.head().isNull());
}

enum Op { OutputDedup, SystemDedup, InputDedup };
// Both metatypes are needed for addColumn and QFETCH to carry these types through the data table.
Q_DECLARE_METATYPE(Op)
Q_DECLARE_METATYPE(QList<Spec>)

void TestMessageQueue::removeDuplicates_data()
{
    QTest::addColumn<QList<Spec>>("queued");
    QTest::addColumn<Op>("op");
    QTest::addColumn<int>("channel"); // or system id
    QTest::addColumn<int>("block");
    QTest::addColumn<QByteArray>("left");

    const Spec a {WriteFrame, LiveUser, OutputData, 2, 31, 'A'};
    const Spec a1 {WriteFrame, LiveUser, OutputData, 2, 31, 'a'};
    const Spec a2 {WriteFrame, LiveUser, OutputData, 2, 31, 'b'};
    const Spec b {WriteFrame, LiveUser, OutputData, 2, 32, 'B'};
    const Spec c {WriteFrame, LiveUser, OutputData, 3, 31, 'C'};
    const Spec inputSame {WriteFrame, LiveUser, InputData, 2, 31, 'I'};

    // Output pruning matches family, channel and block but ignores the user id; the first match
    // stays whether or not it is the head, e.g. in the next row A is third and survives while only
    // the later a goes.
    QTest::newRow("later writes of the block go, first stays")
        << QList<Spec> {a, b, a1, a2} << OutputDedup << 2 << 31 << QByteArray("AB");
    QTest::newRow("other blocks, channels and families keep their order")
        << QList<Spec> {b, c, a, inputSame, a1, c} << OutputDedup << 2 << 31 << QByteArray("BCAIC");
    QTest::newRow("a preset-group write matches like a live one")
        << QList<Spec> {a, {WriteFrame, UserGroup3, OutputData, 2, 31, 'G'}} << OutputDedup << 2 << 31
        << QByteArray("A");
    QTest::newRow("the head is never removed")
        << QList<Spec> {{WriteFrame, UserGroup3, OutputData, 2, 31, 'G'}, b, a} << OutputDedup << 2 << 31
        << QByteArray("GB");
    QTest::newRow("nothing matches") << QList<Spec> {b, c} << OutputDedup << 2 << 31 << QByteArray("BC");

    const Spec w144 {WriteFrame, LiveUser, SystemData, 144, 0, 'W'};
    const Spec r144 {ReadFrame, LiveUser, SystemData, 144, 0, 'R'};
    const Spec w146 {WriteFrame, LiveUser, SystemData, 146, 0, 'X'};
    // System pruning matches only the family and system id: reads of the block count as matches
    // and DataID plays no part.
    QTest::newRow("system: a later read of the block goes too")
        << QList<Spec> {w144, w146, r144, w144} << SystemDedup << 144 << 0 << QByteArray("WX");
    // Here the read is first, so it survives and the write behind it is dropped, leaving only 'r'.
    QTest::newRow("system: a read that stands first stays")
        << QList<Spec> {r144, w144} << SystemDedup << 144 << 0 << QByteArray("r");
    QTest::newRow("system: DataID takes no part")
        << QList<Spec> {w144, {WriteFrame, LiveUser, SystemData, 144, 7, 'D'}} << SystemDedup << 144 << 0
        << QByteArray("W");
    QTest::newRow("system: an output frame with channel 144 does not match")
        << QList<Spec> {w144, {WriteFrame, LiveUser, OutputData, 144, 0, 'O'}} << SystemDedup << 144 << 0
        << QByteArray("WO");

    const Spec in1 {WriteFrame, LiveUser, InputData, 1, 7, 'P'};
    const Spec in1b {WriteFrame, LiveUser, InputData, 1, 7, 'p'};
    const Spec outSame {WriteFrame, LiveUser, OutputData, 1, 7, 'Q'};
    QTest::newRow("input blocks")
        << QList<Spec> {in1, outSame, in1b, in1b} << InputDedup << 1 << 7 << QByteArray("PQ");
}

void TestMessageQueue::removeDuplicates()
{
    QFETCH(QList<Spec>, queued);
    QFETCH(Op, op);
    QFETCH(int, channel);
    QFETCH(int, block);
    QFETCH(QByteArray, left);

    MessageQueue queue;
    for (const Spec &s : queued)
        queue.enqueue(make(s));
    // Each pruning call returns how many frames it removed, which must equal the drop in queue
    // size.
    int removed = 0;
    switch (op) {
    case OutputDedup: removed = queue.OutputRemoveDuplicates(uint8_t(channel), uint8_t(block)); break;
    case SystemDedup: removed = queue.SystemRemoveDuplicates(uint8_t(channel)); break;
    case InputDedup: removed = queue.InputRemoveDuplicates(uint8_t(channel), uint8_t(block)); break;
    }
    QCOMPARE(drain(queue), left);
    QCOMPARE(removed, queued.size() - left.size());
}

void TestMessageQueue::removeWaitingKeepsTheHead()
{
    MessageQueue queue;
    for (const Spec &s : {Spec {WriteFrame, UserGroup1, OutputData, 0, 0, 'H'}, Spec {WriteFrame, LiveUser, OutputData, 2, 31, 'A'},
                          Spec {WriteFrame, UserGroup1, OutputData, 1, 0, 'R'}, Spec {WriteFrame, UserGroup2, OutputData, 0, 0, 'S'}})
        queue.enqueue(make(s));
    // the head matches too, but may be in flight
    const int removed = queue.removeWaiting([](const uint8_t *f) { return f[Protocol::UserIdOffset] != LiveUser; });
    // The predicate sees raw frame bytes; of the three non-live frames H, R and S, H is the head
    // and stays, so 2 are removed.
    QCOMPARE(removed, 2);
    QCOMPARE(drain(queue), QByteArray("HA"));
}

void TestMessageQueue::headStaysValid()
{
    MessageQueue queue;
    const Message sent = make({WriteFrame, LiveUser, OutputData, 2, 31, 'A'});
    const QByteArray expected = sent.bytes();
    queue.enqueue(sent);
    // The copy taken from the head must still read the sent bytes after the queue is cleared and
    // refilled with another frame.
    const Message inFlight = queue.head();
    queue.clear();
    queue.enqueue(make({WriteFrame, LiveUser, OutputData, 9, 9, 'Z'}));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(inFlight.data()), inFlight.size()), expected);
}

void TestMessageQueue::removeHeadIfOnlyTheSentFrame()
{
    MessageQueue queue;
    const Message first = make({WriteFrame, LiveUser, OutputData, 2, 31, 'A'});
    const Message equalBytes(QByteArray(first.bytes().constData(), first.size()));
    queue.enqueue(first);
    const Message sent = queue.head();
    // removeHeadIf accepts the Message taken from head but not one built separately with equal
    // bytes, and a null Message never matches.
    QVERIFY(!queue.removeHeadIf(equalBytes));
    QVERIFY(!queue.removeHeadIf(Message()));
    QCOMPARE(queue.size(), 1);
    QVERIFY(queue.removeHeadIf(sent));
    QCOMPARE(queue.size(), 0);
    // Once the head is gone, the same Message no longer matches.
    QVERIFY(!queue.removeHeadIf(sent));
}

void TestMessageQueue::travelsThroughQueuedSignal()
{
    MessageQueue queue;
    queue.enqueue(make({WriteFrame, LiveUser, OutputData, 4, 32, 'M'}));
    const QByteArray expected = queue.head().bytes();

    // The receiver lives on a worker thread, so the queued connection copies the Message through
    // the event loop; this relies on the metatype registered in initTestCase.
    QThread worker;
    QObject receiver;
    receiver.moveToThread(&worker);
    QByteArray received;
    QAtomicInt done;
    connect(this, &TestMessageQueue::carry, &receiver, [&](Message m) {
        received = QByteArray(reinterpret_cast<const char *>(m.data()), m.size());
        done.storeRelease(1);
    }, Qt::QueuedConnection);
    worker.start();
    emit carry(queue.head());
    // Clearing right after emit checks that the queued copy does not depend on the queue still
    // holding the frame.
    queue.clear();
    // The release store pairs with this acquire load so the write to received is visible; the
    // macro spins the event loop for up to 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(done.loadAcquire(), 10000);
    worker.quit();
    worker.wait();
    QCOMPARE(received, expected);
}

QTEST_GUILESS_MAIN(TestMessageQueue)
#include "test_messageQueue.moc"
