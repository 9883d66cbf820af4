#include "boxTextFit.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QtMath>

#include <climits>

namespace {

// QLineEdit draws its text this far inside its contents on each side, and
// needs a pixel more for the cursor.
constexpr int EditMargin = 2;
constexpr int CursorWidth = 1;
// Below this the digits are no longer legible; the text is then cut instead.
constexpr int SmallestPixels = 6;

QLineEdit *editOf(QAbstractSpinBox *box)
{
    return box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

}

BoxTextFit::BoxTextFit(const QList<QAbstractSpinBox *> &boxes, const QStringList &widestTexts, QObject *parent)
    : QObject(parent), m_texts(widestTexts)
{
    for (QAbstractSpinBox *box : boxes) {
        m_boxes.append(box);
        box->installEventFilter(this);
        editOf(box)->installEventFilter(this);
    }
}

int BoxTextFit::room() const
{
    int room = INT_MAX;
    for (const QPointer<QAbstractSpinBox> &box : m_boxes) {
        if (!box)
            continue;
        const QLineEdit *edit = editOf(box);
        const QMargins margins = edit->textMargins();
        room = qMin(room, edit->contentsRect().width() - margins.left() - margins.right() - 2 * EditMargin
                              - CursorWidth);
    }
    return room;
}

int BoxTextFit::needed(const QFont &font) const
{
    // Advances are fractional: whole pixels per character would add up short.
    const QFontMetricsF metrics(font);
    qreal digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = qMax(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    qreal widest = 0;
    for (const QString &text : m_texts) {
        qreal advance = 0;
        for (const QChar c : text)
            advance += c.isDigit() ? digit : metrics.horizontalAdvance(c);
        widest = qMax(widest, advance);
    }
    return qCeil(widest);
}

// The line edits are resized by their boxes; the boxes' font comes with
// their style sheet.
bool BoxTextFit::eventFilter(QObject *watched, QEvent *event)
{
    const bool resized = event->type() == QEvent::Resize && qobject_cast<QLineEdit *>(watched);
    const bool restyled = (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        && qobject_cast<QAbstractSpinBox *>(watched);
    if (resized || restyled)
        fit();
    return QObject::eventFilter(watched, event);
}

void BoxTextFit::fit()
{
    const int room = this->room();
    if (room <= 0 || room == INT_MAX || !m_boxes.first())
        return;
    QFont font = m_boxes.first()->font();
    int pixels = QFontInfo(font).pixelSize();
    while (pixels > SmallestPixels && needed(font) > room)
        font.setPixelSize(--pixels);
    for (const QPointer<QAbstractSpinBox> &box : m_boxes) {
        QLineEdit *edit = box ? editOf(box) : nullptr;
        if (edit && edit->font() != font)
            edit->setFont(font);
    }
}
