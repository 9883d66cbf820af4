// Construction of the input page: the input columns, the sensitivity row,
// the delay grid, the band grid, the line buttons and the link menu.

#include "InputEq_Dialog.h"

#include "ChTypeButton.h"
#include "ClickLabel.h"
#include "curveeq.h"
#include "delay_DoubleSpinBox_control.h"
#include "eqBandPanel.h"
#include "globaltables.h"
#include "inputEqChannels.h"
#include "lineButton.h"
#include "deviceRecords.h"
#include "responsePlot.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

constexpr int Inputs = Records::InputChannels;
constexpr int Bands = Records::InputBands;

// Room between a name and the edge of its label or button.
constexpr int LabelPadding = 3;

const char *const HoverBorder = "QLabel:hover { border:1px solid rgb(93, 93, 93); }";

// Each call makes a new 10 px spacer that stretches only vertically; the layout that receives it
// owns it, so one spacer can never be shared between rows.
QSpacerItem *rowSpacer()
{
    return new QSpacerItem(0, 10, QSizePolicy::Fixed, QSizePolicy::Expanding);
}

}

InputEq_Dialog::InputEq_Dialog(int mainSource, DeviceEditor *editor, QFont *iconFont, QWidget *parent)
    : QDialog(parent)
    , m_editor(editor)
    , m_mainSource(mainSource)
    , m_iconFont(iconFont)
{
    // The form is built before Initialization because every Initialize step looks up or fills
    // widgets from m_ui, and WA_DeleteOnClose means closing the page destroys it.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_ui.setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    Initialization();
}

InputEq_Dialog::~InputEq_Dialog()
{
    // A box that loses the focus while the page goes reports an edit: no
    // handler may see the page half destroyed.
    delete m_eqPanel;
    // The pointers are cleared right after each delete so that no handler still running during
    // teardown can reach a freed panel or plot.
    m_eqPanel = nullptr;
    delete m_plot;
    m_plot = nullptr;
    // Cutting every child's connection to this dialog before the members go keeps the children
    // that Qt destroys afterwards from calling a handler on a half destroyed page.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
    // The channels object is released only after the panel and plot that were built on its pointer
    // are gone, and the curves, which it was given, go after it.
    m_eqChannels.reset();
    qDeleteAll(m_curves);
    m_curves.clear();
}

// The order matters: the link menu must exist before the input columns attach it to each link
// button, and InitializePlot makes the panel that InitializationEqLayout places.
void InputEq_Dialog::Initialization()
{
    InitializationLinkMenu();
    InitializePlot();
    InitializeChControlGroup();
    InitializationEqLayout();
}

void InputEq_Dialog::InitializationLinkMenu()
{
    m_linkMenu = new QMenu(this);
    // With no margin or padding, the one widget action fills the menu, so the labels reach its
    // edges.
    m_linkMenu->setContentsMargins(0, 0, 0, 0);
    m_linkMenu->setStyleSheet(QStringLiteral("QMenu{ margin:0px; padding:0px; }"));
    auto *action = new QWidgetAction(m_linkMenu);
    auto *labels = new QWidget(m_linkMenu);
    labels->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout(labels);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Each label carries its menu "index", and a swatch also carries its colour; the click handler
    // gets both from the capture, not from the properties.
    const auto addLabel = [this, column](const QString &text, int index, int colorIndex, const QString &sheet) {
        auto *label = new ClickLabel;
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        label->setMinimumSize(70, 25);
        label->setText(text);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(sheet);
        label->setProperty("index", index);
        if (colorIndex >= 0)
            label->setProperty("colorIndex", colorIndex);
        column->addWidget(label);
        // The bool overload of the signal is chosen, and its value is ignored: the captured index
        // and colour decide the action.
        connect(label, QOverload<bool>::of(&ClickLabel::sig_clicked), this,
                [this, index, colorIndex] { onLinkLabelClicked(index, colorIndex); });
    };
    addLabel(tr("取消联调"), CancelLinkLabel, -1, QString::fromLatin1(HoverBorder));
    addLabel(tr("取消全部"), CancelAllLabel, -1,
             QStringLiteral("QLabel { background-color: rgb(201, 201, 201); } %1").arg(QLatin1String(HoverBorder)));
    // Swatch c gets index FirstSwatchLabel + c and colour c; for example, the first colour is
    // index 2 with colorIndex 0.
    for (int c = 0; c < g_colorList.size(); ++c) {
        addLabel(QString(), FirstSwatchLabel + c, c,
                 QStringLiteral("QLabel { background-color: %1; } %2").arg(g_colorList[c], QLatin1String(HoverBorder)));
    }
    action->setDefaultWidget(labels);
    m_linkMenu->addAction(action);
}

void InputEq_Dialog::InitializePlot()
{
    // The curves are indexed by input, one per input, and are owned here until the destructor
    // deletes them.
    for (int i = 0; i < Inputs; ++i)
        m_curves.append(new CurveEq);
    m_eqChannels = std::make_unique<InputEqChannels>(m_editor, m_curves, m_currentInput, m_linkButtons);
    m_plot = new ResponsePlot(m_ui.CurvePlot, m_eqChannels.get(), Inputs, Bands, false, this);
    m_eqPanel = new EqBandPanel(m_eqChannels.get(), Bands, this, font(), this);
    m_eqPanel->setSyncChangedOnly(true);
    // The two connections keep the plot and the panel in step: dragging a band on the plot updates
    // the panel's controls, and an edit in the panel redraws that channel's curve.
    connect(m_plot, &ResponsePlot::sig_bandMoved, m_eqPanel, &EqBandPanel::SyncEqControls);
    connect(m_eqPanel, &EqBandPanel::sig_curveChanged, m_plot, &ResponsePlot::showChannelCurve);
    // The plot is initialised only after both connections exist, with the dialog's font family at
    // 9 points.
    m_plot->InitializePlot(QFont(font().family(), 9));
}

void InputEq_Dialog::InitializeChControlGroup()
{
    InitializeLineButtons();
    InitializeSensitivityRow();
    InitializeDelayGrid();
    InitializeInputColumns();
}

void InputEq_Dialog::InitializeLineButtons()
{
    for (int k = 1; k <= Inputs; ++k) {
        // The line buttons come from the form by name, CH1 to CH(Inputs); a name the form lacks is
        // skipped, and the handler gets the zero-based channel k - 1.
        auto *button = m_ui.JointDebuggingWidget->findChild<QPushButton *>(QStringLiteral("CH%1_Line_Button").arg(k));
        if (!button)
            continue;
        button->setText(tr("高电平%1").arg(k));
        setUpLineButton(button, k);
        m_lineButtons.append(button);
        connect(button, &QPushButton::toggled, this, [this, k](bool on) { onLineButtonToggled(k - 1, on); });
    }
}

void InputEq_Dialog::InitializeSensitivityRow()
{
    QWidget *row = m_ui.SpectrumWidget;
    row->setContentsMargins(10, 10, 10, 10);
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(tr("输入灵敏度"), row);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    label->setWordWrap(false);
    m_sensitivityBox = new QComboBox(row);
    // The combo box's index is the code written to the device, so the order of these four entries
    // is the sensitivity code order.
    m_sensitivityBox->addItems({QStringLiteral("6V"), QStringLiteral("8V"), QStringLiteral("10V"),
                                QStringLiteral("12V")});
    m_sensitivityBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_sensitivityBox->setMaximumSize(86, 25);
    layout->addWidget(label);
    layout->addWidget(m_sensitivityBox);
    layout->addStretch(1);
    // showSensitivity blocks this box's signals, so only a choice made by the user reaches
    // onSensitivityChanged, and it ignores index -1.
    connect(m_sensitivityBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &InputEq_Dialog::onSensitivityChanged);
}

void InputEq_Dialog::InitializeDelayGrid()
{
    auto *grid = new QGridLayout(m_ui.delayWidget2);
    grid->setContentsMargins(10, 10, 10, 10);
    // A gap between the columns keeps a box from touching the next name.
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);

    auto *units = new QHBoxLayout;
    units->setContentsMargins(0, 0, 0, 0);
    units->setSpacing(10);
    auto *unitGroup = new QButtonGroup(this);
    unitGroup->setExclusive(true);
    const QStringList unitNames {tr("厘米"), tr("毫秒"), tr("英寸")};
    for (int u = 0; u < unitNames.size(); ++u) {
        auto *button = new QRadioButton(unitNames[u], m_ui.delayWidget2);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setProperty("index", u);
        // Milliseconds start checked to match the m_unit that each delay box is given below.
        button->setChecked(u == DelayUnitMs);
        unitGroup->addButton(button);
        units->addWidget(button);
        m_unitButtons.append(button);
        connect(button, &QRadioButton::clicked, this, [this, u](bool checked) {
            if (checked)
                onUnitClicked(u);
        });
    }
    grid->addLayout(units, 0, 0, 1, 2);
    grid->addItem(rowSpacer(), 1, 0, 1, 2);

    // Every label as wide as the widest name, so that both columns line up
    // and no name runs into its box in any language.
    const QFontMetrics metrics(m_ui.delayWidget2->font());
    // The label width is at least 60 px, or the widest name plus 3 px on each side: for example, a
    // widest name of 58 px gives 64.
    int labelWidth = 60;
    for (int n = 1; n <= Inputs; ++n)
        labelWidth = qMax(labelWidth, metrics.horizontalAdvance(tr("高电平%1").arg(n)) + 2 * LabelPadding);
    for (int n = 1; n <= Inputs; ++n) {
        // Two inputs share each grid row, starting at row 2 below the units and spacer: n = 1
        // gives row 2, column 0; n = 2 gives row 2, column 1; n = 3 gives row 4, column 0.
        const int row = 2 + 2 * ((n - 1) / 2);
        const int column = (n - 1) % 2;
        auto *cell = new QHBoxLayout;
        cell->setContentsMargins(0, 0, 0, 0);
        cell->setSpacing(0);
        auto *label = new QLabel(tr("高电平%1").arg(n), m_ui.delayWidget2);
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        label->setMinimumWidth(labelWidth);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("QLabel { background-color:rgb(101, 99, 100); color: rgb(254, 254, 254); }"));
        auto *box = new delay_DoubleSpinBox_control(m_ui.delayWidget2);
        box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        box->setMinimumSize(50, 25);
        box->setRange(delay_DoubleSpinBox_control::MinCode, delay_DoubleSpinBox_control::MaxCode);
        box->setSingleStep(1);
        box->setDecimals(3);
        box->setAlignment(Qt::AlignCenter);
        box->m_unit = DelayUnitMs;
        // The current value is set again after the unit is assigned, the same step onUnitClicked
        // uses after a unit change.
        box->setValue(box->value());
        box->setProperty("index", n - 1);
        cell->addWidget(label);
        cell->addWidget(box);
        // Only the left cell stretches, so the free width falls between the two columns and not
        // between a name and its box.
        if (column == 0)
            cell->addStretch(1);
        grid->addLayout(cell, row, column);
        // A spacer goes into the odd row after each full pair, but not after the last row: for
        // example, after n = 2 it goes into row 3.
        if (n % 2 == 0 && n < Inputs)
            grid->addItem(rowSpacer(), row + 1, 0, 1, 2);
        m_delayBoxes.append(box);
        connect(box, &delay_DoubleSpinBox_control::editingFinished, this,
                [this, n](double x) { onDelayEdited(n - 1, x); });
    }
}

void InputEq_Dialog::InitializeInputColumns()
{
    QWidget *host = m_ui.buttonWidget;
    host->setContentsMargins(0, 0, 0, 0);
    auto *columns = new QHBoxLayout(host);
    columns->setObjectName(QStringLiteral("inputchQHBoxLayout"));
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(2);
    // The exclusive group lets only one input be selected; the button losing its check also
    // toggles, and onInputToggled ignores that.
    auto *group = new QButtonGroup(this);
    group->setExclusive(true);
    QFont smallFont = font();
    smallFont.setPointSize(8);

    for (int j = 0; j < Inputs; ++j) {
        auto *column = new QWidget(host);
        column->setObjectName(QStringLiteral("inputchWidget%1").arg(j));
        column->setContentsMargins(0, 0, 0, 0);
        auto *grid = new QGridLayout(column);
        grid->setObjectName(QStringLiteral("inputchGridLayout%1").arg(j));
        grid->setContentsMargins(6, 6, 6, 6);

        auto *select = new QPushButton(tr("高电平%1").arg(j + 1), column);
        select->setObjectName(QStringLiteral("inputchhighLevel%1").arg(j));
        select->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        select->setFont(QFont(QStringLiteral("Microsoft YaHei"), 10));
        // The channel buttons' picture border takes 6 px a side of the width.
        const int textWidth = select->fontMetrics().horizontalAdvance(select->text());
        // The width is the larger of 82 and the text plus 6 px of border and 3 px of padding per
        // side: text 70 gives 88, and text 60 gives 82.
        select->setMinimumSize(qMax(82, textWidth + 2 * (6 + LabelPadding)), 29);
        select->setCheckable(true);
        select->setProperty("index", j);
        select->setProperty("type", "channel");
        group->addButton(select);

        auto *polarity = new QPushButton(QStringLiteral("0°"), column);
        polarity->setObjectName(QStringLiteral("inputCH%1Pol_Button").arg(j));
        polarity->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        polarity->setFont(smallFont);
        polarity->setCheckable(true);
        polarity->setProperty("index", j);
        polarity->setProperty("type", "che");

        auto *link = new ChTypeButton(column);
        link->setObjectName(QStringLiteral("CH%1Link_Button").arg(j));
        link->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        if (m_iconFont)
            link->setFont(*m_iconFont);
        link->setPopupMode(QToolButton::InstantPopup);
        link->setText(QString(QChar(0xE6BC)));
        link->setMenu(m_linkMenu);
        link->setProperty("index", j);
        link->setProperty("type", "che");
        // The colour is stored as text, in the same form setLinkGroup writes with QString::number,
        // and "-1" means no group.
        link->setProperty("colorIndex", QStringLiteral("-1"));

        grid->addWidget(select, 0, 0);
        grid->addWidget(polarity, 1, 0);
        grid->addWidget(link, 2, 0);
        columns->addWidget(column);

        m_inputButtons.append(select);
        m_polarityButtons.append(polarity);
        m_linkButtons.append(link);
        connect(select, &QPushButton::toggled, this, [this, j](bool on) { onInputToggled(j, on); });
        connect(polarity, &QPushButton::toggled, this, [this, j](bool on) { onPolarityToggled(j, on); });
        connect(link, &ChTypeButton::sig_buttonClick, this, [this, j] { m_linkButtonIndex = j; });
    }
}

void InputEq_Dialog::InitializeEqControlGroup()
{
    m_eqPanel->InitializeEqControlGroup();
    // Rows 0 to 2 are the panel's three spin boxes per band, the same rows InitializationEqLayout
    // places in grid rows 1 to 3.
    for (int row = 0; row < 3; ++row) {
        for (int b = 0; b < Bands; ++b)
            m_eqPanel->spinBox(row, b)->setMinimumWidth(30);
    }
}

void InputEq_Dialog::InitializationEqLayout()
{
    // The panel's controls must exist before this layout takes them.
    InitializeEqControlGroup();
    QWidget *host = m_ui.EqWidget;
    host->setContentsMargins(0, 0, 0, 0);
    m_eqLayout = new QGridLayout(host);
    m_eqLayout->setContentsMargins(6, 6, 6, 6);
    m_eqLayout->setHorizontalSpacing(6);
    m_eqLayout->setVerticalSpacing(6);
    // Heads fill column 0 for rows 0 to 4: the number row and the slider row have none, and the
    // bypass row 5 has no head at all.
    const QStringList heads {QString(), tr("频率"), tr("Q值"), tr("增益"), QString()};
    for (int row = 0; row < heads.size(); ++row) {
        auto *head = new QLabel(heads[row], host);
        head->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        head->setMinimumWidth(30);
        head->setAlignment(Qt::AlignCenter);
        m_eqLayout->addWidget(head, row, 0);
    }
    for (int b = 0; b < Bands; ++b) {
        // Band b sits in column 2b + 1, so band 0 is in column 1 and band 1 in column 3, with an
        // expanding spacer in the even column between them.
        const int column = 2 * b + 1;
        auto *number = new QLabel(QString::number(b + 1), host);
        number->setAlignment(Qt::AlignCenter);
        m_eqLayout->addWidget(number, 0, column);
        for (int row = 0; row < 3; ++row)
            m_eqLayout->addWidget(m_eqPanel->spinBox(row, b), row + 1, column);
        m_eqLayout->addWidget(m_eqPanel->m_gainSliders[b], 4, column, Qt::AlignHCenter);
        m_eqLayout->addWidget(m_eqPanel->m_bypassButtons[b], 5, column, Qt::AlignHCenter);
        // No spacer follows the last band, so the free width is shared only between bands.
        if (b < Bands - 1)
            m_eqLayout->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding, QSizePolicy::Fixed), 0, column + 1);
    }
}
