/*
 * Sets up a channel's line button: checkable, tagged with its index and no kept channel, and
 * styled so that its frame and text take the channel's colour only while checked.
 */
#include "lineButton.h"

#include "globaltables.h"

#include <QPushButton>
#include <QVariant>

void setUpLineButton(QPushButton *button, int index)
{
    const QString sheet = QStringLiteral(
        "QPushButton{ background-color:transparent; border:1px solid rgb(186, 186, 186); color:rgb(254, 254, 254); }\n"
        "QPushButton:hover { border:1px solid rgb(93, 93, 93); }\n"
        "QPushButton:checked { border:1px solid %1; color: %1; }");
    button->setProperty("index", index);
    button->setProperty("currIndex", -1);
    button->setProperty("type", "che");
    button->setCheckable(true);
    // The colour table counts from 0 and index from 1, so button 1 takes the first colour.
    button->setStyleSheet(sheet.arg(g_channelColors.value(index - 1)));
}
