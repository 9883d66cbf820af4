#include "CustomComboBox.h"

CustomComboBox::CustomComboBox(QWidget *parent)
    : QComboBox(parent)
{
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged),
            this, &CustomComboBox::handleCurrentIndexChanged);
}

void CustomComboBox::addItem(const QString &text)
{
    QComboBox::addItem(text, m_nextIndex);
    ++m_nextIndex;
}

int CustomComboBox::currentOriginalIndex() const
{
    return currentIndex() < 0 ? -1 : currentData(Qt::UserRole).toInt();
}

void CustomComboBox::setCurrentOriginalIndex(int originalIndex)
{
    // Every status poll reports the source: the search through the items
    // is left out when it is the one shown.
    if (originalIndex == currentOriginalIndex())
        return;
    const int index = findData(originalIndex, Qt::UserRole, Qt::MatchExactly);
    if (index >= 0)
        setCurrentIndex(index);
}

void CustomComboBox::handleCurrentIndexChanged(int index)
{
    if (index >= 0)
        emit currentIndexChanged(itemData(index, Qt::UserRole).toInt());
}
