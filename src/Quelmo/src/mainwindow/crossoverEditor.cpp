#include "crossoverEditor.h"

#include "InputSpinBox.h"
#include "curveRecords.h"
#include "curveeq.h"
#include "globaltables.h"
#include "linkPartners.h"
#include "m_widget_form.h"
#include "deviceEditor.h"

#include <QComboBox>
#include <QLabel>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int MinFrequency = 20;
constexpr int MaxFrequency = 20000;

int shownFrequency(int code)
{
    return qBound(MinFrequency, code, MaxFrequency);
}

int frequencyStep(int frequency)
{
    return frequency / 25 < 2 ? 1 : frequency / 25;
}

// What each combo edits: the curve's field, the record's field and the
// plot point of its filter.
struct ComboField {
    QComboBox *combo;
    int CurveEq::*curveField;
    uint8_t output::*recordField;
    int point;
};

QList<ComboField> comboFields(Ui::MainWindow *ui)
{
    return {
        {ui->HPF_Type_comboBox, &CurveEq::m_hpType, &output::hFilter, CrossoverEditor::HighPassPoint},
        {ui->HPF_Oct_comboBox, &CurveEq::m_hpSlope, &output::hLevel, CrossoverEditor::HighPassPoint},
        {ui->LPF_Type_comboBox, &CurveEq::m_lpType, &output::lFilter, CrossoverEditor::LowPassPoint},
        {ui->LPF_Oct_comboBox, &CurveEq::m_lpSlope, &output::lLevel, CrossoverEditor::LowPassPoint},
    };
}

void setComboField(DeviceEditor *editor, const ComboField &field, int channel, int index)
{
    const bool high = field.point == CrossoverEditor::HighPassPoint;
    const DeviceEditor::Filter which = high ? DeviceEditor::Filter::HighPass : DeviceEditor::Filter::LowPass;
    if (field.recordField == &output::hFilter || field.recordField == &output::lFilter)
        editor->setCrossoverType(channel, which, index);
    else
        editor->setCrossoverSlope(channel, which, index);
}

void loadCrossover(CurveEq *curve, const output &record)
{
    if (!curve)
        return;
    CurveRecords::loadCrossover(*curve, record);
    curve->Recalculate();
}

}

CrossoverEditor::CrossoverEditor(Ui::MainWindow *ui, DeviceEditor *editor, const QList<CurveEq *> &curves,
                                 const QList<QPair<int, int>> &linkPairs, const QFont &textFont, QObject *parent)
    : QObject(parent), m_ui(ui), m_editor(editor), m_curves(curves), m_linkPairs(linkPairs)
{
    // Filled before any handler is connected, so filling writes nothing.
    fill(textFont);

    InputSpinBox *high = m_ui->HPF_Hz_spinBox;
    InputSpinBox *low = m_ui->LPF_Hz_spinBox;
    high->setRange(MinFrequency, MaxFrequency);
    low->setRange(MinFrequency, MaxFrequency);
    connect(high, QOverload<int>::of(&QSpinBox::valueChanged), this, &CrossoverEditor::applyCoupling);
    connect(low, QOverload<int>::of(&QSpinBox::valueChanged), this, &CrossoverEditor::applyCoupling);
    connect(high, &InputSpinBox::editingFinished, this, [this](int value) { onFrequencyEdited(HighPass, value); });
    connect(low, &InputSpinBox::editingFinished, this, [this](int value) { onFrequencyEdited(LowPass, value); });
    for (const ComboField &field : comboFields(m_ui)) {
        QComboBox *combo = field.combo;
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, combo](int index) { onIndexChosen(combo, index); });
    }

    connect(m_editor, &DeviceEditor::outputReplaced, this, &CrossoverEditor::showReceived);
    connect(m_editor, &DeviceEditor::crossoverChanged, this, &CrossoverEditor::showPreset);
    connect(m_editor, &DeviceEditor::outputUnknown, this, [this](int channel) {
        if (channel == g_currentChannel)
            showUnknown(true);
    });
}

void CrossoverEditor::fill(const QFont &textFont)
{
    for (QComboBox *combo : {m_ui->HPF_Type_comboBox, m_ui->LPF_Type_comboBox}) {
        combo->setFont(textFont);
        for (const QString &name : g_filterTypeNames)
            combo->addItem(QObject::tr(name.toUtf8().constData()));
    }
    for (QComboBox *combo : {m_ui->HPF_Oct_comboBox, m_ui->LPF_Oct_comboBox}) {
        combo->setFont(textFont);
        for (const QString &name : g_slopeNames)
            combo->addItem(QObject::tr(name.toUtf8().constData()));
    }
    m_ui->Hight_label->setText(tr("高通"));
    m_ui->Low_label->setText(tr("低通"));
    m_ui->Frequency_label->setText(tr("频率"));
    m_ui->Type_label->setText(tr("类型"));
    m_ui->Slope_label->setText(tr("斜率"));
}

const output *CrossoverEditor::outputRecord(int channel) const
{
    return m_editor->outputRecord(channel);
}

CurveEq *CrossoverEditor::curve(int channel) const
{
    return channel >= 0 && channel < m_curves.size() ? m_curves[channel] : nullptr;
}

void CrossoverEditor::openLimits()
{
    m_ui->LPF_Hz_spinBox->setRange(MinFrequency, MaxFrequency);
    m_ui->HPF_Hz_spinBox->setRange(MinFrequency, MaxFrequency);
}

void CrossoverEditor::applyCoupling()
{
    // The high-pass frequency stays at or below the low-pass one. A record
    // that holds them the other way round (from the device or a file) is
    // shown as it stands: the limits then never cut a shown value.
    const int high = m_ui->HPF_Hz_spinBox->value();
    const int low = m_ui->LPF_Hz_spinBox->value();
    m_ui->LPF_Hz_spinBox->setMinimum(std::min(high, low));
    m_ui->HPF_Hz_spinBox->setMaximum(std::max(high, low));
}

void CrossoverEditor::showRecord(const output &record)
{
    InputSpinBox *high = m_ui->HPF_Hz_spinBox;
    InputSpinBox *low = m_ui->LPF_Hz_spinBox;
    {
        const QSignalBlocker highBlocker(high);
        const QSignalBlocker lowBlocker(low);
        openLimits();
        for (auto shown : {qMakePair(high, int(record.hFreq)), qMakePair(low, int(record.lFreq))}) {
            shown.first->showValue(shownFrequency(shown.second));
            shown.first->m_lastValue = shown.first->value();
            shown.first->setSingleStep(frequencyStep(shown.first->value()));
        }
        applyCoupling();
    }
    // Codes beyond the lists show no selection; nothing reads past them.
    for (const ComboField &field : comboFields(m_ui)) {
        const int index = record.*field.recordField;
        const QSignalBlocker blocker(field.combo);
        field.combo->setCurrentIndex(index < field.combo->count() ? index : -1);
    }
}

void CrossoverEditor::showChannel(int channel)
{
    const output *record = outputRecord(channel);
    if (!record)
        return;
    if (m_editor->isOutputUnknown(channel)) {
        showUnknown(true);
        return;
    }
    showUnknown(false);
    loadCrossover(curve(channel), *record);
    showRecord(*record);
}

void CrossoverEditor::showReceived(int channel)
{
    if (const output *record = outputRecord(channel))
        loadCrossover(curve(channel), *record);
    if (channel == g_currentChannel)
        showChannel(channel);
}

// Announced by a speaker type's preset (currentIndex as the model gives it:
// -1 for a channel the editors do not show) and by the crossover edits (-1),
// whose boxes already show the value. The curve follows in every case.
void CrossoverEditor::showPreset(int channel, int currentIndex)
{
    const output *record = outputRecord(channel);
    if (!record)
        return;
    loadCrossover(curve(channel), *record);
    if (currentIndex == -1)
        return;
    showRecord(*record);
    emit sig_redrawCurrentCurve(LowPassPoint);
}

void CrossoverEditor::showUnknown(bool unknown)
{
    m_ui->HPF_Hz_spinBox->showUnknown(unknown);
    m_ui->LPF_Hz_spinBox->showUnknown(unknown);
    for (const ComboField &field : comboFields(m_ui)) {
        field.combo->setEnabled(!unknown);
        if (unknown) {
            const QSignalBlocker blocker(field.combo);
            field.combo->setCurrentIndex(-1);
        }
    }
}

void CrossoverEditor::onFrequencyEdited(Filter filter, int value)
{
    const int c = g_currentChannel;
    InputSpinBox *box = filter == HighPass ? m_ui->HPF_Hz_spinBox : m_ui->LPF_Hz_spinBox;
    int CurveEq::*curveField = filter == HighPass ? &CurveEq::m_hpFreq : &CurveEq::m_lpFreq;
    uint16_t output::*recordField = filter == HighPass ? &output::hFreq : &output::lFreq;

    const int prev = box->m_lastValue;
    // What the box shows is what is stored, whoever emitted the value.
    box->setValue(value);
    const int f = box->value();
    box->m_lastValue = f;
    box->setSingleStep(frequencyStep(f));
    if (CurveEq *own = curve(c)) {
        own->*curveField = f;
        own->Recalculate();
    }
    emit sig_redrawCurrentCurve(filter == HighPass ? HighPassPoint : LowPassPoint);

    const output *record = outputRecord(c);
    if (!record || shownFrequency(record->*recordField) == f)
        return;
    const DeviceEditor::Filter which = filter == HighPass ? DeviceEditor::Filter::HighPass : DeviceEditor::Filter::LowPass;
    const int d = std::abs(f - prev);
    const bool rising = prev < f;
    for (int p : distinctPartners(m_linkPairs, c)) {
        const output *partner = outputRecord(p);
        if (!partner || m_editor->isOutputUnknown(p))
            continue;
        const int from = partner->*recordField;
        int moved;
        if (filter == HighPass)
            moved = rising ? std::min(from + d, int(partner->lFreq)) : (from - d < 21 ? 20 : from - d);
        else
            moved = rising ? (from + d > 19999 ? 20000 : from + d) : std::max(from - d, int(partner->hFreq));
        if (CurveEq *partnerCurve = curve(p)) {
            partnerCurve->*curveField = moved;
            partnerCurve->Recalculate();
        }
        emit sig_partnerCurveChanged(p);
        m_editor->setCrossoverFrequency(p, which, moved);
    }
    m_editor->setCrossoverFrequency(c, which, f);
}

void CrossoverEditor::onIndexChosen(QComboBox *combo, int index)
{
    if (index < 0)
        return;
    for (const ComboField &field : comboFields(m_ui)) {
        if (field.combo != combo)
            continue;
        const int c = g_currentChannel;
        if (CurveEq *own = curve(c)) {
            own->*field.curveField = index;
            own->Recalculate();
        }
        emit sig_redrawCurrentCurve(field.point);
        const output *record = outputRecord(c);
        if (!record || record->*field.recordField == index)
            return;
        for (int p : distinctPartners(m_linkPairs, c)) {
            const output *partner = outputRecord(p);
            if (!partner || m_editor->isOutputUnknown(p))
                continue;
            if (CurveEq *partnerCurve = curve(p)) {
                partnerCurve->*field.curveField = index;
                partnerCurve->Recalculate();
            }
            emit sig_partnerCurveChanged(p);
            setComboField(m_editor, field, p, index);
        }
        setComboField(m_editor, field, c, index);
        return;
    }
}
