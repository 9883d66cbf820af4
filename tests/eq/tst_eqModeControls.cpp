// The EQ mode section alone, with the band panel and the plot it acts
// through, on an edit layer with no window: the mode conversion's question,
// asked over the section's window, and what a conversion stores.

#include "editorFixture.h"
#include "eqBandPanel.h"
#include "eqModeControls.h"
#include "jointTuning.h"
#include "frequency_spinbox_control.h"
#include "globaltables.h"
#include "modalbox.h"
#include "outputEqChannels.h"
#include "qvalue_doubleSpinBox_control.h"
#include "responseChart.h"

#include <QAbstractButton>
#include <QRadioButton>

class TestEqModeControls : public EditorFixture
{
    Q_OBJECT

private slots:
    // Each run's hook captures that run's locals by reference, so it is cleared afterwards and no
    // later test's message box can reach a lambda whose captured variables are gone.
    void cleanup() { ModalBox::clearHook(); }

    // Only the "confirmed" row clicks the button that converts; "closed" clicks nothing, as if the
    // box were shut unanswered.
    void conversionIsAskedOverTheWindow_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("converted");
        QTest::newRow("declined") << QString("取消") << false;
        QTest::newRow("closed") << QString() << false;
        QTest::newRow("confirmed") << QString("确认") << true;
    }

    void conversionIsAskedOverTheWindow()
    {
        QFETCH(QString, answer);
        QFETCH(bool, converted);
        // Channel 0 is made current to match the record that outputRecord(0) reads before and
        // after the click.
        g_currentChannel = 0;
        QPushButton jointButton;
        JointTuning joint(&jointButton, m_editor.get(), [] { return -1; }, nullptr, nullptr);
        // The section is a child of this window, so the question's parent checked below must be
        // the window itself, not the section.
        QWidget window;
        auto *section = new QWidget(&window);
        OutputEqChannels channels(m_editor.get(), &joint);
        EqBandPanel panel(&channels, Records::OutputBands, &window, window.font());
        EqModeControls modes(m_editor.get(), &channels, &panel, section);
        ResponseChart chart(&channels, section);
        modes.setPlot(chart.plot());
        panel.InitializeEqControlGroup();
        QVERIFY(readAll().done);

        auto *graphic = modes.widget()->findChild<QRadioButton *>("IllustrationButton");
        auto *parametric = modes.widget()->findChild<QRadioButton *>("ParameterButton");
        QVERIFY(graphic && parametric);
        QVERIFY(parametric->isChecked());
        // A copy of the record taken before the click lets a declined or closed question be
        // checked band by band.
        const output before = *m_editor->outputRecord(0);

        QList<QWidget *> parents;
        // The hook records the parent of each box raised and clicks the button whose text equals
        // the row's answer; an empty answer clicks nothing.
        ModalBox::setHook([&](QMessageBox &box) {
            parents.append(box.parentWidget());
            for (QAbstractButton *b : box.buttons()) {
                if (!answer.isEmpty() && b->text() == answer)
                    b->click();
            }
        });
        graphic->click();
        // Exactly one question is expected, and it is parented to the top-level window.
        QCOMPARE(parents, QList<QWidget *>{&window});
        QCOMPARE(graphic->isChecked(), converted);
        QCOMPARE(parametric->isChecked(), !converted);
        QCOMPARE(modes.graphicMode(), converted);
        QCOMPARE(panel.m_freqSpinBoxes[3]->isEnabled(), !converted);
        QCOMPARE(panel.m_qSpinBoxes[3]->isEnabled(), !converted);
        const output *after = m_editor->outputRecord(0);
        for (int k = 0; k < Records::OutputBands; ++k) {
            const EqBand &band = after->EQ[k];
            if (converted) {
                QCOMPARE(int(band.freq), int(g_isoBandFreqs[k]));
                QCOMPARE(int(band.level), 600);
                QCOMPARE(int(band.bw), 14);
            } else {
                // The bands are compared as raw bytes over sizeof band, so every field must be
                // unchanged, not only the three checked on conversion.
                QCOMPARE(QByteArray(reinterpret_cast<const char *>(&band), sizeof band),
                         QByteArray(reinterpret_cast<const char *>(&before.EQ[k]), sizeof band));
            }
        }
    }
};

QTEST_MAIN(TestEqModeControls)
#include "tst_eqModeControls.moc"
