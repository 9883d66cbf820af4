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
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <xcb/xcb.h>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(std::function<void(m_widget *)>)

namespace {

using Opener = std::function<void(m_widget *)>;

// A panel along the top of the screen, as a desktop's: a dock window that
// keeps the window manager's windows off its 32 pixels.
class TopPanel
{
public:
    TopPanel()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }

    // A window manager that has only just started may lose the request to
    // map it: it is asked again until the panel stands.
    void show()
    {
        if (!m_window) {
            m_window = xcb_generate_id(m_connection);
            xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_screen->root, 0, 0,
                              m_screen->width_in_pixels, Height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                              m_screen->root_visual, 0, nullptr);
            const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_WM_WINDOW_TYPE"),
                                XCB_ATOM_ATOM, 32, 1, &dock);
            const uint32_t strut[] = {0, 0, Height, 0};
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_WM_STRUT"),
                                XCB_ATOM_CARDINAL, 32, 4, strut);
        }
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
    }

    ~TopPanel() { xcb_disconnect(m_connection); }

    static constexpr uint32_t Height = 32;

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return result;
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_screen_t *m_screen = nullptr;
    xcb_window_t m_window = 0;
};

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where the next modal dialog stands once its window manager has framed and
// placed it and it has kept still; the dialog is then closed.
class ModalPlace : public QObject
{
public:
    ModalPlace()
    {
        connect(&m_poll, &QTimer::timeout, this, [this] { look(); });
        m_poll.start(20);
    }

    QRect frame;
    QRect available;

private:
    void look()
    {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible())
            return;
        if (!m_shown.isValid())
            m_shown.start();
        // Framed, and still for a while; or never, which shows as outside.
        const QRect now = dialog->frameGeometry();
        if ((now != m_last || now.size() == dialog->size()) && m_shown.elapsed() < 5000) {
            m_last = now;
            m_still.start();
            return;
        }
        if (m_still.elapsed() < 400 && m_shown.elapsed() < 5000)
            return;
        m_poll.stop();
        frame = now;
        available = dialog->screen()->availableGeometry();
        dialog->close();
    }

    QTimer m_poll;
    QRect m_last;
    QElapsedTimer m_shown;
    QElapsedTimer m_still;
};

}

// The dialogs opened from the window, each opened again and again, under a
// window manager with a panel at the top of a 1366x768 screen, on which the
// window manager had placed the delay groups with their title bar above the
// screen: every opening stands inside the screen's available area.
class TestDialogPlacement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        QVERIFY(m_settings.isValid());
        const auto panelStands = [] { return QGuiApplication::primaryScreen()->availableGeometry().top() > 0; };
        for (int tries = 0; tries < 30 && !panelStands(); ++tries) {
            m_panel.show();
            QTest::qWait(300);
        }
        QVERIFY(panelStands());
        applyLookAndLocale(*qApp);
        simhid::plug();
        DeviceNotifier::setDefaultSource(DeviceNotifier::Source::Enumeration);
        // Boxes a dialog may ask are closed unanswered.
        ModalBox::setHook([](QMessageBox &) {});
        m_manager = std::make_unique<MainWindowManager>();
        m_manager->showMainWindow();
        m_window = m_manager->mainWindow();
        QTRY_VERIFY_WITH_TIMEOUT(m_window->ui.LinkButton->isChecked() && !m_window->m_progressDialog->isVisible(),
                                 20000);
    }

    void everyOpeningStandsInside_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<int>("openings");
        const auto press = [](QPushButton *(*button)(m_widget *)) {
            return Opener([button](m_widget *w) { emit button(w)->pressed(); });
        };
        const auto trigger = [](QAction *(*action)(m_widget *)) {
            return Opener([action](m_widget *w) { action(w)->trigger(); });
        };
        // As a user came to the delay groups: Link, closed unanswered, then Delay.
        QTest::newRow("link") << Opener([](m_widget *w) { QTest::mouseClick(w->ui.jointButton, Qt::LeftButton); })
                              << 2;
        QTest::newRow("delay groups") << press([](m_widget *w) { return w->ui.EqLinkButton_2; }) << 20;
        QTest::newRow("mixer") << press([](m_widget *w) { return w->ui.MixerButton; }) << 2;
        QTest::newRow("reset") << press([](m_widget *w) { return w->ui.ResetButton; }) << 2;
        QTest::newRow("lock") << press([](m_widget *w) { return w->ui.LockButton; }) << 2;
        QTest::newRow("preset recall") << trigger([](m_widget *w) { return w->m_titleBar->m_presetRecallAction; }) << 2;
        QTest::newRow("preset save") << trigger([](m_widget *w) { return w->m_titleBar->m_presetSaveAction; }) << 2;
        QTest::newRow("advanced") << trigger([](m_widget *w) { return w->m_titleBar->m_advancedAction; }) << 2;
        QTest::newRow("source volume") << trigger([](m_widget *w) { return w->m_titleBar->m_sourceVolumeAction; })
                                       << 2;
        QTest::newRow("turn-on delay") << trigger([](m_widget *w) { return w->m_titleBar->m_powerOnDelayAction; })
                                       << 2;
        QTest::newRow("about") << trigger([](m_widget *w) { return w->m_titleBar->m_aboutAction; }) << 2;
    }

    void everyOpeningStandsInside()
    {
        QFETCH(Opener, open);
        QFETCH(int, openings);
        QStringList outside;
        for (int i = 0; i < openings; ++i) {
            ModalPlace place;
            open(m_window);
            QVERIFY2(place.frame.isValid(), "no dialog came up");
            if (!place.available.contains(place.frame))
                outside << QStringLiteral("opening %1 at %2 in %3")
                               .arg(i + 1)
                               .arg(describe(place.frame), describe(place.available));
            QTest::qWait(100);
        }
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));
    }

private:
    QuelmoTest::PrivateSettings m_settings;
    TopPanel m_panel;
    std::unique_ptr<MainWindowManager> m_manager;
    m_widget *m_window = nullptr;
};

int main(int argc, char *argv[])
{
    prepareApplication();
    QApplication app(argc, argv);
    app.installEventFilter(new ScreenConstrainFilter(&app));
    TestDialogPlacement test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_dialogPlacement.moc"
