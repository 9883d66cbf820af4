#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include <type_traits>
#include <utility>

// What the device-code boxes share. A box reports an edit instead of taking
// it: Return, Enter and losing the focus report the current value through
// reportEdit, which emits the box's own editingFinished. A left press on the
// text starts the click timer; when it fires the line edit has placed its
// cursor, and on_timer() selects the whole text.
template <class SpinBox>
class CodeSpinBox : public SpinBox
{
public:
    using Value = std::decay_t<decltype(std::declval<const SpinBox &>().value())>;

    // A value the tool does not know is shown as no text, and no edit of it
    // can start; a known one shows the box's value again.
    void showUnknown(bool unknown)
    {
        this->setEnabled(!unknown);
        if (unknown)
            this->lineEdit()->clear();
        else
            this->setValue(this->value());
    }

protected:
    enum Option {
        SelectOnFocusIn = 0x1,
        // A press on a disabled box is no click.
        EnabledClicksOnly = 0x2,
        // The click drops an owner-set suffix for good.
        ClickClearsSuffix = 0x4,
        // No click timer: a press on the box or its text selects the text
        // as soon as the line edit has placed its cursor.
        SelectAtPress = 0x8,
    };

    CodeSpinBox(QWidget *parent, int options)
        : SpinBox(parent)
        , m_options(options)
    {
        if (!(options & SelectAtPress)) {
            m_clickTimer = new QTimer(this);
            m_clickTimer->setInterval(1);
            QObject::connect(m_clickTimer, &QTimer::timeout, this, &CodeSpinBox::on_timer);
        }
        this->installEventFilter(this);
        this->lineEdit()->installEventFilter(this);
    }

    // Emits the box's editingFinished(code).
    virtual void reportEdit(Value code) = 0;

    // A press on the text that counts as a click; the timer is running.
    virtual void clicked() {}

    virtual void on_timer()
    {
        this->selectAll();
        if (m_options & ClickClearsSuffix)
            this->setSuffix(QString());
        m_clickTimer->stop();
    }

    static bool isCommitKey(const QKeyEvent *event)
    {
        return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    }

    // A step proposes its code only while it stays within the device range.
    void reportStepWithin(int steps, Value minCode, Value maxCode)
    {
        const Value code = this->value() + steps * this->singleStep();
        if (code >= minCode && code <= maxCode)
            reportEdit(code);
    }

    // The owner stores what is reported, so a step must not leave the range.
    void reportStepBounded(int steps)
    {
        const qint64 code = qint64(this->value()) + qint64(steps) * this->singleStep();
        reportEdit(Value(qBound<qint64>(this->minimum(), code, this->maximum())));
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (isLeftPress(event)) {
            if (m_options & SelectAtPress) {
                if (watched == this || watched == this->lineEdit())
                    QTimer::singleShot(0, this->lineEdit(), &QLineEdit::selectAll);
            } else if (watched == this->lineEdit() && (this->isEnabled() || !(m_options & EnabledClicksOnly))) {
                m_clickTimer->start();
                clicked();
            }
        }
        return SpinBox::eventFilter(watched, event);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (isCommitKey(event))
            reportEdit(this->value());
        SpinBox::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent *event) override
    {
        if (m_options & SelectOnFocusIn)
            this->selectAll();
        SpinBox::focusInEvent(event);
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        reportEdit(this->value());
        SpinBox::focusOutEvent(event);
    }

private:
    static bool isLeftPress(const QEvent *event)
    {
        return event->type() == QEvent::MouseButtonPress
            && static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton;
    }

    QTimer *m_clickTimer = nullptr;
    const int m_options;
};
