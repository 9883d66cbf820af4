#pragma once

#include <QToolButton>

class QAction;

// A preset group button: a click runs the dialog's main action for the
// group; a right click offers the three group actions. A name too long for
// the button is drawn elided, and the whole name is its tooltip.
class CustomToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit CustomToolButton(QWidget *parent = nullptr);

    // The text as drawn: the whole text where it fits, else elided.
    QString shownText() const;

    QAction *m_deleteAction = nullptr;
    QAction *m_readAction = nullptr;
    QAction *m_writeAction = nullptr;

signals:
    void sig_deleteClicked();
    void sig_readClicked();
    void sig_writeClicked();

public slots:
    void deleteClicked();
    void readClicked();
    void writeClicked();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
};
