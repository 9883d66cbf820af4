#pragma once

#include <QComboBox>

// A combo box whose items keep the number they were added with, so that a
// device code stays attached to its item whatever the order of the list.
class CustomComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CustomComboBox(QWidget *parent = nullptr);

    void addItem(const QString &text);
    // -1 when no item is current.
    int currentOriginalIndex() const;
    // Leaves the selection unchanged when no item has that number.
    void setCurrentOriginalIndex(int originalIndex);

signals:
    void currentIndexChanged(int originalIndex);

public slots:
    void handleCurrentIndexChanged(int index);

private:
    int m_nextIndex = 0;
};
