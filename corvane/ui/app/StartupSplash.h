#pragma once
// The start-up splash: a frameless window at the top-left of the screen showing the splash picture
// (an SVG) centred in its picture area, or nothing when the picture is missing. Lives only while the
// start-up prepares devices; it never takes input. UI thread; owned by the start-up.

#include <QWidget>
#include <memory>

class QSvgRenderer;

namespace corvane {

class StartupSplash : public QWidget {
    Q_OBJECT
public:
    // `picturePath` empty or unreadable: no picture.
    explicit StartupSplash(const QString& picturePath);
    ~StartupSplash() override;

    bool hasPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect pictureRect() const;
    QSvgRenderer* m_picture = nullptr;
};

} // namespace corvane
