#pragma once

// The input page on a main window connected to the simulated device. Nothing
// in the tool reads input records, so the tests hand them to the model's
// decode path as the device would report them: inputs 0..7 reported, 8 and 9
// not; input 2 holding codes outside the device's ranges.

#include "stripFixture.h"

#include "ChTypeButton.h"
#include "ClickLabel.h"
#include "InputEq_Dialog.h"
#include "curveeq.h"
#include "deviceEditor.h"
#include "delay_DoubleSpinBox_control.h"
#include "eqBandPanel.h"
#include "frequency_spinbox_control.h"
#include "gain_doubleSpinBox_control.h"
#include "qvalue_doubleSpinBox_control.h"
#include "responsePlot.h"

#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <qcustomplot.h>

namespace InputEqTest {

using StripTest::Write;
using StripTest::logSize;
using StripTest::settle;

constexpr int ReportedInputs = 8;
constexpr int OddInput = 2;
constexpr int DeviceSpectrum = 2;

// Input i, band k: 0 dB on one band of three, else +/- 1..7 dB; Q code
// 10 + i + k; the bytes the page never edits carry marks.
inline int deviceLevel(int i, int k)
{
    if ((k + i) % 3 == 0)
        return 600;
    return 600 + (k % 2 ? 1 : -1) * 10 * (1 + (k + i) % 7);
}

inline EqBand deviceBand(int i, int k)
{
    EqBand band {};
    band.freq = uint16_t(100 + 300 * k + 10 * i);
    band.level = uint16_t(deviceLevel(i, k));
    band.bw = uint16_t(10 + i + k);
    band.shfDb = uint8_t(0x30 + k);
    band.type = uint8_t(0x40 + i);
    if (i == OddInput) {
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

inline input deviceInput(int i)
{
    input record {};
    for (int k = 0; k < 7; ++k)
        record.EQ[k] = deviceBand(i, k);
    record.reserved56 = 0x5A;
    record.polar = uint8_t(i % 2);
    record.delay = uint16_t(24 * i);
    record.reserved62[0] = uint8_t(0xC0 + i);
    return record;
}

inline void prepareDevice()
{
    StripTest::prepareDevice();
    System system = simhid::systemRecord();
    system.Spectrum = DeviceSpectrum;
    simhid::setSystemRecord(system);
    for (int i = 0; i < ReportedInputs; ++i)
        simhid::setInputRecord(i, deviceInput(i));
}

// Hands input i's record to the model as a device report.
inline void report(m_widget* w, int i, const input& record)
{
    input copy = record;
    w->m_model->slot_InputMessageResponse(uint8_t(i), reinterpret_cast<uint8_t*>(&copy), sizeof copy);
}

inline std::unique_ptr<m_widget> connectedWindow()
{
    std::unique_ptr<m_widget> w = StripTest::connectedWindow(prepareDevice);
    for (int i = 0; i < ReportedInputs; ++i)
        report(w.get(), i, deviceInput(i));
    return w;
}

// The page as its opener builds it, shown but not run modally.
inline QPointer<InputEq_Dialog> openPage(m_widget* w)
{
    auto* page = new InputEq_Dialog(0, w->m_editor, &w->m_iconFont, w);
    page->setWindowTitle(QStringLiteral("输入EQ"));
    page->ControlDataReception();
    page->show();
    if (!QTest::qWaitForWindowExposed(page))
        qWarning("the page was not exposed");
    return page;
}

inline QByteArray bandBytes(const EqBand& band)
{
    return QByteArray(reinterpret_cast<const char*>(&band), int(sizeof band));
}

// The write of band k of input i: the band as the model holds it, changed.
inline Write bandWrite(const InputEq_Dialog* page, int i, int k, const std::function<void(EqBand&)>& change)
{
    EqBand band = page->m_editor->inputRecord(i)->EQ[k];
    change(band);
    return {InputData, i, k, bandBytes(band)};
}

inline Write block7Write(int i, const input& record)
{
    return {InputData, i, 7, QByteArray(reinterpret_cast<const char*>(record.block(7)), 8)};
}

inline QList<Write> writesSince(int from)
{
    return StripTest::writesSince(from);
}

// Puts input i into link group g (-1: out of its group) through the link
// menu, as a press on its link button and a click on the menu's label.
inline void setGroup(InputEq_Dialog* page, int i, int g)
{
    emit page->m_linkButtons[i]->sig_buttonClick(true);
    const int index = g < 0 ? 0 : 2 + g;
    for (ClickLabel* label : page->m_linkMenu->findChildren<ClickLabel*>()) {
        if (label->property("index").toInt() == index)
            emit label->sig_clicked(true);
    }
}

inline void select(InputEq_Dialog* page, int i)
{
    page->m_inputButtons[i]->click();
}

}
