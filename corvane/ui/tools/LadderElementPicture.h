#pragma once
// The picture of one ladder position in the simulation dialog's schematic: a resistor, inductor or
// capacitor drawn across (series and bridge positions) or upright (shunt positions), a plain wire for
// an empty series position, nothing for an empty shunt or bridge position. UI thread.

#include <QWidget>

namespace corvane {

class LadderElementPicture : public QWidget {
    Q_OBJECT
public:
    enum class Symbol { None, Wire, Resistor, Inductor, Capacitor };

    LadderElementPicture(bool upright, QWidget* parent = nullptr);

    // The symbol for an element kind at a position (1 to 8); kinds outside 0 to 3 draw as kind 0.
    static Symbol SymbolFor(int position, int kind);

    void setSymbol(Symbol symbol);
    Symbol symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_upright;
    Symbol m_symbol = Symbol::None;
};

} // namespace corvane
