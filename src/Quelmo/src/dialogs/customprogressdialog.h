#pragma once

#include <QProgressDialog>

#include <functional>

class DeviceEditor;

// The shared task progress dialog: a caller sets m_taskTotal to the number of
// frames it queued and emits sig_Start; each acknowledgement reported by the
// message model's sig_TaskProgress advances the bar, which hides at 100 %.
class CustomProgressDialog : public QProgressDialog
{
    Q_OBJECT

public:
    CustomProgressDialog(const QString &labelText, int minimum, int maximum,
                         QWidget *parent = nullptr);

    // Acknowledgements the current task waits for; 0 means idle.
    int m_taskTotal = 0;

    // Reads the number of frames the link holds now. An empty-queue report
    // that comes before any answer was counted ends the task only if the
    // queue is still empty: otherwise the report was sent before the task's
    // frames were queued.
    void setQueueProbe(std::function<int()> queuedFrames);

    // Shows the editor's batches: started with their frame count, hidden
    // when they end, done or not.
    void follow(DeviceEditor *editor);

signals:
    void sig_Start();
    void sig_Stop();

public slots:
    // val: frames still queued after the acknowledged one.
    void slot_taskProgress(int val);
    void slot_Start();
    void slot_Stop();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_taskRemaining = 0;
    std::function<int()> m_queuedFrames;
};
