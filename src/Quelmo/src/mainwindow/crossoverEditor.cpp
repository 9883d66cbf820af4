/*
 * Builds and runs the crossover section for the selected output channel: a high-pass and a
 * low-pass frequency box, each with a type combo and a slope combo. The constructor builds the
 * widgets and fills the combos, and only then connects the handlers. Box edits go to
 * onFrequencyEdited and combo choices to onIndexChosen. Each edit updates the current channel's
 * curve, asks for a redraw and, if the record differs, moves each known partner and then the
 * channel itself through the DeviceEditor. The editor's outputReplaced, crossoverChanged and
 * outputUnknown signals drive showReceived, showPreset and showUnknown. showRecord blocks signals
 * while it sets values, so showing a record never writes one.
 */
#include "crossoverEditor.h"

#include "InputSpinBox.h"
#include "ResizableImageLabel.h"
#include "curveRecords.h"
#include "curveeq.h"
#include "eqChannels.h"
#include "formParts.h"
#include "globaltables.h"
#include "lookHelpers.h"
#include "deviceEditor.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <cstdlib>

namespace {

// Range of both frequency boxes and the clamp that shownFrequency applies to record codes.
constexpr int MinFrequency = 20;
constexpr int MaxFrequency = 20000;

// A record code clamped into the boxes' range: 5 shows as 20 and 30000 shows as 20000.
// onFrequencyEdited compares with this clamped value, so a record code outside the range that
// clamps to the box's value counts as unchanged.
int shownFrequency(int code)
{
    return qBound(MinFrequency, code, MaxFrequency);
}

// A step of about 4% of the value, never below 1: 1000 gives 40, 60 gives 2, and 40 gives 40 / 25
// = 1, which is below 2, so 1.
int frequencyStep(int frequency)
{
    return frequency / 25 < 2 ? 1 : frequency / 25;
}

// A channel without a curve is skipped. CurveRecords::loadCrossover copies the fields only, so the
// curve must be recalculated here before it is drawn.
void loadCrossover(CurveEq *curve, const output &record)
{
    if (!curve)
        return;
    CurveRecords::loadCrossover(*curve, record);
    curve->Recalculate();
}

}

// What each combo edits: the curve's field, the record's field and the
// plot point of its filter.
struct CrossoverEditor::ComboField {
    QComboBox *combo;
    // Member pointers let one loop read or write either filter's type or slope in the curve and in
    // the record.
    int CurveEq::*curveField;
    uint8_t output::*recordField;
    // HighPassPoint or LowPassPoint; setComboField derives the filter from it.
    int point;
};

CrossoverEditor::CrossoverEditor(DeviceEditor *editor, EqChannels *channels, const QFont &textFont,
                                 const QFont &titleFont, QWidget *parent)
    : QObject(parent), m_editor(editor), m_channels(channels)
{
    build(parent);
    m_lowPassBox->setFont(titleFont);
    m_highPassBox->setFont(titleFont);
    // Filled before any handler is connected, so filling writes nothing.
    fill(textFont);

    InputSpinBox *high = m_highPassBox;
    InputSpinBox *low = m_lowPassBox;
    high->setRange(MinFrequency, MaxFrequency);
    low->setRange(MinFrequency, MaxFrequency);
    // valueChanged fires on every step or typed digit, so each box's limit follows the other while
    // the user is still editing, before editingFinished arrives.
    connect(high, QOverload<int>::of(&QSpinBox::valueChanged), this, &CrossoverEditor::applyCoupling);
    connect(low, QOverload<int>::of(&QSpinBox::valueChanged), this, &CrossoverEditor::applyCoupling);
    connect(high, &InputSpinBox::editingFinished, this, [this](int value) { onFrequencyEdited(HighPass, value); });
    connect(low, &InputSpinBox::editingFinished, this, [this](int value) { onFrequencyEdited(LowPass, value); });
    // Each connection captures its combo, so onIndexChosen can find the matching entry of
    // comboFields.
    for (const ComboField &field : comboFields()) {
        QComboBox *combo = field.combo;
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                [this, combo](int index) { onIndexChosen(combo, index); });
    }

    connect(m_editor, &DeviceEditor::outputReplaced, this, &CrossoverEditor::showReceived);
    connect(m_editor, &DeviceEditor::crossoverChanged, this, &CrossoverEditor::showPreset);
    // Only the selected channel is blanked here; any other channel's unknown state is read when
    // showChannel shows it.
    connect(m_editor, &DeviceEditor::outputUnknown, this, [this](int channel) {
        if (channel == g_currentChannel)
            showUnknown(true);
    });
}

void CrossoverEditor::build(QWidget *parent)
{
    using FormParts::named;
    using FormParts::pointFont;

    // A fixed 220-pixel grid. Column 0 holds the high-pass controls, column 1 the row labels and
    // column 2 the low-pass controls; the title image spans all three columns in row 4.
    m_widget = named<QWidget>(parent, "HightAndLowPassesWidget");
    m_widget->setFixedWidth(220);
    auto *grid = new QGridLayout(m_widget);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(6);
    grid->setContentsMargins(10, 0, 10, 2);

    m_highLabel = named<QLabel>(m_widget, "Hight_label");
    m_lowLabel = named<QLabel>(m_widget, "Low_label");
    m_frequencyLabel = named<QLabel>(m_widget, "Frequency_label");
    m_typeLabel = named<QLabel>(m_widget, "Type_label");
    m_slopeLabel = named<QLabel>(m_widget, "Slope_label");
    for (QLabel *l : {m_highLabel, m_lowLabel, m_frequencyLabel, m_typeLabel, m_slopeLabel})
        l->setAlignment(Qt::AlignCenter);
    m_highLabel->setFont(pointFont(m_highLabel, 15));
    m_lowLabel->setFont(pointFont(m_lowLabel, 15));
    grid->addWidget(m_highLabel, 0, 0);
    grid->addWidget(m_lowLabel, 0, 2);
    grid->addWidget(m_frequencyLabel, 1, 1);
    grid->addWidget(m_typeLabel, 2, 1);
    grid->addWidget(m_slopeLabel, 3, 1);

    m_highPassBox = named<InputSpinBox>(m_widget, "HPF_Hz_spinBox");
    m_lowPassBox = named<InputSpinBox>(m_widget, "LPF_Hz_spinBox");
    for (InputSpinBox *s : {m_highPassBox, m_lowPassBox}) {
        s->setMinimumWidth(80);
        s->setMaximumHeight(21);
        s->setRange(20, 20000);
        s->setFont(pointFont(s, 7));
    }
    grid->addWidget(m_highPassBox, 1, 0);
    grid->addWidget(m_lowPassBox, 1, 2);

    m_highTypeCombo = named<QComboBox>(m_widget, "HPF_Type_comboBox");
    m_lowTypeCombo = named<QComboBox>(m_widget, "LPF_Type_comboBox");
    m_highSlopeCombo = named<QComboBox>(m_widget, "HPF_Oct_comboBox");
    m_lowSlopeCombo = named<QComboBox>(m_widget, "LPF_Oct_comboBox");
    for (QComboBox *c : {m_highTypeCombo, m_lowTypeCombo, m_highSlopeCombo, m_lowSlopeCombo}) {
        c->setMinimumWidth(80);
        c->setMaximumHeight(21);
        c->setFont(pointFont(c, 8));
    }
    grid->addWidget(m_highTypeCombo, 2, 0);
    grid->addWidget(m_lowTypeCombo, 2, 2);
    grid->addWidget(m_highSlopeCombo, 3, 0);
    grid->addWidget(m_lowSlopeCombo, 3, 2);

    auto *title = named<ResizableImageLabel>(m_widget, "Titlelabel_2");
    title->setMinimumHeight(23);
    grid->addWidget(title, 4, 0, 1, 3);
    // The device's model number under the filters.
    title->setPixmap(QPixmap::fromImage(Look::picture(QStringLiteral(":/Picture/modelNumber.png"))));

    // fill sets these labels again through tr, so the texts set there are the ones shown.
    m_frequencyLabel->setText(QCoreApplication::translate("MainWindow", "频率"));
    m_lowLabel->setText(QCoreApplication::translate("MainWindow", "低通"));
    m_highLabel->setText(QCoreApplication::translate("MainWindow", "高通"));
    m_slopeLabel->setText(QCoreApplication::translate("MainWindow", "斜率"));
    m_typeLabel->setText(QCoreApplication::translate("MainWindow", "类型"));
}

QList<CrossoverEditor::ComboField> CrossoverEditor::comboFields() const
{
    // Built afresh on each call from the current widget pointers, so it is only meaningful after
    // build. The type combos map to hFilter/lFilter and the slope combos to hLevel/lLevel.
    return {
        {m_highTypeCombo, &CurveEq::m_hpType, &output::hFilter, HighPassPoint},
        {m_highSlopeCombo, &CurveEq::m_hpSlope, &output::hLevel, HighPassPoint},
        {m_lowTypeCombo, &CurveEq::m_lpType, &output::lFilter, LowPassPoint},
        {m_lowSlopeCombo, &CurveEq::m_lpSlope, &output::lLevel, LowPassPoint},
    };
}

void CrossoverEditor::setComboField(const ComboField &field, int channel, int index)
{
    // For example, the low slope entry has point LowPassPoint and field lLevel, so it becomes
    // setCrossoverSlope(channel, LowPass, index).
    const bool high = field.point == HighPassPoint;
    const DeviceEditor::Filter which = high ? DeviceEditor::Filter::HighPass : DeviceEditor::Filter::LowPass;
    if (field.recordField == &output::hFilter || field.recordField == &output::lFilter)
        m_editor->setCrossoverType(channel, which, index);
    else
        m_editor->setCrossoverSlope(channel, which, index);
}

void CrossoverEditor::fill(const QFont &textFont)
{
    // The items are added in table order, so a combo index equals the record code. showRecord and
    // onIndexChosen both rely on this.
    for (QComboBox *combo : {m_highTypeCombo, m_lowTypeCombo}) {
        combo->setFont(textFont);
        for (const QString &name : g_filterTypeNames)
            combo->addItem(QObject::tr(name.toUtf8().constData()));
    }
    for (QComboBox *combo : {m_highSlopeCombo, m_lowSlopeCombo}) {
        combo->setFont(textFont);
        for (const QString &name : g_slopeNames)
            combo->addItem(QObject::tr(name.toUtf8().constData()));
    }
    m_highLabel->setText(tr("高通"));
    m_lowLabel->setText(tr("低通"));
    m_frequencyLabel->setText(tr("频率"));
    m_typeLabel->setText(tr("类型"));
    m_slopeLabel->setText(tr("斜率"));
}

const output *CrossoverEditor::outputRecord(int channel) const
{
    return m_editor->outputRecord(channel);
}

CurveEq *CrossoverEditor::curve(int channel) const
{
    return m_channels->curve(channel);
}

// Used before showing a record, so the limits left by the previous channel's coupling cannot clamp
// the new values.
void CrossoverEditor::openLimits()
{
    m_lowPassBox->setRange(MinFrequency, MaxFrequency);
    m_highPassBox->setRange(MinFrequency, MaxFrequency);
}

void CrossoverEditor::applyCoupling()
{
    // The high-pass frequency stays at or below the low-pass one. A record
    // that holds them the other way round (from the device or a file) is
    // shown as it stands: the limits then never cut a shown value.
    const int high = m_highPassBox->value();
    // With high 100 and low 2000, low's minimum becomes 100 and high's maximum 2000. With a
    // reversed record of high 500 and low 200, the limits become 200 and 500, so neither box
    // clamps.
    const int low = m_lowPassBox->value();
    m_lowPassBox->setMinimum(std::min(high, low));
    m_highPassBox->setMaximum(std::max(high, low));
}

void CrossoverEditor::showRecord(const output &record)
{
    InputSpinBox *high = m_highPassBox;
    InputSpinBox *low = m_lowPassBox;
    {
        // The blockers keep showValue from firing valueChanged, and so applyCoupling, after only
        // one box is set. applyCoupling runs explicitly once both boxes hold their values.
        const QSignalBlocker highBlocker(high);
        const QSignalBlocker lowBlocker(low);
        openLimits();
        for (auto shown : {qMakePair(high, int(record.hFreq)), qMakePair(low, int(record.lFreq))}) {
            shown.first->showValue(shownFrequency(shown.second));
            // m_lastValue becomes the shown value, so the next edit measures its difference for
            // partners from what the user saw.
            shown.first->m_lastValue = shown.first->value();
            shown.first->setSingleStep(frequencyStep(shown.first->value()));
        }
        applyCoupling();
    }
    // Codes beyond the lists show no selection; nothing reads past them.
    for (const ComboField &field : comboFields()) {
        const int index = record.*field.recordField;
        // Blocked so that showing an index does not run onIndexChosen and write the code back.
        const QSignalBlocker blocker(field.combo);
        field.combo->setCurrentIndex(index < field.combo->count() ? index : -1);
    }
}

void CrossoverEditor::showChannel(int channel)
{
    const output *record = outputRecord(channel);
    // Without a record nothing changes, and the boxes keep showing the previous channel.
    if (!record)
        return;
    // An unknown record blanks the controls and leaves the curve unloaded.
    if (m_editor->isOutputUnknown(channel)) {
        showUnknown(true);
        return;
    }
    showUnknown(false);
    loadCrossover(curve(channel), *record);
    showRecord(*record);
}

// The output channels, subscribed first, have loaded the record into its
// curve: only the selected channel's boxes are left to show it.
void CrossoverEditor::showReceived(int channel)
{
    const output *record = outputRecord(channel);
    // Records for channels other than the selected one need no box update here.
    if (channel != g_currentChannel || !record)
        return;
    const bool unknown = m_editor->isOutputUnknown(channel);
    showUnknown(unknown);
    if (!unknown)
        showRecord(*record);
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
    // The redraw is asked for only when the boxes were updated; the crossover edits emit their own
    // redraws.
    showRecord(*record);
    emit sig_redrawCurrentCurve(LowPassPoint);
}

void CrossoverEditor::showUnknown(bool unknown)
{
    m_highPassBox->showUnknown(unknown);
    m_lowPassBox->showUnknown(unknown);
    for (const ComboField &field : comboFields()) {
        // Re-enabling does not restore a selection. showChannel and showReceived call showRecord
        // after showUnknown(false) for that.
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
    InputSpinBox *box = filter == HighPass ? m_highPassBox : m_lowPassBox;
    int CurveEq::*curveField = filter == HighPass ? &CurveEq::m_hpFreq : &CurveEq::m_lpFreq;
    uint16_t output::*recordField = filter == HighPass ? &output::hFreq : &output::lFreq;

    // prev is the value last shown or stored. It is taken before setValue overwrites the box, so
    // the partners' difference can be measured.
    const int prev = box->m_lastValue;
    // What the box shows is what is stored, whoever emitted the value.
    box->setValue(value);
    // setValue clamps to the box's range, which includes the coupling limit, so f can differ from
    // the value that was emitted.
    const int f = box->value();
    box->m_lastValue = f;
    box->setSingleStep(frequencyStep(f));
    if (CurveEq *own = curve(c)) {
        own->*curveField = f;
        own->Recalculate();
    }
    emit sig_redrawCurrentCurve(filter == HighPass ? HighPassPoint : LowPassPoint);

    const output *record = outputRecord(c);
    // The curve and the plot follow even when nothing is written; the device is written only when
    // the record's clamped value differs.
    if (!record || shownFrequency(record->*recordField) == f)
        return;
    const DeviceEditor::Filter which = filter == HighPass ? DeviceEditor::Filter::HighPass : DeviceEditor::Filter::LowPass;
    // Example: prev 100 and f 150 give d 50, rising. A partner with hFreq 80 and lFreq 120 moves
    // its high-pass to min(130, 120) = 120.
    const int d = std::abs(f - prev);
    const bool rising = prev < f;
    // Partners with no record or an unknown record are skipped. The others move from their own raw
    // record code, not from the shown one.
    for (int p : m_channels->partners(c)) {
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
    // The selected channel is written after all its partners.
    m_editor->setCrossoverFrequency(c, which, f);
}

void CrossoverEditor::onIndexChosen(QComboBox *combo, int index)
{
    // Clearing a combo (index -1) edits nothing.
    if (index < 0)
        return;
    for (const ComboField &field : comboFields()) {
        if (field.combo != combo)
            continue;
        const int c = g_currentChannel;
        if (CurveEq *own = curve(c)) {
            own->*field.curveField = index;
            own->Recalculate();
        }
        emit sig_redrawCurrentCurve(field.point);
        const output *record = outputRecord(c);
        // Nothing is written when the record already holds the index, as after a selection that
        // only showed the record.
        if (!record || record->*field.recordField == index)
            return;
        // Partners take the same index rather than a difference, since types and slopes are list
        // positions.
        for (int p : m_channels->partners(c)) {
            const output *partner = outputRecord(p);
            if (!partner || m_editor->isOutputUnknown(p))
                continue;
            if (CurveEq *partnerCurve = curve(p)) {
                partnerCurve->*field.curveField = index;
                partnerCurve->Recalculate();
            }
            emit sig_partnerCurveChanged(p);
            setComboField(field, p, index);
        }
        setComboField(field, c, index);
        return;
    }
}
