#pragma once
// Where the equivalent-circuit view draws: the plot box in the right half of the upper half, its grid,
// the traces of the two quantities, the lines at the characteristic points, the result rows below the
// plot, the circuit picture at the lower left, and on a printed page the area that keeps the screen's
// proportions. Coordinates in the view's pixels, integer arithmetic truncating as the view does.
// Plain functions; any thread.

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

struct EqCctRect {
    int left;
    int top;
    int right;
    int bottom;
    bool operator==(const EqCctRect&) const = default;
};

struct EqCctLine {
    int x1;
    int y1;
    int x2;
    int y2;
    bool operator==(const EqCctLine&) const = default;
};

// A trace point; a point whose value is not a number keeps NaN and breaks the line there.
struct EqCctTracePoint {
    double x;
    double y;
};

struct EqCctTextRow {
    int x;
    int y;
    std::string text;
};

struct EqCctPage {
    EqCctRect plotClip; // (w/50, h/20)-(w 95/100, h/2)
    EqCctRect frame;    // (w/2, h/20)-(w 95/100, h/2)
    std::vector<EqCctLine> grid;
    EqCctRect picture;  // below the controls, in the lower left quarter
};

// The page for a drawing area of w x h; the grid only with a nonzero graticule grey level.
EqCctPage LayoutEqCctPage(int w, int h, int horizontalDivisions, int verticalDivisions, bool gridOn);

// Where the controls' labels stand (10, 10 + 50 k); the fourth, "Rl of test jig", only in transmission.
std::vector<EqCctTextRow> EqCctLabelRows(const std::string* labels, bool transmission);

struct EqCctTraceScale {
    double origin;  // Hz: 0 for a low-pass grid, else the plan's start
    double stop;    // Hz: the plan's stop
    double top;     // the axis range of the trace's side
    double bottom;
};

// The points of one trace of a data set (count, start, stop) drawn against `scale` in a w x h area:
// points below the origin are skipped and the walk ends at the first frequency above the set's stop.
std::vector<EqCctTracePoint> EqCctTracePoints(const double* values, int count, double start, double stop,
                                              const EqCctTraceScale& scale, int w, int h);

// Pen of a trace: side 0 left or 1 right, simulated 0 for the data-source trace, 1 for the simulation.
int EqCctTracePen(int dataSource, int side, int simulated);

// The vertical line at characteristic point `index` of a set of `count` points.
EqCctLine EqCctMarkerLine(int index, int count, int w, int h);

// The rows of every shown result from (w/2, h/2 + textHeight) down, one text height apart.
std::vector<EqCctTextRow> EqCctResultTextRows(const double* results, uint32_t mask, int w, int h, int textHeight);

// The printed area inside `page` for a screen client of width x height and a printer aspect
// (ASPECTX / ASPECTY): the page cut to the screen's proportions.
EqCctRect EqCctPrintArea(const EqCctRect& page, int width, int height, double aspect);

} // namespace corvane
