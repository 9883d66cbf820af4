#pragma once

#include <QLabel>

class ClickLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ClickLabel(QWidget *parent = nullptr);

signals:
    void sig_clicked(bool click);
    // Declared for connections by signature; never emitted.
    void sig_clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
