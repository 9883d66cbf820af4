/*
 * Builds and runs the EQ band grid: for each band a frequency box, a Q box, a gain box, a vertical
 * gain slider and a bypass button. InitializationEqLayout creates the controls and must come
 * before showing or keyboard moves. Every edit path ends in commit: the boxes' editingFinished,
 * the gain slider, the bypass button and SyncEqControls all emit a box's editingFinished. commit
 * bounds the value, updates the box, the curve and the plot, moves linked partners by the same
 * difference and writes the bands through EqChannels::setBand. m_backupGain keeps each channel's
 * last non-zero gain per band so that bypass can restore it.
 */
#include "eqBandPanel.h"

#include "boxTextFit.h"
#include "curveRecords.h"
#include "curveeq.h"
#include "deviceRecords.h"
#include "eqChannels.h"
#include "frequency_spinbox_control.h"
#include "gain_doubleSpinBox_control.h"
#include "lookHelpers.h"
#include "qvalue_doubleSpinBox_control.h"

#include "appLog.h"
#include <QKeyEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>
#include <cstdlib>

using namespace EqBandValues;

namespace {

template <typename Box>
void prepareBox(Box *box, int band, const QFont &font)
{
    box->setProperty("index", QString::number(band));
    box->setProperty("type", "EQSpin");
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    box->setAlignment(Qt::AlignCenter);
    box->setFont(font);
    box->setMinimumWidth(0);
    box->setContentsMargins(0, 0, 0, 0);
}

// Draws a row's numbers in one size, fitted to the widest of what its boxes
// show at the ends of the field's device range.
template <typename Box>
void fitText(const QList<Box *> &row, Field field, QObject *owner)
{
    // Sets the first box to the field's minimum and maximum codes with its signals blocked, reads
    // the shown texts and then restores its value, so no edit is committed.
    Box *first = row.first();
    const QSignalBlocker blocker(first);
    const auto shown = first->value();
    QStringList texts;
    for (const int code : {minimum(field), maximum(field)}) {
        first->setValue(code);
        texts << first->text();
    }
    first->setValue(shown);
    new BoxTextFit(QList<QAbstractSpinBox *>(row.cbegin(), row.cend()), texts, owner);
}

template <typename Widget>
void setSilently(Widget *widget, int value)
{
    // Blocked so that showing a value does not run onGainSliderMoved and commit it.
    const QSignalBlocker blocker(widget);
    widget->setValue(value);
}

void setCheckedSilently(QPushButton *button, bool checked)
{
    const QSignalBlocker blocker(button);
    button->setChecked(checked);
}

double curveValue(Field field, int code)
{
    // Gain codes become decibels through gainDb; frequency and Q codes are stored as they are.
    return field == Gain ? gainDb(code) : code;
}

void storeInCurve(CurveEq &curve, Field field, int band, int code)
{
    if (field == Frequency)
        curve.m_freq[band] = code;
    else if (field == Q)
        curve.m_q[band] = code;
    else
        curve.m_gain[band] = curveValue(Gain, code);
}

}

EqBandPanel::EqBandPanel(EqChannels *channels, int bandCount, QWidget *controlParent, const QFont &font,
                         QObject *parent)
    : QObject(parent), m_channels(channels), m_bandCount(bandCount), m_controlParent(controlParent), m_font(font)
{
    // The channels loaded the received bands into the curve already.
    connect(m_channels, &EqChannels::bandsReplaced, this, [this](int channel) {
        // show(channel, false) leaves the curve alone because the channels have already loaded it.
        if (channel == m_channels->current())
            show(channel, false);
    });
    connect(m_channels, &EqChannels::bandsUnknown, this, [this](int channel) {
        if (channel == m_channels->current())
            showUnknown(true);
    });
}

void EqBandPanel::InitializeEqControlGroup()
{
    for (int k = 0; k < m_bandCount; ++k) {
        auto *freq = new frequency_spinbox_control(m_controlParent);
        freq->setObjectName(QStringLiteral("EQ_Gain_Spin%1").arg(k));
        prepareBox(freq, k, m_font);
        freq->setRange(FreqMin, FreqMax);
        freq->setValue(FreqMin);
        m_freqSpinBoxes.append(freq);

        auto *q = new qvalue_doubleSpinBox_control(m_controlParent);
        q->setObjectName(QStringLiteral("EQ_Q_Spin%1").arg(k));
        prepareBox(q, k, m_font);
        q->setSingleStep(1);
        q->setDecimals(3);
        // These are only the boxes' ranges; commit bounds every value separately through bounded
        // before storing it.
        q->setRange(0, 296);
        q->setValue(QMin);
        m_qSpinBoxes.append(q);

        auto *gain = new gain_doubleSpinBox_control(m_controlParent);
        gain->setObjectName(QStringLiteral("EQ_Gain_Spin%1").arg(k));
        prepareBox(gain, k, m_font);
        gain->setSingleStep(1);
        gain->setDecimals(1);
        gain->setRange(-800, 800);
        gain->setValue(GainMin);
        m_gainSpinBoxes.append(gain);

        auto *slider = new QSlider(Qt::Vertical, m_controlParent);
        slider->setObjectName(QStringLiteral("EQ_Gain_Slider%1").arg(k));
        slider->setProperty("index", QString::number(k));
        slider->setRange(GainMin, GainMax);
        slider->setSingleStep(1);
        slider->setValue(GainMin);
        slider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        slider->setFocusPolicy(Qt::ClickFocus);
        slider->setFont(m_font);
        slider->setMinimumWidth(0);
        slider->setContentsMargins(0, 0, 0, 0);
        m_gainSliders.append(slider);

        auto *onOff = new QPushButton(m_controlParent);
        onOff->setProperty("index", QString::number(k));
        onOff->setCheckable(true);
        onOff->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        onOff->setFocusPolicy(Qt::ClickFocus);
        m_bypassButtons.append(onOff);

        connect(freq, &frequency_spinbox_control::editingFinished, this,
                [this, k](int v) { commit(Frequency, k, v); });
        // Q and gain arrive as doubles and are truncated to integer codes before commit.
        connect(q, &qvalue_doubleSpinBox_control::editingFinished, this,
                [this, k](double x) { commit(Q, k, int(x)); });
        // The handler runs first, then the slider follows the committed value.
        connect(gain, &gain_doubleSpinBox_control::editingFinished, this,
                [this, k](double x) { commit(Gain, k, int(x)); });
        connect(gain, &gain_doubleSpinBox_control::editingFinished, slider,
                [slider](double x) { slider->setValue(int(x)); });
        // The slider's value reaches commit through the gain box's signal. The second gain
        // connection then sets the slider to the value it already holds, which emits nothing, so
        // the round trip ends.
        connect(slider, &QSlider::valueChanged, this, [this, k](int v) { onGainSliderMoved(k, v); });
        // Rows 0, 1 and 2 match the rows of spinBox and of keyboard moves.
        connect(freq, &frequency_spinbox_control::sig_clicked, this, [this, k] { onBoxClicked(0, k); });
        connect(q, &qvalue_doubleSpinBox_control::sig_clicked, this, [this, k] { onBoxClicked(1, k); });
        connect(gain, &gain_doubleSpinBox_control::sig_clicked, this, [this, k] { onBoxClicked(2, k); });
        connect(onOff, &QPushButton::clicked, this, [this, k](bool checked) { onBypassClicked(k, checked); });
    }
    // Run after every band exists, because each BoxTextFit takes the whole row.
    fitText(m_freqSpinBoxes, Frequency, this);
    fitText(m_qSpinBoxes, Q, this);
    fitText(m_gainSpinBoxes, Gain, this);
}

void EqBandPanel::InitializationEqLayout(QWidget *host, const QStringList &rowHeads, int margin, int spacing)
{
    InitializeEqControlGroup();
    host->setContentsMargins(0, 0, 0, 0);
    // Column 0 holds the row heads and row 0 the 1-based band numbers. Below them come, in rows 1
    // to 5, the frequency, Q and gain boxes, the slider and the bypass button, one column per
    // band.
    auto *grid = new QGridLayout(host);
    grid->setContentsMargins(margin, margin, margin, margin);
    grid->setHorizontalSpacing(spacing);
    grid->setVerticalSpacing(spacing);
    for (int row = 0; row < rowHeads.size(); ++row) {
        auto *head = new QLabel(rowHeads[row], host);
        head->setMinimumWidth(30);
        head->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        head->setAlignment(Qt::AlignCenter);
        grid->addWidget(head, row, 0);
    }
    for (int k = 0; k < m_bandCount; ++k) {
        auto *number = new QLabel(QString::number(k + 1), host);
        number->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        number->setAlignment(Qt::AlignCenter);
        number->setMaximumWidth(30);
        grid->addWidget(number, 0, k + 1, Qt::AlignHCenter);
        grid->addWidget(m_freqSpinBoxes[k], 1, k + 1);
        grid->addWidget(m_qSpinBoxes[k], 2, k + 1);
        grid->addWidget(m_gainSpinBoxes[k], 3, k + 1);
        grid->addWidget(m_gainSliders[k], 4, k + 1, Qt::AlignHCenter);
        grid->addWidget(m_bypassButtons[k], 5, k + 1, Qt::AlignHCenter);
    }
}

QWidget *EqBandPanel::spinBox(int row, int band) const
{
    if (band < 0 || band >= m_bandCount)
        return nullptr;
    switch (row) {
    // QList::value gives null for a band whose boxes are not built yet.
    case 0: return m_freqSpinBoxes.value(band);
    case 1: return m_qSpinBoxes.value(band);
    case 2: return m_gainSpinBoxes.value(band);
    default: return nullptr;
    }
}

void EqBandPanel::setFrequencyAndQEnabled(bool enabled)
{
    // Remembered so that showUnknown(false) re-enables frequency and Q only when this allows it.
    m_frequencyAndQEnabled = enabled;
    for (int k = 0; k < m_bandCount; ++k) {
        m_freqSpinBoxes[k]->setEnabled(enabled);
        m_qSpinBoxes[k]->setEnabled(enabled);
    }
}

void EqBandPanel::setSyncChangedOnly(bool changedOnly)
{
    m_syncChangedOnly = changedOnly;
}

void EqBandPanel::enableKeyboardMoves()
{
    m_keyboardMoves = true;
    // Needs the boxes from InitializationEqLayout; before that spinBox returns null.
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k < m_bandCount; ++k)
            spinBox(row, k)->installEventFilter(this);
    }
}

bool EqBandPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && moveFocusFrom(watched, static_cast<QKeyEvent *>(event)->key()))
        return true;
    return QObject::eventFilter(watched, event);
}

bool EqBandPanel::isBandBox(const QObject *object) const
{
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k < m_bandCount; ++k) {
            if (spinBox(row, k) == object)
                return true;
        }
    }
    return false;
}

bool EqBandPanel::moveFocusFrom(QObject *box, int key)
{
    // Moves from the stored focus position (set by a click or the last move), not from the box
    // that received the key.
    if (!m_keyboardMoves || !box || !isBandBox(box))
        return false;
    int row = m_eqFocusRow;
    int band = m_eqFocusColumn;
    const int last = m_bandCount - 1;
    switch (key) {
    case Qt::Key_Left:
        // Left from the first band goes to the last band of the previous row, with row 0 wrapping
        // to row 2. Right from the last band goes to band 0 of the next row, with row 2 wrapping
        // to row 0.
        if (band == 0) {
            band = last;
            row = (row + 2) % 3;
        } else {
            --band;
        }
        break;
    case Qt::Key_Right:
        if (band == last) {
            band = 0;
            row = (row + 1) % 3;
        } else {
            ++band;
        }
        break;
    case Qt::Key_Tab:
    // Tab and Backtab return focus to the stored box and are consumed, so focus stays in the grid.
    case Qt::Key_Backtab:
        break;
    default:
        return false;
    }
    m_eqFocusRow = row;
    m_eqFocusColumn = band;
    spinBox(row, band)->setFocus(Qt::TabFocusReason);
    emit sig_curveChanged(m_channels->current(), band);
    return true;
}

void EqBandPanel::showChannel(int channel)
{
    show(channel, true);
}

void EqBandPanel::show(int channel, bool loadCurve)
{
    // band(channel, 0) points to the channel's first band; null means there is no record, and the
    // panel is left as it is.
    const EqBand *bands = m_channels->band(channel, 0);
    if (!bands || m_freqSpinBoxes.size() < m_bandCount)
        return;
    if (m_channels->isUnknown(channel)) {
        showUnknown(true);
        return;
    }
    showUnknown(false);
    fill(channel, bands, loadCurve);
    emit sig_curveChanged(m_channels->current(), 0);
}

void EqBandPanel::showUnknown(bool unknown)
{
    // Loops over the built boxes, so calling it before the layout exists does nothing.
    for (int k = 0; k < m_freqSpinBoxes.size(); ++k) {
        m_freqSpinBoxes[k]->showUnknown(unknown);
        m_qSpinBoxes[k]->showUnknown(unknown);
        // Graphic mode keeps frequency and Q fixed.
        m_freqSpinBoxes[k]->setEnabled(!unknown && m_frequencyAndQEnabled);
        m_qSpinBoxes[k]->setEnabled(!unknown && m_frequencyAndQEnabled);
        m_gainSpinBoxes[k]->showUnknown(unknown);
        Look::showSliderUnknown(m_gainSliders[k], unknown);
        m_bypassButtons[k]->setEnabled(!unknown);
    }
    // The plot draws no curve for it either.
    if (unknown)
        emit sig_curveChanged(m_channels->current(), 0);
}

void EqBandPanel::showBands(int channel, const EqBand *bands)
{
    fill(channel, bands, true);
}

void EqBandPanel::fill(int channel, const EqBand *bands, bool loadCurve)
{
    // m_fillCount counts each fill.
    ++m_fillCount;
    for (int k = 0; k < m_bandCount; ++k) {
        const int freq = shown(Frequency, bands[k]);
        const int q = shown(Q, bands[k]);
        const int gain = shown(Gain, bands[k]);
        m_freqSpinBoxes[k]->showValue(freq);
        // m_lastValue becomes the shown value, so the next commit measures the partners'
        // difference from it.
        m_freqSpinBoxes[k]->m_lastValue = freq;
        m_qSpinBoxes[k]->showValue(q);
        m_qSpinBoxes[k]->m_lastValue = q;
        m_gainSpinBoxes[k]->showValue(gain);
        m_gainSpinBoxes[k]->m_lastValue = gain;
        setSilently(m_gainSliders[k], gain);
        setCheckedSilently(m_bypassButtons[k], gain != GainZero);
        // A zero gain leaves the backup untouched, so bypass can still restore the earlier gain.
        if (gain != GainZero)
            m_backupGain[channel][k] = gain;
    }
    // The bypass button reads the gains from the curve.
    CurveEq *curve = m_channels->curve(channel);
    if (loadCurve && curve)
        CurveRecords::loadBands(*curve, bands, m_bandCount);
    emit sig_gainsChanged(channel);
}

void EqBandPanel::SyncEqControls(int band)
{
    // A negative band syncs every band.
    if (band < 0) {
        for (int k = 0; k < m_bandCount; ++k)
            SyncEqControls(k);
        return;
    }
    CurveEq *curve = m_channels->curve(m_channels->current());
    if (!curve || band >= m_bandCount)
        return;
    // Each emission is an edit of that value; the handlers read the curve
    // afresh, since a handler may store its bounded value back into it.
    if (!m_syncChangedOnly || m_freqSpinBoxes[band]->value() != curve->m_freq[band])
        emit m_freqSpinBoxes[band]->editingFinished(int(curve->m_freq[band]));
    if (!m_syncChangedOnly || m_qSpinBoxes[band]->value() != curve->m_q[band])
        emit m_qSpinBoxes[band]->editingFinished(curve->m_q[band]);
    // Rounded: a gain of (code - 600) / 10 dB times ten may fall just short
    // of the code, which truncation would then lose.
    if (!m_syncChangedOnly || m_gainSpinBoxes[band]->getGain() != curve->m_gain[band])
        emit m_gainSpinBoxes[band]->editingFinished(std::round(curve->m_gain[band] * 10) + GainZero);
}

void EqBandPanel::commit(Field field, int band, int value)
{
    const int c = m_channels->current();
    CurveEq *curve = m_channels->curve(c);
    if (!curve || band < 0 || band >= m_bandCount)
        return;
    // The box, the curve and the record all receive the bounded value v, not the raw input.
    const int v = bounded(field, value);

    int prev = 0;
    if (field == Frequency) {
        prev = m_freqSpinBoxes[band]->m_lastValue;
        m_freqSpinBoxes[band]->setValue(v);
        m_freqSpinBoxes[band]->m_lastValue = v;
    } else if (field == Q) {
        prev = int(m_qSpinBoxes[band]->m_lastValue);
        m_qSpinBoxes[band]->setValue(v);
        m_qSpinBoxes[band]->m_lastValue = v;
    } else {
        prev = int(m_gainSpinBoxes[band]->m_lastValue);
        m_gainSpinBoxes[band]->setValue(v);
        m_gainSpinBoxes[band]->m_lastValue = v;
    }
    // The curve is updated before sig_curveChanged so the plot reads the new value.
    storeInCurve(*curve, field, band, v);
    emit sig_curveChanged(c, band);

    if (field == Gain) {
        emit sig_gainsChanged(c);
        // A gain of GainZero unchecks the bypass button and keeps the old backup.
        setCheckedSilently(m_bypassButtons[band], v != GainZero);
        if (v != GainZero)
            m_backupGain[c][band] = v;
    }

    const EqBand *record = m_channels->band(c, band);
    // Once the box and the curve show the value, nothing more is done when the record already
    // holds it.
    if (!record || v == shown(field, *record))
        return;
    const int d = std::abs(v - prev);
    for (int p : m_channels->partners(c)) {
        const EqBand *partner = m_channels->band(p, band);
        CurveEq *partnerCurve = m_channels->curve(p);
        if (!partner || !partnerCurve || m_channels->isUnknown(p))
            continue;
        const int f = shown(field, *partner);
        // Example: frequency prev 1000 and v 1200 give d 200, rising, so a partner at 800 becomes
        // bounded(1000). Each partner is bounded on its own.
        const int n = bounded(field, prev < v ? f + d : f - d);
        storeInCurve(*partnerCurve, field, band, n);
        emit sig_curveChanged(p, -1);
        EqBand moved = *partner;
        store(field, moved, n);
        if (field == Gain && n != GainZero)
            m_backupGain[p][band] = n;
        m_channels->setBand(p, band, moved);
    }
    EqBand edited = *record;
    store(field, edited, v);
    // The current channel's band is written after all its partners.
    m_channels->setBand(c, band, edited);
}

void EqBandPanel::onGainSliderMoved(int band, int value)
{
    // Slider moves take the same path as gain box edits.
    emit m_gainSpinBoxes[band]->editingFinished(value);
}

void EqBandPanel::onBypassClicked(int band, bool checked)
{
    gain_doubleSpinBox_control *gain = m_gainSpinBoxes[band];
    // Bypass off commits the zero gain, and the backup stays in place for turning it on again.
    if (!checked) {
        emit gain->editingFinished(GainZero);
        return;
    }
    qCDebug(lcWindow) << "else m_backupGain" << int(gain->value());
    // Bypass on restores the channel's saved gain. With no saved gain there is nothing to restore,
    // so the button is unchecked again without committing anything.
    const QMap<int, int> backup = m_backupGain.value(m_channels->current());
    if (backup.contains(band))
        emit gain->editingFinished(backup.value(band));
    else
        setCheckedSilently(m_bypassButtons[band], false);
}

void EqBandPanel::onBoxClicked(int row, int band)
{
    // Selects the band's point on the plot. The focus position is kept only when keyboard moves
    // are on.
    emit sig_curveChanged(m_channels->current(), band);
    if (!m_keyboardMoves)
        return;
    m_eqFocusRow = row;
    m_eqFocusColumn = band;
}
