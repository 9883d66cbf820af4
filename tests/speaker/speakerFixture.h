#pragma once

// Helpers for the speaker-type, car-picture and crossover tests: the device
// changes a record and the window reads it again, as it does on connecting.

#include "stripFixture.h"

#include "ChTypeButton.h"
#include "delay_DoubleSpinBox_control.h"

#include <QAction>
#include <QMenu>

#include <array>
#include <functional>

namespace SpeakerTest {

using namespace StripTest;

// Block 145 with these types for channels 0..9, read by the window.
inline void deviceTypes(m_widget* w, const std::array<int, 10>& types)
{
    System s = simhid::systemRecord();
    for (int c = 0; c < 10; ++c)
        s.spkType(c + 1) = static_cast<uint8_t>(types[size_t(c)]);
    simhid::setSystemRecord(s);
    w->m_model->ReadSystemBlock(SysData2);
    QVERIFY(settle());
}

// Channel c's record changed on the device, then read by the window.
inline void deviceOutput(m_widget* w, int c, const std::function<void(output&)>& change)
{
    output r = simhid::outputRecord(c);
    change(r);
    simhid::setOutputRecord(c, r);
    w->m_model->ReadOutput(static_cast<uint8_t>(c));
    QVERIFY(settle());
}

inline void select(m_widget* w, int c)
{
    QTest::mouseClick(w->m_channelButtons()[c], Qt::LeftButton);
    QCOMPARE(int(g_currentChannel), c);
}

// As the user does it: press the channel's type button, then pick the
// type in the menu it opens (0 is "空").
inline void chooseType(m_widget* w, int c, int type)
{
    emit w->m_typeButtons()[c]->sig_buttonClick(true);
    QCOMPARE(int(g_currentChannel), c);
    QAction* action = type == 0 ? w->m_speakerMenu()->findChild<QAction*>(QStringLiteral("actionUndefined"))
                                : w->m_typeActions()[type - 1];
    QVERIFY(action->isEnabled());
    action->trigger();
}

// Shown car positions 1..22 with the channel in their "chId".
inline QMap<int, int> shownPositions(m_widget* w)
{
    QMap<int, int> shown;
    for (int p = 0; p < w->m_delaySpinBoxes().size(); ++p) {
        const bool box = !w->m_delaySpinBoxes()[p]->isHidden();
        const bool button = !w->m_delayButtons()[p]->isHidden();
        if (box != button)
            qWarning("position %d: box and button disagree", p + 1);
        if (box)
            shown.insert(p + 1, w->m_delaySpinBoxes()[p]->property("chId").toInt());
    }
    return shown;
}

inline delay_DoubleSpinBox_control* delayBox(m_widget* w, int position)
{
    return w->m_delaySpinBoxes()[position - 1];
}

inline QByteArray crossoverBlock(const output& r)
{
    return QByteArray(reinterpret_cast<const char*>(r.block(OutputCrossoverBlock)), 8);
}

inline Write crossoverWrite(int c, const std::function<void(output&)>& change)
{
    output r = simhid::outputRecord(c);
    change(r);
    return {OutputData, c, OutputCrossoverBlock, crossoverBlock(r)};
}

// Focus into each widget and out again, as a user tabbing through.
inline void focusThrough(QWidget* w, const QList<QWidget*>& widgets)
{
    for (QWidget* widget : widgets) {
        widget->setFocus();
        QTRY_VERIFY(widget->hasFocus());
        w->setFocus();
        QTRY_VERIFY(!widget->hasFocus());
    }
}

}
