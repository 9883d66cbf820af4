// Speaker types, the car picture and its delays against the simulated
// device: what block 145 and the channel records show, what choosing a
// type sends, and the two reset actions. The car picture alone is tested
// in tst_carPicture.cpp.

#include "speakerFixture.h"
#include "warningguard.h"

#include "carPicture.h"
#include "speakerTypes.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

using namespace SpeakerTest;

using Types = std::array<int, 10>;
using Positions = QMap<int, int>;
// Registers the std::array, QMap and QList<int> types so data-driven rows can carry them as QTest
// columns and QFETCH can read them back.
Q_DECLARE_METATYPE(Types)
Q_DECLARE_METATYPE(Positions)
Q_DECLARE_METATYPE(QList<int>)

namespace {

// The type each of channels 0..9 is expected to hold when nothing has changed it, indexed by
// channel. The window shows these with no device, and the simulated device holds them after a
// reset; the default reset restores them.
const Types factoryTypes = {1, 7, 2, 8, 3, 9, 15, 18, 22, 23};

// Looks the name up by type number, and type 0 is looked up like any other. Channels with no type
// therefore compare against entry 0's name, which is how the tests check empty buttons.
QString typeName(int t)
{
    return g_speakerTypes.at(t).name;
}

// Walks the 24 type actions, where action t - 1 stands for type t. It returns the type numbers
// that pass the test in ascending order, so the result can be compared with literal lists.
QList<int> actionsWhere(m_widget* w, const std::function<bool(QAction*)>& test)
{
    QList<int> types;
    for (int t = 1; t <= 24; ++t) {
        if (test(w->m_typeActions()[t - 1]))
            types.append(t);
    }
    return types;
}

QList<int> checkedTypes(m_widget* w)
{
    return actionsWhere(w, [](QAction* a) { return a->isChecked(); });
}

QList<int> disabledTypes(m_widget* w)
{
    return actionsWhere(w, [](QAction* a) { return !a->isEnabled(); });
}

// Copies the 8 payload bytes of one record block. Expected frames are built exactly as the write
// log stores them.
QByteArray mixBlock(const output& r, int block)
{
    return QByteArray(reinterpret_cast<const char*>(r.block(block)), 8);
}

// Takes 24 raw bytes of the system record, starting at the first channel's type field. This is
// what the block 145 write carries, so all channel types and the bytes after them are compared
// together.
QByteArray typesBlock(const System& s)
{
    return QByteArray(reinterpret_cast<const char*>(&s.out1SpkType), 24);
}

// The frames choosing a type on channel c sends: the mix preset (33..35),
// the crossover preset (32), then block 145 when the type changed.
QList<Write> presetWrites(int c, int type, bool typeChanged)
{
    const SpeakerTypeInfo& info = g_speakerTypes.at(type);
    // Starts from the simulated device's current record for the channel. Any field the presets do
    // not set keeps the device's value in the expected frames.
    output r = simhid::outputRecord(c);
    const auto& mix = g_mixPresets[size_t(info.mixPreset.toInt())];
    // The mix preset sets only inputs 1..14; inVol counts from 1. Higher inputs keep their device
    // values, as mixPresetKeepsTheOtherInputsAndTheAllPass checks.
    for (int i = 0; i < 14; ++i)
        r.inVol(i + 1) = mix[size_t(i)];
    const CrossoverPreset& x = g_crossoverPresets[size_t(info.crossoverPreset.toInt())];
    r.hFreq = x.hpfFreq;
    r.lFreq = x.lpfFreq;
    r.hLevel = x.hpfSlope;
    r.lLevel = x.lpfSlope;
    // Both filter fields are expected as 2 for every crossover preset.
    r.hFilter = r.lFilter = 2;
    QList<Write> writes;
    for (int block : {33, 34, 35})
        writes.append({OutputData, c, block, mixBlock(r, block)});
    writes.append({OutputData, c, OutputCrossoverBlock, crossoverBlock(r)});
    if (typeChanged) {
        // Starts block 145 from the device's current types and changes only channel c. This
        // matches a single choice but not a reset: the reset test rewrites this payload.
        System s = simhid::systemRecord();
        s.spkType(c + 1) = static_cast<uint8_t>(type);
        writes.append({SystemData, SysData2, 0, typesBlock(s)});
    }
    return writes;
}

// Writes raw delay codes into the simulated device, keyed by channel. Each entry reads the record,
// changes only its delay and writes it back. Tests call this inside connectedWindow's setup, so
// the window's first read sees the codes.
void setDelays(const QMap<int, int>& delays)
{
    for (auto it = delays.begin(); it != delays.end(); ++it) {
        output r = simhid::outputRecord(it.key());
        r.delay = static_cast<uint16_t>(it.value());
        simhid::setOutputRecord(it.key(), r);
    }
}

}

// Each test slot builds its own window in w. The window sits against the shared simulated device
// and is compared through its write log.
class TestSpeakerTypes : public QObject
{
    Q_OBJECT

    std::unique_ptr<m_widget> w;

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }
    // Destroys the window after every test function and every data row, so the next one connects a
    // fresh window.
    void cleanup() { w.reset(); }

    void withoutDeviceTheCarShowsTheDefaultTypesOnly()
    {
        simhid::reset();
        simhid::unplug();
        w = std::make_unique<m_widget>(1);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Maps position to channel: the ten factory types fill ten distinct positions, for example
        // channel 6 at position 11.
        QCOMPARE(shownPositions(w.get()),
                 (Positions{{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {11, 6}, {12, 7}, {16, 8}, {18, 9}}));
        QList<QRect> placed;
        // Checks every pair of shown delay boxes for overlap by comparing each new box with all
        // boxes placed before it.
        for (int p : shownPositions(w.get()).keys()) {
            const QRect box = delayBox(w.get(), p)->geometry();
            for (const QRect& other : qAsConst(placed))
                QVERIFY2(!box.intersects(other), qPrintable(QString("position %1 overlaps").arg(p)));
            placed.append(box);
        }
        // Even without a device, the type buttons name the factory types.
        for (int c = 0; c < 10; ++c)
            QCOMPARE(w->m_typeButtons()[c]->text(), typeName(factoryTypes[size_t(c)]));
    }

    void deviceTypesAndDelaysShowOnTheCar()
    {
        // Channels 0 and 2 share position 1; 26 and 200 name no type.
        const Types types = {1, 7, 4, 26, 200, 19, 22, 0, 24, 15};
        // The setup runs before the window connects, so its read of every record already sees
        // these delays and types.
        w = connectedWindow([&] {
            setDelays({{0, 48}, {1, 480}, {2, 96}, {5, 960}, {6, 1000}, {8, 240}, {9, 0}});
            System s = simhid::systemRecord();
            for (int c = 0; c < 10; ++c)
                s.spkType(c + 1) = static_cast<uint8_t>(types[size_t(c)]);
            simhid::setSystemRecord(s);
        });
        // Marks the end of the connection traffic, so later checks see only writes caused by what
        // follows.
        const int from = logSize();

        // Position 1 goes to channel 2, not channel 0. Channels 3 and 4 (codes 26 and 200) and
        // channel 7 (type 0) get no position.
        QCOMPARE(shownPositions(w.get()), (Positions{{1, 2}, {2, 1}, {13, 5}, {16, 6}, {17, 8}, {11, 9}}));
        // Codes that name no type are shown as type 0, while the device keeps them (checked at the
        // end).
        const Types shownTypes = {1, 7, 4, 0, 0, 19, 22, 0, 24, 15};
        for (int c = 0; c < 10; ++c) {
            QCOMPARE(w->m_channelTypes().value(c), shownTypes[size_t(c)]);
            QCOMPARE(w->m_typeButtons()[c]->text(), typeName(shownTypes[size_t(c)]));
        }
        // Delay buttons are indexed by position minus one, and each shown box must point at the
        // same channel as its button.
        for (int p : shownPositions(w.get()).keys())
            QCOMPARE(w->m_delayButtons()[p - 1]->property("chId").toString(),
                     delayBox(w.get(), p)->property("chId").toString());

        // Position: text in ms, cm and inch. Code 1000 is beyond the range.
        const QMap<int, QStringList> texts = {
            {1, {"2.000", "69", "27"}},    {2, {"10.000", "346", "136"}}, {13, {"20.000", "692", "272"}},
            {16, {"20.000", "692", "272"}}, {17, {"5.000", "173", "68"}},  {11, {"0.000", "0", "0"}},
        };
        // The buttons are indexed 0 ms, 1 cm, 2 inch. Clicking cm, inch and then ms checks every
        // switch, including the return to ms. Worked example: 48 codes per ms, so 96 gives 2.000
        // ms, and 10 ms gives 346 cm and 136 inch.
        const QList<QRadioButton*> units = {w->ui.MM_radioButton, w->ui.CM_radioButton, w->ui.Inch_radioButton};
        for (int u : {1, 2, 0}) {
            QTest::mouseClick(units[u], Qt::LeftButton);
            for (auto it = texts.begin(); it != texts.end(); ++it)
                QCOMPARE(delayBox(w.get(), it.key())->text(), it.value()[u]);
        }

        // A record of channel 0 never reaches channel 2's box.
        deviceOutput(w.get(), 0, [](output& r) { r.delay = 720; });
        // Channel 0's new code 720 arrives, yet position 1 still shows channel 2's 96 codes, that
        // is 2.000 ms.
        QCOMPARE(delayBox(w.get(), 1)->text(), QString("2.000"));
        deviceOutput(w.get(), 2, [](output& r) { r.delay = 144; });
        // Code 144 at 48 codes per ms gives 3.000.
        QCOMPARE(delayBox(w.get(), 1)->text(), QString("3.000"));

        // Showing, redrawing and leaving the boxes send nothing back.
        QList<QWidget*> boxes;
        for (int p : shownPositions(w.get()).keys())
            boxes.append(delayBox(w.get(), p));
        // Moves focus into and out of every shown box, which would send any delay the box believed
        // changed.
        focusThrough(w.get(), boxes);
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{});
        // The window shows code 1000 at the 20 ms limit, but it never writes that value back.
        QCOMPARE(simhid::outputRecord(6).delay, 1000);
        QCOMPARE(int(simhid::systemRecord().spkType(4)), 26);
    }

    void choosingATypeSendsItsPresetsAndMovesThePosition_data()
    {
        // Each row gives a channel, the type chosen for it, and the position-to-channel map
        // expected afterwards.
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("type");
        QTest::addColumn<Positions>("positions");

        // Channel 4 starts as a front-left woofer (position 5).
        QTest::newRow("centre tweeter")
            << 4 << 19 << Positions{{1, 0}, {2, 1}, {3, 2}, {4, 3}, {13, 4}, {6, 5}, {11, 6}, {12, 7}, {16, 8}, {18, 9}};
        // Type 0 frees position 5 and gives the channel no place.
        QTest::newRow("empty")
            << 4 << 0 << Positions{{1, 0}, {2, 1}, {3, 2}, {4, 3}, {6, 5}, {11, 6}, {12, 7}, {16, 8}, {18, 9}};
        // Channel 9 moves from position 18 to 17.
        QTest::newRow("subwoofer on a sub channel")
            << 9 << 24 << Positions{{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {11, 6}, {12, 7}, {16, 8}, {17, 9}};
    }

    void choosingATypeSendsItsPresetsAndMovesThePosition()
    {
        QFETCH(int, channel);
        QFETCH(int, type);
        QFETCH(Positions, positions);
        w = connectedWindow();
        // This is the channel's type before the choice, which the window releases once the choice
        // is made.
        const int old = factoryTypes[size_t(channel)];
        // Expected frames are built from the device records as they were before the choice.
        const QList<Write> expected = presetWrites(channel, type, true);
        const int from = logSize();

        chooseType(w.get(), channel, type);
        QVERIFY(settle());

        QCOMPARE(writesSince(from), expected);
        QCOMPARE(int(simhid::systemRecord().spkType(channel + 1)), type);
        QCOMPARE(shownPositions(w.get()), positions);
        QCOMPARE(w->m_channelTypes().value(channel), type);
        QCOMPARE(w->m_typeButtons()[channel]->text(), typeName(type));
        // The channel is the selected one: its new place is marked at once.
        QList<int> marked;
        // Collects the checked delay buttons as 1-based positions.
        for (int p = 0; p < w->m_delayButtons().size(); ++p) {
            if (w->m_delayButtons()[p]->isChecked())
                marked.append(p + 1);
        }
        // Only the chosen type's position is marked. Type 0 marks none.
        QCOMPARE(marked, type > 0 ? QList<int>{g_speakerTypes.at(type).position.toInt()} : QList<int>{});
        // The old type is released: unchecked and offered again.
        QVERIFY(!w->m_typeActions()[old - 1]->isChecked());
        QVERIFY(w->m_typeActions()[old - 1]->isEnabled());
        if (type > 0) {
            QVERIFY(w->m_typeActions()[type - 1]->isChecked());
            // The new type is checked and no longer offered, because this channel holds it.
            QVERIFY(!w->m_typeActions()[type - 1]->isEnabled());
        }
        // The crossover fields show the chosen type's preset, including for type 0.
        const CrossoverPreset& x = g_crossoverPresets[size_t(g_speakerTypes.at(type).crossoverPreset.toInt())];
        QCOMPARE(int(w->ui.HPF_Hz_spinBox->value()), int(x.hpfFreq));
        QCOMPARE(int(w->ui.LPF_Hz_spinBox->value()), int(x.lpfFreq));
    }

    void typeButtonOpensTheMenuForItsChannel()
    {
        w = connectedWindow();
        ChTypeButton* button = w->m_typeButtons()[6];
        QList<int> disabledWhileOpen;
        // Pressing the button opens the menu inside the press, so the test polls every 5 ms from
        // within the menu's event loop. Once the menu is visible, the poll stops, records the
        // disabled types, picks type 21 and closes the menu.
        auto* poll = new QTimer(w.get());
        connect(poll, &QTimer::timeout, [&] {
            if (!w->m_speakerMenu()->isVisible())
                return;
            poll->stop();
            disabledWhileOpen = disabledTypes(w.get());
            w->m_typeActions()[21 - 1]->trigger();
            w->m_speakerMenu()->close();
        });
        poll->start(5);
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 7));
        // Waits until no popup is open, that is, until the press has returned.
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(settle());
        // Pressing a channel's type button also makes that channel the current one.
        QCOMPARE(int(g_currentChannel), 6);
        // Channel 6 holds the rear-left full range (15), which overlaps 13 and 14.
        QVERIFY(!disabledWhileOpen.contains(13));
        // The choice made from the menu reaches the window and the device's block 145.
        QCOMPARE(w->m_channelTypes().value(6), 21);
        QCOMPARE(w->m_typeButtons()[6]->text(), typeName(21));
        QCOMPARE(int(simhid::systemRecord().spkType(7)), 21);
    }

    void menuStatesFollowThePressedChannel_data()
    {
        QTest::addColumn<Types>("types");
        QTest::addColumn<QList<int>>("pressed");
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<QList<int>>("disabled");

        // Channels 0 and 2 hold types 1 and 4, which share position 1. All other channels are
        // empty.
        const Types tweeterAndMidTweeter = {1, 0, 4, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("front-left tweeter and mid-tweeter, press an empty channel")
            << tweeterAndMidTweeter << QList<int>{5} << QList<int>{1, 4} << QList<int>{1, 2, 4, 5, 6};
        // For channel 0 itself, type 4 is offered and types 1, 2, 5 and 6 stay disabled.
        QTest::newRow("then press the tweeter's channel")
            << tweeterAndMidTweeter << QList<int>{5, 0} << QList<int>{1, 4} << QList<int>{1, 2, 5, 6};
        // Block 145 assigns in channel order: releasing the factory types of
        // channels 2 and 8 opens the held 6 and 24 again; a held type's own
        // action is closed only when it is taken.
        const Types fullRange = {6, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        QTest::newRow("full range covers its side")
            << fullRange << QList<int>{1} << QList<int>{6} << QList<int>{1, 2, 3, 4, 5};
        // Pressing channel 0, which holds type 6, disables nothing.
        QTest::newRow("its own channel may pick any of them")
            << fullRange << QList<int>{1, 0} << QList<int>{6} << QList<int>{};
        const Types centreAndSubs = {0, 0, 0, 0, 0, 0, 21, 24, 0, 0};
        // With channel 6 on type 21 and channel 7 on type 24, types 19..23 are disabled for
        // channel 0 and type 24 is not.
        QTest::newRow("centre mid-tweeter and mono sub")
            << centreAndSubs << QList<int>{0} << QList<int>{21, 24} << QList<int>{19, 20, 21, 22, 23};
    }

    void menuStatesFollowThePressedChannel()
    {
        QFETCH(Types, types);
        QFETCH(QList<int>, pressed);
        QFETCH(QList<int>, checked);
        QFETCH(QList<int>, disabled);
        w = connectedWindow();
        // Sets all ten channel types from the row in channel order, replacing the factory types.
        deviceTypes(w.get(), types);
        for (int c : pressed) {
            // Emits the button's click signal directly, so the menu states are computed without
            // opening the popup. Each press must make that channel the current one.
            emit w->m_typeButtons()[c]->sig_buttonClick(true);
            QCOMPARE(int(g_currentChannel), c);
        }
        QCOMPARE(checkedTypes(w.get()), checked);
        QCOMPARE(disabledTypes(w.get()), disabled);
    }

    void sharedPlacesStayWithTheOtherChannel_data()
    {
        QTest::addColumn<Types>("types");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("type");
        QTest::addColumn<Positions>("positions");
        // position1 is the text position 1's box should show afterwards. stillTaken is a type that
        // must stay disabled, and 0 means nothing is checked.
        QTest::addColumn<QString>("position1");
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<int>("stillTaken");

        const Types sameType = {1, 0, 1, 0, 0, 0, 0, 0, 0, 0};
        // Both channels hold type 1. Channel 2 owns position 1 and moves to type 7, so position 1
        // passes to channel 0 and shows its 48 codes as 1.000, while position 2 goes to channel 2.
        QTest::newRow("same type, its owner leaves")
            << sameType << 2 << 7 << Positions{{1, 0}, {2, 2}} << "1.000" << QList<int>{1, 7} << 1;
        // Channel 0 leaves for type 7, so channel 2 keeps position 1 at 2.000. Type 1 stays taken
        // by channel 2.
        QTest::newRow("same type, the other leaves")
            << sameType << 0 << 7 << Positions{{1, 2}, {2, 0}} << "2.000" << QList<int>{1, 7} << 1;
        const Types samePlace = {1, 0, 4, 0, 0, 0, 0, 0, 0, 0};
        // Types 1 and 4 share position 1. When channel 2 clears its type, the place goes to
        // channel 0's type 1.
        QTest::newRow("same place, its owner leaves")
            << samePlace << 2 << 0 << Positions{{1, 0}} << "1.000" << QList<int>{1} << 0;
        QTest::newRow("same place, the other leaves")
            << samePlace << 0 << 0 << Positions{{1, 2}} << "2.000" << QList<int>{4} << 0;
    }

    void sharedPlacesStayWithTheOtherChannel()
    {
        QFETCH(Types, types);
        QFETCH(int, channel);
        QFETCH(int, type);
        QFETCH(Positions, positions);
        QFETCH(QString, position1);
        QFETCH(QList<int>, checked);
        QFETCH(int, stillTaken);
        // Delays of 48 and 96 codes let the box text tell which channel position 1 shows: 1.000
        // for channel 0, 2.000 for channel 2.
        w = connectedWindow([] { setDelays({{0, 48}, {2, 96}}); });
        deviceTypes(w.get(), types);
        // Before any change, channel 2 owns the shared position.
        QCOMPARE(shownPositions(w.get()).value(1), 2);

        chooseType(w.get(), channel, type);
        QVERIFY(settle());
        QCOMPARE(shownPositions(w.get()), positions);
        QCOMPARE(delayBox(w.get(), 1)->text(), position1);
        QCOMPARE(checkedTypes(w.get()), checked);
        if (stillTaken)
            QVERIFY(!w->m_typeActions()[stillTaken - 1]->isEnabled());

        // The box edits the channel it shows.
        const int owner = positions.value(1);
        const int from = logSize();
        // Finishing an edit in position 1's box must write exactly one frame, to the channel the
        // box now shows.
        emit delayBox(w.get(), 1)->editingFinished(200);
        QVERIFY(settle());
        QCOMPARE(writesSince(from).size(), 1);
        QCOMPARE(writesSince(from).first().channel, owner);
        QCOMPARE(simhid::outputRecord(owner).delay, 200);
    }

    void positionsSelectTheirChannel()
    {
        w = connectedWindow();
        // Delay button 1 is position 2, which holds channel 1.
        QTest::mouseClick(w->m_delayButtons()[1], Qt::LeftButton);
        QCOMPARE(int(g_currentChannel), 1);
        QVERIFY(w->m_delayButtons()[1]->isChecked());
        // Clicking inside position 12's box selects channel 7, whose factory type sits there.
        QTest::mouseClick(delayBox(w.get(), 12)->findChild<QLineEdit*>(), Qt::LeftButton);
        QCOMPARE(int(g_currentChannel), 7);
        // Selecting a channel marks its position, or none for a channel without one.
        select(w.get(), 4);
        QVERIFY(w->m_delayButtons()[4]->isChecked());
        // Clears channel 4's type. Selecting channel 3 and then 4 again re-selects it, and now no
        // position is marked.
        chooseType(w.get(), 4, 0);
        select(w.get(), 3);
        select(w.get(), 4);
        for (QPushButton* button : qAsConst(w->m_delayButtons()))
            QVERIFY(!button->isChecked());
    }

    void resetsQueueTheirFramesAndTheProgressTotal_data()
    {
        QTest::addColumn<Types>("before");
        QTest::addColumn<bool>("toDefaults");

        QTest::newRow("defaults, all in place") << factoryTypes << true;
        // Channels 2 and 8 differ from the factory types (0 and 24), so only those two channels
        // get a block 145 frame.
        QTest::newRow("defaults, two changed") << Types{1, 7, 0, 8, 3, 9, 15, 18, 24, 23} << true;
        QTest::newRow("clear") << factoryTypes << false;
    }

    void resetsQueueTheirFramesAndTheProgressTotal()
    {
        QFETCH(Types, before);
        QFETCH(bool, toDefaults);
        w = connectedWindow();
        deviceTypes(w.get(), before);
        // A clear resets every channel to type 0: Types{} is all zeros.
        const Types after = toDefaults ? factoryTypes : Types{};

        QList<Write> expected;
        for (int c = 0; c < 10; ++c) {
            const int t = after[size_t(c)];
            // Every channel gets its four preset frames. Block 145 follows only when the channel's
            // type changes, so a clear from the factory types gives 10 × 5 = 50 frames, and "all
            // in place" gives 40.
            const QList<Write> frames = presetWrites(c, t, before[size_t(c)] != t);
            expected += frames;
            // Block 145 carries the types assigned so far.
            if (frames.size() == 5) {
                System s = simhid::systemRecord();
                for (int k = 0; k <= c; ++k)
                    s.spkType(k + 1) = static_cast<uint8_t>(after[size_t(k)]);
                expected.last().payload = typesBlock(s);
            }
        }
        const int from = logSize();
        if (toDefaults)
            w->slot_channelTypeDefault();
        else
            w->slot_clearChannelType();
        // The progress total is checked before the frames are sent, so it must count all frames
        // queued for the reset.
        QCOMPARE(w->m_progressDialog->m_taskTotal, expected.size());
        QVERIFY(settle());
        QCOMPARE(writesSince(from), expected);
        for (int c = 0; c < 10; ++c) {
            QCOMPARE(w->m_channelTypes().value(c), after[size_t(c)]);
            QCOMPARE(int(simhid::systemRecord().spkType(c + 1)), after[size_t(c)]);
        }
    }

    // While block 145 cannot be read no channel shows a type: the type
    // buttons are empty and disabled and the car shows no place; a type
    // reset is refused and told; the next good read shows the device's types.
    void unreadableTypesShowNothingUntilRead()
    {
        Told told;
        // Makes block 145 of the system data unreadable for the connection's read-all. The first
        // message must name that block.
        w = connectedWindow([] { shortReads(SystemData, SysData2); });
        QTRY_COMPARE(told.texts.size(), 1);
        QVERIFY2(told.texts[0].contains(QStringLiteral("145")), qPrintable(told.texts[0]));
        for (int c = 0; c < 10; ++c) {
            QVERIFY(!w->m_typeButtons()[c]->isEnabled());
            QCOMPARE(w->m_typeButtons()[c]->text(), QString());
        }
        QCOMPARE(shownPositions(w.get()), Positions{});
        QCOMPARE(checkedTypes(w.get()), QList<int>{});

        const int from = logSize();
        // The refused reset sends nothing and instead tells the user a second time.
        w->slot_channelTypeDefault();
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{});
        QTRY_COMPARE(told.texts.size(), 2);
        QVERIFY2(told.texts[1].contains(QStringLiteral("145")), qPrintable(told.texts[1]));

        // This explicit read of block 145 succeeds here, so the factory types and their positions
        // appear without any further message.
        w->m_model->ReadSystemBlock(SysData2);
        QVERIFY(settle());
        for (int c = 0; c < 10; ++c) {
            QVERIFY(w->m_typeButtons()[c]->isEnabled());
            QCOMPARE(w->m_typeButtons()[c]->text(), typeName(factoryTypes[size_t(c)]));
        }
        QCOMPARE(shownPositions(w.get()),
                 (Positions{{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}, {11, 6}, {12, 7}, {16, 8}, {18, 9}}));
        QCOMPARE(told.texts.size(), 2);
    }

    // A type comes with its presets: for a channel the device could not be
    // read for, neither is sent, the button keeps its type, the user is told.
    void aTypeForAnUnreadableChannelIsRefusedAndTold()
    {
        Told told;
        // Channel 4's output record cannot be read. The message for the refused choice names it as
        // CH5, counting channels from 1.
        w = connectedWindow([] { shortReads(OutputData, 4); });
        QTRY_COMPARE(told.texts.size(), 1);
        const int from = logSize();
        chooseType(w.get(), 4, 19);
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{});
        QTRY_COMPARE(told.texts.size(), 2);
        QVERIFY2(told.texts[1].contains(QStringLiteral("CH5")), qPrintable(told.texts[1]));
        QCOMPARE(w->m_typeButtons()[4]->text(), typeName(factoryTypes[4]));
        // Type 19 is not taken, and both the button and the device keep the factory type.
        QVERIFY(!w->m_typeActions()[19 - 1]->isChecked());
        QCOMPARE(int(simhid::systemRecord().spkType(5)), factoryTypes[4]);
    }

    // A type reset leaves the channels the device could not be read for as
    // they are and tells them in one message, not one box per channel.
    void aResetSkipsUnreadableChannelsAndTellsThemOnce()
    {
        Told told;
        w = connectedWindow([] {
            // Channels 2 and 6 cannot be read, and the reset's message names them CH3 and CH7.
            shortReads(OutputData, 2);
            shortReads(OutputData, 6);
        });
        QTRY_COMPARE(told.texts.size(), 1);
        w->slot_clearChannelType();
        QVERIFY(settle());
        QTRY_COMPARE(told.texts.size(), 2);
        // Waits a little longer to make sure no third message follows.
        QTest::qWait(50);
        QCOMPARE(told.texts.size(), 2);
        QVERIFY2(told.texts[1].contains(QStringLiteral("CH3")) && told.texts[1].contains(QStringLiteral("CH7")),
                 qPrintable(told.texts[1]));
        for (int c = 0; c < 10; ++c) {
            const bool unreadable = c == 2 || c == 6;
            // Only the readable channels are cleared to 0. The other two keep their factory types.
            QCOMPARE(int(simhid::systemRecord().spkType(c + 1)), unreadable ? factoryTypes[size_t(c)] : 0);
        }
    }

    void mixPresetKeepsTheOtherInputsAndTheAllPass()
    {
        w = connectedWindow([] {
            output r = simhid::outputRecord(3);
            // Input 15 and input 20 are beyond the 14 inputs a mix preset sets. The all-pass
            // fields are untouched by any preset.
            r.IN15VOL = 7;
            r.IN20VOL = 9;
            r.AllPassType = 1;
            r.AllPassHz = 1234;
            simhid::setOutputRecord(3, r);
        });
        chooseType(w.get(), 3, 20);
        QVERIFY(settle());
        const output r = simhid::outputRecord(3);
        QCOMPARE(int(r.IN15VOL), 7);
        QCOMPARE(int(r.IN20VOL), 9);
        QCOMPARE(int(r.AllPassType), 1);
        QCOMPARE(int(r.AllPassHz), 1234);
        // Inputs 1 and 3 take their values from type 20's mix preset.
        QCOMPARE(int(r.IN1VOL), 80);
        QCOMPARE(int(r.IN3VOL), 0);
    }
};

// Builds the application and runs every private slot in order. The .moc include is needed because
// the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestSpeakerTypes)
#include "tst_speakerTypes.moc"
