#pragma once

#include <QDialog>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class CustomToolButton;
class DeviceEditor;
class PresetGroupButtons;
class QCheckBox;
class QGroupBox;
class QPushButton;
class UserGroupNameDialog;
struct output;

// Saves the device's settings: as one of the six groups on the device, or
// to a preset file, the live settings alone (".dspSingle") or together with
// the six groups read back from the device (".dspAll").
class sound_effect_save_dialog : public QDialog
{
    Q_OBJECT

public:
    sound_effect_save_dialog(DeviceEditor *editor, QWidget *parent = nullptr);
    ~sound_effect_save_dialog() override;

    void UpdateData();
    void WriteGroup(CustomToolButton *button);
    void RecallGroup(CustomToolButton *button);
    void ClearGroupName(CustomToolButton *button);

    void SaveToComputer();
    void ExportSingleToFile(const QString &path);
    void StartAllGroupExport(const QString &path);
    QJsonArray LiveOutputsToJsonArray() const;
    void TryFinishAllGroupExport(unsigned char channelId, const output *outputData);
    void FlushPendingAllGroupsToFile();

    // Writes the text whole or not at all; tells the user when it cannot.
    bool JsonStringWriteFile(const QByteArray &json, const QString &path);

    DeviceEditor *m_editor;
    std::unique_ptr<UserGroupNameDialog> m_nameDialog;
    QList<CustomToolButton *> m_groupButtons;
    QString m_exportPath;
    bool m_exporting = false;
    // An answer out of order ended the export while its reads still ran.
    bool m_answerOutOfOrder = false;
    QJsonArray m_exportGroups;
    QJsonArray m_exportGroup;

    QGroupBox *groupBox = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QCheckBox *AllcheckBox = nullptr;
    QCheckBox *singleCheckBox = nullptr;
    QPushButton *pushButton_12 = nullptr;

public slots:
    void done(int result) override;

private:
    // Ends a collecting export without a file; a reason is told to the user.
    void endAllGroupExport(const QString &reason);
    void setCollecting(bool collecting);

    PresetGroupButtons *m_groups = nullptr;
};
