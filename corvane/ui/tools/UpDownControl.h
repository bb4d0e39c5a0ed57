#pragma once
// An up-down control without a buddy: two arrow buttons reporting the proposed change of position.
// With the default range (100 at the bottom, 0 at the top) the up arrow proposes -1 and the down
// arrow +1. UI thread; owned by its dialog.

#include <QWidget>

namespace corvane {

class UpDownControl : public QWidget {
    Q_OBJECT
public:
    explicit UpDownControl(QWidget* parent = nullptr);

    // As a click on the up (true) or down arrow.
    void step(bool up) { Q_EMIT deltaPos(up ? -1 : 1); }

Q_SIGNALS:
    void deltaPos(int delta);
};

} // namespace corvane
