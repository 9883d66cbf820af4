/*
 * Builds the output EQ's mode section and runs its actions on the channel the channels object
 * reports as current. The actions are switching between graphic and parametric mode, resetting all
 * bands, and bypassing or restoring the gains. Mode changes and resets first ask through a modal
 * box over the window. They then reset the bands in record and curve, write them through the
 * editor and show the channel again in the band panel. The bypass keeps each channel's gains in
 * m_bypassedGains so that a later restore can put them back, and the restore button follows the
 * panel's sig_gainsChanged. setPlot must have been called before a mode change or reset is
 * confirmed, because both use the plot.
 */
#include "eqModeControls.h"

#include "curveeq.h"
#include "deviceRecords.h"
#include "eqBandPanel.h"
#include "eqBandValues.h"
#include "eqChannels.h"
#include "formParts.h"
#include "globaltables.h"
#include "m_PushButton.h"
#include "deviceEditor.h"
#include "modalbox.h"
#include "responsePlot.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <array>
#include <cmath>

using namespace EqBandValues;
using FormParts::named;

namespace {

// Asks with the tool's confirmation box; true when the yes button was clicked.
bool confirm(QWidget *parent, const QString &title, const QString &text, const QString &yes, const QString &no)
{
    // The box starts with no standard buttons, so only the two labelled ones appear; Escape counts
    // as the no button, and any answer other than the yes button gives false.
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton *yesButton = box.addButton(yes, QMessageBox::YesRole);
    QPushButton *noButton = box.addButton(no, QMessageBox::NoRole);
    box.setEscapeButton(noButton);
    ModalBox::exec(box);
    return box.clickedButton() == yesButton;
}

}

// parent must be non-null, because its window is taken here as the parent of the questions; build
// must run first, because the connects below reach the buttons it creates.
EqModeControls::EqModeControls(DeviceEditor *editor, EqChannels *channels, EqBandPanel *panel, QWidget *parent)
    : QObject(parent), m_channels(channels), m_editor(editor), m_panel(panel), m_boxParent(parent->window())
{
    build(parent);
    connect(m_panel, &EqBandPanel::sig_gainsChanged, this, &EqModeControls::updateRestoreButton);
    connectModeButtons();
    connectResetAndRestore();
}

// Row 0 holds reset across columns 0–1 and restore across columns 3–4; row 1 holds graphic in
// column 1 and parametric in column 3; column 2 is left as the gap.
void EqModeControls::build(QWidget *parent)
{
    m_root = named<QWidget>(parent, "Balanced_widget");
    m_root->setMaximumSize(220, 58);
    auto *grid = new QGridLayout(m_root);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_resetButton = named<QPushButton>(m_root, "Reset_Eq_Button");
    m_resetButton->setMaximumHeight(28);
    grid->addWidget(m_resetButton, 0, 0, 1, 2);
    m_restoreButton = named<m_PushButton>(m_root, "Restore_Eq_Button");
    m_restoreButton->setMinimumHeight(28);
    grid->addWidget(m_restoreButton, 0, 3, 1, 2);
    m_graphicButton = named<QRadioButton>(m_root, "IllustrationButton");
    grid->addWidget(m_graphicButton, 1, 1);
    m_parametricButton = named<QRadioButton>(m_root, "ParameterButton");
    grid->addWidget(m_parametricButton, 1, 3);
    // Keeps the two mode buttons (and the two buttons above) apart.
    grid->setColumnMinimumWidth(2, 10);

    // The texts are looked up in the MainWindow translation context, not this class's.
    m_parametricButton->setText(QCoreApplication::translate("MainWindow", "参量均衡"));
    m_resetButton->setText(QCoreApplication::translate("MainWindow", "重置均衡"));
    m_graphicButton->setText(QCoreApplication::translate("MainWindow", "图示均衡"));
    m_restoreButton->setText(QCoreApplication::translate("MainWindow", "恢复均衡"));

    m_resetButton->setProperty("type", "default");
    m_restoreButton->setProperty("type", "default");
    // The restore button starts unchecked and disabled; updateRestoreButton enables it once the
    // shown channel has a gain or saved gains.
    m_restoreButton->setCheckable(true);
    m_restoreButton->setEnabled(false);
}

void EqModeControls::setPlot(ResponsePlot *plot)
{
    m_plot = plot;
}

// Parametric mode checked before its button is connected: no question at start.
void EqModeControls::connectModeButtons()
{
    QRadioButton *graphic = m_graphicButton;
    QRadioButton *parametric = m_parametricButton;
    // Each lambda passes its own button, so convertMode can tell which mode was chosen.
    connect(graphic, &QRadioButton::toggled, this, [this, graphic](bool on) { convertMode(graphic, on); });
    parametric->setChecked(true);
    // m_eqModeButton records the mode in force, which a declined question checks again.
    m_eqModeButton = parametric;
    connect(parametric, &QRadioButton::toggled, this, [this, parametric](bool on) { convertMode(parametric, on); });
}

void EqModeControls::connectResetAndRestore()
{
    connect(m_resetButton, &QPushButton::clicked, this, &EqModeControls::onResetClicked);
    // The button flips only when its question is confirmed: a click that
    // leaves the state as it was at the press was declined.
    connect(m_restoreButton, &QPushButton::pressed, this,
            [this] { m_restoreCheckedAtPress = m_restoreButton->isChecked(); });
    connect(m_restoreButton, &QPushButton::clicked, this, &EqModeControls::onRestoreClicked);
}

bool EqModeControls::graphicMode() const
{
    return m_eqModeButton && m_eqModeButton == m_graphicButton;
}

void EqModeControls::updateRestoreButton(int channel)
{
    const CurveEq *curve = m_channels->curve(channel);
    // A channel without a curve leaves the button as it is.
    if (!curve)
        return;
    // Any gain of at least 1e-9 in size counts as non-zero. With all gains zero, the button stays
    // enabled only while a bypass has saved gains for the channel; for example, after bypassing
    // channel 2 its gains are 0, but m_bypassedGains holds 2, so a restore is offered.
    bool anyGain = false;
    for (double gain : curve->m_gain)
        anyGain = anyGain || std::abs(gain) >= 1e-9;
    if (anyGain) {
        m_restoreButton->setChecked(true);
        m_restoreButton->setEnabled(true);
        m_restoreButton->setText(tr("直通均衡"));
    } else {
        m_restoreButton->setEnabled(m_bypassedGains.contains(channel));
        m_restoreButton->setChecked(false);
        m_restoreButton->setText(tr("恢复均衡"));
    }
}

void EqModeControls::convertMode(QRadioButton *button, bool on)
{
    // The other button's toggle to off is ignored; only the newly checked button acts.
    if (!on)
        return;
    const bool graphic = button == m_graphicButton;
    const QString question = graphic ? tr("确定参量均衡转为图示均衡？\n（所有设置将会丢失）")
                                     : tr("确定图示均衡转为参量均衡？\n（所有设置将会丢失）");
    // On a decline, the previous mode's button is checked again with its signals blocked, so no
    // second question is asked; the clicked button's resulting toggle to off is ignored by the
    // check above.
    if (!confirm(m_boxParent, tr("提示"), question, tr("确认"), tr("取消"))) {
        const QSignalBlocker blocker(m_eqModeButton);
        m_eqModeButton->setChecked(true);
        return;
    }
    m_eqModeButton = button;
    // Only the current channel is reset here; partners are not, unlike with the reset button.
    const int c = m_channels->current();
    resetBands(c);
    // Saved bypass gains are dropped, so a restore cannot bring back gains from before the
    // conversion.
    m_bypassedGains.remove(c);
    m_panel->showChannel(c);
    // Graphic mode locks frequency and Q in the panel and keeps frequencies fixed on the plot;
    // parametric mode frees both.
    m_panel->setFrequencyAndQEnabled(!graphic);
    m_plot->setKeepFrequency(graphic);
}

bool EqModeControls::resetBands(int channel)
{
    // Refused when the model has no record (band 0 is absent) or the record is unknown; callers
    // then skip the channel.
    if (!m_channels->band(channel, 0) || m_channels->isUnknown(channel))
        return false;
    CurveEq *curve = m_channels->curve(channel);
    // Each band starts from its record band, so fields other than level, freq and bw keep their
    // values.
    std::array<EqBand, Records::OutputBands> bands {};
    for (int k = 0; k < Records::OutputBands; ++k) {
        EqBand &band = bands[size_t(k)];
        band = *m_channels->band(channel, k);
        // Band k takes the k-th entry of g_isoBandFreqs, GainZero (0 dB) and QDefault; the curve,
        // if present, gets the same frequency and Q code and a gain of 0.
        const int freq = int(g_isoBandFreqs[k]);
        band.level = GainZero;
        band.freq = uint16_t(freq);
        band.bw = QDefault;
        if (curve) {
            curve->m_freq[k] = freq;
            curve->m_q[k] = QDefault;
            curve->m_gain[k] = 0;
        }
    }
    // Returns whether the editor took the bands; the curve has already been changed either way.
    return m_editor->setBands(channel, bands);
}

void EqModeControls::onRestoreClicked(bool checked)
{
    // A state equal to the one at the press means no toggle happened, so nothing is done.
    if (checked == m_restoreCheckedAtPress)
        return;
    const int c = m_channels->current();
    CurveEq *curve = m_channels->curve(c);
    if (!curve)
        return;
    // Unchecking bypasses: each band's gain is saved, overwriting or extending the saved list,
    // then set to 0 and pushed through the panel as an edit, which writes it.
    if (!checked) {
        QList<double> &saved = m_bypassedGains[c];
        for (int k = 0; k < m_panel->bandCount(); ++k) {
            if (k < saved.size())
                saved[k] = curve->m_gain[k];
            else
                saved.append(curve->m_gain[k]);
            curve->m_gain[k] = 0;
            m_panel->SyncEqControls(k);
        }
        return;
    }
    // Checking restores only when gains were saved for this channel; saved entries beyond
    // bandCount are ignored, and the saved list stays in the map afterwards.
    if (!m_bypassedGains.contains(c))
        return;
    const QList<double> saved = m_bypassedGains.value(c);
    for (int i = 0; i < saved.size() && i < m_panel->bandCount(); ++i) {
        curve->m_gain[i] = saved[i];
        m_panel->SyncEqControls(i);
    }
}

void EqModeControls::onResetClicked()
{
    if (!confirm(m_boxParent, tr("提示"), tr("是否恢复所有EQ的初始值？"), tr("是"), tr("否")))
        return;
    const int c = m_channels->current();
    // Partners are reset first, each redrawn on the plot and with its saved gains dropped; a
    // partner that cannot be reset is skipped.
    for (int p : m_channels->partners(c)) {
        if (!resetBands(p))
            continue;
        m_plot->RefreshGraph(p);
        m_bypassedGains.remove(p);
    }
    // If the current channel cannot be reset, the partners stay reset and the panel is left
    // unchanged; otherwise showChannel shows the channel and redraws its curve.
    if (!resetBands(c))
        return;
    m_bypassedGains.remove(c);
    m_panel->showChannel(c);
}
