/*
 * Creates one CustomToolButton per preset group and carries out the group operations on the
 * DeviceEditor. Each button keeps its 1-based group number in the "id" property, and every
 * operation reads it back with groupOf. The selection shows through a "type" style property:
 * markCurrent sets it to "selected" on one button and clears it on the rest. Each operation first
 * checks the link with requireDevice. Those that open a modal prompt check again after it closes,
 * before they touch the device.
 */
#include "presetGroupButtons.h"

#include "CustomToolButton.h"
#include "UserGroupNameDialog.h"
#include "deviceEditor.h"
#include "modalbox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QVariant>

namespace {

// Indexed by group - 1, so the array must hold PresetGroups names.
const char *const kButtonNames[] = {"pushButton", "pushButton_2", "pushButton_3",
                                    "pushButton_4", "pushButton_5", "pushButton_11"};

int groupOf(const CustomToolButton *button)
{
    // The id is stored as a string; toInt gives 0 if the property is missing.
    return button->property("id").toInt();
}

void setType(QWidget *widget, const char *type)
{
    widget->setProperty("type", type);
    // Repolishing makes the style sheet re-match its type selector; setting the property alone
    // leaves the look unchanged.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

}

PresetGroupButtons::PresetGroupButtons(DeviceEditor *editor, UserGroupNameDialog *nameDialog, QGroupBox *box)
    : QObject(box)
    , m_editor(editor)
    , m_nameDialog(nameDialog)
{
    auto *row = new QHBoxLayout(box);
    for (int group = 1; group <= Records::PresetGroups; ++group) {
        auto *button = new CustomToolButton(box);
        button->setObjectName(kButtonNames[group - 1]);
        button->setMinimumSize(70, 26);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setProperty("id", QString::number(group));
        button->setText(tr("音效%1").arg(group));
        row->addWidget(button);
        m_buttons.append(button);
    }
    markCurrent(nullptr);
}

bool PresetGroupButtons::requireDevice(const DeviceEditor *editor)
{
    if (editor->linkRunning())
        return true;
    ModalBox::warning(tr("提示"), tr("设备未连接，请先连接设备。"));
    return false;
}

QFont PresetGroupButtons::groupBoxFont(const QWidget *dialog)
{
    QFont font = dialog->font();
    font.setPointSize(12);
    return font;
}

QString PresetGroupButtons::shownName(int group) const
{
    const QString name = m_editor->groupName(group);
    // An empty device name falls back to the same numbered label the constructor sets.
    return name.isEmpty() ? tr("音效%1").arg(group) : name;
}

void PresetGroupButtons::UpdateData()
{
    for (CustomToolButton *button : qAsConst(m_buttons))
        button->setText(shownName(groupOf(button)));
    markCurrent(nullptr);
}

// With no button given, the device's current group (SEffect) is marked;
// none while it is unknown.
void PresetGroupButtons::markCurrent(CustomToolButton *current)
{
    // Ids start at 1, so group 0 marks no button.
    const int group = current                               ? groupOf(current)
                      : m_editor->isUnknown(DeviceEditor::Settings::CurrentGroup) ? 0
                                                            : m_editor->system().SEffect;
    for (CustomToolButton *button : qAsConst(m_buttons)) {
        const char *type = groupOf(button) == group ? "selected" : "";
        // Only a button whose type changes is repolished.
        if (button->property("type").toString() != QLatin1String(type))
            setType(button, type);
    }
}

void PresetGroupButtons::WriteGroup(CustomToolButton *button)
{
    if (!requireDevice(m_editor))
        return;
    const int group = groupOf(button);
    m_nameDialog->setName(shownName(group));
    m_nameDialog->exec();
    // exec blocks until the prompt closes; an empty name is taken as cancel.
    const QString name = m_nameDialog->m_name;
    // The link may have gone while the prompt was open.
    if (name.isEmpty() || !requireDevice(m_editor))
        return;

    m_editor->saveGroup(group, name);
    button->setText(shownName(group));
    // The stored group is marked at once, without waiting for the device.
    markCurrent(button);
}

void PresetGroupButtons::RecallGroup(CustomToolButton *button)
{
    if (!requireDevice(m_editor))
        return;
    m_editor->recallGroup(groupOf(button));
    markCurrent(button);
}

void PresetGroupButtons::ClearGroupName(CustomToolButton *button)
{
    if (!requireDevice(m_editor))
        return;
    QMessageBox box(QMessageBox::Question, tr("提示"), tr("是否删除本组音效数据？"), QMessageBox::NoButton);
    QAbstractButton *yes = box.addButton(tr("确认"), QMessageBox::YesRole);
    QAbstractButton *no = box.addButton(tr("取消"), QMessageBox::NoRole);
    box.setEscapeButton(no);
    ModalBox::exec(box);
    if (box.clickedButton() != yes || !requireDevice(m_editor))
        return;
    const int group = groupOf(button);
    // The current-group mark is left as it was.
    m_editor->renameGroup(group, QString());
    button->setText(shownName(group));
}

void PresetGroupButtons::setButtonsEnabled(bool enabled)
{
    for (CustomToolButton *button : qAsConst(m_buttons))
        button->setEnabled(enabled);
}
