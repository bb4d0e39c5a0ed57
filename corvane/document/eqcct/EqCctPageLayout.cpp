/*
 * Computes the geometry of the equivalent-circuit view as plain values and draws nothing itself.
 * The plot box runs from 50 to 95 % of the width and from 5 to 50 % of the height; grid, traces
 * and marker lines all use these same fractions, so a change to one must be made in all. Labels,
 * result rows and the picture are placed around that box.
 */
#include "corvane/document/eqcct/EqCctPageLayout.h"

#include "corvane/document/eqcct/EqCctResultRows.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane {

namespace {

constexpr int kLabelX = 10;
constexpr int kLabelTop = 10;
constexpr int kLabelPitch = 50;
constexpr int kPictureTop = 280; // below the buttons

} // namespace

EqCctPage LayoutEqCctPage(int w, int h, int horizontalDivisions, int verticalDivisions, bool gridOn)
{
    EqCctPage page;
    page.plotClip = {w / 50, h / 20, w * 95 / 100, h / 2};
    page.frame = {w / 2, h / 20, w * 95 / 100, h / 2};
    if (gridOn) {
        // Only inner lines are made, so 10 divisions give 9 and a count of 1 or less gives none.
        // At w = 1000 the first of 10 stands at x = 545.
        const int n = horizontalDivisions;
        for (int i = 1; i < n; ++i) {
            const int x = int(std::trunc((45.0 * i / n + 50.0) * w / 100.0));
            page.grid.push_back({x, h / 20, x, h / 2});
        }
        const int m = verticalDivisions;
        for (int i = 1; i < m; ++i) {
            const int y = int(std::trunc((45.0 * i / m + 5.0) * h / 100.0));
            page.grid.push_back({w / 2, y, w * 95 / 100, y});
        }
    }
    // In a low window the picture moves down: at h = 400 it starts at 280, not 200.
    const int top = std::max(h / 2, kPictureTop);
    page.picture = {kLabelX, top, kLabelX + w * 45 / 100 - 10, top + h * 45 / 100};
    return page;
}

std::vector<EqCctTextRow> EqCctLabelRows(const std::string* labels, bool transmission)
{
    std::vector<EqCctTextRow> rows;
    // The caller's array must hold this many labels; no length is passed.
    const int count = transmission ? 4 : 3;
    for (int k = 0; k < count; ++k)
        rows.push_back({kLabelX, kLabelTop + kLabelPitch * k, labels[k]});
    return rows;
}

std::vector<EqCctTracePoint> EqCctTracePoints(const double* values, int count, double start, double stop,
                                              const EqCctTraceScale& scale, int w, int h)
{
    std::vector<EqCctTracePoint> points;
    if (!values || count < 2)
        return points;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < count; ++i) {
        const double f = start + i * (stop - start) / (count - 1);
        // Frequencies rise with i, so nothing after this point can qualify.
        if (f > stop)
            break;
        if (f < scale.origin)
            continue;
        const double x = std::trunc(w / 2 + 0.45 * w * (f - scale.origin) / (scale.stop - scale.origin));
        // The top of the axis lands at 5 % of the height and the bottom at 50 %; at h = 800 that
        // is 40 and 400. Values beyond the axis fall outside the box and are not clipped here.
        const double y =
            std::trunc(((1.0 - (values[i] - scale.bottom) / (scale.top - scale.bottom)) * 0.45 + 0.05) * h);
        points.push_back(std::isfinite(x) && std::isfinite(y) ? EqCctTracePoint{x, y} : EqCctTracePoint{nan, nan});
    }
    return points;
}

int EqCctTracePen(int dataSource, int side, int simulated)
{
    // Source 0 uses pens 2 and 3, any other source 4 and 5, and a simulation adds 2.
    return (dataSource == 0 ? 2 : 4) + side + 2 * simulated;
}

EqCctLine EqCctMarkerLine(int index, int count, int w, int h)
{
    const int x = count > 0 ? int(std::trunc(w / 2 + 0.45 * index * w / count)) : w / 2;
    return {x, h / 20, x, h / 2};
}

std::vector<EqCctTextRow> EqCctResultTextRows(const double* results, uint32_t mask, int w, int h, int textHeight)
{
    std::vector<EqCctTextRow> rows;
    int y = h / 2 + textHeight;
    for (int n = 0; n < kEqCctRowCount; ++n) {
        if (!((mask >> n) & 1u))
            continue;
        rows.push_back({w / 2, y, FormatResultRow(n, results[n])});
        // Advances only for shown rows, so hidden ones leave no gap.
        y += textHeight;
    }
    return rows;
}

EqCctRect EqCctPrintArea(const EqCctRect& page, int width, int height, double aspect)
{
    EqCctRect r = page;
    if (width <= 0 || height <= 0 || !(aspect > 0.0))
        return r;
    const double wr = double(page.right - page.left) / width;
    const double hr = double(page.bottom - page.top) / height;
    // For a 1000 x 500 screen on a 2000 x 3000 page at aspect 1, the full width needs a height of
    // 1000, which fits. On a page 800 high it does not, and the width becomes 1600.
    const double hNeed = std::trunc(height * wr * aspect);
    const double wNeed = std::trunc(width * hr / aspect);
    // The full width when the height it needs fits the page, else the full height.
    if (hNeed > page.bottom - page.top)
        r.right = page.left + int(wNeed);
    else
        r.bottom = page.top + int(hNeed);
    return r;
}

} // namespace corvane
