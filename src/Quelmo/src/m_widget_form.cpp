/*
 * Builds the main window's frame of nested widgets and layouts in code, finds named widgets again
 * below the central widget, and fits the separately built areas into that frame with one Tab order
 * through them. The window's constructor calls setupUi() first, then placeAreas(), which fills the
 * layouts setupUi() made, and then index(), which refreshes every pointer by object name. The
 * areas themselves create many of the widgets index() looks up. A name no widget carries leaves
 * its pointer null.
 */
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
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <type_traits>

using FormParts::named;

namespace Ui {

void MainWindow::setupUi(QMainWindow *window)
{
    // A window that already has a name keeps it; only a nameless one is called "MainWindow".
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("MainWindow"));
    window->resize(1200, 690);

    centralwidget = named<QWidget>(window, "centralwidget");
    gridLayout_3 = new QGridLayout(centralwidget);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    // Zero spacing and margins let mainWidget fill the central widget edge to edge.
    gridLayout_3->setSpacing(0);
    gridLayout_3->setContentsMargins(0, 0, 0, 0);

    mainWidget = named<QWidget>(centralwidget, "mainWidget");
    // This matches the 1200 minimum width that the window's constructor sets.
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
    // The strip gets stretch 1 against the centre's 3, so spare height splits 1:3 within the
    // strip's 140 to 260 limits. For example, 400 spare pixels give about 100 and 300.
    ChannelWidget->setMinimumHeight(140);
    ChannelWidget->setMaximumHeight(260);
    verticalLayout_7->addWidget(ChannelWidget, 1);

    centerwidget = named<QWidget>(bodyWidget, "centerwidget");
    gridLayout_4 = new QGridLayout(centerwidget);
    gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
    gridLayout_4->setSpacing(2);
    gridLayout_4->setContentsMargins(0, 0, 0, 0);
    verticalLayout_7->addWidget(centerwidget, 3);

    // This column spans rows 0 and 1 of column 0. placeAreas() later stacks the crossover editor,
    // the car picture and the EQ modes in it.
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
    // widget_k takes row 1 from column 1 across two columns, below the chart that placeAreas()
    // puts at row 0, column 1. Column 1 takes the spare width, and rows share spare height 3:2.
    gridLayout_4->addWidget(widget_k, 1, 1, 1, 2);
    gridLayout_4->setColumnStretch(1, 1);
    gridLayout_4->setRowStretch(0, 3);
    gridLayout_4->setRowStretch(1, 2);

    verticalLayout_3->addWidget(bodyWidget);
    window->setCentralWidget(centralwidget);
    window->setWindowTitle(QCoreApplication::translate("MainWindow", "MainWindow"));
}

// Re-reads every member pointer by object name beneath the central widget, so the pointers also
// reach widgets that the areas built and named. It must run after placeAreas() has fitted those
// areas in.
void MainWindow::index(QMainWindow *window)
{
    // Below the central widget only: the window's dialogs are its children too.
    centralwidget = window->centralWidget();
    // The pointer's type is deduced from the member passed in. findChild searches recursively and
    // returns null when no child of that type carries the name.
    const auto find = [this](auto *&widget, const char *name) {
        widget = centralwidget->findChild<std::remove_reference_t<decltype(widget)>>(QLatin1String(name));
    };
    // Layouts are found too, because a layout is a QObject child of the widget or layout that
    // holds it.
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
    // Index 0 puts the title bar above bodyWidget, which setupUi() already added to this layout.
    verticalLayout_3->insertWidget(0, titleBar);
    verticalLayout_6->addWidget(crossover);
    verticalLayout_6->addWidget(car);
    verticalLayout_6->addWidget(eqModes);
    gridLayout_4->addWidget(chart, 0, 1);

    // Tab runs through the areas as they stand, whichever was built first.
    // setTabOrder() ignores a widget that takes no focus, and a chain through
    // one would break there.
    QWidget *last = nullptr;
    // The order of this list is the Tab order: each area's focusable widgets follow those of the
    // area before it.
    for (QWidget *area : {titleBar, crossover, car, eqModes, chart, ChannelWidget, widget_Eq}) {
        QList<QWidget *> chain;
        // The walk goes round the circular focus chain from the area's successor back to the area
        // itself. It keeps only focus-taking descendants, so the area itself is left out.
        for (QWidget *w = area->nextInFocusChain(); w != area; w = w->nextInFocusChain()) {
            if (area->isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus)
                chain << w;
        }
        for (QWidget *w : qAsConst(chain)) {
            // last carries over between areas, so an area with nothing focusable adds nothing and
            // the chain goes on unbroken.
            if (last)
                QWidget::setTabOrder(last, w);
            last = w;
        }
    }
}

}
