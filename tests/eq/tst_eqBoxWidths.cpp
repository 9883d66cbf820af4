// The EQ band boxes of the main window and of the input EQ page show every
// value whole, in the tool's look, whatever font stands in for its own.
#include "InputEq_Dialog.h"
#include "eqBandPanel.h"
#include "eqBandValues.h"
#include "frequency_spinbox_control.h"
#include "gain_doubleSpinBox_control.h"
#include "m_widget.h"
#include "qvalue_doubleSpinBox_control.h"
#include "quelmomain.h"
#include "simhid.h"
#include "warningguard.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QtTest>

#include <memory>

namespace {

using namespace EqBandValues;

// Frequencies whose digits are the widest in common fonts, beside the ends.
const QVector<int> Frequencies {FreqMin, 99, 999, 8888, 9999, 10000, 12500, 18888, 19999, FreqMax};

QVector<int> everyCode(int from, int to)
{
    QVector<int> codes;
    for (int code = from; code <= to; ++code)
        codes.append(code);
    return codes;
}

// The first value the box cannot show whole, or an empty string. The line
// edit draws its text two pixels inside its contents on each side.
template <typename Box>
QString cutValue(Box *box, const QVector<int> &codes)
{
    const QSignalBlocker blocker(box);
    auto *edit = box->template findChild<QLineEdit *>();
    const QMargins margins = edit->textMargins();
    const int room = edit->contentsRect().width() - margins.left() - margins.right() - 2 * 2;
    for (const int code : codes) {
        box->setValue(code);
        const int needed = edit->fontMetrics().horizontalAdvance(edit->text());
        if (needed > room)
            return QStringLiteral("%1 \"%2\": %3 px in %4").arg(box->objectName(), edit->text()).arg(needed).arg(room);
    }
    return QString();
}

template <typename Box>
bool oneSize(const QList<Box *> &row)
{
    for (Box *box : row) {
        if (box->template findChild<QLineEdit *>()->font() != row.first()->template findChild<QLineEdit *>()->font())
            return false;
    }
    return true;
}

// Also a row whose text had to shrink keeps one size.
QString firstCutValue(const EqBandPanel *panel)
{
    if (!oneSize(panel->m_freqSpinBoxes) || !oneSize(panel->m_qSpinBoxes) || !oneSize(panel->m_gainSpinBoxes))
        return QStringLiteral("a row in more than one size");
    QString cut;
    for (int k = 0; k < panel->m_freqSpinBoxes.size() && cut.isEmpty(); ++k) {
        cut = cutValue(panel->m_freqSpinBoxes[k], Frequencies);
        if (cut.isEmpty())
            cut = cutValue(panel->m_qSpinBoxes[k], everyCode(QMin, QMax));
        if (cut.isEmpty())
            cut = cutValue(panel->m_gainSpinBoxes[k], everyCode(GainMin, GainMax));
    }
    return cut;
}

}

class TestEqBoxWidths : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QuelmoTest::installWarningGuard();
        applyLookAndLocale(*qApp);
    }

    // The tool asks for "Microsoft YaHei"; a system without it shows the
    // font that fontconfig offers instead, DejaVu Sans where nothing else is.
    void everyValueFitsItsBox_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("DejaVu Sans") << "DejaVu Sans";
        QTest::newRow("DejaVu Sans Mono") << "DejaVu Sans Mono";
        QTest::newRow("WenQuanYi Micro Hei") << "WenQuanYi Micro Hei";
    }

    void everyValueFitsItsBox()
    {
        QFETCH(QString, family);
        if (!QFontDatabase().families().contains(family))
            QSKIP("font not installed");
        const QFont appFont = QApplication::font();
        const QStringList substitutes = QFont::substitutes(QStringLiteral("Microsoft YaHei"));
        QApplication::setFont(QFont(family));
        QFont::removeSubstitutions(QStringLiteral("Microsoft YaHei"));
        QFont::insertSubstitution(QStringLiteral("Microsoft YaHei"), family);

        simhid::reset();
        auto window = std::make_unique<m_widget>(3);
        window->resize(1200, 690);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCOMPARE(QFontInfo(window->m_eqPanel->m_freqSpinBoxes.first()->font()).family(), family);
        QString cut = firstCutValue(window->m_eqPanel);
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("main window: ") + cut));

        auto *page = new InputEq_Dialog(0, window->m_editor, &window->m_iconFont, window.get());
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        cut = firstCutValue(page->m_eqPanel);
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("input EQ page: ") + cut));

        window.reset();
        QFont::removeSubstitutions(QStringLiteral("Microsoft YaHei"));
        QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"), substitutes);
        QApplication::setFont(appFont);
    }
};

QTEST_MAIN(TestEqBoxWidths)
#include "tst_eqBoxWidths.moc"
