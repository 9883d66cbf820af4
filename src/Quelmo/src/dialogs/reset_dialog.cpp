/*
 * Builds the channel-type reset prompt in code: a centred question above a row of three buttons.
 * Default and clear each emit their signal and then close; cancel only closes. The dialog deletes
 * itself on close, so a caller must not use its pointer after any button is pressed.
 */
#include "reset_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

namespace {

QFont pointFont(const QWidget *widget, int points)
{
    QFont font = widget->font();
    // Only the point size changes; the rest of the widget's font is kept.
    font.setPointSize(points);
    return font;
}

}

reset_dialog::reset_dialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("reset_dialog");
    resize(402, 109);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *grid = new QGridLayout(this);
    label = new QLabel(this);
    label->setObjectName("label");
    label->setFont(pointFont(label, 12));
    label->setAlignment(Qt::AlignCenter);
    grid->addWidget(label, 0, 0);
    grid->addItem(new QSpacerItem(20, 2, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    // A stretch before each button and one after the last spread the three buttons with equal
    // gaps.
    auto addButton = [&](const char *name) {
        auto *button = new QPushButton(this);
        button->setObjectName(name);
        button->setMinimumSize(60, 25);
        button->setFont(pointFont(button, 12));
        row->addStretch();
        row->addWidget(button);
        return button;
    };
    pushButton = addButton("pushButton");
    pushButton_2 = addButton("pushButton_2");
    pushButton_3 = addButton("pushButton_3");
    row->addStretch();
    grid->addLayout(row, 2, 0);

    setWindowTitle(tr("reset_dialog"));
    label->setText(tr("是否清空通道类型?"));
    pushButton->setText(tr("默认"));
    pushButton_2->setText(tr("清空"));
    pushButton_3->setText(tr("取消"));

    // Emitted before closing, so the window's slot has run when the dialog goes.
    connect(pushButton, &QPushButton::pressed, this, [this] {
        emit sig_channelTypeDefault();
        close();
    });
    connect(pushButton_2, &QPushButton::pressed, this, [this] {
        emit sig_clearChannelType();
        close();
    });
    // Cancel emits nothing, and all three buttons act on press, not on release.
    connect(pushButton_3, &QPushButton::pressed, this, &QWidget::close);
}
