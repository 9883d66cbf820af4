#pragma once

#include <QWidget>

class QLabel;

// Half-transparent overlay with "data is encrypted" over the main window's
// body while the settings are locked. A child of the body that paints its own
// translucent ground, so it needs no compositing window manager and stays in
// place on every platform; while shown it takes the keyboard, so neither
// keys nor window shortcuts reach the locked controls.
class MaskLayer : public QWidget
{
    Q_OBJECT

public:
    explicit MaskLayer(QWidget *parent);

    // Covers the parent widget exactly.
    void refitToParent();

    QLabel *label = nullptr;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void moveEvent(QMoveEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
