// The EQ band panel alone, against a fake of the channels it edits: what it
// shows of a record, when it fills, and the band edits it hands on.

#include "curveeq.h"
#include "deviceRecords.h"
#include "eqBandPanel.h"
#include "eqBandValues.h"
#include "eqChannels.h"
#include "frequency_spinbox_control.h"
#include "gain_doubleSpinBox_control.h"
#include "qvalue_doubleSpinBox_control.h"
#include "warningguard.h"

#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QtTest>

#include <array>
#include <memory>

namespace {

// A fake with three channels of seven bands keeps the tables small while still exercising the
// panel's per-band loops and its partner handling.
constexpr int Channels = 3;
constexpr int Bands = 7;

// One setBand call flattened to the channel, the band and the three values the panel edits (bw is
// recorded as q), so a list of edits can be compared directly.
struct BandEdit {
    int channel;
    int band;
    int freq;
    int level;
    int q;
};

// Needed by QCOMPARE on QList<BandEdit>; all five fields must match.
bool operator==(const BandEdit &a, const BandEdit &b)
{
    return a.channel == b.channel && a.band == b.band && a.freq == b.freq && a.level == b.level && a.q == b.q;
}

// QTest finds this overload to print a differing BandEdit when a comparison fails.
char *toString(const BandEdit &e)
{
    return QTest::toString(
        QStringLiteral("{ch %1 band %2: %3 Hz, gain %4, Q %5}").arg(e.channel).arg(e.band).arg(e.freq).arg(e.level).arg(e.q));
}

// Stands in for the channels the panel edits: it holds the records in a plain array, logs every
// setBand in edits, and lets tests choose the shown channel, the links and the unknown channels.
class FakeChannels : public EqChannels
{
public:
    FakeChannels()
    {
        for (int c = 0; c < Channels; ++c) {
            m_curves.append(new CurveEq);
            for (int k = 0; k < Bands; ++k)
                records[size_t(c)][size_t(k)] = {uint16_t(100 + 200 * k + c), uint16_t(600 + 10 * (k - c)),
                                                  uint16_t(10 + k + c), 7, 2};
        }
    }
    // The fake owns its curves and deletes them itself.
    ~FakeChannels() override { qDeleteAll(m_curves); }

    int current() const override { return shown; }
    // QList::value returns nullptr for a channel outside the list.
    CurveEq *curve(int channel) const override { return m_curves.value(channel, nullptr); }
    // Out-of-range indices give nullptr instead of reading past the arrays.
    const EqBand *band(int channel, int band) const override
    {
        if (channel < 0 || channel >= Channels || band < 0 || band >= Bands)
            return nullptr;
        return &records[size_t(channel)][size_t(band)];
    }
    // Logs the edit before storing it and always reports success, so every edit the panel hands on
    // shows up in edits.
    bool setBand(int channel, int band, const EqBand &value) override
    {
        edits.append({channel, band, value.freq, value.level, value.bw});
        records[size_t(channel)][size_t(band)] = value;
        return true;
    }
    // A channel with no entry has no partners: the lookup returns an empty list.
    QList<int> partners(int channel) const override { return links.value(channel); }
    bool isUnknown(int channel) const override { return unknown.contains(channel); }

    // Only what current() reports; a test that changes it also calls showChannel itself.
    int shown = 0;
    std::array<std::array<EqBand, Bands>, Channels> records {};
    QMap<int, QList<int>> links;
    QSet<int> unknown;
    QList<BandEdit> edits;

private:
    QList<CurveEq *> m_curves;
};

}

using Act = std::function<void(EqBandPanel &)>;
// Lets QTest data columns hold the act functions and the expected edit lists.
Q_DECLARE_METATYPE(Act)
Q_DECLARE_METATYPE(QList<BandEdit>)

class TestEqBandPanel : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_host;
    // Declared host, then channels, then panel; cleanup resets them in the reverse order, so the
    // panel goes before the objects it was built with.
    std::unique_ptr<FakeChannels> m_channels;
    std::unique_ptr<EqBandPanel> m_panel;

    // Each band's controls must be enabled and show the channel's record exactly; the bypass
    // button is checked whenever the gain differs from GainZero.
    void verifyShows(int channel)
    {
        for (int k = 0; k < Bands; ++k) {
            const EqBand &band = m_channels->records[size_t(channel)][size_t(k)];
            QVERIFY(m_panel->m_freqSpinBoxes[k]->isEnabled());
            QCOMPARE(m_panel->m_freqSpinBoxes[k]->value(), int(band.freq));
            QCOMPARE(int(m_panel->m_qSpinBoxes[k]->value()), int(band.bw));
            QCOMPARE(int(m_panel->m_gainSpinBoxes[k]->value()), int(band.level));
            QCOMPARE(m_panel->m_gainSliders[k]->value(), int(band.level));
            QCOMPARE(m_panel->m_bypassButtons[k]->isChecked(), band.level != EqBandValues::GainZero);
            QVERIFY(!m_panel->m_gainSpinBoxes[k]->text().isEmpty());
        }
    }

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }

    void init()
    {
        m_host = std::make_unique<QWidget>();
        m_channels = std::make_unique<FakeChannels>();
        // InitializeEqControlGroup builds the controls and showChannel fills them; edits is
        // cleared afterwards, so each test compares only the edits its own actions cause.
        m_panel = std::make_unique<EqBandPanel>(m_channels.get(), Bands, m_host.get(), m_host->font());
        m_panel->InitializeEqControlGroup();
        m_panel->showChannel(0);
        m_channels->edits.clear();
    }

    void cleanup()
    {
        m_panel.reset();
        m_channels.reset();
        m_host.reset();
    }

    // The shown channel's record fills the controls once each time it is
    // received, bounded and without an edit; another channel's does not.
    void fillsOncePerRecordReceived()
    {
        verifyShows(0);
        // Band 2 gets 25000 Hz, gain 900 and Q 0, all outside the ranges; the refill must show
        // them bounded to FreqMax, GainMax and QMin.
        m_channels->records[0][2] = {25000, 900, 0, 7, 2};
        m_channels->records[0][3].level = 640;
        // fillCount counts fills, and replacing the shown channel's record must add exactly one.
        const int fills = m_panel->fillCount();
        emit m_channels->bandsReplaced(0);
        QCOMPARE(m_panel->fillCount(), fills + 1);
        QCOMPARE(m_panel->m_freqSpinBoxes[2]->value(), EqBandValues::FreqMax);
        QCOMPARE(int(m_panel->m_gainSpinBoxes[2]->value()), EqBandValues::GainMax);
        QCOMPARE(int(m_panel->m_qSpinBoxes[2]->value()), EqBandValues::QMin);
        QCOMPARE(int(m_panel->m_gainSpinBoxes[3]->value()), 640);

        // Records replaced on channels that are not shown neither refill the panel nor change its
        // values.
        emit m_channels->bandsReplaced(1);
        emit m_channels->bandsReplaced(2);
        QCOMPARE(m_panel->fillCount(), fills + 1);
        QCOMPARE(int(m_panel->m_gainSpinBoxes[3]->value()), 640);
        // Bounding the displayed values writes nothing back to the channels.
        QCOMPARE(m_channels->edits, QList<BandEdit>());
    }

    // Each edit goes to the shown channel's band with all three values,
    // bounded; linked partners are moved by the same difference first.
    void editsReachTheChannels_data()
    {
        QTest::addColumn<Act>("act");
        QTest::addColumn<QList<BandEdit>>("edits");
        // Channel 0, band k: 100 + 200 k Hz, gain 600 + 10 k, Q 10 + k.
        QTest::newRow("frequency") << Act([](EqBandPanel &p) { emit p.m_freqSpinBoxes[1]->editingFinished(450); })
                                   << QList<BandEdit>{{0, 1, 450, 610, 11}};
        // 90000 Hz is bounded to 20000 before it is handed on.
        QTest::newRow("frequency bounded")
            << Act([](EqBandPanel &p) { emit p.m_freqSpinBoxes[1]->editingFinished(90000); })
            << QList<BandEdit>{{0, 1, 20000, 610, 11}};
        // Only Q changes; band 4 keeps 900 Hz and gain 640.
        QTest::newRow("Q") << Act([](EqBandPanel &p) { emit p.m_qSpinBoxes[4]->editingFinished(30); })
                           << QList<BandEdit>{{0, 4, 900, 640, 30}};
        QTest::newRow("gain box") << Act([](EqBandPanel &p) { emit p.m_gainSpinBoxes[6]->editingFinished(555); })
                                  << QList<BandEdit>{{0, 6, 1300, 555, 16}};
        QTest::newRow("gain slider") << Act([](EqBandPanel &p) { p.m_gainSliders[0]->setValue(720); })
                                     << QList<BandEdit>{{0, 0, 100, 720, 10}};
        // Turning band 2 off sets its gain code from 620 to 600.
        QTest::newRow("band off") << Act([](EqBandPanel &p) { p.m_bypassButtons[2]->click(); })
                                  << QList<BandEdit>{{0, 2, 500, 600, 12}};
        // 14 is band 4's current Q (10 + 4), so nothing is handed on.
        QTest::newRow("unchanged") << Act([](EqBandPanel &p) { emit p.m_qSpinBoxes[4]->editingFinished(14); })
                                   << QList<BandEdit>();
    }

    void editsReachTheChannels()
    {
        QFETCH(Act, act);
        QFETCH(QList<BandEdit>, edits);
        act(*m_panel);
        QCOMPARE(m_channels->edits, edits);
    }

    // Band 3: channel 0 at 700 Hz and gain 630, channel 1 at 701 Hz and 620,
    // channel 2 at 702 Hz and 610.
    void partnersMoveByTheDifference()
    {
        // Frequency 700 to 750 is +50: the partners move 701 to 751 and 702 to 752, and both are
        // written before channel 0 itself.
        m_channels->links[0] = {1, 2};
        emit m_panel->m_freqSpinBoxes[3]->editingFinished(750);
        const QList<BandEdit> frequency {{1, 3, 751, 620, 14}, {2, 3, 752, 610, 15}, {0, 3, 750, 630, 13}};
        QCOMPARE(m_channels->edits, frequency);

        // An unknown partner is left alone.
        m_channels->edits.clear();
        m_channels->unknown.insert(2);
        // Gain 630 to 600 is -30: channel 1 goes 620 to 590 and keeps its new 751 Hz, while the
        // unknown channel 2 gets no edit.
        emit m_panel->m_gainSpinBoxes[3]->editingFinished(600);
        const QList<BandEdit> gain {{1, 3, 751, 590, 14}, {0, 3, 750, 600, 13}};
        QCOMPARE(m_channels->edits, gain);
    }

    // An unknown channel shows no values and takes no edit until a
    // record of it is received.
    void unknownChannelShowsEmptyDisabledBoxes()
    {
        m_channels->unknown.insert(1);
        m_channels->shown = 1;
        m_panel->showChannel(1);
        for (int k = 0; k < Bands; ++k) {
            for (int row = 0; row < 3; ++row) {
                // Each of the three boxes of band k must be disabled and blank.
                auto *box = static_cast<QAbstractSpinBox *>(m_panel->spinBox(row, k));
                QVERIFY(!box->isEnabled());
                QCOMPARE(box->text(), QString());
            }
            QVERIFY(!m_panel->m_gainSliders[k]->isEnabled());
            QVERIFY(!m_panel->m_bypassButtons[k]->isEnabled());
        }

        // Once the channel is known again, one received record fills every control.
        m_channels->unknown.remove(1);
        emit m_channels->bandsReplaced(1);
        verifyShows(1);

        // The shown channel turning unknown empties the boxes at once.
        m_channels->unknown.insert(1);
        // The boxes empty on the unknown signal alone, without any edit.
        emit m_channels->bandsUnknown(1);
        QVERIFY(!m_panel->m_freqSpinBoxes[0]->isEnabled());
        QCOMPARE(m_panel->m_gainSpinBoxes[0]->text(), QString());
        QCOMPARE(m_channels->edits, QList<BandEdit>());
    }
};

QTEST_MAIN(TestEqBandPanel)
#include "tst_eqBandPanel.moc"
