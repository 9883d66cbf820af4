/*
 * Builds the delay group dialog's widget tree in code. setupUi lays out three parts from left to
 * right: a column with channels 1, 3, 5, 7 and 9, the car picture in the middle, and a column with
 * channels 2, 4, 6, 8 and 10. It then sets the texts through retranslateUi. buildChannel creates
 * one channel block and returns its pointers, which setupUi stores at channels[channel - 1].
 * buildCarPicture creates the 26 trumpet buttons, places most of them on the picture at absolute
 * positions, and puts the rest into four small row layouts. retranslateUi reads both channels and
 * trumpets, so it can only run after both builders.
 */
#include "delay_group_dialog_form.h"

#include "ClickLabel.h"
#include "channel_volume_DoubleSpinBox_control.h"
#include "delay_DoubleSpinBox_control.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Positions 1..26 that sit directly on the car picture: x, y, width, height.
// Zero width: the position is in one of the four small layouts.
const QRect kTrumpetGeometry[26] = {
    {144, 129, 41, 43}, {373, 129, 41, 43}, {133, 172, 52, 60}, {373, 172, 52, 60},
    {}, {}, {144, 309, 41, 43}, {373, 309, 41, 43}, {133, 352, 52, 60}, {373, 352, 52, 60},
    {}, {}, {188, 81, 41, 43}, {328, 67, 52, 60}, {230, 63, 98, 63},
    {179, 510, 68, 77}, {247, 510, 68, 77}, {315, 510, 68, 77},
    {59, 352, 52, 60}, {447, 352, 52, 60}, {199, 312, 52, 60}, {307, 312, 52, 60},
    {}, {}, {}, {},
};
// Fixed size for each trumpet whose kTrumpetGeometry entry is empty. These are buttons 5, 6, 11,
// 12 and 23 to 26, and the row layouts in buildCarPicture place them.
constexpr QSize kFullRangeSize(68, 77);

// Creates a T owned by parent, so Qt deletes it with the parent, and gives it the object name that
// the style sheet keys on.
template <typename T>
T *named(QWidget *parent, const QString &name)
{
    T *w = new T(parent);
    w->setObjectName(name);
    return w;
}

// Each call returns a new item because a layout takes ownership of any item added to it, so one
// spacer cannot be shared.
QSpacerItem *horizontalSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QSpacerItem *verticalSpacer()
{
    return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

// The names of the unit labels: block 1 plain, the others with a suffix.
QString unitLabelName(const char *unit, int channel)
{
    // For unit "cm", channel 1 gives delay_cm_label and channel 4 gives delay_cm_label_4.
    const QString base = QStringLiteral("delay_%1_label").arg(QLatin1String(unit));
    return channel == 1 ? base : base + QStringLiteral("_%1").arg(channel);
}

}

namespace Ui {

void delay_group_dialog::setupUi(QDialog *dialog)
{
    // A name the caller already set is kept; only an unnamed dialog gets the default.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("delay_group_dialog"));
    dialog->resize(1180, 688);
    dialog->setMinimumSize(0, 0);
    dialog->setMaximumSize(1180, 688);
    dialog->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    dialog->setStyleSheet(QString());

    // The three addWidget calls below, in order, set the left-to-right order: odd channels,
    // picture, even channels.
    horizontalLayout_17 = new QHBoxLayout(dialog);
    horizontalLayout_17->setObjectName(QStringLiteral("horizontalLayout_17"));
    horizontalLayout_17->setSpacing(6);
    horizontalLayout_17->setContentsMargins(0, 0, 0, 0);

    // Builds one column of channels, starting at first and stepping by 2 up to 10, so first = 1
    // gives channels 1, 3, 5, 7, 9. A spacer goes between blocks but not before the first one. The
    // layout is taken by reference so that the named member gets set.
    const auto column = [&](const char *name, QVBoxLayout *&layout, const char *layoutName, int first) {
        QWidget *widget = named<QWidget>(dialog, QLatin1String(name));
        layout = new QVBoxLayout(widget);
        layout->setObjectName(QLatin1String(layoutName));
        layout->setSpacing(2);
        layout->setContentsMargins(2, 2, 2, 10);
        for (int channel = first; channel <= 10; channel += 2) {
            if (channel != first)
                layout->addItem(verticalSpacer());
            channels[channel - 1] = buildChannel(widget, channel);
            layout->addWidget(channels[channel - 1].widget);
        }
        return widget;
    };

    delay_group_dialog_widget_1 = column("delay_group_dialog_widget_1", verticalLayout, "verticalLayout", 1);
    horizontalLayout_17->addWidget(delay_group_dialog_widget_1);

    // Centres the fixed-size picture: spacers above (row 0), below (row 3), left (column 0) and
    // right (column 2) take up the extra room around cell (1, 1).
    delay_group_dialog_widget_3 = named<QWidget>(dialog, QStringLiteral("delay_group_dialog_widget_3"));
    gridLayout_7 = new QGridLayout(delay_group_dialog_widget_3);
    gridLayout_7->setObjectName(QStringLiteral("gridLayout_7"));
    gridLayout_7->setSpacing(0);
    gridLayout_7->setContentsMargins(0, 0, 0, 0);
    gridLayout_7->addItem(verticalSpacer(), 0, 1);
    gridLayout_7->addItem(horizontalSpacer(), 1, 0);
    // Must run before the addWidget below, which uses the trumpetWidget that this call creates.
    buildCarPicture(delay_group_dialog_widget_3);
    gridLayout_7->addWidget(trumpetWidget, 1, 1, 2, 1);
    gridLayout_7->addItem(horizontalSpacer(), 2, 2);
    gridLayout_7->addItem(verticalSpacer(), 3, 1);
    horizontalLayout_17->addWidget(delay_group_dialog_widget_3);

    delay_group_dialog_widget_2 = column("delay_group_dialog_widget_2", verticalLayout_2, "verticalLayout_2", 2);
    horizontalLayout_17->addWidget(delay_group_dialog_widget_2);

    // Runs last because it dereferences every channel block and every trumpet button.
    retranslateUi(dialog);
}

// Returns the block by value; its pointers refer to widgets parented to b.widget. The object names
// carry the channel number, so channel 7 gives mute7_pushButton and delay7_horizontalSlider.
delay_group_dialog::ChannelBlock delay_group_dialog::buildChannel(QWidget *parent, int channel)
{
    ChannelBlock b;
    const QString n = QString::number(channel);
    b.widget = named<QWidget>(parent, QStringLiteral("ch_widget_") + n);
    auto *outer = new QGridLayout(b.widget);
    outer->setSpacing(0);
    // The inner grid has the label and volume row across both columns at row 0. Below it, column 0
    // holds the delay slider and then the link buttons, and column 1 holds the unit form spanning
    // rows 1 and 2.
    auto *grid = new QGridLayout;
    grid->setSpacing(6);
    outer->addLayout(grid, 0, 0);

    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    b.label = named<ClickLabel>(b.widget, QStringLiteral("ch%1_label").arg(n));
    b.label->setFixedSize(86, 26);
    b.volumeSlider = named<QSlider>(b.widget, QStringLiteral("mute%1_horizontalSlider").arg(n));
    b.volumeSlider->setOrientation(Qt::Horizontal);
    // The slider and the volume box share the range -60 to 0. The box shows one decimal in 0.1
    // steps, and retranslateUi adds its dB suffix.
    b.volumeSlider->setRange(-60, 0);
    b.muteButton = named<QPushButton>(b.widget, QStringLiteral("mute%1_pushButton").arg(n));
    b.muteButton->setFixedSize(43, 19);
    b.volumeBox = named<channel_volume_DoubleSpinBox_control>(b.widget, QStringLiteral("mute%1_doubleSpinBox").arg(n));
    b.volumeBox->setDecimals(1);
    b.volumeBox->setRange(-60, 0);
    b.volumeBox->setSingleStep(0.1);
    top->addWidget(b.label);
    top->addWidget(b.volumeSlider);
    top->addWidget(b.muteButton);
    top->addWidget(b.volumeBox);
    grid->addLayout(top, 0, 0, 1, 2);

    b.delaySlider = named<QSlider>(b.widget, QStringLiteral("delay%1_horizontalSlider").arg(n));
    b.delaySlider->setOrientation(Qt::Horizontal);
    b.delaySlider->setRange(0, 960);
    grid->addWidget(b.delaySlider, 1, 0);

    auto *units = new QFormLayout;
    units->setSpacing(6);
    // A pointer-to-member picks which ChannelBlock field receives each new box, so one loop builds
    // all three rows. The order is ms, cm, inch, which matches unitLabels and the unit texts in
    // retranslateUi.
    const struct {
        delay_DoubleSpinBox_control *ChannelBlock::*box;
        const char *name;
        const char *unit;
    } rows[] = {
        {&ChannelBlock::delayMs, "delay_mm%1_doubleSpinBox", "mm"},
        {&ChannelBlock::delayCm, "delay_cm%1_doubleSpinBox", "cm"},
        {&ChannelBlock::delayInch, "delay_inch%1_doubleSpinBox", "inch"},
    };
    for (int r = 0; r < 3; ++r) {
        auto *box = named<delay_DoubleSpinBox_control>(b.widget, QString::fromLatin1(rows[r].name).arg(n));
        box->setFixedWidth(37);
        b.*(rows[r].box) = box;
        b.unitLabels[r] = named<QLabel>(b.widget, unitLabelName(rows[r].unit, channel));
        units->addRow(box, b.unitLabels[r]);
    }
    // Only the millisecond box is changed here, to three decimals, a maximum of 20 and a step of
    // 0.001.
    b.delayMs->setDecimals(3);
    b.delayMs->setMaximum(20);
    b.delayMs->setSingleStep(0.001);
    grid->addLayout(units, 1, 1, 2, 1);

    auto *links = new QHBoxLayout;
    links->setSpacing(0);
    for (int k = 0; k < 6; ++k) {
        // The two arg calls fill %1 and then %2, so channel 3 with k = 0 gives CH3_Button1.
        b.linkButtons[k] = named<QPushButton>(b.widget, QStringLiteral("CH%1_Button%2").arg(n).arg(k + 1));
        b.linkButtons[k]->setMaximumSize(20, 20);
        links->addWidget(b.linkButtons[k]);
    }
    b.clearButton = named<QPushButton>(b.widget, QStringLiteral("CH%1_Buttonx").arg(n));
    b.clearButton->setMaximumSize(20, 20);
    links->addWidget(b.clearButton);
    grid->addLayout(links, 2, 0);
    return b;
}

void delay_group_dialog::buildCarPicture(QWidget *parent)
{
    // A fixed 560 x 650 canvas whose style sheet draws the car image. A plain QWidget needs
    // WA_StyledBackground to paint a style-sheet background. The children below are positioned in
    // the canvas's coordinates.
    trumpetWidget = named<QWidget>(parent, QStringLiteral("trumpetWidget"));
    trumpetWidget->setFixedSize(560, 650);
    trumpetWidget->setAttribute(Qt::WA_StyledBackground);
    trumpetWidget->setStyleSheet(QStringLiteral(
        "#trumpetWidget { background-image: url(:/Picture/car/carMax.png); background-position: center;"
        " background-repeat: no-repeat; margin-top: 40px; border: none; }"));

    // Creates trumpet1 to trumpet26 in order, so trumpets[p - 1] is position p. A valid entry
    // fixes the button at that rectangle. An empty entry is an invalid QRect, so the button only
    // gets the 68 x 77 size and a row layout places it.
    for (int p = 1; p <= 26; ++p) {
        QPushButton *button = named<QPushButton>(trumpetWidget, QStringLiteral("trumpet%1").arg(p));
        const QRect &g = kTrumpetGeometry[p - 1];
        if (g.isValid()) {
            button->setGeometry(g);
            button->setFixedSize(g.size());
        } else {
            button->setFixedSize(kFullRangeSize);
        }
        trumpets.append(button);
    }

    // Builds one small widget placed at an absolute position and fills its row from order. Because
    // it reads trumpets, it must run after the loop above. For example, {0, 23, 5} gives a spacer,
    // trumpet23 and trumpet5.
    const auto row = [&](QWidget *&widget, const char *name, QHBoxLayout *&layout, const char *layoutName,
                         const QRect &geometry, std::initializer_list<int> order) {
        widget = named<QWidget>(trumpetWidget, QLatin1String(name));
        widget->setGeometry(geometry);
        layout = new QHBoxLayout(widget);
        layout->setObjectName(QLatin1String(layoutName));
        layout->setContentsMargins(0, 0, 0, 0);
        for (int p : order) {
            if (p == 0)
                layout->addItem(horizontalSpacer());
            else
                layout->addWidget(trumpets[p - 1]);
        }
    };
    // 0 stands for the spacer on the outer side.
    row(layoutWidget, "layoutWidget", horizontalLayout_13, "horizontalLayout_13", {39, 230, 147, 79}, {0, 23, 5});
    row(layoutWidget_2, "layoutWidget_2", horizontalLayout_16, "horizontalLayout_16", {373, 412, 144, 79}, {12, 26, 0});
    row(layoutWidget_3, "layoutWidget_3", horizontalLayout_14, "horizontalLayout_14", {373, 232, 144, 79}, {6, 24, 0});
    row(layoutWidget_4, "layoutWidget_4", horizontalLayout_15, "horizontalLayout_15", {41, 412, 144, 79}, {0, 25, 11});

    // border-image stretches delay.png to the label's 145 x 93 geometry at the top of the canvas.
    label = named<QLabel>(trumpetWidget, QStringLiteral("label"));
    label->setGeometry(212, 4, 145, 93);
    label->setStyleSheet(QStringLiteral("border-image: url(:/Picture/delay.png);"));
}

void delay_group_dialog::retranslateUi(QDialog *dialog)
{
    // Sets every fixed text: CH1 to CH10 on the channel labels, 1 to 6 on the link buttons, X on
    // the clear button, the dB suffix, the three translated unit names in unitLabels order, and
    // each trumpet's number from its index in trumpets.
    dialog->setWindowTitle(QCoreApplication::translate("delay_group_dialog", "delay_group_dialog"));
    const QString units[] = {
        QCoreApplication::translate("delay_group_dialog", "毫秒"),
        QCoreApplication::translate("delay_group_dialog", "厘米"),
        QCoreApplication::translate("delay_group_dialog", "英寸"),
    };
    for (int c = 0; c < 10; ++c) {
        ChannelBlock &b = channels[c];
        b.label->setText(QStringLiteral("CH%1").arg(c + 1));
        b.muteButton->setText(QString());
        for (int k = 0; k < 6; ++k)
            b.linkButtons[k]->setText(QString::number(k + 1));
        b.clearButton->setText(QStringLiteral("X"));
        b.volumeBox->setSuffix(QStringLiteral("dB"));
        for (int r = 0; r < 3; ++r)
            b.unitLabels[r]->setText(units[r]);
    }
    for (int p = 0; p < trumpets.size(); ++p)
        trumpets[p]->setText(QString::number(p + 1));
}

}
