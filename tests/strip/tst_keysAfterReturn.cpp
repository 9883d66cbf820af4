// Keys after a typed value: every value box, after Return, does with each
// key what it does without Return, but for the digits, which are the
// window's mute keys where it has them. And a status report never
// overwrites a box being typed in.

#include "stripFixture.h"
#include "warningguard.h"

#include "AllPassDialog.h"
#include "eqBandPanel.h"
#include "delay_DoubleSpinBox_control.h"
#include "gain_doubleSpinBox_control.h"
#include "main_channel_volume_DoubleSpinBox_control.h"
#include "qvalue_doubleSpinBox_control.h"
#include "frequency_spinbox_control.h"

#include <QLineEdit>
#include <QPointer>

using namespace StripTest;

using BoxOf = std::function<QAbstractSpinBox*(m_widget*, QWidget* dialog)>;
// Registering BoxOf lets a QTest data column carry a function that picks the box under test,
// either from the main window or from the all-pass dialog passed as the second argument.
Q_DECLARE_METATYPE(BoxOf)

namespace {

// The table holds both double and integer spin boxes; an integer value is widened to double so
// that one Outcome field can serve both kinds.
double valueOf(const QAbstractSpinBox* box)
{
    if (auto* d = qobject_cast<const QDoubleSpinBox*>(box))
        return d->value();
    return qobject_cast<const QSpinBox*>(box)->value();
}

// For an integer box the value is truncated by int(), so 1250.7 becomes 1250; the values restored
// here are ones read from the same box, so nothing is lost.
void setValueOf(QAbstractSpinBox* box, double value)
{
    if (auto* d = qobject_cast<QDoubleSpinBox*>(box))
        d->setValue(value);
    else
        qobject_cast<QSpinBox*>(box)->setValue(int(value));
}

// Clicks land on this inner line edit, and its text is what tells a typed key from a key the box
// handled itself.
QLineEdit* editOf(QAbstractSpinBox* box)
{
    return box->findChild<QLineEdit*>();
}

// What one key press did.
struct Outcome {
    // The widget that has the focus after the key, compared between runs by objectName in describe
    // and by pointer in the test.
    QWidget* focus = nullptr;
    double value = 0;
    // Each entry is taken from one logged write since the key press.
    QList<QList<int>> writes; // data type, channel, block
    // Indices of the mute buttons whose checked state differs from the state before the key.
    QList<int> mutesToggled;
    // True when the key changed the line edit's text, which is how a digit typed into the box
    // shows.
    bool typed = false;
};

// Turning an Outcome into one line lets a single QCOMPARE check every field and print all of them
// on failure; for example "focus X, value 3, writes [1/4/31], mutes [4], typed".
QString describe(const Outcome& o)
{
    QStringList writes;
    for (const QList<int>& w : o.writes)
        writes << QStringLiteral("%1/%2/%3").arg(w[0]).arg(w[1]).arg(w[2]);
    QStringList mutes;
    for (int c : o.mutesToggled)
        mutes << QString::number(c);
    return QStringLiteral("focus %1, value %2, writes [%3], mutes [%4]%5")
        .arg(o.focus ? o.focus->objectName() : QStringLiteral("none"))
        .arg(o.value)
        .arg(writes.join(' '), mutes.join(' '), o.typed ? QStringLiteral(", typed") : QString());
}

// The digit test expects this key to toggle mute button 4 after Return.
const int DigitKey = Qt::Key_5;

}

class TestKeysAfterReturn : public QObject
{
    Q_OBJECT

    std::unique_ptr<m_widget> w;
    QPointer<AllPassDialog> allPass;
    // The dialog keeps a pointer to this channel number, so it lives in the test object for as
    // long as the dialog does.
    uchar allPassChannel = 3;

    // Clicks into the box, presses Return if asked, then the key.
    Outcome press(QAbstractSpinBox* box, bool withReturn, int key)
    {
        // The window is activated and given the focus first, so that the click that follows is
        // what moves the focus into the box.
        QWidget* window = box->window();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            qWarning("window not active");
        window->setFocus();
        QTest::mouseClick(editOf(box), Qt::LeftButton);
        QTest::qWait(20);
        // Keys go to the window handle rather than straight to the box, so they take the same
        // route as a user's key through focus and shortcuts.
        if (withReturn)
            QTest::keyClick(window->windowHandle(), Qt::Key_Return);
        if (!settle())
            qWarning("link not settled");
        // The mute states, text, value and log position are taken after Return has settled, so the
        // outcome holds only what the key itself did.
        QList<bool> muted;
        for (QPushButton* mute : qAsConst(w->m_muteButtons()))
            muted << mute->isChecked();
        const QString shown = editOf(box)->text();
        const double before = valueOf(box);
        const int from = logSize();

        QTest::keyClick(window->windowHandle(), Qt::Key(key));
        Outcome outcome;
        outcome.focus = QApplication::focusWidget();
        // A change in text is enough; the value of the box is not read for this.
        outcome.typed = editOf(box)->text() != shown;
        // A typed digit stays uncommitted: the next run starts from the value.
        if (outcome.typed && outcome.focus == box) {
            // With signals blocked, putting back the text and value sends nothing to the device,
            // and clearing the modified flag keeps a later focus change from committing the typed
            // digit.
            const QSignalBlocker blocker(box);
            editOf(box)->setText(shown);
            setValueOf(box, before);
            editOf(box)->setModified(false);
        }
        if (!settle())
            qWarning("link not settled");
        outcome.value = valueOf(box);
        for (const Write& write : writesSince(from))
            outcome.writes.append({write.dataType, write.channel, write.block});
        for (int c = 0; c < muted.size(); ++c) {
            if (w->m_muteButtons()[c]->isChecked() != muted[c])
                outcome.mutesToggled << c;
        }
        return outcome;
    }

    // Back to the value a run started from, through the box's own edit.
    static void restore(QAbstractSpinBox* box, double value)
    {
        if (valueOf(box) == value)
            return;
        if (qobject_cast<QDoubleSpinBox*>(box))
            QMetaObject::invokeMethod(box, "editingFinished", Q_ARG(double, value));
        else
            QMetaObject::invokeMethod(box, "editingFinished", Q_ARG(int, int(value)));
        if (!settle())
            qWarning("link not settled");
    }

private slots:
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        w = connectedWindow();
        // The dialog is a child of the window and is not deleted when closed, so the same dialog
        // can be shown and hidden across the rows.
        allPass = new AllPassDialog(w->m_titleFont, w->m_textFont, w->m_editor, &allPassChannel, w.get());
        allPass->setAttribute(Qt::WA_DeleteOnClose, false);
        allPass->UpdateData();
    }

    void cleanupTestCase()
    {
        // The dialog is deleted before the window is reset.
        delete allPass;
        w.reset();
    }

    // Nine boxes times nine keys give 81 rows; only the all-pass dialog row has no mute keys, so
    // there its digit is compared like any other key.
    void sameAsWithoutReturn_data()
    {
        QTest::addColumn<BoxOf>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("muteKeys");
        const QList<QPair<const char*, int>> keys{
            {"Up", Qt::Key_Up},        {"Down", Qt::Key_Down},       {"PageUp", Qt::Key_PageUp},
            {"PageDown", Qt::Key_PageDown}, {"Tab", Qt::Key_Tab},    {"Backtab", Qt::Key_Backtab},
            {"Left", Qt::Key_Left},    {"Right", Qt::Key_Right},     {"digit", DigitKey},
        };
        const QList<QPair<const char*, BoxOf>> boxes{
            {"channel volume", [](m_widget* w, QWidget*) -> QAbstractSpinBox* { return w->m_volSpinBoxes()[2]; }},
            {"main volume", [](m_widget* w, QWidget*) -> QAbstractSpinBox* { return w->ui.Main_Vol_SpinBox; }},
            {"EQ frequency", [](m_widget* w, QWidget*) -> QAbstractSpinBox* { return w->m_freqSpinBoxes()[4]; }},
            {"EQ Q", [](m_widget* w, QWidget*) -> QAbstractSpinBox* { return w->m_qSpinBoxes()[5]; }},
            {"EQ gain", [](m_widget* w, QWidget*) -> QAbstractSpinBox* { return w->m_gainSpinBoxes()[6]; }},
            {"HPF", [](m_widget* w, QWidget*) -> QAbstractSpinBox* { return w->ui.HPF_Hz_spinBox; }},
            {"LPF", [](m_widget* w, QWidget*) -> QAbstractSpinBox* { return w->ui.LPF_Hz_spinBox; }},
            {"car delay", [](m_widget* w, QWidget*) -> QAbstractSpinBox* {
                 // The first visible delay box is used; with none visible the lambda returns null
                 // and the test's QVERIFY fails.
                 for (QAbstractSpinBox* box : qAsConst(w->m_delaySpinBoxes())) {
                     if (box->isVisible())
                         return box;
                 }
                 return nullptr;
             }},
            {"all-pass frequency", [](m_widget*, QWidget* dialog) -> QAbstractSpinBox* {
                 return dialog->findChild<QAbstractSpinBox*>("HzSpinBox");
             }},
        };
        for (const auto& box : boxes) {
            for (const auto& key : keys) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(box.first, key.first)))
                    << box.second << key.second << (QByteArray(box.first) != "all-pass frequency");
            }
        }
    }

    void sameAsWithoutReturn()
    {
        QFETCH(BoxOf, box);
        QFETCH(int, key);
        QFETCH(bool, muteKeys);
        QAbstractSpinBox* edited = box(w.get(), allPass);
        QVERIFY(edited);
        if (edited->window() == allPass)
            allPass->show();
        QVERIFY(QTest::qWaitForWindowExposed(edited->window()));

        // Both runs start from this value, and restore brings the box back to it after each run,
        // so the runs differ only in the Return.
        const double start = valueOf(edited);
        const Outcome without = press(edited, false, key);
        restore(edited, start);
        const Outcome after = press(edited, true, key);
        restore(edited, start);
        // Without Return a digit is typed into the box, writing nothing; after Return the box
        // keeps the focus, types nothing, keeps its value, toggles mute 4 and writes one output
        // record for channel 4, block 31.
        if (key == DigitKey && muteKeys) {
            QVERIFY2(without.typed && without.writes.isEmpty() && without.mutesToggled.isEmpty(),
                     qPrintable(describe(without)));
            QCOMPARE(after.focus, edited);
            QVERIFY2(!after.typed, qPrintable(describe(after)));
            QCOMPARE(after.mutesToggled, QList<int>{4});
            QCOMPARE(after.writes, (QList<QList<int>>{{OutputData, 4, 31}}));
            QCOMPARE(after.value, start);
        } else {
            // Descriptions compare focus by name; the pointer compare also catches a different
            // widget that has the same objectName.
            QCOMPARE(describe(after), describe(without));
            QCOMPARE(after.focus, without.focus);
        }
        // The dialog is hidden after every row, so a main-window row never finds it open.
        allPass->hide();
    }

    // The device holds its factory main volume 132, above the box's range;
    // the status polls that come while the user types leave the text alone,
    // and Return sends what was typed, the box's end (0.0 dB) too.
    void mainVolumeTypedOverAFactoryValue_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("-12 dB") << "-12" << 96 << "-12.0dB";
        QTest::newRow("0 dB, the slider's end") << "0" << 120 << "0.0dB";
    }

    void mainVolumeTypedOverAFactoryValue()
    {
        QFETCH(QString, typed);
        QFETCH(int, code);
        QFETCH(QString, shown);
        // The simulated device is given 132 and read back; the box shows its top, 120, while the
        // device keeps 132.
        System s = simhid::systemRecord();
        s.mainVol = 132;
        simhid::setSystemRecord(s);
        w->m_model->ReadSystemBlock(SysData1);
        QTRY_COMPARE(int(w->ui.Main_Vol_SpinBox->value()), 120);
        QVERIFY(settle());

        main_channel_volume_DoubleSpinBox_control* box = w->ui.Main_Vol_SpinBox;
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Only a typed value is written: a visit leaves the device's 132.
        QTest::mouseClick(editOf(box), Qt::LeftButton);
        w->setFocus();
        QVERIFY(settle());
        QCOMPARE(int(simhid::systemRecord().mainVol), 132);

        QTest::mouseClick(editOf(box), Qt::LeftButton);
        QTest::qWait(20);
        // Selecting all lets the typed characters replace the shown text.
        editOf(box)->selectAll();
        for (const QChar key : typed)
            QTest::keyClick(w->windowHandle(), key.toLatin1());
        // Status reports go on: the display hold of an edit is not at work.
        QTest::qWait(1100);
        QVERIFY(settle());
        QCOMPARE(editOf(box)->text(), typed);
        const int from = logSize();
        // Return must send exactly one write, with the code for the typed value, and both the box
        // text and the slider must follow it.
        QTest::keyClick(w->windowHandle(), Qt::Key_Return);
        QVERIFY(settle());
        QCOMPARE(int(simhid::systemRecord().mainVol), code);
        QCOMPARE(writesSince(from).size(), 1);
        QCOMPARE(box->text(), shown);
        QCOMPARE(w->ui.Main_Vol_Slider->value(), code);
    }
};

QTEST_MAIN(TestKeysAfterReturn)
#include "tst_keysAfterReturn.moc"
