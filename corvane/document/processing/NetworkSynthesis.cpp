/*
 * Turns a requested port match into reactive ladder elements at one frequency. SynthesizeNetwork
 * reduces both ports to series form, and a Designer then computes element values from section Qs
 * into a scratch copy of the ladder. The L and two-section types are built from the port whose
 * parallel resistance is the larger, while the PI and T types go through a virtual middle
 * resistance set by the entered Q. Port reactances are folded into the neighbouring elements. The
 * caller's elements and MatchQ change only after the design has succeeded and its values have
 * proved finite.
 */
#include "corvane/document/processing/NetworkSynthesis.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The values are matched against SynthesisParameters::NetworkType and must stay below
// kSynthesisTypeCount. The last four must also stay contiguous and in this order, because piOrT
// indexes its tables with type - kPiSeriesL.
enum NetworkType : int {
    kLowPassL = 0,
    kHighPassL = 1,
    kHighPassLCLC = 2,
    kLowPassCLCL = 3,
    kBandPassLCCL = 4,
    kBandPassCLLC = 5,
    kPiSeriesL = 6,
    kPiSeriesC = 7,
    kTSeriesL = 8,
    kTSeriesC = 9,
};

// A port as the design sees it: series resistance R and t, the series reactance with its sign
// inverted (the load a design is terminated in is R + j t).
struct Port {
    double R;
    double t;
    double u() const { return -t / R; }
    double Rp() const { return R * (1.0 + u() * u()); }   // parallel-form resistance
};

// Converts a parallel entry to its series equivalent at w. With R = 100 and X = 100 in parallel, d
// = 20000 gives R = 50 and t = -50; u() is then 1 and Rp() returns the original 100.
Port toSeries(double R, int kind, double value, int series, double w)
{
    const double X = PortReactance(kind, value, w);
    // Zero is also what PortReactance returns for a port without a reactance, so a parallel entry
    // of 0 ohms counts as no reactance and R passes through unchanged.
    if (!series && X != 0.0) {
        const double d = X * X + R * R;
        return {R * X * X / d, -R * R * X / d};
    }
    return {R, -X};
}

using Elements = std::array<CalcComponent, kLadderPositions>;

// Two-section placements (positions of L1/C1 at port a, the middle series, the middle shunt and
// the series element at port b) for a = input and a = output.
constexpr int kPlacement[2][4] = {{1, 2, 3, 4}, {5, 4, 3, 2}};

// Holds the caller's array by reference, so that array must outlive it. The design methods make
// their feasibility and absorption checks before the first put, so an attempt that returns false
// leaves the array untouched and the opposite orientation can be tried on it.
class Designer {
public:
    Designer(Elements& elements, double w) : m_elements(elements), m_w(w) {}

    // Values in henry and farad; stored in microhenries and picofarads.
    void inductor(int position, double henry) { put(position, kComponentInductor, henry * 1e6); }
    void capacitor(int position, double farad) { put(position, kComponentCapacitor, farad * 1e12); }
    // Ladder positions count from 1, array indices from 0.
    void put(int position, int kind, double value) { m_elements[size_t(position - 1)] = {kind, value}; }

    // A series capacitor C that also cancels the series reactance t of the port beside it.
    bool absorbSeriesC(double& C, double t) const
    {
        if (t == 0.0)
            return true;
        const double Cx = -1.0 / (m_w * t);
        // Equal values would need an infinite capacitor, that is, no series element at all, which
        // this topology cannot express.
        if (Cx == C)
            return false;
        // From 1/C' = 1/C - 1/Cx: the new capacitor in series with the port's t has the reactance
        // of the C first asked for.
        C = C * Cx / (Cx - C);
        return true;
    }
    // A shunt inductor L that also cancels the parallel reactance of port (R, t), Rp its parallel form.
    bool absorbShuntL(double& L, const Port& port) const
    {
        if (port.t == 0.0)
            return true;
        const double Lx = port.Rp() / (m_w * (port.t / port.R));
        if (Lx == L)
            return false;
        // Inverse inductances add in parallel, so 1/L' = 1/L - 1/Lx leaves the wanted L once the
        // port's own reactance is in parallel.
        L = L * Lx / (Lx - L);
        return true;
    }

    // The shunt capacitor sits at the port with the higher resistance, and the series inductor
    // moves to the other side of it. For 200 ohms in and 50 out, Q = sqrt(200/50 - 1) = 1.73,
    // giving 115.5 ohms of shunt and 86.6 ohms of series reactance.
    bool lowPassL(const Port& in, const Port& out)
    {
        double Q;
        if (out.R <= in.Rp()) {
            Q = std::sqrt(in.Rp() / out.R - 1.0);
            // u / Rp is the susceptance the port already contributes, so only the remainder is
            // built; the inductor likewise leaves out the port's t.
            capacitor(3, (Q - in.u()) / (m_w * in.Rp()));
            inductor(4, (Q * out.R - out.t) / m_w);
        } else {
            if (in.R > out.Rp())
                return false;
            Q = std::sqrt(out.Rp() / in.R - 1.0);
            capacitor(3, (Q - out.u()) / (m_w * out.Rp()));
            inductor(2, (Q * in.R - in.t) / m_w);
        }
        m_matchQ = Q;
        return true;
    }

    // Port a takes the shunt inductor and port b the series capacitor, so a's parallel resistance
    // must not be below b's series resistance. At equality Q is 0 and the elements become
    // infinite, which the finite check in SynthesizeNetwork rejects.
    bool highPassL(const Port& a, const Port& b, int seriesPosition)
    {
        const double Rp = a.Rp();
        if (b.R > Rp)
            return false;
        const double Q = std::sqrt(Rp / b.R - 1.0);
        double C = 1.0 / (m_w * Q * b.R);
        double L = Rp / (m_w * Q);
        if (!absorbSeriesC(C, b.t) || !absorbShuntL(L, a))
            return false;
        m_matchQ = Q;
        capacitor(seriesPosition, C);
        inductor(3, L);
        return true;
    }

    // Steps down from a's parallel resistance to Rm and then to b.R. The geometric mean makes both
    // ratios, and so both Qs, equal: 200 to 50 ohms goes through 100 with Q1 = Q2 = 1. The entries
    // of `at` alternate shunt, series, shunt, series.
    bool twoSection(int type, const Port& a, const Port& b, const int (&at)[4])
    {
        const double Rpa = a.Rp();
        const double Rm = std::sqrt(Rpa * b.R);
        // True exactly when b.R is not below Rpa; stopping here keeps both square roots real and
        // the Qs above zero.
        if (Rm >= Rpa)
            return false;
        const double Q1 = std::sqrt(Rpa / Rm - 1.0), Q2 = std::sqrt(Rm / b.R - 1.0);
        switch (type) {
        case kHighPassLCLC: {
            double L1 = Rpa / (m_w * Q1), C2 = 1.0 / (m_w * b.R * Q2);
            if (!absorbShuntL(L1, a) || !absorbSeriesC(C2, b.t))
                return false;
            inductor(at[0], L1);
            capacitor(at[1], 1.0 / (m_w * Rm * Q1));
            inductor(at[2], Rm / (m_w * Q2));
            capacitor(at[3], C2);
            return true;
        }
        case kLowPassCLCL:
            capacitor(at[0], (Q1 - a.u()) / (m_w * Rpa));
            inductor(at[1], Q1 * Rm / m_w);
            capacitor(at[2], Q2 / (m_w * Rm));
            inductor(at[3], (Q2 * b.R - b.t) / m_w);
            return true;
        case kBandPassLCCL: {
            double L1 = Rpa / (m_w * Q1);
            if (!absorbShuntL(L1, a))
                return false;
            inductor(at[0], L1);
            capacitor(at[1], 1.0 / (m_w * Rm * Q1));
            capacitor(at[2], Q2 / (m_w * Rm));
            inductor(at[3], (Q2 * b.R - b.t) / m_w);
            return true;
        }
        default: {   // band-pass CLLC
            double C2 = 1.0 / (m_w * b.R * Q2);
            if (!absorbSeriesC(C2, b.t))
                return false;
            capacitor(at[0], (Q1 - a.u()) / (m_w * Rpa));
            inductor(at[1], Q1 * Rm / m_w);
            inductor(at[2], Rm / (m_w * Q2));
            capacitor(at[3], C2);
            return true;
        }
        }
    }

    // PI and T types with the entered loaded Q.
    bool piOrT(int type, const Port& in, const Port& out, double Q)
    {
        if (Q < 0.0)
            return false;
        if (Q == 0.0 && in.R == out.R) {
            // Equal resistances and no transformation: a through connection. The series-C types
            // leave their positions empty, as a 0 pF series capacitor would open the line and a
            // 0 uH shunt inductor short it.
            static constexpr int kPositions[4][3] = {{3, 5, 4}, {3, 5, 4}, {2, 4, 3}, {2, 4, 3}};
            static constexpr int kKinds[4][3] = {{kComponentCapacitor, kComponentCapacitor, kComponentInductor},
                                                 {0, 0, 0},
                                                 {kComponentInductor, kComponentInductor, kComponentCapacitor},
                                                 {0, 0, 0}};
            for (int k = 0; k < 3; ++k)
                put(kPositions[type - kPiSeriesL][k], kKinds[type - kPiSeriesL][k], 0.0);
            return true;
        }
        const double Rhi = std::max(in.R, out.R), Rlo = std::min(in.R, out.R);
        // The entered Q must at least cover the direct step between the resistances: 200 to 50
        // ohms needs 1.73. This also keeps the radicands below from going negative.
        if (std::sqrt(Rhi / Rlo - 1.0) > Q)
            return false;
        if (type == kPiSeriesL || type == kPiSeriesC) {
            // The virtual resistance lies at or below both ports. With 200 and 50 ohms and Q = 3,
            // Rv = 20, and the section Qs are 3 and 1.22.
            const double Rv = Rhi / (Q * Q + 1.0);
            const double Q1 = std::sqrt(in.Rp() / Rv - 1.0), Q2 = std::sqrt(out.Rp() / Rv - 1.0);
            if (type == kPiSeriesL) {
                capacitor(3, (Q1 - in.u()) / (m_w * in.Rp()));
                capacitor(5, (Q2 - out.u()) / (m_w * out.Rp()));
                // The two sections' series inductors meet in the middle and merge into one.
                inductor(4, (Q1 + Q2) * Rv / m_w);
                return true;
            }
            // A section Q of 0, possible at the smallest allowed Q, makes the inductor infinite;
            // the design is then rejected by the finite check.
            double L3 = in.Rp() / (m_w * Q1), L5 = out.Rp() / (m_w * Q2);
            if (!absorbShuntL(L3, in) || !absorbShuntL(L5, out))
                return false;
            const double Ca = 1.0 / (m_w * Q1 * Rv), Cb = 1.0 / (m_w * Q2 * Rv);
            inductor(3, L3);
            inductor(5, L5);
            capacitor(4, Ca * Cb / (Ca + Cb));
            return true;
        }
        // Here the virtual resistance lies at or above both ports: 200 and 50 ohms with Q = 3 give
        // Rv = 500.
        const double Rv = (Q * Q + 1.0) * Rlo;
        const double Q1 = std::sqrt(Rv / in.R - 1.0), Q2 = std::sqrt(Rv / out.R - 1.0);
        if (type == kTSeriesL) {
            inductor(2, (Q1 * in.R - in.t) / m_w);
            inductor(4, (Q2 * out.R - out.t) / m_w);
            capacitor(3, (Q1 + Q2) / (m_w * Rv));
            return true;
        }
        double C1 = 1.0 / (m_w * in.R * Q1), C2 = 1.0 / (m_w * out.R * Q2);
        if (!absorbSeriesC(C1, in.t) || !absorbSeriesC(C2, out.t))
            return false;
        const double La = Rv / (m_w * Q1), Lb = Rv / (m_w * Q2);
        capacitor(2, C1);
        capacitor(4, C2);
        // Both sections' shunt inductors share position 3, so they combine as a parallel pair.
        inductor(3, La * Lb / (La + Lb));
        return true;
    }

    double matchQ() const { return m_matchQ; }
    bool wroteMatchQ() const { return !std::isnan(m_matchQ); }

private:
    Elements& m_elements;
    double m_w;
    // NaN marks that no method chose a Q, so the entered MatchQ is kept for the other types.
    double m_matchQ = std::nan("");
};

bool positiveFinite(double v)
{
    return std::isfinite(v) && v > 0.0;
}

} // namespace

// `value` is in microhenries, picofarads or ohms according to `kind`; other kinds give 0, no
// reactance.
double PortReactance(int kind, double value, double w)
{
    switch (kind) {
    case kReactanceInductive: return w * value * 1e-6;
    case kReactanceCapacitive: return -1.0 / (w * value * 1e-12);
    case kReactanceOhms: return value;
    default: return 0.0;
    }
}

SynthesisResult SynthesizeNetwork(SynthesisParameters& p, Elements& elements)
{
    SynthesisResult result;
    if (p.NetworkType < 0 || p.NetworkType >= kSynthesisTypeCount) {
        result.messageId = kMsgUnknownNetworkType;
        return result;
    }
    // Set in advance, so each early return below reports that no match is possible.
    result.messageId = kMsgNoMatchPossible;
    if (!positiveFinite(p.InputResistance) || !positiveFinite(p.OutputResistance) ||
        !positiveFinite(p.SynthesisFrequency))
        return result;
    const double w = kTwoPi * p.SynthesisFrequency;
    const Port in = toSeries(p.InputResistance, p.InputReactanceKind, p.InputReactanceValue, p.InputSeries, w);
    const Port out = toSeries(p.OutputResistance, p.OutputReactanceKind, p.OutputReactanceValue, p.OutputSeries, w);
    // Repeated after the conversion because a valid resistance can still give unusable results: a
    // 0 pF port capacitor has infinite reactance, which makes t infinite in series and R NaN in
    // parallel.
    if (!positiveFinite(in.R) || !positiveFinite(out.R) || !std::isfinite(in.t) || !std::isfinite(out.t))
        return result;

    Elements design = elements;
    for (CalcComponent& e : design)
        e.kind = 0;
    Designer d(design, w);
    bool ok = false;
    switch (p.NetworkType) {
    case kLowPassL: ok = d.lowPassL(in, out); break;
    // The orientation with the shunt inductor facing the input is preferred; the reversed one is
    // tried only if that fails.
    case kHighPassL: ok = d.highPassL(in, out, 4) || d.highPassL(out, in, 2); break;
    case kHighPassLCLC:
    case kLowPassCLCL:
    case kBandPassLCCL:
    case kBandPassCLLC:
        ok = d.twoSection(p.NetworkType, in, out, kPlacement[0]) || d.twoSection(p.NetworkType, out, in, kPlacement[1]);
        break;
    default: ok = d.piOrT(p.NetworkType, in, out, p.MatchQ); break;
    }
    // Cleared positions are skipped, since they still carry old values that are no part of this
    // design.
    for (const CalcComponent& e : design)
        ok = ok && (e.kind == 0 || std::isfinite(e.value));
    if (!ok)
        return result;
    elements = design;
    if (d.wroteMatchQ())
        p.MatchQ = d.matchQ();
    result.ok = true;
    result.messageId = 0;
    return result;
}

} // namespace corvane
