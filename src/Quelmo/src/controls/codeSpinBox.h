#pragma once

#include "receivedValue.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <type_traits>
#include <utility>

// What the device-code boxes share. A box reports an edit instead of taking
// it: Return, Enter and losing the focus report the typed value through
// reportEdit, which emits the box's own editingFinished. A left press on the
// text starts the click timer; when it fires the line edit has placed its
// cursor, and on_timer() selects the whole text.
//
// A typed number beyond the range ends at the range's end: it is never
// refused digit by digit, which would leave a shorter, different number.
//
// After Return or Enter, and when its window hands the focus back on being
// activated again, a box whose window binds digit keys (the mute keys)
// leaves the digits to the window: text keys meet the window's shortcuts
// first, and a digit no shortcut takes is not typed. The box keeps the
// focus, so every other key (the steps, Tab, the window's moves) does what
// it does without Return. A click into the box, or a key that edits its
// text, makes the digits type again.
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
            showValue(this->value());
    }

    // A device report: it leaves a text the user is typing (receivedValue.h).
    void showValue(Value code) { showReceivedValue(this, code); }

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
        // Return and Enter end with the box; they do not reach the dialog.
        KeepsCommitKey = 0x10,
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
        QObject::connect(this->lineEdit(), &QLineEdit::textEdited, this, [this] { m_digitsToWindow = false; });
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

    bool event(QEvent *event) override
    {
        if (m_digitsToWindow && event->type() == QEvent::ShortcutOverride
            && typesText(static_cast<QKeyEvent *>(event))) {
            event->ignore();
            return true;
        }
        return SpinBox::event(event);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && (watched == this || watched == this->lineEdit()))
            m_digitsToWindow = false;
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
        // A digit no window shortcut took: as the window's key, it does nothing.
        if (m_digitsToWindow && isDigit(event)) {
            event->ignore();
            return;
        }
        if (!isCommitKey(event)) {
            SpinBox::keyPressEvent(event);
            return;
        }
        reportTyped();
        if (m_options & KeepsCommitKey)
            event->accept();
        else
            SpinBox::keyPressEvent(event);
        m_digitsToWindow = windowBindsDigits();
    }

    void focusInEvent(QFocusEvent *event) override
    {
        // Activation hands the focus back to the box that had it; no click
        // asked for it, and what was typed was reported when it left.
        if (event->reason() == Qt::ActiveWindowFocusReason) {
            SpinBox::focusInEvent(event);
            m_digitsToWindow = windowBindsDigits();
            return;
        }
        if (m_options & SelectOnFocusIn)
            this->selectAll();
        SpinBox::focusInEvent(event);
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        m_digitsToWindow = false;
        reportTyped();
        SpinBox::focusOutEvent(event);
    }

    QValidator::State validate(QString &text, int &pos) const override
    {
        const QValidator::State state = SpinBox::validate(text, pos);
        double number = 0;
        if (state == QValidator::Invalid && typedNumber(text, &number)
            && (number > this->maximum() || number < this->minimum()))
            return QValidator::Acceptable;
        return state;
    }

    // A whole number below the range (still open to more digits while typed)
    // ends at the minimum once the edit is finished.
    void fixup(QString &text) const override
    {
        double number = 0;
        if (std::is_integral_v<Value> && typedNumber(text, &number) && number < this->minimum())
            text = this->prefix() + QString::number(this->minimum()) + this->suffix();
        else
            SpinBox::fixup(text);
    }

    Value valueFromText(const QString &text) const override
    {
        double number = 0;
        if (std::is_integral_v<Value> && typedNumber(text, &number))
            return Value(qBound<double>(this->minimum(), number, this->maximum()));
        return SpinBox::valueFromText(text);
    }

private:
    // A key the line edit would take as typed text.
    static bool typesText(const QKeyEvent *event) { return !event->text().isEmpty() && event->text().at(0).isPrint(); }

    static bool isDigit(const QKeyEvent *event) { return event->text().size() == 1 && event->text().at(0).isDigit(); }

    // Whether the window has shortcuts on digit keys (the mute keys).
    bool windowBindsDigits() const
    {
        const QList<QAction *> actions = this->window()->actions();
        return std::any_of(actions.cbegin(), actions.cend(), [](const QAction *action) {
            const QKeySequence keys = action->shortcut();
            const int key = keys.isEmpty() ? 0 : int(keys[0] & ~Qt::KeyboardModifierMask);
            return keys.count() == 1 && key >= Qt::Key_0 && key <= Qt::Key_9;
        });
    }

    static bool isLeftPress(const QEvent *event)
    {
        return event->type() == QEvent::MouseButtonPress
            && static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton;
    }

    // The number in the text without prefix and suffix; whole for the
    // integer boxes.
    bool typedNumber(const QString &text, double *number) const
    {
        QString core = text;
        if (!this->prefix().isEmpty() && core.startsWith(this->prefix()))
            core.remove(0, this->prefix().size());
        if (!this->suffix().isEmpty() && core.endsWith(this->suffix()))
            core.chop(this->suffix().size());
        core = core.trimmed();
        bool ok = false;
        if (std::is_integral_v<Value>)
            *number = double(this->locale().toLongLong(core, &ok));
        else
            *number = this->locale().toDouble(core, &ok);
        return ok;
    }

    // Reports what the user typed as it stands, bounded, not the last value
    // the text held while it was typed. A text nobody edited is not read
    // back: a display may round its code (a delay in whole centimetres).
    void reportTyped()
    {
        if (this->lineEdit()->isModified()) {
            this->interpretText();
            this->lineEdit()->setModified(false);
        }
        reportEdit(this->value());
    }

    QTimer *m_clickTimer = nullptr;
    const int m_options;
    bool m_digitsToWindow = false;
};
