#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QString>

class CustomToolButton;
class DeviceEditor;
class QGroupBox;
class QWidget;
class UserGroupNameDialog;

// The six preset group buttons of the preset dialogs and the group
// operations both dialogs offer: store the live settings as a group, recall
// a group, clear a group's name. Every one of them needs the device.
class PresetGroupButtons : public QObject
{
    Q_OBJECT

public:
    // Creates the buttons in the box, group 1 first.
    PresetGroupButtons(DeviceEditor *editor, UserGroupNameDialog *nameDialog, QGroupBox *box);

    const QList<CustomToolButton *> &buttons() const { return m_buttons; }

    // Labels from the group names the device holds; marks the current group.
    void UpdateData();
    void WriteGroup(CustomToolButton *button);
    void RecallGroup(CustomToolButton *button);
    void ClearGroupName(CustomToolButton *button);
    void setButtonsEnabled(bool enabled);

    // False, after telling the user, while the device is not connected.
    static bool requireDevice(const DeviceEditor *editor);
    // The font of the preset dialogs' group boxes: the dialog's, at 12 points.
    static QFont groupBoxFont(const QWidget *dialog);

private:
    QString shownName(int group) const;
    void markCurrent(CustomToolButton *current);

    DeviceEditor *m_editor;
    UserGroupNameDialog *m_nameDialog;
    QList<CustomToolButton *> m_buttons;
};
