#pragma once

#include <QByteArray>
#include <QDialog>
#include <QMessageBox>

class DeviceEditor;
class FirmwareMessageModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// Loads a firmware file into the device through a firmware link of its own,
// and offers the factory reset through the main link.
//
// The main link is stopped for the transfer and left stopped afterwards;
// the window's auto-connect flag is held off while the transfer runs, so a
// device arrival does not start the main link in the middle of it.
class firmware_update_dialog : public QDialog
{
    Q_OBJECT

public:
    firmware_update_dialog(DeviceEditor *editor, bool *autoConnectFlag, QWidget *parent = nullptr);

    bool isUpdating() const { return m_updating; }

    QGroupBox *groupBox = nullptr;
    QLineEdit *lineEdit = nullptr;
    QPushButton *fileButton = nullptr;
    QProgressBar *progressBar = nullptr;
    QPushButton *updateButton = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QLabel *label = nullptr;
    QPushButton *factorySettingButton = nullptr;

public slots:
    // val: frames of the transfer still queued after an answer.
    void sig_TaskProgress(int val);
    void slot_UsbConnect();
    void slot_UsbDisconnect();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildForm();
    void chooseFile();
    void startUpdate();
    void factoryReset();

    // Reads the whole file; false (the user told why) when it is empty or
    // cannot be read completely.
    bool readImage(const QString &path);
    bool queueTransfer();
    void completeUpdate();
    void failUpdate(const QString &text);
    // Ends the firmware link of the current attempt; nothing it still has
    // queued for this dialog arrives afterwards.
    void endTransfer();
    void showHint(const QString &text);

    DeviceEditor *m_editor;
    bool m_updating = false;
    // The firmware link lost the device and has not opened it again: a
    // transfer that fails meanwhile failed because the device went.
    bool m_deviceGone = false;
    bool *m_autoConnectFlag;
    QByteArray m_image;
    qint64 m_fileSize = 0;
    bool m_dspFile = false;
    int m_frameTotal = 0;
    QMessageBox m_busyBox;
    FirmwareMessageModel *m_fwModel = nullptr;
};
