#pragma once

#include <QProgressDialog>

class DeviceEditor;

// The shared task progress dialog: it follows the editor's batches, shown
// with their frame count, advanced by their progress and hidden when they
// end (or at 100 %).
class CustomProgressDialog : public QProgressDialog
{
    Q_OBJECT

public:
    CustomProgressDialog(const QString &labelText, int minimum, int maximum,
                         QWidget *parent = nullptr);

    // Answers the current task waits for; 0 means idle.
    int m_taskTotal = 0;

    // Shows the editor's batches: started with their frame count, advanced
    // by their answers, hidden when they end, done or not.
    void follow(DeviceEditor *editor);

signals:
    void sig_Start();
    void sig_Stop();

public slots:
    // val: answers the task has had so far.
    void slot_taskProgress(int val);
    void slot_Start();
    void slot_Stop();

protected:
    void paintEvent(QPaintEvent *event) override;

};
