// Title-bar buttons after the dialogs they opened, driven by the X server's
// own pointer (XTest) under a window manager: a dialog closed with the mouse
// leaves no button pressed or lit, the menu buttons included.
#include "customprogressdialog.h"
#include "deviceNotifier.h"
#include "m_widget.h"
#include "m_widget_form.h"
#include "mainwindowmanager.h"
#include "modalbox.h"
#include "privateSettings.h"
#include "quelmomain.h"
#include "screenconstrainfilter.h"
#include "simhid.h"
#include "titleBar.h"
#include "warningguard.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <functional>
#include <memory>

namespace {

// The pointer of the X server, moved and pressed as a user's.
class Pointer
{
public:
    Pointer()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~Pointer() { xcb_disconnect(m_connection); }

    void moveTo(QWidget *widget, QPoint local)
    {
        const QScreen *screen = widget->screen();
        const QPoint global = widget->mapToGlobal(local) - screen->geometry().topLeft();
        const QPoint native = (QPointF(global) * screen->devicePixelRatio()).toPoint();
        fake(XCB_MOTION_NOTIFY, 0, native);
    }
    void moveTo(QWidget *widget) { moveTo(widget, widget->rect().center()); }
    void press() { fake(XCB_BUTTON_PRESS, 1); }
    void release() { fake(XCB_BUTTON_RELEASE, 1); }

private:
    void fake(uint8_t type, uint8_t detail, QPoint at = QPoint())
    {
        xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME,
                            type == XCB_MOTION_NOTIFY ? m_root : xcb_window_t(XCB_NONE), int16_t(at.x()),
                            int16_t(at.y()), 0);
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
};

// Steps run one after the other from the event loop, nested ones included:
// a press that opens a dialog runs that dialog's loop before it returns.
// A step returns false to be run again a little later.
class Script : public QObject
{
public:
    explicit Script(QList<std::function<bool()>> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (!m_steps.isEmpty() && m_steps.first()())
                m_steps.removeFirst();
        });
        m_timer.start(150);
    }
    bool done() const { return m_steps.isEmpty(); }

private:
    QList<std::function<bool()>> m_steps;
    QTimer m_timer;
};

// The open modal dialog, once it stands.
QWidget *standingDialog()
{
    QWidget *dialog = QApplication::activeModalWidget();
    return dialog && dialog->isVisible() && dialog->frameGeometry().size() != dialog->size() ? dialog : nullptr;
}

// The point of a window manager's close button: the right end of the
// dialog's title bar.
QPoint closeButtonOf(QWidget *dialog)
{
    const QRect frame = dialog->frameGeometry();
    const int titleBar = dialog->geometry().top() - frame.top();
    return dialog->mapFromGlobal(QPoint(frame.right() - titleBar / 2, frame.top() + titleBar / 2));
}

using Closer = std::function<void(Pointer &, QWidget *)>;

}

Q_DECLARE_METATYPE(Closer)

class TestTitleBarRelease : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        QVERIFY(m_settings.isValid());
        applyLookAndLocale(*qApp);
        simhid::plug();
        DeviceNotifier::setDefaultSource(DeviceNotifier::Source::Enumeration);
        ModalBox::setHook([](QMessageBox &) {});
        m_manager = std::make_unique<MainWindowManager>();
        m_manager->showMainWindow();
        m_window = m_manager->mainWindow();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->ui.LinkButton->isChecked() && !m_window->m_progressDialog->isVisible(),
                                 20000);
        QTest::qWait(500);
    }

    void buttonsAreReleasedAfterTheirDialogs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("menuEntry");
        QTest::addColumn<Closer>("close");
        const Closer titleBarClose = [](Pointer &pointer, QWidget *dialog) {
            pointer.moveTo(dialog, closeButtonOf(dialog));
            pointer.press();
        };
        // The code dialog closes on the press of its buttons.
        QTest::newRow("Lock, Cancel") << "LockButton" << QString() << Closer([](Pointer &pointer, QWidget *dialog) {
            pointer.moveTo(dialog->findChild<QPushButton *>(QStringLiteral("pushButton")));
            pointer.press();
        });
        QTest::newRow("Lock, Yes") << "LockButton" << QString() << Closer([](Pointer &pointer, QWidget *dialog) {
            dialog->findChild<QLineEdit *>()->setText(QStringLiteral("135790"));
            pointer.moveTo(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_2")));
            pointer.press();
        });
        QTest::newRow("Mixer") << "MixerButton" << QString() << titleBarClose;
        QTest::newRow("File, Open") << "FileButton" << "recall" << titleBarClose;
        QTest::newRow("Set up, About") << "SetUpButton" << "about" << titleBarClose;
    }

    void buttonsAreReleasedAfterTheirDialogs()
    {
        QFETCH(QString, button);
        QFETCH(QString, menuEntry);
        QFETCH(Closer, close);
        auto *opener = m_window->findChild<QPushButton *>(button);
        QVERIFY(opener && opener->isVisible());
        int still = 0;
        Script script({
            [&] {
                m_pointer.moveTo(opener);
                return true;
            },
            // Clicks as a hand makes them: the release a moment after the press.
            [&] {
                m_pointer.press();
                return true;
            },
            [&] {
                m_pointer.release();
                return true;
            },
            [&] {
                if (menuEntry.isEmpty())
                    return true;
                QMenu *menu = opener->menu();
                if (!menu->isVisible())
                    return false;
                QAction *action = menuEntry == QLatin1String("recall") ? m_window->m_titleBar->m_presetRecallAction
                                                                        : m_window->m_titleBar->m_aboutAction;
                m_pointer.moveTo(menu, menu->actionGeometry(action).center());
                m_pointer.press();
                return true;
            },
            [&] {
                if (!menuEntry.isEmpty())
                    m_pointer.release();
                return true;
            },
            // Framed and placed: the window manager has it.
            [&] { return standingDialog() && ++still > 3; },
            [&] {
                close(m_pointer, standingDialog());
                return true;
            },
            [&] {
                m_pointer.release();
                return true;
            },
        });
        QTRY_VERIFY_WITH_TIMEOUT(script.done(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
        QTest::qWait(300);

        QVERIFY(!opener->isDown());
        QVERIFY(!opener->underMouse());
        // On the screen as the button paints now, neither pressed nor lit:
        // the background beside the text.
        const QImage painted = opener->grab().toImage();
        const QPoint at = opener->mapTo(m_window, QPoint());
        const auto shown = [&](QPoint p) {
            return opener->screen()->grabWindow(m_window->winId(), at.x(), at.y(), opener->width(), opener->height())
                .toImage()
                .pixelColor(p);
        };
        for (const QPoint p : {QPoint(4, opener->height() / 2), QPoint(opener->width() - 5, opener->height() / 2)})
            QTRY_COMPARE(shown(p), painted.pixelColor(p));

    }

    void cleanup()
    {
        if (m_window->m_locked)
            m_window->slot_Encryption(QStringLiteral("135790"));
        QVERIFY(!m_window->m_locked);
    }

private:
    QuelmoTest::PrivateSettings m_settings;
    Pointer m_pointer;
    std::unique_ptr<MainWindowManager> m_manager;
    m_widget *m_window = nullptr;
};

int main(int argc, char *argv[])
{
    skipUnusedOpenGl();
    QApplication app(argc, argv);
    app.installEventFilter(new ScreenConstrainFilter(&app));
    TestTitleBarRelease test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_titleBarRelease.moc"
