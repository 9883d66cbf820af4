/*
 * Tests the application's spin boxes: how each kind shows its stored code as text, and how typed
 * text or arrow, page and wheel steps become a code reported through editingFinished. It also
 * covers what Return and Enter do with focus and window shortcuts, how a received value interacts
 * with text being typed, and the click signals. makeBox builds each kind with the range, step and
 * decimals the window gives it, and shownBox puts it in a shown, active window next to a plain
 * line edit that can take focus away. setCode, code and finishedSpy hide whether a box is double
 * or integer, and m_window is reset after each test so each one starts fresh.
 */
#include "InputSpinBox.h"
#include "channel_volume_DoubleSpinBox_control.h"
#include "delay_DoubleSpinBox_control.h"
#include "frequency_spinbox_control.h"
#include "gain_doubleSpinBox_control.h"
#include "main_channel_volume_DoubleSpinBox_control.h"
#include "qvalue_doubleSpinBox_control.h"
#include "receivedValue.h"

#include "warningguard.h"

#include <QAction>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// Each box configured as its owner in the main window configures it.
QAbstractSpinBox *makeBox(const QString &kind, QWidget *parent)
{
    // A single step of 1 on every double box: one arrow press changes the code by 1 and a page key
    // by 10, as the stepping rows show.
    auto configure = [](QDoubleSpinBox *box, double min, double max, int decimals) {
        box->setRange(min, max);
        box->setSingleStep(1);
        box->setDecimals(decimals);
        return box;
    };
    // Ranges are in codes, not display units; e.g. volume codes 0–600 show as -60.0dB to 0.0dB in
    // the display rows.
    if (kind == "volume")
        return configure(new channel_volume_DoubleSpinBox_control(parent), -600, 600, 1);
    if (kind == "main")
        return configure(new main_channel_volume_DoubleSpinBox_control(parent), -120, 120, 1);
    if (kind == "gain")
        return configure(new gain_doubleSpinBox_control(parent), -800, 800, 1);
    if (kind == "q")
        return configure(new qvalue_doubleSpinBox_control(parent), 0, 296, 3);
    // Any kind starting with "delay" is a delay box; "delay-cm" and "delay-inch" pick those units,
    // and any other suffix gives milliseconds.
    if (kind.startsWith("delay")) {
        auto *box = new delay_DoubleSpinBox_control(parent);
        box->m_unit = kind == "delay-cm" ? DelayUnitCm : kind == "delay-inch" ? DelayUnitInch : DelayUnitMs;
        return configure(box, 0, 960, 3);
    }
    // Both integer kinds share the range 20–20000; the cast gives the conditional a single
    // QSpinBox pointer type.
    QSpinBox *box = kind == "frequency" ? static_cast<QSpinBox *>(new frequency_spinbox_control(parent))
                                        : new InputSpinBox(parent);
    box->setRange(20, 20000);
    return box;
}

// Integer kinds derive from QSpinBox and the rest from QDoubleSpinBox; this choice decides which
// setter, getter and signal signature apply.
bool isIntegerBox(const QAbstractSpinBox *box)
{
    return qobject_cast<const QSpinBox *>(box);
}

// The integer branch truncates with int(), so fractional codes only reach double boxes.
void setCode(QAbstractSpinBox *box, double code)
{
    if (auto *d = qobject_cast<QDoubleSpinBox *>(box))
        d->setValue(code);
    else
        qobject_cast<QSpinBox *>(box)->setValue(int(code));
}

// The box must be a QDoubleSpinBox or a QSpinBox; makeBox and the plain box in
// receivedValueLeavesTypedText produce only these.
double code(const QAbstractSpinBox *box)
{
    if (auto *d = qobject_cast<const QDoubleSpinBox *>(box))
        return d->value();
    return qobject_cast<const QSpinBox *>(box)->value();
}

// The signal string is chosen by box type because the two kinds report different argument types;
// each emission's argument is the reported code.
std::unique_ptr<QSignalSpy> finishedSpy(QAbstractSpinBox *box)
{
    return std::make_unique<QSignalSpy>(box, isIntegerBox(box) ? SIGNAL(editingFinished(int))
                                                               : SIGNAL(editingFinished(double)));
}

// The spin box's inner line edit, whose text and selection the tests read and set.
QLineEdit *editOf(QAbstractSpinBox *box)
{
    return box->findChild<QLineEdit *>();
}

// "delay-cm" and "delay-inch" are left out; commitKeys adds "delay-cm" itself.
const QStringList allKinds = {"volume", "main", "gain", "q", "delay-ms", "frequency", "input"};

}

class TestSpinBoxes : public QObject
{
    Q_OBJECT

private:
    // Holds the current test's window; replacing it in shownBox or resetting it in cleanup deletes
    // the previous box with it.
    std::unique_ptr<QWidget> m_window;

    QAbstractSpinBox *shownBox(const QString &kind)
    {
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        QAbstractSpinBox *box = makeBox(kind, m_window.get());
        layout->addWidget(box);
        // A second focusable widget, so focus can leave the box, as commitKeys and clicks need.
        layout->addWidget(new QLineEdit(m_window.get()));
        m_window->show();
        m_window->activateWindow();
        // Only a warning on failure; checks that depend on focus then fail on their own.
        if (!QTest::qWaitForWindowActive(m_window.get()))
            qWarning("window not active");
        return box;
    }

private slots:
    void initTestCase() { QuelmoTest::installWarningGuard(); }
    void cleanup() { m_window.reset(); }

    // Code-to-text pairs, traced: volume shows (code−600)/10 dB (475 gives -12.5dB), main
    // (code−120)/2 dB (1 gives -59.5dB), gain (code−600)/10 (615 gives 1.5), delay in ms code/48
    // (490 gives 10.208). Q codes below or above the table show its end values.
    void display_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("volume min") << "volume" << 0.0 << "-60.0dB";
        QTest::newRow("volume -12.5") << "volume" << 475.0 << "-12.5dB";
        QTest::newRow("volume max") << "volume" << 600.0 << "0.0dB";
        QTest::newRow("main min") << "main" << 0.0 << "-60.0dB";
        QTest::newRow("main one step") << "main" << 1.0 << "-59.5dB";
        QTest::newRow("main max") << "main" << 120.0 << "0.0dB";
        QTest::newRow("gain min") << "gain" << 400.0 << "-20.0";
        QTest::newRow("gain flat") << "gain" << 600.0 << "0.0";
        QTest::newRow("gain +1.5") << "gain" << 615.0 << "1.5";
        QTest::newRow("gain max") << "gain" << 800.0 << "20.0";
        QTest::newRow("q narrowest") << "q" << 4.0 << "16.052";
        QTest::newRow("q 39") << "q" << 39.0 << "3.219";
        QTest::newRow("q 40") << "q" << 40.0 << "3.218";
        QTest::newRow("q 137") << "q" << 137.0 << "1.001";
        QTest::newRow("q widest") << "q" << 295.0 << "0.429";
        QTest::newRow("q below table") << "q" << 0.0 << "16.052";
        QTest::newRow("q above table") << "q" << 296.0 << "0.429";
        QTest::newRow("delay ms zero") << "delay-ms" << 0.0 << "0.000";
        QTest::newRow("delay ms 480") << "delay-ms" << 480.0 << "10.000";
        QTest::newRow("delay ms 490") << "delay-ms" << 490.0 << "10.208";
        // The fraction is dropped first: 480.9 shows as 480 does, not as 10.019.
        QTest::newRow("delay ms fraction") << "delay-ms" << 480.9 << "10.000";
        QTest::newRow("delay ms max") << "delay-ms" << 960.0 << "20.000";
        // Lengths show as whole numbers; a single code already shows as 1 cm.
        QTest::newRow("delay cm 480") << "delay-cm" << 480.0 << "346";
        QTest::newRow("delay cm max") << "delay-cm" << 960.0 << "692";
        QTest::newRow("delay cm one sample") << "delay-cm" << 1.0 << "1";
        QTest::newRow("delay cm 166") << "delay-cm" << 166.0 << "120";
        QTest::newRow("delay inch 352") << "delay-inch" << 352.0 << "100";
        QTest::newRow("delay inch 480") << "delay-inch" << 480.0 << "136";
        QTest::newRow("delay inch max") << "delay-inch" << 960.0 << "272";
        QTest::newRow("frequency") << "frequency" << 1000.0 << "1000";
        // The input box appends "Hz"; the frequency box shows the bare number.
        QTest::newRow("crossover") << "input" << 20000.0 << "20000Hz";
    }

    // The box is never shown, so text() is the formatted value, with no focus or typing involved.
    void display()
    {
        QFETCH(QString, kind);
        QFETCH(double, code);
        QFETCH(QString, text);
        QWidget parent;
        QAbstractSpinBox *box = makeBox(kind, &parent);
        setCode(box, code);
        QCOMPARE(box->text(), text);
    }

    // After each unit change the value is set again so the text is formatted anew; an unknown
    // unit, 7, shows the raw code 960.
    void delayUnitRedraw()
    {
        QWidget parent;
        auto *box = static_cast<delay_DoubleSpinBox_control *>(makeBox("delay-ms", &parent));
        box->setValue(960);
        QCOMPARE(box->text(), QString("20.000"));
        box->m_unit = DelayUnitCm;
        box->setValue(box->value());
        QCOMPARE(box->text(), QString("692"));
        box->m_unit = 7;
        box->setValue(box->value());
        QCOMPARE(box->text(), QString("960"));
    }

    // Each row types into a box holding start, then expects the code that Return reports and
    // stores; e.g. volume -70 ends at code 0 and 5 at 600, the ends of the range.
    void typing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("code");
        QTest::newRow("volume below range") << "volume" << 300.0 << "-70" << 0.0;
        QTest::newRow("volume -12.5") << "volume" << 300.0 << "-12.5" << 475.0;
        QTest::newRow("volume above 0 dB") << "volume" << 300.0 << "5" << 600.0;
        QTest::newRow("main -59.5") << "main" << 60.0 << "-59.5" << 1.0;
        QTest::newRow("main below range") << "main" << 60.0 << "-70" << 0.0;
        QTest::newRow("main above 0 dB") << "main" << 60.0 << "5" << 120.0;
        QTest::newRow("gain 3.5") << "gain" << 600.0 << "3.5" << 635.0;
        QTest::newRow("gain -20") << "gain" << 600.0 << "-20" << 400.0;
        // Typed gain is held to -20..20, codes 400–800, although makeBox sets -800..800.
        QTest::newRow("gain below device range") << "gain" << 600.0 << "-30" << 400.0;
        QTest::newRow("gain above device range") << "gain" << 600.0 << "25" << 800.0;
        // A typed Q above the narrowest value gives code 4, and one below the widest gives 295.
        QTest::newRow("q 1") << "q" << 200.0 << "1" << 137.0;
        QTest::newRow("q narrowest") << "q" << 200.0 << "16.052" << 4.0;
        QTest::newRow("q beyond narrowest") << "q" << 200.0 << "40" << 4.0;
        QTest::newRow("q wide") << "q" << 200.0 << "0.1" << 295.0;
        QTest::newRow("delay ms 10") << "delay-ms" << 0.0 << "10" << 480.0;
        QTest::newRow("delay ms beyond max") << "delay-ms" << 0.0 << "25" << 960.0;
        QTest::newRow("delay cm 346") << "delay-cm" << 0.0 << "346" << 480.0;
        QTest::newRow("delay cm beyond max") << "delay-cm" << 0.0 << "700" << 960.0;
        // Lengths go to the nearest whole code: 120 cm gives 166, which shows again as 120.
        QTest::newRow("delay cm to the nearest sample") << "delay-cm" << 0.0 << "120" << 166.0;
        QTest::newRow("delay inch to the nearest sample") << "delay-inch" << 0.0 << "100" << 352.0;
        QTest::newRow("frequency") << "frequency" << 1000.0 << "1250" << 1250.0;
        QTest::newRow("crossover") << "input" << 1000.0 << "80" << 80.0;
    }

    void typing()
    {
        QFETCH(QString, kind);
        QFETCH(double, start);
        QFETCH(QString, typed);
        QFETCH(double, code);
        QAbstractSpinBox *box = shownBox(kind);
        setCode(box, start);
        box->setFocus();
        editOf(box)->selectAll();
        QTest::keyClicks(box, typed);
        // Made after typing, so only the report from Return is counted.
        auto spy = finishedSpy(box);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(spy->count(), 1);
        QCOMPARE(spy->first().first().toDouble(), code);
        // The :: reaches the helper function, which the local variable named code hides here.
        QCOMPARE(::code(box), code);
    }

    // Every whole length typed shows again as typed once the owner has
    // stored the code, as the window's delay handler does (whole samples).
    void delayLengthsShowAsTyped_data()
    {
        QTest::addColumn<QString>("kind");
        // longest is the length that code 960 shows in each unit.
        QTest::addColumn<int>("longest");
        QTest::newRow("cm") << "delay-cm" << 692;
        QTest::newRow("inch") << "delay-inch" << 272;
    }

    void delayLengthsShowAsTyped()
    {
        QFETCH(QString, kind);
        QFETCH(int, longest);
        auto *box = static_cast<delay_DoubleSpinBox_control *>(shownBox(kind));
        // The handler truncates the reported code with int() before storing it; every length from
        // 0 to longest is then typed, committed and read back.
        connect(box, qOverload<double>(&delay_DoubleSpinBox_control::editingFinished), box,
                [box](double code) { box->setValue(int(code)); });
        QStringList wrong;
        for (int length = 0; length <= longest; ++length) {
            box->setFocus();
            editOf(box)->selectAll();
            QTest::keyClicks(box, QString::number(length));
            QTest::keyClick(box, Qt::Key_Return);
            if (box->text() != QString::number(length))
                wrong << QStringLiteral("%1 shows %2").arg(length).arg(box->text());
        }
        // Only the first 8 mismatches are listed, after their total count.
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("%1 wrong: ").arg(wrong.size())
                                             + wrong.mid(0, 8).join(QStringLiteral(", "))));
    }

    void delayInchNearMax()
    {
        QAbstractSpinBox *box = shownBox("delay-inch");
        box->setFocus();
        editOf(box)->selectAll();
        // 300 inches is beyond the 272 that code 960 shows, so the committed code must land in 955
        // < code ≤ 960.
        QTest::keyClicks(box, "300");
        QTest::keyClick(box, Qt::Key_Return);
        QVERIFY(code(box) > 955);
        QVERIFY(code(box) <= 960);
    }

    void stepping_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("start");
        QTest::addColumn<int>("key");
        // emitted lists the codes the spy must record for one key press; after is the code the box
        // holds afterwards.
        QTest::addColumn<QVariantList>("emitted");
        QTest::addColumn<double>("after");
        const QVariantList none;
        // Double boxes propose a code within the device range and leave the value to the owner.
        QTest::newRow("volume up") << "volume" << 475.0 << int(Qt::Key_Up) << QVariantList{476.0} << 475.0;
        QTest::newRow("volume at max") << "volume" << 600.0 << int(Qt::Key_Up) << none << 600.0;
        QTest::newRow("volume at min") << "volume" << 0.0 << int(Qt::Key_Down) << none << 0.0;
        QTest::newRow("gain at max") << "gain" << 800.0 << int(Qt::Key_Up) << none << 800.0;
        // PageDown steps 10 codes, so 600 proposes 590.
        QTest::newRow("gain page down") << "gain" << 600.0 << int(Qt::Key_PageDown) << QVariantList{590.0} << 600.0;
        QTest::newRow("gain at min") << "gain" << 400.0 << int(Qt::Key_Down) << none << 400.0;
        QTest::newRow("q down") << "q" << 137.0 << int(Qt::Key_Down) << QVariantList{136.0} << 137.0;
        // At either end of the range no step is proposed and nothing is emitted.
        QTest::newRow("q at narrowest") << "q" << 4.0 << int(Qt::Key_Down) << none << 4.0;
        QTest::newRow("q at widest") << "q" << 295.0 << int(Qt::Key_Up) << none << 295.0;
        QTest::newRow("delay at max") << "delay-ms" << 960.0 << int(Qt::Key_Up) << none << 960.0;
        QTest::newRow("delay page up") << "delay-ms" << 100.0 << int(Qt::Key_PageUp) << QVariantList{110.0} << 100.0;
        // The main volume takes the step itself.
        QTest::newRow("main up") << "main" << 60.0 << int(Qt::Key_Up) << QVariantList{61.0} << 61.0;
        QTest::newRow("main at max") << "main" << 120.0 << int(Qt::Key_Up) << none << 120.0;
        // Integer boxes always propose, bounded to their range.
        QTest::newRow("frequency up") << "frequency" << 1000.0 << int(Qt::Key_Up) << QVariantList{1001} << 1000.0;
        QTest::newRow("frequency at max") << "frequency" << 20000.0 << int(Qt::Key_Up) << none << 20000.0;
        // PageDown from 25 would give 15; the proposal is held to the minimum, 20.
        QTest::newRow("frequency page down") << "frequency" << 25.0 << int(Qt::Key_PageDown) << QVariantList{20} << 25.0;
        // 19995 plus 10 is held to 20000.
        QTest::newRow("crossover page up") << "input" << 19995.0 << int(Qt::Key_PageUp) << QVariantList{20000} << 19995.0;
    }

    void stepping()
    {
        QFETCH(QString, kind);
        QFETCH(double, start);
        QFETCH(int, key);
        QFETCH(QVariantList, emitted);
        QFETCH(double, after);
        QAbstractSpinBox *box = shownBox(kind);
        // Keyboard tracking is off, and the spy is made after setCode, so only the key's reports
        // are counted.
        box->setKeyboardTracking(false);
        setCode(box, start);
        box->setFocus();
        auto spy = finishedSpy(box);
        QTest::keyClick(box, Qt::Key(key));
        QCOMPARE(spy->count(), emitted.size());
        for (int i = 0; i < emitted.size(); ++i)
            QCOMPARE(spy->at(i).first().toDouble(), emitted[i].toDouble());
        QCOMPARE(code(box), after);
    }

    void qWheel()
    {
        QAbstractSpinBox *box = shownBox("q");
        setCode(box, 137);
        auto spy = finishedSpy(box);
        const QPointF centre = QPointF(box->rect().center());
        // 120 is one wheel notch; both reports start from 137, which shows the box does not take
        // the first step itself.
        for (int dy : {120, -120}) {
            QWheelEvent wheel(centre, QPointF(box->mapToGlobal(box->rect().center())), QPoint(), QPoint(0, dy), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &wheel);
            // Accepted: the box consumes the wheel event rather than passing it to the window.
            QVERIFY(wheel.isAccepted());
        }
        QCOMPARE(spy->count(), 2);
        // Away from the user raises Q: a lower code.
        QCOMPARE(spy->at(0).first().toDouble(), 136.0);
        QCOMPARE(spy->at(1).first().toDouble(), 138.0);
    }

    // Every kind in allKinds plus "delay-cm", the other delay unit.
    void commitKeys_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString &kind : allKinds)
            QTest::newRow(qPrintable(kind)) << kind;
        QTest::newRow("delay-cm") << "delay-cm";
    }

    void commitKeys()
    {
        QFETCH(QString, kind);
        QAbstractSpinBox *box = shownBox(kind);
        // Start codes inside each kind's range and away from its ends.
        setCode(box, kind == "gain" ? 500 : kind == "q" ? 100 : 50);
        box->setFocus();
        auto spy = finishedSpy(box);
        int enterReachedTheWindow = 0;
        // Counts the Enter presses that reach the window's own filter, i.e. that the box passed
        // on; it never consumes the event.
        struct KeyCounter : QObject {
            int *count;
            explicit KeyCounter(int *c) : count(c) {}
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter)
                    ++*count;
                return false;
            }
        } counter(&enterReachedTheWindow);
        m_window->installEventFilter(&counter);
        QTest::keyClick(box, Qt::Key_Enter);
        // One report; the box keeps the focus.
        QCOMPARE(spy->count(), 1);
        QCOMPARE(spy->first().first().toDouble(), code(box));
        QVERIFY(box->hasFocus());
        // The delay box keeps Enter to itself; the others hand it on.
        QCOMPARE(enterReachedTheWindow, kind.startsWith("delay") ? 0 : 1);

        // Moving focus to the plain line edit then commits once more, with the same code.
        spy->clear();
        // FindDirectChildrenOnly picks the window's own line edit, not the one inside the spin
        // box.
        m_window->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly)->setFocus();
        QCOMPARE(spy->count(), 1);
        QCOMPARE(spy->first().first().toDouble(), code(box));
    }

    // A typed number beyond the range ends at the range's end and shows so;
    // it is not cut digit by digit into a shorter one.
    void typedBeyondTheRange_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("code");
        // shown is the text after Return; the typed text must first appear in full while typing.
        QTest::addColumn<QString>("shown");
        QTest::newRow("frequency") << "frequency" << "25000" << 20000.0 << "20000";
        QTest::newRow("frequency below") << "frequency" << "5" << 20.0 << "20";
        QTest::newRow("crossover") << "input" << "25000" << 20000.0 << "20000Hz";
        QTest::newRow("crossover below") << "input" << "0" << 20.0 << "20Hz";
        // -6000 dB is far below -60 dB, so the volume ends at code 0.
        QTest::newRow("volume") << "volume" << "-6000" << 0.0 << "-60.0dB";
        QTest::newRow("main volume") << "main" << "-130" << 0.0 << "-60.0dB";
        QTest::newRow("gain") << "gain" << "-25000" << 400.0 << "-20.0";
        QTest::newRow("q") << "q" << "1000" << 4.0 << "16.052";
        QTest::newRow("delay cm") << "delay-cm" << "1000" << 960.0 << "692";
        QTest::newRow("delay ms") << "delay-ms" << "1000" << 960.0 << "20.000";
    }

    void typedBeyondTheRange()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(double, code);
        QFETCH(QString, shown);
        QAbstractSpinBox *box = shownBox(kind);
        // Start codes inside each range, away from the end the row expects.
        setCode(box, kind == "gain" ? 600 : kind == "q" ? 137 : 100);
        box->setFocus();
        editOf(box)->selectAll();
        QTest::keyClicks(box, typed);
        // The whole typed text stays while typing; the range is applied only on Return.
        QCOMPARE(editOf(box)->text(), typed);
        auto spy = finishedSpy(box);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(spy->count(), 1);
        QCOMPARE(spy->first().first().toDouble(), code);
        QCOMPARE(::code(box), code);
        QCOMPARE(editOf(box)->text(), shown);
    }

    // After Return, or when the window is activated again (a dialog closed),
    // a window's digit shortcut takes the digit and the box's text stays; in
    // a window without one the digit types as it would without Return. A
    // click into the box makes the digits type again.
    void digitsAfterReturn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("bound");
        // bound: the window has an action with shortcut 5; byActivation: the state is entered by
        // activating the window again rather than by Return.
        QTest::addColumn<bool>("byActivation");
        for (const QString &kind : allKinds) {
            QTest::newRow(qPrintable(kind + ", window binds 5")) << kind << true << false;
            QTest::newRow(qPrintable(kind + ", no digit shortcut")) << kind << false << false;
        }
        QTest::newRow("volume, activated again") << "volume" << true << true;
        QTest::newRow("delay, activated again") << "delay-ms" << true << true;
    }

    void digitsAfterReturn()
    {
        QFETCH(QString, kind);
        QFETCH(bool, bound);
        QFETCH(bool, byActivation);
        QAbstractSpinBox *box = shownBox(kind);
        setCode(box, kind == "gain" ? 500 : kind == "q" ? 100 : 50);
        // Parented to the window so it is deleted with it; the shortcut only applies once the
        // action is added to the window.
        auto *five = new QAction(m_window.get());
        five->setShortcut(QKeySequence(QStringLiteral("5")));
        QSignalSpy triggered(five, &QAction::triggered);
        if (bound)
            m_window->addAction(five);
        // The click gives the box focus and puts it back into typing mode.
        QTest::mouseClick(editOf(box), Qt::LeftButton);
        QTest::qWait(20); // the click's timer selects the text: not between two typed digits
        QVERIFY(box->hasFocus());
        if (byActivation) {
            // Another window takes activation and this one then gets it back, as after a closed
            // dialog.
            QWidget other;
            other.show();
            other.activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), &other);
            QApplication::setActiveWindow(m_window.get());
            QTRY_COMPARE(QApplication::activeWindow(), m_window.get());
        } else {
            // Return is sent to the window handle so it takes the path of a real key press to the
            // focused box.
            QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
        }
        QVERIFY(box->hasFocus());
        editOf(box)->selectAll();
        // The text before the digits, for comparison when the shortcut takes them.
        const QString shown = box->text();
        auto spy = finishedSpy(box);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_5);
        QCOMPARE(triggered.count(), bound ? 1 : 0);
        // Without the shortcut, 5 replaces the selected text.
        QVERIFY(bound ? editOf(box)->text() == shown : editOf(box)->text().startsWith("5"));
        // A digit no shortcut takes is no edit either.
        QTest::keyClick(m_window->windowHandle(), Qt::Key_7);
        QVERIFY(bound ? editOf(box)->text() == shown : editOf(box)->text().startsWith("57"));
        QVERIFY(spy->isEmpty());

        // The rest checks that a click ends the hand-over, which applies only with the shortcut.
        if (!bound)
            return;
        QTest::mouseClick(editOf(box), Qt::LeftButton);
        editOf(box)->selectAll();
        QTest::keyClick(m_window->windowHandle(), Qt::Key_5);
        // After the click the shortcut does not fire again: the count stays at 1.
        QCOMPARE(triggered.count(), 1);
        QCOMPARE(editOf(box)->text(), QString("5"));
    }

    // A key that edits the text after Return (here Backspace) makes the
    // digits type again, so a new number can be typed without a click.
    void editingKeyEndsTheDigitHandOver()
    {
        QAbstractSpinBox *box = shownBox("volume");
        auto *five = new QAction(m_window.get());
        five->setShortcut(QKeySequence(QStringLiteral("5")));
        m_window->addAction(five);
        QSignalSpy triggered(five, &QAction::triggered);
        QTest::mouseClick(editOf(box), Qt::LeftButton);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Return);
        editOf(box)->selectAll();
        // Backspace clears the selected text, so the following 5 is typed into the box instead of
        // triggering the action.
        QTest::keyClick(m_window->windowHandle(), Qt::Key_Backspace);
        QTest::keyClick(m_window->windowHandle(), Qt::Key_5);
        QCOMPARE(triggered.count(), 0);
        QCOMPARE(editOf(box)->text(), QString("5"));
    }

    // A value received while the user types leaves the typed text, which
    // Return then commits; a text that is no number commits the received
    // value. A box nobody types in shows it at once.
    void receivedValueLeavesTypedText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("typed");
        // committed is the code Return stores; an empty text commits the last received value, 400.
        QTest::addColumn<double>("committed");
        QTest::newRow("frequency, typed") << "frequency" << "150" << 150.0;
        QTest::newRow("frequency, no number") << "frequency" << "" << 400.0;
        QTest::newRow("plain box, typed") << "plain" << "150" << 150.0;
        QTest::newRow("plain box, no number") << "plain" << "" << 400.0;
    }

    void receivedValueLeavesTypedText()
    {
        QFETCH(QString, kind);
        QFETCH(QString, typed);
        QFETCH(double, committed);
        // The plain kind still builds a frequency box so the window has its layout; box then
        // points at the added QSpinBox.
        QAbstractSpinBox *box = shownBox(kind == "plain" ? "frequency" : kind);
        QSpinBox *plain = nullptr;
        if (kind == "plain") {
            plain = new QSpinBox(m_window.get());
            plain->setRange(20, 20000);
            m_window->layout()->addWidget(plain);
            plain->show();
            box = plain;
        }
        // The plain QSpinBox takes values through showReceivedValue and the frequency box through
        // its own showValue.
        const auto receive = [&](int value) {
            if (plain)
                showReceivedValue(plain, value);
            else
                static_cast<frequency_spinbox_control *>(box)->showValue(value);
        };
        receive(300);
        // Before the box has focus, a received value shows at once.
        QCOMPARE(box->text(), QString("300"));
        box->setFocus();
        editOf(box)->selectAll();
        QTest::keyClicks(box, typed);
        // Typing nothing leaves the selection in place, so Backspace empties the text.
        if (typed.isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
        receive(400);
        // The second value arrives while the user is typing and must not replace the text.
        QCOMPARE(editOf(box)->text(), typed);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(code(box), committed);
    }

    void clicks_data()
    {
        QTest::addColumn<QString>("kind");
        // signal is the SIGNAL string for the spy: gain, q and frequency use sig_clicked, delay
        // and volume sig_Clicked; count is how many emissions one click yields.
        QTest::addColumn<QByteArray>("signal");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("count");
        QTest::newRow("gain") << "gain" << QByteArray(SIGNAL(sig_clicked())) << true << 1;
        QTest::newRow("gain disabled") << "gain" << QByteArray(SIGNAL(sig_clicked())) << false << 0;
        QTest::newRow("q") << "q" << QByteArray(SIGNAL(sig_clicked())) << true << 1;
        QTest::newRow("q disabled") << "q" << QByteArray(SIGNAL(sig_clicked())) << false << 0;
        QTest::newRow("frequency") << "frequency" << QByteArray(SIGNAL(sig_clicked())) << true << 1;
        QTest::newRow("frequency disabled") << "frequency" << QByteArray(SIGNAL(sig_clicked())) << false << 0;
        // At the press and again when the click timer fires.
        QTest::newRow("delay") << "delay-ms" << QByteArray(SIGNAL(sig_Clicked())) << true << 2;
        QTest::newRow("volume") << "volume" << QByteArray(SIGNAL(sig_Clicked())) << true << 1;
    }

    void clicks()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, signal);
        QFETCH(bool, enabled);
        QFETCH(int, count);
        QAbstractSpinBox *box = shownBox(kind);
        box->setEnabled(enabled);
        // Focus starts on the plain line edit so the click moves focus into the box.
        m_window->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly)->setFocus();
        QSignalSpy spy(box, signal.constData());
        QLineEdit *edit = editOf(box);
        // Near the left end of the line edit, halfway down.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(2, edit->height() / 2));
        QTRY_COMPARE(spy.count(), count);
        if (enabled)
            QTRY_COMPARE(edit->selectedText(), edit->text());
        // Waits past any click timer, then checks that the count did not grow.
        QTest::qWait(20);
        QCOMPARE(spy.count(), count);
    }

    void clickSelectsAll_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("main") << "main";
        QTest::newRow("input") << "input";
    }

    // The main volume and input boxes also select all of their text on a click.
    void clickSelectsAll()
    {
        QFETCH(QString, kind);
        QAbstractSpinBox *box = shownBox(kind);
        setCode(box, 100);
        QLineEdit *edit = editOf(box);
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(2, edit->height() / 2));
        QTRY_COMPARE(edit->selectedText(), edit->text());
    }

    // getGain converts the code to dB: 435 is 165 codes below the flat 600, at 10 codes per dB,
    // which gives -16.5.
    void gainInDb()
    {
        gain_doubleSpinBox_control box;
        box.setRange(-800, 800);
        box.setValue(435);
        QCOMPARE(box.getGain(), -16.5);
    }
};

QTEST_MAIN(TestSpinBoxes)
#include "test_spinboxes.moc"
