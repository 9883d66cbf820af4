#pragma once

#include "presetDocument.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class CustomToolButton;
class DeviceEditor;
class PresetGroupButtons;
class QGroupBox;
class QPushButton;
class UserGroupNameDialog;

// Brings stored settings back: a preset group on the device becomes the
// live settings, or a preset file is sent to the device (".dspSingle": the
// live outputs; ".dspAll": the system settings, the live outputs and all six
// groups with their names).
class sound_effect_call_dialog : public QDialog
{
    Q_OBJECT

public:
    sound_effect_call_dialog(DeviceEditor *editor, QWidget *parent = nullptr);
    ~sound_effect_call_dialog() override;

    void UpdateData();
    void RecallGroup(CustomToolButton *button);
    void WriteGroup(CustomToolButton *button);
    void ClearGroupName(CustomToolButton *button);

    void ImportFromComputer();
    void importDspSingleFromFile(const QString &path);
    void importDspAllFromFile(const QString &path);

    DeviceEditor *m_editor;
    std::unique_ptr<UserGroupNameDialog> m_nameDialog;
    QList<CustomToolButton *> m_groupButtons;

    QGroupBox *groupBox = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QPushButton *pushButton_12 = nullptr;

private:
    // The document of the file, checked whole, in records; false after
    // telling the user why not.
    bool readDocument(const QString &path, PresetDocument::Kind kind, PresetDocument::Content *content);
    PresetDocument::Content liveContent() const;

    PresetGroupButtons *m_groups = nullptr;
};
