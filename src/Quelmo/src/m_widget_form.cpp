#include "m_widget_form.h"

#include "formParts.h"

#include "CustomComboBox.h"
#include "InputSpinBox.h"
#include "ResizableImageLabel.h"
#include "m_PushButton.h"
#include "main_channel_volume_DoubleSpinBox_control.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <type_traits>

using FormParts::named;
using FormParts::pointFont;

namespace Ui {

void MainWindow::setupUi(QMainWindow *window)
{
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("MainWindow"));
    window->resize(1200, 690);

    centralwidget = named<QWidget>(window, "centralwidget");
    gridLayout_3 = new QGridLayout(centralwidget);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setSpacing(0);
    gridLayout_3->setContentsMargins(0, 0, 0, 0);

    mainWidget = named<QWidget>(centralwidget, "mainWidget");
    mainWidget->setMinimumWidth(1200);
    verticalLayout_3 = new QVBoxLayout(mainWidget);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(2);
    verticalLayout_3->setContentsMargins(2, 2, 2, 2);
    gridLayout_3->addWidget(mainWidget, 0, 0);

    // Body: channel strip above, editors and plot below.
    bodyWidget = named<QWidget>(mainWidget, "bodyWidget");
    verticalLayout_7 = new QVBoxLayout(bodyWidget);
    verticalLayout_7->setObjectName(QStringLiteral("verticalLayout_7"));
    verticalLayout_7->setSpacing(2);
    verticalLayout_7->setContentsMargins(0, 0, 0, 0);

    ChannelWidget = named<QWidget>(bodyWidget, "ChannelWidget");
    ChannelWidget->setMinimumHeight(140);
    ChannelWidget->setMaximumHeight(260);
    verticalLayout_7->addWidget(ChannelWidget, 1);

    centerwidget = named<QWidget>(bodyWidget, "centerwidget");
    gridLayout_4 = new QGridLayout(centerwidget);
    gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    gridLayout_4->setSpacing(2);
    gridLayout_4->setContentsMargins(0, 0, 0, 0);
    verticalLayout_7->addWidget(centerwidget, 3);

    verticalLayout_6 = new QVBoxLayout();
    verticalLayout_6->setObjectName(QStringLiteral("verticalLayout_6"));
    verticalLayout_6->setSpacing(2);
    gridLayout_4->addLayout(verticalLayout_6, 0, 0, 2, 1);

    // EQ band controls.
    widget_k = named<QWidget>(centerwidget, "widget_k");
    verticalLayout_5 = new QVBoxLayout(widget_k);
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    verticalLayout_5->setSpacing(0);
    verticalLayout_5->setContentsMargins(0, 0, 0, 0);
    widget_Eq = named<QWidget>(widget_k, "widget_Eq");
    verticalLayout_5->addWidget(widget_Eq);
    gridLayout_4->addWidget(widget_k, 1, 1, 1, 2);
    gridLayout_4->setColumnStretch(1, 1);
    gridLayout_4->setRowStretch(0, 3);
    gridLayout_4->setRowStretch(1, 2);

    verticalLayout_3->addWidget(bodyWidget);
    window->setCentralWidget(centralwidget);
    window->setWindowTitle(QCoreApplication::translate("MainWindow", "MainWindow"));
}

void MainWindow::buildTitleBar(QWidget *parent)
{
    TitleBar = named<QWidget>(parent, "TitleBar");
    TitleBar->setMinimumHeight(35);
    horizontalLayout = new QHBoxLayout(TitleBar);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(4);
    horizontalLayout->setContentsMargins(0, 0, 2, 0);

    LinkButton = named<QPushButton>(TitleBar, "LinkButton");
    LinkButton->setMinimumSize(128, 28);
    horizontalLayout->addWidget(LinkButton);
    Volume_label = named<QLabel>(TitleBar, "Volume_label");
    horizontalLayout->addWidget(Volume_label);
    Main_Vol_SpinBox = named<main_channel_volume_DoubleSpinBox_control>(TitleBar, "Main_Vol_SpinBox");
    Main_Vol_SpinBox->setAlignment(Qt::AlignCenter);
    horizontalLayout->addWidget(Main_Vol_SpinBox);
    Main_Vol_Slider = named<QSlider>(TitleBar, "Main_Vol_Slider");
    Main_Vol_Slider->setOrientation(Qt::Horizontal);
    Main_Vol_Slider->setMinimumWidth(120);
    horizontalLayout->addWidget(Main_Vol_Slider);
    MainMuteButton = named<QPushButton>(TitleBar, "MainMuteButton");
    MainMuteButton->setMinimumSize(43, 19);
    horizontalLayout->addWidget(MainMuteButton);
    Main_Sour_label = named<QLabel>(TitleBar, "Main_Sour_label");
    horizontalLayout->addWidget(Main_Sour_label);
    Main_Sour_comboBox = named<CustomComboBox>(TitleBar, "Main_Sour_comboBox");
    horizontalLayout->addWidget(Main_Sour_comboBox);
    horizontalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    Titlelabel = named<ResizableImageLabel>(TitleBar, "Titlelabel");
    Titlelabel->setMinimumWidth(160);
    horizontalLayout->addWidget(Titlelabel);
    horizontalLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    QPushButton **toolButtons[] = {&jointButton, &InEqButton, &FileButton, &LockButton,
                                   &ResetButton, &MixerButton, &SetUpButton};
    const char *toolNames[] = {"jointButton", "InEqButton", "FileButton", "LockButton",
                               "ResetButton", "MixerButton", "SetUpButton"};
    for (int i = 0; i < 7; ++i) {
        *toolButtons[i] = named<QPushButton>(TitleBar, toolNames[i]);
        (*toolButtons[i])->setMinimumSize(60, 28);
        horizontalLayout->addWidget(*toolButtons[i]);
    }
    QPushButton **windowButtons[] = {&MinButton, &MaxButton, &CoseButton};
    const char *windowNames[] = {"MinButton", "MaxButton", "CoseButton"};
    for (int i = 0; i < 3; ++i) {
        *windowButtons[i] = named<QPushButton>(TitleBar, windowNames[i]);
        (*windowButtons[i])->setFixedSize(13, 13);
        horizontalLayout->addWidget(*windowButtons[i]);
    }

    // Set once here, outside the retranslated texts; the title bar sets it
    // translated.
    InEqButton->setText(QStringLiteral("输入EQ"));
    LinkButton->setText(QCoreApplication::translate("MainWindow", "未连接"));
    Volume_label->setText(QCoreApplication::translate("MainWindow", "总音量:"));
    Main_Sour_label->setText(QCoreApplication::translate("MainWindow", "主音源:"));
    Titlelabel->setText(QCoreApplication::translate("MainWindow", "KORVUN"));
    jointButton->setText(QCoreApplication::translate("MainWindow", "联调"));
    FileButton->setText(QCoreApplication::translate("MainWindow", "文件"));
    LockButton->setText(QCoreApplication::translate("MainWindow", "加密"));
    ResetButton->setText(QCoreApplication::translate("MainWindow", "重置"));
    MixerButton->setText(QCoreApplication::translate("MainWindow", "混音"));
    SetUpButton->setText(QCoreApplication::translate("MainWindow", "设置"));
}

void MainWindow::buildEqModes(QWidget *parent)
{
    // EQ mode buttons.
    Balanced_widget = named<QWidget>(parent, "Balanced_widget");
    Balanced_widget->setMaximumSize(220, 58);
    gridLayout_2 = new QGridLayout(Balanced_widget);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    Reset_Eq_Button = named<QPushButton>(Balanced_widget, "Reset_Eq_Button");
    Reset_Eq_Button->setMaximumHeight(28);
    gridLayout_2->addWidget(Reset_Eq_Button, 0, 0, 1, 2);
    Restore_Eq_Button = named<m_PushButton>(Balanced_widget, "Restore_Eq_Button");
    Restore_Eq_Button->setMinimumHeight(28);
    gridLayout_2->addWidget(Restore_Eq_Button, 0, 3, 1, 2);
    IllustrationButton = named<QRadioButton>(Balanced_widget, "IllustrationButton");
    gridLayout_2->addWidget(IllustrationButton, 1, 1);
    ParameterButton = named<QRadioButton>(Balanced_widget, "ParameterButton");
    gridLayout_2->addWidget(ParameterButton, 1, 3);
    // Keeps the two mode buttons (and the two buttons above) apart.
    gridLayout_2->setColumnMinimumWidth(2, 10);

    ParameterButton->setText(QCoreApplication::translate("MainWindow", "参量均衡"));
    Reset_Eq_Button->setText(QCoreApplication::translate("MainWindow", "重置均衡"));
    IllustrationButton->setText(QCoreApplication::translate("MainWindow", "图示均衡"));
    Restore_Eq_Button->setText(QCoreApplication::translate("MainWindow", "恢复均衡"));
}

void MainWindow::buildChart(QWidget *parent)
{
    // Response plot with the curve-visibility buttons.
    ChartBGWidget = named<QWidget>(parent, "ChartBGWidget");
    horizontalLayout_10 = new QHBoxLayout(ChartBGWidget);
    horizontalLayout_10->setObjectName(QStringLiteral("horizontalLayout_10"));
    horizontalLayout_10->setSpacing(0);
    horizontalLayout_10->setContentsMargins(2, 2, 2, 2);
    CurvePlot = named<QCustomPlot>(ChartBGWidget, "CurvePlot");
    horizontalLayout_10->addWidget(CurvePlot);
    JointDebuggingWidget = named<QWidget>(ChartBGWidget, "JointDebuggingWidget");
    verticalLayout_2 = new QVBoxLayout(JointDebuggingWidget);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(2);
    verticalLayout_2->setContentsMargins(2, 2, 2, 2);
    for (int n = 1; n <= 10; ++n) {
        auto *button = new QPushButton(JointDebuggingWidget);
        button->setObjectName(QStringLiteral("CH%1_Line_Button").arg(n));
        button->setMinimumSize(38, 10);
        verticalLayout_2->addWidget(button);
        lineButtons.append(button);
    }
    horizontalLayout_10->addWidget(JointDebuggingWidget);
    horizontalLayout_10->setStretch(0, 1);

}

void MainWindow::index(QMainWindow *window)
{
    // Below the central widget only: the window's dialogs are its children too.
    centralwidget = window->centralWidget();
    const auto find = [this](auto *&widget, const char *name) {
        widget = centralwidget->findChild<std::remove_reference_t<decltype(widget)>>(QLatin1String(name));
    };
    find(gridLayout_3, "gridLayout_3");
    find(mainWidget, "mainWidget");
    find(verticalLayout_3, "verticalLayout_3");
    find(TitleBar, "TitleBar");
    find(horizontalLayout, "horizontalLayout");
    find(LinkButton, "LinkButton");
    find(Volume_label, "Volume_label");
    find(Main_Vol_SpinBox, "Main_Vol_SpinBox");
    find(Main_Vol_Slider, "Main_Vol_Slider");
    find(MainMuteButton, "MainMuteButton");
    find(Main_Sour_label, "Main_Sour_label");
    find(Main_Sour_comboBox, "Main_Sour_comboBox");
    find(Titlelabel, "Titlelabel");
    find(jointButton, "jointButton");
    find(InEqButton, "InEqButton");
    find(FileButton, "FileButton");
    find(LockButton, "LockButton");
    find(ResetButton, "ResetButton");
    find(MixerButton, "MixerButton");
    find(SetUpButton, "SetUpButton");
    find(MinButton, "MinButton");
    find(MaxButton, "MaxButton");
    find(CoseButton, "CoseButton");
    find(bodyWidget, "bodyWidget");
    find(verticalLayout_7, "verticalLayout_7");
    find(ChannelWidget, "ChannelWidget");
    find(centerwidget, "centerwidget");
    find(gridLayout_4, "gridLayout_4");
    find(verticalLayout_6, "verticalLayout_6");
    find(HightAndLowPassesWidget, "HightAndLowPassesWidget");
    find(gridLayout, "gridLayout");
    find(Hight_label, "Hight_label");
    find(Low_label, "Low_label");
    find(Frequency_label, "Frequency_label");
    find(Type_label, "Type_label");
    find(Slope_label, "Slope_label");
    find(HPF_Hz_spinBox, "HPF_Hz_spinBox");
    find(LPF_Hz_spinBox, "LPF_Hz_spinBox");
    find(HPF_Type_comboBox, "HPF_Type_comboBox");
    find(LPF_Type_comboBox, "LPF_Type_comboBox");
    find(HPF_Oct_comboBox, "HPF_Oct_comboBox");
    find(LPF_Oct_comboBox, "LPF_Oct_comboBox");
    find(Titlelabel_2, "Titlelabel_2");
    find(CarWidgetBG, "CarWidgetBG");
    find(verticalLayout_4, "verticalLayout_4");
    find(CarWidget, "CarWidget");
    find(EqLinkButton_2, "EqLinkButton_2");
    find(horizontalLayout_12, "horizontalLayout_12");
    find(CM_radioButton, "CM_radioButton");
    find(MM_radioButton, "MM_radioButton");
    find(Inch_radioButton, "Inch_radioButton");
    find(Balanced_widget, "Balanced_widget");
    find(gridLayout_2, "gridLayout_2");
    find(Reset_Eq_Button, "Reset_Eq_Button");
    find(Restore_Eq_Button, "Restore_Eq_Button");
    find(IllustrationButton, "IllustrationButton");
    find(ParameterButton, "ParameterButton");
    find(ChartBGWidget, "ChartBGWidget");
    find(horizontalLayout_10, "horizontalLayout_10");
    find(CurvePlot, "CurvePlot");
    find(JointDebuggingWidget, "JointDebuggingWidget");
    find(verticalLayout_2, "verticalLayout_2");
    find(widget_k, "widget_k");
    find(verticalLayout_5, "verticalLayout_5");
    find(widget_Eq, "widget_Eq");
}

void MainWindow::placeAreas(QWidget *titleBar, QWidget *crossover, QWidget *car, QWidget *eqModes, QWidget *chart)
{
    verticalLayout_3->insertWidget(0, titleBar);
    verticalLayout_6->addWidget(crossover);
    verticalLayout_6->addWidget(car);
    verticalLayout_6->addWidget(eqModes);
    gridLayout_4->addWidget(chart, 0, 1);

    // Tab runs through the areas as they stand, whichever was built first.
    // Only widgets that take focus are chained: setTabOrder ignores the
    // others, and a chain through one would break there.
    QWidget *last = nullptr;
    for (QWidget *area : {titleBar, crossover, car, eqModes, chart, ChannelWidget, widget_Eq}) {
        QList<QWidget *> chain;
        for (QWidget *w = area->nextInFocusChain(); w != area; w = w->nextInFocusChain()) {
            if (area->isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus)
                chain << w;
        }
        for (QWidget *w : qAsConst(chain)) {
            if (last)
                QWidget::setTabOrder(last, w);
            last = w;
        }
    }
}

}
