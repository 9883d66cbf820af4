// The input page against the simulated device: what opening it shows and
// sends, the frames its band, link, bypass, polarity, delay and sensitivity
// edits send, and which curves it shows.

#include "inputEqFixture.h"
#include "warningguard.h"
#include "widgetDriving.h"

#include "m_widget_form.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QTranslator>

#include <cmath>
#include <functional>
#include <memory>

using namespace InputEqTest;
using QuelmoTest::typeInto;

using Action = std::function<void(InputEq_Dialog*)>;
using Change = std::function<void(EqBand&)>;
// Declaring these metatypes lets the data functions put lambdas and write lists into QTest
// columns.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(QList<StripTest::Write>)

namespace {

// Reads the band from the editor the page uses, that is what the tool holds, not what the
// simulated device holds.
EqBand modelBand(const InputEq_Dialog* page, int i, int k)
{
    return page->m_editor->inputRecord(i)->EQ[k];
}

// Each of these takes a value and returns a Change that sets one field of a band, so a row can
// name its edit as freq(1234) and the expected bytes can be built from the same value.
const auto freq = [](int v) { return [v](EqBand& b) { b.freq = uint16_t(v); }; };
const auto qCode = [](int v) { return [v](EqBand& b) { b.bw = uint16_t(v); }; };
const auto level = [](int v) { return [v](EqBand& b) { b.level = uint16_t(v); }; };

// The tests take graph i as input i's curve; formAndTexts checks that there are ten of them, one
// for each input.
QCPGraph* graph(InputEq_Dialog* page, int i)
{
    return page->m_ui.CurvePlot->graph(i);
}

}

// init gives each test a freshly connected window with inputs 0..7 reported and an open page, and
// cleanup deletes both, so no test sees another's edits or its log marks.
class TestInputEqPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<m_widget> w;
    // A QPointer becomes null when the page is deleted elsewhere, for instance on close with
    // WA_DeleteOnClose, so the delete in cleanup then does nothing.
    QPointer<InputEq_Dialog> page;

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }
    void init()
    {
        // The records are reported before the page opens, so the page reads them when it is built.
        w = connectedWindow();
        page = openPage(w.get());
    }
    void cleanup()
    {
        // The page goes first: it holds the window's editor and icon font.
        delete page;
        w.reset();
    }

    void formAndTexts()
    {
        // The form's 849 pixels widen to what ten input columns need.
        QCOMPARE(page->height(), 649);
        QVERIFY(page->width() >= 849);
        QVERIFY(page->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(!(page->windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(page->m_eqPanel->m_freqSpinBoxes.size(), 7);
        QCOMPARE(page->m_plot->m_bandLabels.size(), 7);
        // Ten graphs for ten inputs, although the device reports only eight.
        QCOMPARE(graph(page, 0)->parentPlot()->graphCount(), 10);
        QCOMPARE(page->m_ui.CurvePlot->font().pointSize(), 9);
        QCOMPARE(page->m_sensitivityBox->count(), 4);
        // The default texts number the inputs from one, so index 9 reads 10.
        QCOMPARE(page->m_inputButtons[9]->text(), QString("高电平10"));
        QCOMPARE(page->m_lineButtons[9]->text(), QString("高电平10"));
        // The link button shows one glyph of the icon font, so both the code point and the font
        // family are checked.
        QCOMPARE(page->m_linkButtons[4]->text(), QString(QChar(0xE6BC)));
        QCOMPARE(page->m_linkButtons[4]->font().family(), w->m_iconFont.family());
        QVERIFY(page->m_unitButtons[1]->isChecked());
    }

    // Every word of the page is translated: line and input buttons, delay
    // labels, units and row heads.
    void pageTextsInEachLanguage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("heads");
        // Each row gives a translation file, the name of input index 2 (numbered 3), the name of
        // unit 0 and three EQ row heads.
        QTest::newRow("EN") << "EN" << "High Level3" << "cm" << QStringList {"Hz", "Q", "dB"};
        QTest::newRow("zh_TW") << "zh_TW" << "高電平3" << "公分" << QStringList {"頻率", "Q值", "增益"};
    }

    void pageTextsInEachLanguage()
    {
        QFETCH(QString, file);
        QFETCH(QString, input);
        QFETCH(QString, unit);
        QFETCH(QStringList, heads);
        QTranslator translator;
        // The translator is installed only while the page is built; the texts checked are the ones
        // the constructor sets.
        QVERIFY(translator.load(QStringLiteral(":/translations/%1.qm").arg(file)));
        QCoreApplication::installTranslator(&translator);
        // Deleting the page through the unique_ptr also takes it out of the window's children.
        std::unique_ptr<InputEq_Dialog> translated(new InputEq_Dialog(0, w->m_editor, &w->m_iconFont, w.get()));
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(translated->m_lineButtons[2]->text(), input);
        QCOMPARE(translated->m_inputButtons[2]->text(), input);
        QStringList labels;
        // One of the delay labels must carry input 2's name.
        for (QLabel* label : translated->m_ui.delayWidget2->findChildren<QLabel*>())
            labels.append(label->text());
        QVERIFY(labels.contains(input));
        QCOMPARE(translated->m_unitButtons[0]->text(), unit);
        QStringList shown;
        for (QLabel* label : translated->m_ui.EqWidget->findChildren<QLabel*>())
            shown.append(label->text());
        for (const QString& head : heads)
            QVERIFY2(shown.contains(head), qPrintable(shown.join(' ')));

        // Every name fits: the input buttons beside their 6 px picture
        // border, the delay labels all as wide as the widest, so that the
        // two columns line up.
        translated->show();
        QVERIFY(QTest::qWaitForWindowExposed(translated.get()));
        for (QPushButton* button : translated->m_inputButtons) {
            // The 12 pixels are the 6 px border on each side: text 60 px wide needs a button at
            // least 72 px wide.
            const int need = button->fontMetrics().horizontalAdvance(button->text()) + 12;
            QVERIFY2(button->width() >= need, qPrintable(QStringLiteral("%1: %2 < %3").arg(button->text())
                                                             .arg(button->width()).arg(need)));
        }
        const QList<QLabel*> delayLabels = translated->m_ui.delayWidget2->findChildren<QLabel*>();
        QVERIFY(!delayLabels.isEmpty());
        for (QLabel* label : delayLabels) {
            // Every delay label is as wide as the first, and each text is strictly narrower than
            // its contents rectangle.
            QCOMPARE(label->width(), delayLabels.first()->width());
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) < label->contentsRect().width(),
                     qPrintable(label->text()));
        }
    }

    // The page shows the records; the opening sends nothing, also for the
    // inverted inputs and a sensitivity the list does not hold, which shows
    // no choice until the user makes one.
    void openingShowsTheRecordsAndSendsNothing_data()
    {
        QTest::addColumn<int>("spectrum");
        QTest::addColumn<int>("shown");
        // Code 2 is item 2; the box holds four items (indexes 0..3), so codes 4 and 255 show no
        // choice, index -1.
        QTest::newRow("10V") << 2 << 2;
        QTest::newRow("code 4") << 4 << -1;
        QTest::newRow("code 255") << 255 << -1;
    }

    void openingShowsTheRecordsAndSendsNothing()
    {
        QFETCH(int, spectrum);
        QFETCH(int, shown);
        // The page is rebuilt so that it reads the changed Spectrum when it opens.
        delete page;
        System system = *w->m_model->m_system;
        system.Spectrum = uint8_t(spectrum);
        // Bytes 32..39 of the system record are handed to the model as the SysData3 block, the 8
        // bytes that the sensitivity write below sends back.
        w->m_model->slot_SystemMessageResponse(SysData3, reinterpret_cast<const uint8_t*>(&system) + 32, 8, 0);
        // Marks the end of the frame log; writesSince(from) compares only frames logged after this
        // point.
        const int from = logSize();
        page = openPage(w.get());

        QCOMPARE(page->m_sensitivityBox->currentIndex(), shown);
        QVERIFY(page->m_inputButtons[0]->isChecked());
        QCOMPARE(int(page->m_currentInput), 0);
        for (int i = 0; i < 10; ++i) {
            // deviceInput sets polarity to i % 2, so the reported odd inputs show 180° and the
            // unreported 8 and 9 show 0°.
            const bool inverted = i < ReportedInputs && i % 2 == 1;
            QCOMPARE(page->m_polarityButtons[i]->isChecked(), inverted);
            QCOMPARE(page->m_polarityButtons[i]->text(), inverted ? QString("180°") : QString("0°"));
            // Reported input 7 shows delay 168 (24 × 7); inputs 8 and 9 show 0.
            QCOMPARE(int(page->m_delayBoxes[i]->value()), i < ReportedInputs ? 24 * i : 0);
        }
        for (int k = 0; k < 7; ++k) {
            const EqBand band = deviceBand(0, k);
            QCOMPARE(page->m_eqPanel->m_freqSpinBoxes[k]->value(), int(band.freq));
            QCOMPARE(int(page->m_eqPanel->m_qSpinBoxes[k]->value()), int(band.bw));
            QCOMPARE(int(page->m_eqPanel->m_gainSpinBoxes[k]->value()), int(band.level));
            QCOMPARE(page->m_eqPanel->m_gainSliders[k]->value(), int(band.level));
            // Code 600 is 0 dB and leaves the bypass button unchecked: band 0 of input 0 is 600
            // and unchecked, band 1 is 620 and checked.
            QCOMPARE(page->m_eqPanel->m_bypassButtons[k]->isChecked(), band.level != 600);
            // The curve holds dB as (code − 600) / 10, so 620 becomes 2.0.
            QCOMPARE(page->m_curves[0]->m_gain[k], (band.level - 600) / 10.0);
        }
        QVERIFY(graph(page, 0)->visible());
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{});

        // The first choice the user makes sends exactly one SysData3 frame, carrying the model's
        // bytes, and both the model and the device then hold Spectrum 1.
        page->m_sensitivityBox->setCurrentIndex(1);
        QVERIFY(settle());
        QCOMPARE(w->m_model->m_system->Spectrum, uint8_t(1));
        QCOMPARE(simhid::systemRecord().Spectrum, uint8_t(1));
        QCOMPARE(writesSince(from),
                 (QList<Write>{{SystemData, SysData3, 0,
                                QByteArray(reinterpret_cast<const char*>(w->m_model->m_system) + 32, 8)}}));
    }

    void theHiddenButtonOpensThePage()
    {
        delete page;
        // The button is hidden, but its pressed signal still opens the page.
        QVERIFY(!w->ui.InEqButton->isVisible());
        QString title;
        bool modal = false;
        // The zero timer runs inside the modal page's event loop, so it sees the page as the
        // active modal widget and closes it; without it, the emit below would not return.
        QTimer::singleShot(0, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            if (auto* opened = qobject_cast<InputEq_Dialog*>(shown)) {
                title = opened->windowTitle();
                modal = opened->isModal();
                opened->close();
            }
        });
        const int from = logSize();
        emit w->ui.InEqButton->pressed();
        QCOMPARE(title, QString("输入EQ"));
        QVERIFY(modal);
        // A closed page is deleted later through WA_DeleteOnClose, so the test waits until the
        // window has no page child left.
        QTRY_VERIFY(w->findChildren<InputEq_Dialog*>().isEmpty());
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{});
    }

    // Band k of the shown input is input block k, the whole band's bytes,
    // the marks the page never edits included.
    void bandEdits_data()
    {
        // Each row gives the action on the page, the input and band it edits, and the change to
        // apply to the model's band to get the expected bytes.
        QTest::addColumn<Action>("edit");
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("band");
        QTest::addColumn<Change>("change");

        QTest::newRow("typed frequency") << Action([](InputEq_Dialog* p) { typeInto(p->m_eqPanel->m_freqSpinBoxes[6], "1234"); })
                                         << 0 << 6 << Change(freq(1234));
        // A frequency above the range is written as 20000 Hz, the upper bound.
        QTest::newRow("frequency beyond the range")
            << Action([](InputEq_Dialog* p) { emit p->m_eqPanel->m_freqSpinBoxes[1]->editingFinished(25000); }) << 0 << 1
            << Change(freq(20000));
        // Input 0, band 2 holds Q code 12 (10 + 0 + 2); one step up writes 13.
        QTest::newRow("stepped Q") << Action([](InputEq_Dialog* p) { QTest::keyClick(p->m_eqPanel->m_qSpinBoxes[2], Qt::Key_Up); })
                                   << 0 << 2 << Change(qCode(13));
        // Q code 0 is raised to 4, the lowest code the page writes.
        QTest::newRow("Q code 0") << Action([](InputEq_Dialog* p) { emit p->m_eqPanel->m_qSpinBoxes[2]->editingFinished(0); })
                                  << 0 << 2 << Change(qCode(4));
        // Typed −3.5 dB becomes code 600 − 35 = 565.
        QTest::newRow("typed gain") << Action([](InputEq_Dialog* p) { typeInto(p->m_eqPanel->m_gainSpinBoxes[4], "-3.5"); })
                                    << 0 << 4 << Change(level(565));
        // Code 900 is lowered to 800, the +20 dB end.
        QTest::newRow("gain code 900")
            << Action([](InputEq_Dialog* p) { emit p->m_eqPanel->m_gainSpinBoxes[4]->editingFinished(900); }) << 0 << 4
            << Change(level(800));
        // Band 5 of input 0 is at 660, so one slider step writes 661.
        QTest::newRow("slider step")
            << Action([](InputEq_Dialog* p) { QTest::keyClick(p->m_eqPanel->m_gainSliders[5], Qt::Key_Up); }) << 0 << 5
            << Change(level(deviceLevel(0, 5) + 1));
        // Band 1 of input 0 is at 620; switching it off writes 600 and keeps the other fields.
        QTest::newRow("band off") << Action([](InputEq_Dialog* p) { QTest::mouseClick(p->m_eqPanel->m_bypassButtons[1], Qt::LeftButton); })
                                  << 0 << 1 << Change(level(600));
        // An edit of a band holding codes outside the ranges writes the
        // band as shown: every code within the device's ranges.
        QTest::newRow("gain of a band with Q code 300")
            << Action([](InputEq_Dialog* p) {
                   // Input 2, band 4 holds Q code 300; a gain edit writes the band as shown, with
                   // Q 295.
                   select(p, OddInput);
                   emit p->m_eqPanel->m_gainSpinBoxes[4]->editingFinished(620);
               })
            << OddInput << 4 << Change([](EqBand& b) {
                   b.level = 620;
                   b.bw = 295;
               });
        QTest::newRow("Q of a band at 0 Hz")
            << Action([](InputEq_Dialog* p) {
                   // Input 2, band 5 is stored at 0 Hz; the Q edit also writes the shown 20 Hz.
                   select(p, OddInput);
                   emit p->m_eqPanel->m_qSpinBoxes[5]->editingFinished(40);
               })
            << OddInput << 5 << Change([](EqBand& b) {
                   b.bw = 40;
                   b.freq = 20;
               });
    }

    void bandEdits()
    {
        QFETCH(Action, edit);
        QFETCH(int, input);
        QFETCH(int, band);
        QFETCH(Change, change);
        // Key clicks and typed text go to the focused widget of the active window.
        page->activateWindow();
        // The expected write is built before the edit from the model's band, so it carries the
        // marked bytes the page never edits.
        const Write expected = bandWrite(page, input, band, change);
        const int from = logSize();
        edit(page);
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{expected});
        // The device's record holds the same band bytes as the single frame sent.
        QCOMPARE(StripTest::Write({InputData, input, band, bandBytes(simhid::inputRecord(input).EQ[band])}), expected);
    }

    // Codes outside the ranges are shown bounded and drawn finite; merely
    // passing through the boxes or over the labels writes nothing back.
    void outOfRangeCodesAreShownBoundedAndNotWritten()
    {
        const int from = logSize();
        select(page, OddInput);
        // Input 2 shows Q code 0 as 4, 300 as 295, 0 Hz as 20 and gain code 0 as 400, that is −20
        // dB.
        QCOMPARE(int(page->m_eqPanel->m_qSpinBoxes[3]->value()), 4);
        QCOMPARE(int(page->m_eqPanel->m_qSpinBoxes[4]->value()), 295);
        QCOMPARE(page->m_eqPanel->m_freqSpinBoxes[5]->value(), 20);
        QCOMPARE(int(page->m_eqPanel->m_gainSpinBoxes[6]->value()), 400);
        // The total response stays finite even with a Q code 0 and a 0 Hz band.
        for (double db : page->m_curves[OddInput]->m_total)
            QVERIFY(std::isfinite(db));
        for (int k = 3; k <= 6; ++k) {
            // Each odd band is redrawn and its controls are synced, and the label positions must
            // stay finite.
            page->m_plot->RedrawCurrentCurve(k);
            const QPointF p = page->m_plot->m_bandLabels[k]->position->pixelPosition();
            QVERIFY(std::isfinite(p.x()) && std::isfinite(p.y()));
            QVERIFY(page->m_plot->m_infoLabel->text().startsWith("F:"));
            page->m_eqPanel->SyncEqControls(k);
        }
        // The last band synced is 6: 100 + 1800 + 20 = 1920 Hz, gain shown at −20.0 dB, and the Q
        // from the stored code 18 (10 + 2 + 6).
        QCOMPARE(page->m_plot->m_infoLabel->text(), QString("F:1920Hz Q:%1 G:-20.0dB")
                                                         .arg(qValueOfCode(deviceBand(OddInput, 6).bw), 0, 'f', 3));
        // Focus moves into each bounded box and out again; leaving a box must not commit its
        // bounded value.
        for (QWidget* box : {static_cast<QWidget*>(page->m_eqPanel->m_qSpinBoxes[3]), static_cast<QWidget*>(page->m_eqPanel->m_qSpinBoxes[4]),
                             static_cast<QWidget*>(page->m_eqPanel->m_freqSpinBoxes[5]), static_cast<QWidget*>(page->m_eqPanel->m_gainSpinBoxes[6])}) {
            box->setFocus();
            QTRY_VERIFY(box->hasFocus());
            page->m_inputButtons[0]->setFocus();
            QTRY_VERIFY(!box->hasFocus());
        }
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{});
        // The model still holds the stored Q code 300, not the 295 shown.
        QCOMPARE(w->m_model->m_inputMap[OddInput]->EQ[4].bw, uint16_t(300));
    }

    // Partners move by the edit's difference within the range and are
    // written first, in ascending order; the edited input comes last.
    void linkGroupsMovePartnersByTheDifference_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<int>("field"); // 0 frequency, 1 Q, 2 gain
        QTest::addColumn<int>("shownBefore");
        QTest::addColumn<int>("partner3Before");
        QTest::addColumn<int>("partner4Before");
        QTest::addColumn<int>("committed");
        QTest::addColumn<int>("partner3After");
        QTest::addColumn<int>("partner4After");
        // Gain +50 (650 to 700): partner 3 goes 780 to 830, bounded at 800; partner 4 goes 500 to
        // 550.
        QTest::newRow("gain up, clamped at +20 dB") << 2 << 2 << 650 << 780 << 500 << 700 << 800 << 550;
        // Frequency −300 (1000 to 700): partner 3 goes 200 to −100, bounded at 20 Hz; partner 4
        // goes 5000 to 4700.
        QTest::newRow("frequency down, clamped at 20 Hz") << 3 << 0 << 1000 << 200 << 5000 << 700 << 20 << 4700;
        // Q +10 (30 to 40): partner 3 goes 290 to 300, bounded at 295; partner 4 goes 30 to 40.
        QTest::newRow("Q up, clamped at code 295") << 1 << 1 << 30 << 290 << 30 << 40 << 295 << 40;
    }

    void linkGroupsMovePartnersByTheDifference()
    {
        QFETCH(int, band);
        QFETCH(int, field);
        QFETCH(int, shownBefore);
        QFETCH(int, partner3Before);
        QFETCH(int, partner4Before);
        QFETCH(int, committed);
        QFETCH(int, partner3After);
        QFETCH(int, partner4After);
        // Picks the field that the row edits, so the same code serves all three rows.
        const auto set = [field](int v) {
            return field == 0 ? Change(freq(v))
                : field == 1  ? Change(qCode(v))
                              : Change(level(v));
        };
        // Inputs 1, 3, 4 and 8 (never reported) in group 0, input 5 in group 1.
        const QMap<int, int> before {{1, shownBefore}, {3, partner3Before}, {4, partner4Before}, {5, shownBefore}};
        // Each record reaches the model as a device report with the row's starting value in the
        // edited band; input 5 starts at the shown value but sits in another group.
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            input record = deviceInput(it.key());
            set(it.value())(record.EQ[band]);
            report(w.get(), it.key(), record);
        }
        // Input 8 joins group 0 but is never reported, and no write for it is expected.
        for (int i : {1, 3, 4, 8})
            setGroup(page, i, 0);
        setGroup(page, 5, 1);
        // Input 1 becomes the shown input, so the edit applies to it.
        select(page, 1);
        QCOMPARE(page->m_linkButtons[3]->property("colorIndex").toString(), QString("0"));

        // Partners 3 and 4 come in ascending order, and the edited input 1 comes last.
        const QList<Write> expected {bandWrite(page, 3, band, set(partner3After)),
                                     bandWrite(page, 4, band, set(partner4After)),
                                     bandWrite(page, 1, band, set(committed))};
        const EqBand untouched = modelBand(page, 5, band);
        const int from = logSize();
        if (field == 0)
            emit page->m_eqPanel->m_freqSpinBoxes[band]->editingFinished(committed);
        else if (field == 1)
            emit page->m_eqPanel->m_qSpinBoxes[band]->editingFinished(committed);
        else
            emit page->m_eqPanel->m_gainSpinBoxes[band]->editingFinished(committed);
        QVERIFY(settle());
        QCOMPARE(writesSince(from), expected);
        // Input 5, in group 1, keeps its bytes.
        QCOMPARE(bandBytes(modelBand(page, 5, band)), bandBytes(untouched));
        // The partner's curve follows its record.
        const double partnerCurve = field == 0 ? page->m_curves[4]->m_freq[band]
            : field == 1                       ? page->m_curves[4]->m_q[band]
                                               : page->m_curves[4]->m_gain[band] * 10 + 600;
        QCOMPARE(qRound(partnerCurve), partner4After);
    }

    void linksThatMoveNothing()
    {
        // Inputs 0 and 3 share group 2.
        for (int i : {0, 3})
            setGroup(page, i, 2);
        // Committing the value the record holds moves no partner, even when
        // the last committed value differs.
        page->m_eqPanel->m_gainSpinBoxes[1]->m_lastValue = 500;
        int from = logSize();
        emit page->m_eqPanel->m_gainSpinBoxes[1]->editingFinished(deviceLevel(0, 1));
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{});

        // Inputs in no group are not each other's partners.
        setGroup(page, 0, -1);
        select(page, 6);
        from = logSize();
        // Input 6, band 1 is at 610, so 640 is a real change.
        QVERIFY(deviceLevel(6, 1) != 640);
        const Write edit = bandWrite(page, 6, 1, level(640));
        emit page->m_eqPanel->m_gainSpinBoxes[1]->editingFinished(640);
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{edit});
        // Input 7 stays at its seeded 620.
        QCOMPARE(modelBand(page, 7, 1).level, uint16_t(deviceLevel(7, 1)));

        // "Cancel all" dissolves every group.
        setGroup(page, 6, 2);
        // The menu entry with index 8 is clicked directly, because setGroup only produces 0 or 2 +
        // g.
        emit page->m_linkButtons[6]->sig_buttonClick(true);
        for (ClickLabel* label : page->m_linkMenu->findChildren<ClickLabel*>()) {
            if (label->property("index").toInt() == 8)
                emit label->sig_clicked(true);
        }
        // Every link button goes back to colour index −1, the ungrouped state.
        for (ChTypeButton* button : qAsConst(page->m_linkButtons))
            QCOMPARE(button->property("colorIndex").toString(), QString("-1"));
    }

    // The link menu opens from the button pressed, takes the input into the
    // chosen group (out of another) and closes.
    void linkMenuMovesTheInputToTheChosenGroup()
    {
        // Input 2 starts in group 1, so the move also takes it out of that group.
        setGroup(page, 2, 1);
        ClickLabel* swatch = nullptr;
        for (ClickLabel* label : page->m_linkMenu->findChildren<ClickLabel*>()) {
            // Index 6 is group 4 under setGroup's 2 + g mapping, and the swatch's colour index is
            // 4 too.
            if (label->property("colorIndex").toInt() == 4 && label->property("index").toInt() == 6)
                swatch = label;
        }
        QVERIFY(swatch);
        bool wasShown = false;
        // The timer fires while the menu is up, so it can see the menu shown and click the swatch;
        // the click on the link button returns only after that, and the menu is closed by then.
        QTimer::singleShot(50, [&] {
            wasShown = page->m_linkMenu->isVisible();
            QTest::mouseClick(swatch, Qt::LeftButton);
        });
        QTest::mouseClick(page->m_linkButtons[2], Qt::LeftButton);
        QVERIFY(wasShown);
        QVERIFY(!page->m_linkMenu->isVisible());
        // The page remembers which input's button opened the menu.
        QCOMPARE(page->m_linkButtonIndex, 2);
        QCOMPARE(page->m_linkButtons[2]->property("colorIndex").toString(), QString("4"));
        // The button's style sheet carries group 4's colour from g_colorList.
        QVERIFY(page->m_linkButtons[2]->styleSheet().contains(g_colorList[4]));
    }

    // The backup a band switched on again restores is the shown input's own.
    void bypassRestoresTheInputsOwnGain()
    {
        // Input 0, band 1 (620) is switched off, then input 1, band 1 (630); switching input 0's
        // band on again must restore 620, not input 1's 630.
        const int from = logSize();
        QTest::mouseClick(page->m_eqPanel->m_bypassButtons[1], Qt::LeftButton);
        select(page, 1);
        QTest::mouseClick(page->m_eqPanel->m_bypassButtons[1], Qt::LeftButton);
        select(page, 0);
        QVERIFY(!page->m_eqPanel->m_bypassButtons[1]->isChecked());
        QTest::mouseClick(page->m_eqPanel->m_bypassButtons[1], Qt::LeftButton);
        QVERIFY(page->m_eqPanel->m_bypassButtons[1]->isChecked());
        QCOMPARE(int(page->m_eqPanel->m_gainSpinBoxes[1]->value()), deviceLevel(0, 1));

        // Band 3 of input 0 was never off 0 dB there (it is on input 1):
        // switching it on leaves it at 0 dB and its button says so.
        QCOMPARE(deviceLevel(0, 3), 600);
        QVERIFY(deviceLevel(1, 3) != 600);
        // No frame follows: the level stays 600, and the expected writes below hold none for band
        // 3.
        QTest::mouseClick(page->m_eqPanel->m_bypassButtons[3], Qt::LeftButton);
        QVERIFY(!page->m_eqPanel->m_bypassButtons[3]->isChecked());
        QCOMPARE(int(page->m_eqPanel->m_gainSpinBoxes[3]->value()), 600);

        QVERIFY(settle());
        // Three frames are expected in order: input 0 off, input 1 off, input 0 back to 620.
        EqBand off0 = deviceBand(0, 1);
        off0.level = 600;
        EqBand off1 = deviceBand(1, 1);
        off1.level = 600;
        QCOMPARE(writesSince(from), (QList<Write>{{InputData, 0, 1, bandBytes(off0)},
                                                  {InputData, 1, 1, bandBytes(off1)},
                                                  {InputData, 0, 1, bandBytes(deviceBand(0, 1))}}));
    }

    // Polarity and delay write block 7 of their input only, linked or not;
    // an input the device has not reported changes on the page only.
    void polarityAndDelayWriteBlock7()
    {
        // Inputs 3 and 4 are linked to show that block 7 edits do not spread to partners.
        for (int i : {3, 4})
            setGroup(page, i, 0);
        const int from = logSize();
        // Input 3 is odd, so it starts at 180°; the click sets 0°.
        QTest::mouseClick(page->m_polarityButtons[3], Qt::LeftButton);
        QCOMPARE(page->m_polarityButtons[3]->text(), QString("0°"));
        // Typing 2.5 in the default unit turns input 4's delay from 96 into code 120, as the
        // expected write shows.
        typeInto(page->m_delayBoxes[4], "2.5");
        // Clicked without taking the focus: a delay box that loses it
        // commits its value again.
        page->m_polarityButtons[8]->click();
        QCOMPARE(page->m_polarityButtons[8]->text(), QString("180°"));
        // Input 9 was never reported, so its new delay stays on the page.
        emit page->m_delayBoxes[9]->editingFinished(100);
        // A unit change redraws the boxes and sends nothing.
        page->m_unitButtons[0]->click();
        // In unit 0 the same code 120 reads 87.
        QCOMPARE(page->m_delayBoxes[4]->text(), QString("87"));
        QCOMPARE(page->m_delayBoxes[4]->m_unit, 0);

        QVERIFY(settle());
        input three = deviceInput(3);
        three.polar = 0;
        input four = deviceInput(4);
        four.delay = 120;
        // Only inputs 3 and 4 are written, in the order edited; inputs 8 and 9 send nothing.
        QCOMPARE(writesSince(from), (QList<Write>{block7Write(3, three), block7Write(4, four)}));
        QCOMPARE(simhid::inputRecord(4).delay, uint16_t(120));
        // Input 8's polarity click did not create a model record.
        QVERIFY(!w->m_model->m_inputMap.contains(8));
    }

    // A stored delay beyond the box's range shows as its end; tabbing
    // through the box writes nothing.
    void clampedDelayIsNotWrittenBack()
    {
        delete page;
        // The model's delay is set past the box's range before the page opens.
        w->m_model->m_inputMap[2]->delay = 2000;
        page = openPage(w.get());
        QCOMPARE(int(page->m_delayBoxes[2]->value()), delay_DoubleSpinBox_control::MaxCode);
        const int from = logSize();
        page->activateWindow();
        QTRY_VERIFY(page->isActiveWindow());
        // Focus moves in and out with the tab reason, as tabbing through the box would.
        page->m_delayBoxes[2]->setFocus(Qt::TabFocusReason);
        page->m_delayBoxes[3]->setFocus(Qt::TabFocusReason);
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{});
        // The model keeps 2000, not the box's bounded value.
        QCOMPARE(w->m_model->m_inputMap[2]->delay, uint16_t(2000));
    }

    // Another input's curve stays drawn while its line button holds it; the
    // shown input's button cannot be released.
    void lineButtonsPinCurves()
    {
        // Clicking the shown input's line button leaves it checked.
        page->m_lineButtons[0]->click();
        QVERIFY(page->m_lineButtons[0]->isChecked());
        QVERIFY(graph(page, 0)->visible());

        // Pinning input 5 shows its curve and stores 5 in the button's currIndex.
        page->m_lineButtons[5]->click();
        QVERIFY(graph(page, 5)->visible());
        QCOMPARE(page->m_lineButtons[5]->property("currIndex").toInt(), 5);
        // Input 0 was shown only as the current input, so selecting input 2 hides its curve and
        // unchecks its line button.
        select(page, 2);
        QVERIFY(!page->m_inputButtons[0]->isChecked());
        QVERIFY(!graph(page, 0)->visible());
        QVERIFY(!page->m_lineButtons[0]->isChecked());
        QVERIFY(graph(page, 2)->visible());
        // The shown input's curve is filled with alpha 80, while a pinned curve has no brush.
        QCOMPARE(graph(page, 2)->brush().color().alpha(), 80);
        select(page, 5);
        select(page, 3);
        QVERIFY(graph(page, 5)->visible());
        QVERIFY(page->m_lineButtons[5]->isChecked());
        QCOMPARE(graph(page, 5)->brush().style(), Qt::NoBrush);
        QVERIFY(!graph(page, 2)->visible());
        // Unpinning hides curve 5 and resets currIndex to −1.
        page->m_lineButtons[5]->click();
        QVERIFY(!graph(page, 5)->visible());
        QCOMPARE(page->m_lineButtons[5]->property("currIndex").toInt(), -1);

        // Clicking the checked input button leaves it selected.
        page->m_inputButtons[3]->click();
        QVERIFY(page->m_inputButtons[3]->isChecked());
        QCOMPARE(int(page->m_currentInput), 3);
    }

    // Device reports are not followed while the page is open; an input
    // the device has not reported shows its own curve, not the input
    // shown before.
    void switchingShowsTheSelectedInput()
    {
        input changed = deviceInput(0);
        changed.EQ[2].level = 777;
        // The report changes the model, but the open page keeps showing the seeded 570.
        report(w.get(), 0, changed);
        QCOMPARE(int(page->m_eqPanel->m_gainSpinBoxes[2]->value()), deviceLevel(0, 2));

        // Input 9 was never reported: its controls show its own curve's frequency and Q, gain 600,
        // and all bands unchecked.
        select(page, 9);
        const CurveEq* curve = page->m_curves[9];
        for (int k = 0; k < 7; ++k) {
            QCOMPARE(page->m_eqPanel->m_freqSpinBoxes[k]->value(), int(curve->m_freq[k]));
            QCOMPARE(int(page->m_eqPanel->m_qSpinBoxes[k]->value()), int(curve->m_q[k]));
            QCOMPARE(int(page->m_eqPanel->m_gainSpinBoxes[k]->value()), 600);
            QVERIFY(!page->m_eqPanel->m_bypassButtons[k]->isChecked());
        }
        // Edits of it change its curve only.
        const int from = logSize();
        // 650 becomes (650 − 600) / 10 = 5.0 dB on curve 9 only.
        emit page->m_eqPanel->m_gainSpinBoxes[2]->editingFinished(650);
        QCOMPARE(page->m_curves[9]->m_gain[2], 5.0);
        select(page, 0);
        // Selecting input 0 again reads the model, which now holds the 777 reported earlier.
        QCOMPARE(int(page->m_eqPanel->m_gainSpinBoxes[2]->value()), 777);
        select(page, 9);
        // The page keeps input 9's edit, although nothing was sent for it.
        QCOMPARE(int(page->m_eqPanel->m_gainSpinBoxes[2]->value()), 650);
        QVERIFY(settle());
        QCOMPARE(writesSince(from), QList<Write>{});
    }

    // The device gives up the page's edits (refused again and again): the
    // page goes back to what the device acknowledged in every control and
    // curve the edits moved, a linked input's included.
    void afterTheDeviceStoppedAnsweringThePageShowsWhatItTook()
    {
        StripTest::Told told;
        StripTest::shortenTimeout(w.get());
        // The device refuses input 0's writes, while its records stay as they were.
        StripTest::refuseWrites(InputData, 0);
        // Inputs 0 and 5 are linked: the gain edit from 570 to 700 is +130, which takes input 5
        // from 590 to 720, that is 12.0 dB.
        setGroup(page, 0, 1);
        setGroup(page, 5, 1);
        QTest::mouseClick(page->m_polarityButtons[0], Qt::LeftButton);
        QCOMPARE(page->m_polarityButtons[0]->text(), QString("180°"));
        emit page->m_delayBoxes[0]->editingFinished(100);
        emit page->m_eqPanel->m_gainSpinBoxes[2]->editingFinished(700);
        QCOMPARE(page->m_curves[5]->m_gain[2], 12.0);
        // The sensitivity is changed too, so every kind of control has to be rolled back.
        page->m_sensitivityBox->setCurrentIndex(0);
        // The test waits until one text has been told, the sign that the edits were given up.
        QTRY_COMPARE_WITH_TIMEOUT(told.texts.size(), 1, 10000);

        // Each control returns to what the device acknowledged: 0°, delay 0, gain 570 in box and
        // slider, curve 5 at −1.0 dB, and sensitivity index 2.
        QVERIFY(!page->m_polarityButtons[0]->isChecked());
        QCOMPARE(page->m_polarityButtons[0]->text(), QString("0°"));
        QCOMPARE(int(page->m_delayBoxes[0]->value()), 0);
        QCOMPARE(int(page->m_eqPanel->m_gainSpinBoxes[2]->value()), deviceLevel(0, 2));
        QCOMPARE(page->m_eqPanel->m_gainSliders[2]->value(), deviceLevel(0, 2));
        QCOMPARE(page->m_curves[0]->m_gain[2], (deviceLevel(0, 2) - 600) / 10.0);
        QCOMPARE(page->m_curves[5]->m_gain[2], (deviceLevel(5, 2) - 600) / 10.0);
        QCOMPARE(page->m_sensitivityBox->currentIndex(), DeviceSpectrum);
        // The device's input 0 never took the polarity change.
        QCOMPARE(simhid::inputRecord(0).polar, uint8_t(0));
    }

    // An input whose record a recall could not read shows no polarity or
    // delay and takes no edit of them, not the tool's values; its next good
    // read shows the device's again.
    void unreadableInputShowsNoPolarityOrDelayUntilRead()
    {
        // Reads of input 3 come back short, so the recall marks that record unreadable.
        StripTest::shortReads(InputData, 3);
        QSignalSpy unreadable(w->m_model, &MessageModel::sig_RecordUnreadable);
        w->m_model->RecallSoundEffect(UserGroup1, true);
        QVERIFY(unreadable.wait(10000));
        QVERIFY(settle());
        QVERIFY(w->m_editor->isInputUnknown(3));
        // Only input 3 loses its polarity and delay; input 4 stays enabled.
        QVERIFY(!page->m_polarityButtons[3]->isEnabled());
        QCOMPARE(page->m_polarityButtons[3]->text(), QString());
        QVERIFY(!page->m_delayBoxes[3]->isEnabled());
        QCOMPARE(page->m_delayBoxes[3]->text(), QString());
        QVERIFY(page->m_polarityButtons[4]->isEnabled());
        // A page opened while the record is still unknown also starts with those controls
        // disabled.
        delete page;
        page = openPage(w.get());
        QVERIFY(!page->m_polarityButtons[3]->isEnabled());
        QVERIFY(!page->m_delayBoxes[3]->isEnabled());

        // A second recall reads input 3 whole, and the controls show the editor's record again.
        w->m_model->RecallSoundEffect(UserGroup1, true);
        QVERIFY(settle());
        QVERIFY(!w->m_editor->isInputUnknown(3));
        QVERIFY(page->m_polarityButtons[3]->isEnabled());
        QCOMPARE(page->m_polarityButtons[3]->text(),
                 w->m_editor->inputRecord(3)->polar ? QString("180°") : QString("0°"));
        QVERIFY(page->m_delayBoxes[3]->isEnabled());
        QCOMPARE(int(page->m_delayBoxes[3]->value()), int(w->m_editor->inputRecord(3)->delay));
    }

    // While block 146 cannot be read the sensitivity shows no choice and
    // takes none, on an open page and on one opened then; a good read shows it.
    void unreadableSensitivityShowsNoChoiceUntilRead()
    {
        const int from = logSize();
        // Reads of the SysData3 system block come back short.
        StripTest::shortReads(SystemData, SysData3);
        QSignalSpy unreadable(w->m_model, &MessageModel::sig_RecordUnreadable);
        w->m_model->ReadSystemBlock(SysData3);
        QVERIFY(unreadable.wait(10000));
        QVERIFY(!page->m_sensitivityBox->isEnabled());
        QCOMPARE(page->m_sensitivityBox->currentIndex(), -1);
        delete page;
        page = openPage(w.get());
        QVERIFY(!page->m_sensitivityBox->isEnabled());
        QCOMPARE(page->m_sensitivityBox->currentIndex(), -1);

        // A whole read enables the box and shows index 2, the seeded Spectrum.
        w->m_model->ReadSystemBlock(SysData3);
        QVERIFY(settle());
        QVERIFY(page->m_sensitivityBox->isEnabled());
        QCOMPARE(page->m_sensitivityBox->currentIndex(), DeviceSpectrum);
        // Neither the failed read nor the good one sends a write.
        QCOMPARE(writesSince(from), QList<Write>{});
    }
};

// QTEST_MAIN builds the application object that the widgets need and runs each private slot as a
// test, with init before and cleanup after each one.
QTEST_MAIN(TestInputEqPage)
#include "tst_inputEqPage.moc"
