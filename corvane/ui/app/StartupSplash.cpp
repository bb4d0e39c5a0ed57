#include "corvane/ui/app/StartupSplash.h"

#include "corvane/ui/base/ControlIds.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSvgRenderer>

namespace corvane {

namespace {

constexpr int kSplashTemplate = 253;
// Template size and picture area in dialog units: 370 x 207, picture 356 x 192 at (7, 7). A dialog
// unit is a quarter of the average character width across and an eighth of the font height down.
constexpr int kWidthDu = 370;
constexpr int kHeightDu = 207;
constexpr int kPictureXDu = 7;
constexpr int kPictureYDu = 7;
constexpr int kPictureWidthDu = 356;
constexpr int kPictureHeightDu = 192;

} // namespace

StartupSplash::StartupSplash(const QString& picturePath)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setControlId(this, kSplashTemplate);
    const QFontMetrics metrics(font());
    const int cx = metrics.averageCharWidth();
    const int cy = metrics.height();
    setFixedSize(kWidthDu * cx / 4, kHeightDu * cy / 8);
    move(0, 0);
    if (!picturePath.isEmpty()) {
        m_picture = new QSvgRenderer(picturePath, this);
        if (!m_picture->isValid()) {
            delete m_picture;
            m_picture = nullptr;
        }
    }
}

StartupSplash::~StartupSplash() = default;

bool StartupSplash::hasPicture() const { return m_picture != nullptr; }

QRect StartupSplash::pictureRect() const
{
    const QFontMetrics metrics(font());
    const int cx = metrics.averageCharWidth();
    const int cy = metrics.height();
    return QRect(kPictureXDu * cx / 4, kPictureYDu * cy / 8, kPictureWidthDu * cx / 4, kPictureHeightDu * cy / 8);
}

// The picture keeps its aspect ratio and is centred in its area.
void StartupSplash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().dark().color());
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!m_picture)
        return;
    const QRect area = pictureRect();
    QSizeF size = m_picture->defaultSize();
    size.scale(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                        size.width(), size.height());
    m_picture->render(&painter, target);
}

} // namespace corvane
