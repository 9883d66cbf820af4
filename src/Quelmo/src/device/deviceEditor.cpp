#include "deviceEditor.h"

#include "messageModel.h"

DeviceEditor::DeviceEditor(MessageModel *model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    connectBatchSignals();
}
