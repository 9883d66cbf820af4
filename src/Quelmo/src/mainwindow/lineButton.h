#pragma once

class QPushButton;

// A button beside a response plot that shows or hides the curve of channel
// index - 1, framed in that channel's colour while checked. Its "index" is
// index; its "currIndex" names the channel whose curve the user keeps shown,
// -1 while none is.
void setUpLineButton(QPushButton *button, int index);
