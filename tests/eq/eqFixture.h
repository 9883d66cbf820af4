#pragma once

// The main window on the simulated device as the strip tests have it, the
// device's output channels holding equaliser settings of their own: boosted
// and cut bands, and on channel 2 codes outside the device's ranges.

#include "stripFixture.h"

#include "curveeq.h"
#include "eqBandPanel.h"
#include "eqModeControls.h"
#include "frequency_spinbox_control.h"
#include "gain_doubleSpinBox_control.h"
#include "modalbox.h"
#include "qvalue_doubleSpinBox_control.h"
#include "responsePlot.h"

#include <qcustomplot.h>

namespace EqTest {

using StripTest::Write;
using StripTest::logSize;
using StripTest::settle;
using StripTest::writesSince;

// Channel c, band k: gain +/- 1..7 dB on two bands of three, 0 dB on the
// third; Q code 10 + (k + c) mod 40; the factory's frequency.
inline int deviceLevel(int c, int k)
{
    if ((k + c) % 3 == 0)
        return 600;
    return 600 + (k % 2 ? 1 : -1) * 10 * (1 + (k + c) % 7);
}

inline int deviceQ(int c, int k)
{
    return 10 + (k + c) % 40;
}

// Channel 2's bands 3..6 hold codes outside the device's ranges.
constexpr int OddChannel = 2;

inline EqBand deviceBand(int c, int k)
{
    EqBand band = Records::factoryOutput(c).EQ[k];
    band.level = uint16_t(deviceLevel(c, k));
    band.bw = uint16_t(deviceQ(c, k));
    if (c == OddChannel) {
        if (k == 3)
            band.bw = 0;
        else if (k == 4)
            band.bw = 300;
        else if (k == 5)
            band.freq = 0;
        else if (k == 6)
            band.level = 0;
    }
    return band;
}

// Applied to the strip tests' device before the window connects.
inline void adjustEqDevice()
{
    for (int c = 0; c < 10; ++c) {
        output record = simhid::outputRecord(c);
        for (int k = 0; k < 31; ++k)
            record.EQ[k] = deviceBand(c, k);
        record.lFreq = uint16_t(8000 + 1000 * c);
        simhid::setOutputRecord(c, record);
    }
}

inline std::unique_ptr<m_widget> connectedEqWindow()
{
    return StripTest::connectedWindow(adjustEqDevice);
}

inline QByteArray bandBytes(const EqBand& band)
{
    return QByteArray(reinterpret_cast<const char*>(&band), int(sizeof band));
}

// The write of band k of channel c: the device's band with a change.
inline Write bandWrite(int c, int k, const std::function<void(EqBand&)>& change)
{
    EqBand band = deviceBand(c, k);
    change(band);
    return {OutputData, c, k, bandBytes(band)};
}

inline Write isoBandWrite(int c, int k)
{
    EqBand band = deviceBand(c, k);
    band.freq = uint16_t(g_isoBandFreqs[k]);
    band.level = 600;
    band.bw = 14;
    return {OutputData, c, k, bandBytes(band)};
}

// Answers every confirmation box with the button of the given text; an
// empty text leaves boxes unanswered, which counts as closing them.
class BoxAnswer
{
public:
    explicit BoxAnswer(const QString& button)
    {
        ModalBox::setHook([this, button](QMessageBox& box) {
            questions.append(box.text());
            for (QAbstractButton* b : box.buttons()) {
                if (b->text() == button) {
                    b->click();
                    return;
                }
            }
        });
    }
    ~BoxAnswer() { ModalBox::clearHook(); }
    QStringList questions;
};

inline void selectChannel(m_widget* w, int c)
{
    w->m_channelButtons()[c]->setChecked(true);
}

}
