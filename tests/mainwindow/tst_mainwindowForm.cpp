/*
 * Checks the main window's form as m_widget(1) builds it: object names, classes, parents,
 * geometry, layout order, the Tab chain, the menus, and how title-bar buttons behave around menus
 * and modal dialogs. Each test function, and each data row, gets a fresh window from init, deleted
 * again in cleanup, so no test sees another's state. The _data functions feed rows to
 * namedWidgets, carPositions, eqModeButtonsStandApart and
 * titleBarButtonIsReleasedWhenItsDialogCloses.
 */
#include "encryption_dialog.h"
#include "globaltables.h"
#include "m_widget.h"
#include "warningguard.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QComboBox>
#include <QCursor>
#include <QTranslator>
#include <QtTest>

// The window's form: the object names, classes, sizes and source-language
// texts the style sheet and the handlers rely on.
class TestMainWindowForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }
    // Language 1 is the one the eqModeButtonsStandApart rows call zh_CN, so the texts are the
    // source-language ones that namedWidgets and menus compare.
    void init() { m_window = new m_widget(1); }
    void cleanup() { delete m_window; }

    void minimumSize()
    {
        QCOMPARE(m_window->minimumSize(), QSize(1200, 690));
        // Asking for less than the minimum is bounded by it: 800x400 asked, 1200x690 kept.
        m_window->resize(800, 400);
        QCOMPARE(m_window->size(), QSize(1200, 690));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Quelmo"));
    }

    void namedWidgets_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QString>("text");
        // The name is also the row's tag; an empty text, the default, tells namedWidgets not to
        // compare any text. Texts go through fromUtf8 because they are Chinese.
        auto row = [](const char *name, const char *cls, const char *parent, const char *text = "") {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(cls)
                                << QString::fromLatin1(parent) << QString::fromUtf8(text);
        };
        row("centralwidget", "QWidget", "MainWindow");
        row("mainWidget", "QWidget", "centralwidget");
        row("TitleBar", "QWidget", "mainWidget");
        row("LinkButton", "QPushButton", "TitleBar", "未连接");
        row("Volume_label", "QLabel", "TitleBar", "总音量:");
        row("Main_Vol_SpinBox", "main_channel_volume_DoubleSpinBox_control", "TitleBar");
        row("Main_Vol_Slider", "QSlider", "TitleBar");
        row("MainMuteButton", "QPushButton", "TitleBar");
        row("Main_Sour_label", "QLabel", "TitleBar", "主音源:");
        row("Main_Sour_comboBox", "CustomComboBox", "TitleBar");
        row("Titlelabel", "ResizableImageLabel", "TitleBar");
        row("jointButton", "QPushButton", "TitleBar", "联调");
        row("InEqButton", "QPushButton", "TitleBar", "输入EQ");
        row("FileButton", "QPushButton", "TitleBar", "文件");
        row("LockButton", "QPushButton", "TitleBar", "加密");
        row("ResetButton", "QPushButton", "TitleBar", "重置");
        row("MixerButton", "QPushButton", "TitleBar", "混音");
        row("SetUpButton", "QPushButton", "TitleBar", "设置");
        row("MinButton", "QPushButton", "TitleBar");
        row("MaxButton", "QPushButton", "TitleBar");
        row("CoseButton", "QPushButton", "TitleBar");
        row("bodyWidget", "QWidget", "mainWidget");
        row("ChannelWidget", "QWidget", "bodyWidget");
        row("centerwidget", "QWidget", "bodyWidget");
        row("HightAndLowPassesWidget", "QWidget", "centerwidget");
        row("Hight_label", "QLabel", "HightAndLowPassesWidget", "高通");
        row("Low_label", "QLabel", "HightAndLowPassesWidget", "低通");
        row("Frequency_label", "QLabel", "HightAndLowPassesWidget", "频率");
        row("Type_label", "QLabel", "HightAndLowPassesWidget", "类型");
        row("Slope_label", "QLabel", "HightAndLowPassesWidget", "斜率");
        row("HPF_Hz_spinBox", "InputSpinBox", "HightAndLowPassesWidget");
        row("LPF_Hz_spinBox", "InputSpinBox", "HightAndLowPassesWidget");
        row("HPF_Type_comboBox", "QComboBox", "HightAndLowPassesWidget");
        row("LPF_Type_comboBox", "QComboBox", "HightAndLowPassesWidget");
        row("HPF_Oct_comboBox", "QComboBox", "HightAndLowPassesWidget");
        row("LPF_Oct_comboBox", "QComboBox", "HightAndLowPassesWidget");
        row("Titlelabel_2", "ResizableImageLabel", "HightAndLowPassesWidget");
        row("CarWidgetBG", "QWidget", "centerwidget");
        row("CarWidget", "QWidget", "CarWidgetBG");
        row("EqLinkButton_2", "QPushButton", "CarWidget", "延时组");
        row("CM_radioButton", "QRadioButton", "CarWidgetBG", "厘米");
        row("MM_radioButton", "QRadioButton", "CarWidgetBG", "毫秒");
        row("Inch_radioButton", "QRadioButton", "CarWidgetBG", "英寸");
        row("Balanced_widget", "QWidget", "centerwidget");
        row("Reset_Eq_Button", "QPushButton", "Balanced_widget", "重置均衡");
        row("Restore_Eq_Button", "m_PushButton", "Balanced_widget", "恢复均衡");
        row("IllustrationButton", "QRadioButton", "Balanced_widget", "图示均衡");
        row("ParameterButton", "QRadioButton", "Balanced_widget", "参量均衡");
        row("ChartBGWidget", "QWidget", "centerwidget");
        row("CurvePlot", "QCustomPlot", "ChartBGWidget");
        row("JointDebuggingWidget", "QWidget", "ChartBGWidget");
        row("widget_k", "QWidget", "centerwidget");
        row("widget_Eq", "QWidget", "widget_k");
    }

    void namedWidgets()
    {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, parentName);
        QFETCH(QString, text);
        // findChild searches all descendants, so the direct parent is compared separately below; a
        // missing widget fails with its name as the message.
        auto *w = m_window->findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
        QCOMPARE(w->parentWidget()->objectName(), parentName);
        // Text is compared only for buttons and labels, and only where the row gives one.
        if (auto *button = qobject_cast<QAbstractButton *>(w); button && !text.isEmpty())
            QCOMPARE(button->text(), text);
        if (auto *label = qobject_cast<QLabel *>(w); label && !text.isEmpty())
            QCOMPARE(label->text(), text);
    }

    void carPositions_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QPoint>("button");
        QTest::addColumn<QPoint>("spinBox");
        // Positions are top-left corners in CarWidget's coordinates, for 20x20 buttons and 40x20
        // spin boxes. In row 1 the spin box spans x 2 to 41, so its right edge meets the button
        // starting at x 42.
        QTest::newRow("1 left") << 1 << QPoint(42, 40) << QPoint(2, 40);
        QTest::newRow("12 right") << 12 << QPoint(158, 160) << QPoint(178, 160);
        QTest::newRow("15 front") << 15 << QPoint(100, 21) << QPoint(90, 1);
        QTest::newRow("18 rear") << 18 << QPoint(140, 184) << QPoint(130, 204);
        QTest::newRow("20 right") << 20 << QPoint(158, 184) << QPoint(178, 184);
        QTest::newRow("22 middle") << 22 << QPoint(126, 102) << QPoint(116, 122);
    }

    void carPositions()
    {
        QFETCH(int, n);
        QFETCH(QPoint, button);
        QFETCH(QPoint, spinBox);
        auto *car = m_window->findChild<QWidget *>(QStringLiteral("CarWidget"));
        auto *b = car->findChild<QWidget *>(QStringLiteral("CH%1_Delay_Button").arg(n));
        auto *s = car->findChild<QWidget *>(QStringLiteral("CH%1_Delay_SpinBox").arg(n));
        QVERIFY(b && s);
        QCOMPARE(b->geometry(), QRect(button, QSize(20, 20)));
        QCOMPARE(s->geometry(), QRect(spinBox, QSize(40, 20)));
        // Checked in every row; the anchored pattern counts only names that are exactly
        // CH<digits>_Delay_Button, and there must be 22.
        QCOMPARE(car->findChildren<QAbstractButton *>(QRegularExpression("^CH\\d+_Delay_Button$")).size(), 22);
    }

    void lineButtonsTopToBottom()
    {
        auto *box = m_window->findChild<QWidget *>(QStringLiteral("JointDebuggingWidget"));
        QLayout *layout = box->layout();
        // Exactly ten items, the i-th named CH(i+1)_Line_Button, so the buttons run 1 to 10 from
        // top to bottom.
        QCOMPARE(layout->count(), 10);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(layout->itemAt(i)->widget()->objectName(), QStringLiteral("CH%1_Line_Button").arg(i + 1));
    }

    void titleBarOrder()
    {
        // The empty strings are layout items that hold no widget, such as spacers or stretches:
        // one before the title label and one after it.
        const QStringList expected = {"LinkButton", "Volume_label", "Main_Vol_SpinBox", "Main_Vol_Slider",
                                      "MainMuteButton", "Main_Sour_label", "Main_Sour_comboBox", "",
                                      "Titlelabel", "", "jointButton", "InEqButton", "FileButton",
                                      "LockButton", "ResetButton", "MixerButton", "SetUpButton",
                                      "MinButton", "MaxButton", "CoseButton"};
        QLayout *layout = m_window->findChild<QWidget *>(QStringLiteral("TitleBar"))->layout();
        QStringList names;
        for (int i = 0; i < layout->count(); ++i)
            names << (layout->itemAt(i)->widget() ? layout->itemAt(i)->widget()->objectName() : QString());
        QCOMPARE(names, expected);
    }

    // Tab runs through the areas as they are laid out, whichever was built first.
    void tabFollowsTheLayout()
    {
        const QStringList areas = {"TitleBar",      "HightAndLowPassesWidget", "CarWidgetBG", "Balanced_widget",
                                   "ChartBGWidget", "ChannelWidget",           "widget_Eq"};
        QList<QWidget *> roots;
        for (const QString &name : areas)
            roots << m_window->findChild<QWidget *>(name);
        QVERIFY(!roots.contains(nullptr));
        QStringList visited;
        // The walk goes round the focus chain from the window back to it, counting only widgets
        // that take Tab focus. An area is recorded when a widget lies inside it and the last
        // recorded area is a different one, so a run of widgets in one area makes one entry. An
        // area skipped, or entered twice with another between, makes the list differ from areas.
        for (QWidget *w = m_window->nextInFocusChain(); w != m_window; w = w->nextInFocusChain()) {
            if (!(w->focusPolicy() & Qt::TabFocus))
                continue;
            for (int a = 0; a < roots.size(); ++a) {
                if (roots[a]->isAncestorOf(w) && (visited.isEmpty() || visited.last() != areas[a]))
                    visited << areas[a];
            }
            // With QUELMO_DUMP_CHAIN set, each Tab-taking widget's class and name are printed, to
            // see where the chain goes when the comparison fails.
            if (qEnvironmentVariableIsSet("QUELMO_DUMP_CHAIN"))
                qInfo().noquote() << w->metaObject()->className() << w->objectName();
        }
        QCOMPARE(visited, areas);
    }

    void menus()
    {
        // Separator actions would show as empty texts, so the expected lists also prove the menus
        // have none.
        auto texts = [](QMenu *menu) {
            QStringList t;
            for (QAction *a : menu->actions())
                t << a->text();
            return t;
        };
        auto *file = m_window->findChild<QPushButton *>(QStringLiteral("FileButton"));
        auto *setUp = m_window->findChild<QPushButton *>(QStringLiteral("SetUpButton"));
        QCOMPARE(texts(file->menu()), (QStringList{"音效调用", "音效保存"}));
        QCOMPARE(texts(setUp->menu()), (QStringList{"固件更新", "高级", "音源音量", "开机延时", "关于", "语言"}));
        // The language submenu hangs from the settings menu's last action; its first entry is
        // checked because the window was built with language 1.
        QMenu *languages = setUp->menu()->actions().last()->menu();
        QVERIFY(languages);
        QCOMPARE(texts(languages), (QStringList{"简体中文", "繁体中文", "English"}));
        QVERIFY(languages->actions().first()->isChecked());
    }

    void titleBarSetUp()
    {
        auto *titleBar = m_window->findChild<QWidget *>(QStringLiteral("TitleBar"));
        for (QPushButton *b : titleBar->findChildren<QPushButton *>()) {
            // Every title-bar button carries a "type" property: MainMuteButton has "MuteButton",
            // MaxButton is not checked, and each other button has "default".
            const char *expected = b->objectName() == "MainMuteButton" ? "MuteButton"
                                   : b->objectName() == "MaxButton"    ? nullptr
                                                                       : "default";
            if (expected)
                QCOMPARE(b->property("type").toString(), QString::fromLatin1(expected));
        }
        auto *link = titleBar->findChild<QPushButton *>(QStringLiteral("LinkButton"));
        QVERIFY(link->isCheckable() && !link->isChecked());
        QVERIFY(titleBar->findChild<QPushButton *>(QStringLiteral("InEqButton"))->isHidden());
        auto *mute = titleBar->findChild<QPushButton *>(QStringLiteral("MainMuteButton"));
        QVERIFY(mute->isCheckable());
        // The mute button's text is the single character U+E600, a private-use code point rather
        // than a word.
        QCOMPARE(mute->text(), QString(QChar(0xE600)));
        auto *source = titleBar->findChild<QComboBox *>(QStringLiteral("Main_Sour_comboBox"));
        QCOMPARE(source->count(), 6);
        QCOMPARE(source->itemText(0), QStringLiteral("高电平"));
    }

    void settingsActionsGoWithTheirWindow()
    {
        // A second window while m_window still exists: the five settings actions must be parented
        // to this newest window's menu, and deleting it must destroy them and empty
        // g_settingsActions.
        auto *window = new m_widget(1);
        QCOMPARE(g_settingsActions.size(), 5);
        for (QAction *action : qAsConst(g_settingsActions))
            QCOMPARE(action->parent(), window->m_settingsMenu());
        // The QPointer turns null when the action is destroyed, which is how the test sees the
        // action go with its window.
        QPointer<QAction> about = g_settingsActions.value(QStringLiteral("关于"));
        delete window;
        QVERIFY(about.isNull());
        QVERIFY(g_settingsActions.isEmpty());
    }

    void lockButtonRunsTheLockDialog()
    {
        auto *dialog = m_window->m_encryptionDialog;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("加密"));
        bool shown = false;
        // The zero timer fires from the first event loop that runs while the press is handled, so
        // shown records whether the dialog was visible then; reject closes it so the press can
        // return.
        QTimer::singleShot(0, dialog, [&] {
            shown = dialog->isVisible();
            dialog->reject();
        });
        QTest::mousePress(m_window->findChild<QPushButton *>(QStringLiteral("LockButton")), Qt::LeftButton);
        QVERIFY(shown);
    }

    void maximiseButtonToggles()
    {
        m_window->show();
        auto *max = m_window->findChild<QPushButton *>(QStringLiteral("MaxButton"));
        max->click();
        // Maximising goes through the window system and takes effect later, hence the retrying
        // checks.
        QTRY_VERIFY(m_window->isMaximized());
        max->click();
        QTRY_VERIFY(!m_window->isMaximized());
    }

    void eqModeButtonsStandApart_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("zh_CN") << 1;
        QTest::newRow("zh_TW") << 2;
        QTest::newRow("EN") << 3;
    }

    void eqModeButtonsStandApart()
    {
        QFETCH(int, language);
        const char *files[] = {":translations/zh_CN.qm", ":translations/zh_TW.qm", ":translations/EN.qm"};
        QTranslator translator;
        // language is 1-based into files, e.g. 3 loads EN.qm. The translator is installed only
        // while the window is built, since that is when the texts are set, and removed before it
        // goes out of scope.
        QVERIFY(translator.load(QString::fromLatin1(files[language - 1])));
        QCoreApplication::installTranslator(&translator);
        m_widget window(language);
        QCoreApplication::removeTranslator(&translator);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *graphic = window.findChild<QWidget *>(QStringLiteral("IllustrationButton"));
        auto *parametric = window.findChild<QWidget *>(QStringLiteral("ParameterButton"));
        // right() is the last pixel column, so this asks for at least seven clear pixels between
        // the two buttons, whatever their translated widths.
        QVERIFY(parametric->geometry().left() - graphic->geometry().right() > 6);
    }

    // A menu or a dialog held the mouse while the pointer left the button.
    void titleBarHoverEndsWhenItsMenuOrDialogCloses()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        auto *setUp = m_window->findChild<QPushButton *>(QStringLiteral("SetUpButton"));
        auto *lock = m_window->findChild<QPushButton *>(QStringLiteral("LockButton"));
        // The pointer is moved to the window's centre, off both buttons; WA_UnderMouse is then set
        // by hand to stand for the hover state a menu or dialog left behind.
        QCursor::setPos(m_window->mapToGlobal(m_window->rect().center()));

        setUp->setAttribute(Qt::WA_UnderMouse);
        // Emitting aboutToHide stands for the settings menu closing; the hover has to be gone by
        // the time the emit returns.
        emit m_window->m_settingsMenu()->aboutToHide();
        QVERIFY(!setUp->underMouse());

        lock->setAttribute(Qt::WA_UnderMouse);
        QEvent activate(QEvent::WindowActivate);
        // WindowActivate stands for the window getting focus back after a dialog; the lock
        // button's hover may end later, so the check retries.
        QCoreApplication::sendEvent(m_window, &activate);
        QTRY_VERIFY(!lock->underMouse());

        // Where the pointer still is over the button, it keeps its look.
        QCursor::setPos(setUp->mapToGlobal(setUp->rect().center()));
        setUp->setAttribute(Qt::WA_UnderMouse);
        emit m_window->m_settingsMenu()->aboutToHide();
        // The same menu close with the pointer really over the button must leave WA_UnderMouse
        // set.
        QVERIFY(setUp->underMouse());
    }

    // The press opened a modal dialog, which took the release.
    void titleBarButtonIsReleasedWhenItsDialogCloses_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("mixer") << "MixerButton";
        QTest::newRow("reset") << "ResetButton";
        QTest::newRow("lock") << "LockButton";
    }

    void titleBarButtonIsReleasedWhenItsDialogCloses()
    {
        QFETCH(QString, button);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        auto *opener = m_window->findChild<QPushButton *>(button);
        QWidget *dialog = nullptr;
        QTimer closer;
        // Polling every 50 ms, because mousePress does not return while the modal dialog runs. The
        // release is sent to the dialog, which holds the mouse, and the dialog is then closed.
        connect(&closer, &QTimer::timeout, [&] {
            if (!(dialog = QApplication::activeModalWidget()))
                return;
            closer.stop();
            QTest::mouseRelease(dialog, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            dialog->close();
        });
        closer.start(50);
        QTest::mousePress(opener, Qt::LeftButton);
        QVERIFY(dialog);
        // The opener never got the release itself, yet must stop showing as pressed once its
        // dialog is gone.
        QTRY_VERIFY(!opener->isDown());
    }

private:
    m_widget *m_window = nullptr;
};

// QTEST_MAIN creates the application and runs initTestCase once, then init, the test and cleanup
// for each function and each data row.
QTEST_MAIN(TestMainWindowForm)
#include "tst_mainwindowForm.moc"
