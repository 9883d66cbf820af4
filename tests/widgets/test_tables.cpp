/*
 * Tests the shared lookup tables from globaltables.h with Qt Test. It covers the Q-value table and
 * its clamping, the speaker-type rows and their links into the crossover and mix presets, and the
 * preset contents. It also checks the name, colour and channel defaults, and that the
 * frequency-axis labels match their ticks. Every slot reads the globals directly. Only
 * translatedAtDisplay installs shared state, a translator, and it removes it at its end.
 */
#include "globaltables.h"

#include "warningguard.h"

#include <QTranslator>
#include <QtTest>

#include <numeric>

class TestTables : public QObject
{
    Q_OBJECT

private slots:
    // Qt runs initTestCase before any other slot, so the warning guard is in place for every test
    // below.
    void initTestCase() { QuelmoTest::installWarningGuard(); }

    void qTable()
    {
        QCOMPARE(qValueOfCode(4), 16.052);
        QCOMPARE(qValueOfCode(39), 3.219);
        QCOMPARE(qValueOfCode(40), 3.218);
        QCOMPARE(qValueOfCode(137), 1.001);
        QCOMPARE(qValueOfCode(295), 0.429);
        // Codes outside the table read its ends.
        QCOMPARE(qValueOfCode(0), 16.052);
        QCOMPARE(qValueOfCode(-7), 16.052);
        QCOMPARE(qValueOfCode(296), 0.429);
        QCOMPARE(qValueOfCode(65535), 0.429);

        // A typo in any entry changes the sum or breaks the fall of Q with the code.
        const double sum = std::accumulate(g_qValueTable.begin(), g_qValueTable.end(), 0.0);
        // The failure message prints the actual sum to six decimals, so a bad entry shows how far
        // off the total is.
        QVERIFY2(qAbs(sum - 509.254) < 1e-6, qPrintable(QString::number(sum, 'f', 6)));
        // Starting at 5 makes code - 1 the first entry, 4; the strict less-than also rejects equal
        // neighbours, as in 39 giving 3.219 and 40 giving 3.218.
        for (int code = 5; code <= 295; ++code)
            QVERIFY2(qValueOfCode(code) < qValueOfCode(code - 1), qPrintable(QString::number(code)));
    }

    void speakerTypes()
    {
        // Rows 0 to 24 carry data; rows 25 to 28 must be all zero, as the loop below checks.
        QCOMPARE(g_speakerTypes.size(), 29);
        const SpeakerTypeInfo &left = g_speakerTypes[22];
        QCOMPARE(left.name, QString("左超低"));
        QCOMPARE(left.group.toInt(), 6);
        QCOMPARE(left.position.toInt(), 16);
        QCOMPARE(left.crossoverPreset.toInt(), 5);
        QCOMPARE(left.mixPreset.toInt(), 1);
        QCOMPARE(g_speakerTypes[0].name, QString("空"));
        QCOMPARE(g_speakerTypes[15].name, QString("后左全频"));
        QCOMPARE(g_speakerTypes[15].position.toInt(), 11);
        QCOMPARE(g_speakerTypes[15].crossoverPreset.toInt(), 11);
        QCOMPARE(g_speakerTypes[24].position.toInt(), 17);
        for (int code = 25; code <= 28; ++code) {
            const SpeakerTypeInfo &row = g_speakerTypes[code];
            QVERIFY(row.name.isEmpty());
            QCOMPARE(row.group.toInt(), 0);
            QCOMPARE(row.position.toInt(), 0);
            QCOMPARE(row.crossoverPreset.toInt(), 0);
            QCOMPARE(row.mixPreset.toInt(), 0);
        }
        // Every named type points at rows that exist.
        for (int code = 0; code <= 24; ++code) {
            // Both presets are indexes into their tables, so each must be below that table's size.
            QVERIFY(g_speakerTypes[code].crossoverPreset.toInt() < int(g_crossoverPresets.size()));
            QVERIFY(g_speakerTypes[code].mixPreset.toInt() < int(g_mixPresets.size()));
        }
        // Composite types and conflict lists pair up by index, so their sizes must match; row 2
        // lists 1 through 5.
        QCOMPARE(g_compositeSpeakerTypes.size(), g_speakerTypeConflicts.size());
        QCOMPARE(g_speakerTypeConflicts[2], QVector<int>({1, 2, 3, 4, 5}));
    }

    void presets()
    {
        const CrossoverPreset off = g_crossoverPresets[7];
        QCOMPARE(int(off.hpfFreq), 20);
        QCOMPARE(int(off.lpfFreq), 20000);
        // Slope 8 is the last entry of g_slopeNames, which translates to Close, so this preset
        // passes 20 Hz to 20 kHz with both filters off.
        QCOMPARE(int(off.hpfSlope), 8);
        QCOMPARE(int(off.lpfSlope), 8);
        const CrossoverPreset midWoofer = g_crossoverPresets[4];
        QCOMPARE(int(midWoofer.hpfFreq), 60);
        QCOMPARE(int(midWoofer.lpfFreq), 3000);
        QCOMPARE(int(midWoofer.hpfSlope), 2);
        QCOMPARE(int(midWoofer.lpfSlope), 1);

        QCOMPARE(g_inputChannels.size(), 14);
        QCOMPARE(g_inputChannels[7].first, QString("高电平8"));
        QCOMPARE(g_inputChannels[9].second, 2);
        QCOMPARE(g_inputChannels[13].second, 5);
        // A mix row holds 14 levels, the same count as g_inputChannels.
        const std::array<quint8, 14> centre = {80, 80, 0, 0, 80, 80, 80, 80, 80, 80, 80, 80, 80, 80};
        QVERIFY(g_mixPresets[5] == centre);
        // Left presets feed the left member of every stereo pair.
        for (int k = 8; k < 14; k += 2) {
            QCOMPARE(int(g_mixPresets[1][k]), 100);
            QCOMPARE(int(g_mixPresets[1][k + 1]), 0);
            QCOMPARE(int(g_mixPresets[4][k]), 0);
            QCOMPARE(int(g_mixPresets[4][k + 1]), 100);
        }
    }

    void names()
    {
        QCOMPARE(g_slopeNames.size(), 9);
        QCOMPARE(g_slopeNames[0], QString("6dB/Oct"));
        QCOMPARE(g_slopeNames[7], QString("48dB/Oct"));
        QCOMPARE(g_slopeNames[8], QString("关闭"));
        QCOMPARE(g_filterTypeNames, QStringList({"宁克锐", "贝塞尔", "巴特沃斯"}));
        QCOMPARE(g_inputSourceNames.size(), 6);
        QCOMPARE(g_inputSourceNames[1], QString("低电平"));
        QCOMPARE(g_inputSourceNames[5], QString("播放器"));
        QCOMPARE(g_settingsMenuNames[3], QString("开机延时"));
        QVERIFY(g_settingsActions.isEmpty());

        QCOMPARE(g_channelColors.size(), 12);
        QCOMPARE(g_channelColors[0], QString("#01b135"));
        QCOMPARE(g_channelColors[9], QString("#640ab1"));
        QCOMPARE(g_colorList[2], QString("rgb(0, 216, 208)"));

        QCOMPARE(g_currentChannel, quint8(1));
        QCOMPARE(g_previousChannel, quint8(1));
    }

    void translatedAtDisplay()
    {
        QTranslator english;
        // The .qm file is read from the resource system, so it must be built into the test binary
        // or load fails here.
        QVERIFY(english.load(":/translations/EN.qm"));
        QCoreApplication::installTranslator(&english);
        // tr looks up the UTF-8 bytes of the source text in the QObject context.
        QCOMPARE(QObject::tr(g_speakerTypes[22].name.toUtf8()), QString("L-Subwoofer"));
        QCOMPARE(QObject::tr(g_slopeNames[8].toUtf8()), QString("Close"));
        QCOMPARE(QObject::tr(g_inputChannels[8].first.toUtf8()), QString("BT-L"));
        QCOMPARE(QObject::tr(g_settingsMenuNames[0].toUtf8()), QString("Firmware update"));
        // The tables keep the source text, usable as keys in every language.
        QCOMPARE(g_speakerTypes[22].name, QString("左超低"));
        QCoreApplication::removeTranslator(&english);
    }

    void frequencyAxis()
    {
        QCOMPARE(g_freqAxisLabels.size(), int(g_freqAxisTicks.size()));
        for (int i = 0; i < g_freqAxisLabels.size(); ++i) {
            QString label = g_freqAxisLabels[i];
            // A label such as "2K" loses its K, parses as 2 and is scaled to 2000 before it is
            // compared with its tick.
            const double scale = label.endsWith('K') ? 1000 : 1;
            label.remove('K');
            QCOMPARE(label.toDouble() * scale, g_freqAxisTicks[i]);
        }
        QCOMPARE(g_isoBandFreqs.front(), 20.0);
        QCOMPARE(g_isoBandFreqs[17], 1000.0);
        QCOMPARE(g_isoBandFreqs.back(), 20000.0);
        // Index 17 holding 1000 Hz places 1 kHz at a fixed position between the 20 Hz and 20 kHz
        // ends.
        QVERIFY(std::is_sorted(g_isoBandFreqs.begin(), g_isoBandFreqs.end()));
    }
};

// The GUI-less main builds a QCoreApplication, which the translator install above needs.
QTEST_GUILESS_MAIN(TestTables)
#include "test_tables.moc"
