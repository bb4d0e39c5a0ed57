/*
 * Draws one schematic symbol with QPainter, scaled to the widget's current size. SymbolFor maps an
 * element kind and ladder position to a symbol, setSymbol stores it and requests a repaint, and
 * paintEvent draws whatever is stored.
 */
#include "corvane/ui/tools/LadderElementPicture.h"

#include "corvane/document/processing/TraceCalcSlot.h"

#include <QPainter>
#include <QPainterPath>

namespace corvane {

LadderElementPicture::LadderElementPicture(bool upright, QWidget* parent) : QWidget(parent), m_upright(upright) {}

LadderElementPicture::Symbol LadderElementPicture::SymbolFor(int position, int kind)
{
    switch (kind) {
    case kComponentResistor: return Symbol::Resistor;
    case kComponentInductor: return Symbol::Inductor;
    case kComponentCapacitor: return Symbol::Capacitor;
    default: break;
    }
    // Series positions 2, 4 and 6 are a wire when empty; shunt positions and the bridge are open.
    return position % 2 == 0 && position != kLadderPositions ? Symbol::Wire : Symbol::None;
}

void LadderElementPicture::setSymbol(Symbol symbol)
{
    // An unchanged symbol costs no repaint, so callers may set it on every refresh.
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

// Drawn across a box of length L and height H with its leads at mid-height, then rotated for the
// upright pictures; the symbol body takes the middle half of the length.
void LadderElementPicture::paintEvent(QPaintEvent*)
{
    if (m_symbol == Symbol::None)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().windowText().color(), 1.5));
    const double L = m_upright ? height() : width();
    const double H = m_upright ? width() : height();
    // Qt applies the rotation to the points first, then the shift. In a widget 20 wide and 60
    // high, L is 60 and H is 20: the lead start (0, 10) lands at (10, 0), top centre, and (60, 10)
    // at (10, 60), bottom centre.
    if (m_upright) {
        p.translate(width(), 0);
        p.rotate(90);
    }
    const double mid = H / 2, a = L * 0.25, b = L * 0.75;
    if (m_symbol == Symbol::Wire) {
        p.drawLine(QPointF(0, mid), QPointF(L, mid));
        return;
    }
    p.drawLine(QPointF(0, mid), QPointF(a, mid));
    p.drawLine(QPointF(b, mid), QPointF(L, mid));
    const double h = H * 0.3;
    switch (m_symbol) {
    case Symbol::Resistor: {
        QPainterPath zigzag(QPointF(a, mid));
        const int teeth = 6;
        // Each peak sits in the middle of one of six equal parts: with a = 25 and b = 75 the first
        // is at 29.2 and the last at 70.8.
        for (int k = 0; k < teeth; ++k)
            zigzag.lineTo(a + (b - a) * (k + 0.5) / teeth, k % 2 == 0 ? mid - h : mid + h);
        zigzag.lineTo(b, mid);
        p.drawPath(zigzag);
        break;
    }
    case Symbol::Inductor: {
        QPainterPath coil(QPointF(a, mid));
        const int turns = 4;
        const double w = (b - a) / turns;
        // Each arc runs clockwise from its left end over the top and ends where the next begins,
        // so the coil is one unbroken line.
        for (int k = 0; k < turns; ++k)
            coil.arcTo(QRectF(a + k * w, mid - w / 2, w, w), 180, -180);
        p.drawPath(coil);
        break;
    }
    case Symbol::Capacitor: {
        // The gap is measured from the centre to one plate: for L = 100 the plates stand at 44 and
        // 56.
        const double c = (a + b) / 2, gap = (b - a) * 0.12;
        p.drawLine(QPointF(a, mid), QPointF(c - gap, mid));
        p.drawLine(QPointF(c + gap, mid), QPointF(b, mid));
        p.drawLine(QPointF(c - gap, mid - h * 1.4), QPointF(c - gap, mid + h * 1.4));
        p.drawLine(QPointF(c + gap, mid - h * 1.4), QPointF(c + gap, mid + h * 1.4));
        break;
    }
    default: break;
    }
}

} // namespace corvane
