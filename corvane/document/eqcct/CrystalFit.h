#pragma once
// The crystal fits of the equivalent-circuit view: from the two display quantities of a measured trace
// (|Zs| and <Zs in reflection, G(dB) and <G in transmission) they find the characteristic points,
// optionally have them refined by re-scans, and compute the motional arm Rm, Lm, Cm, the quality
// factors and C0. Plain functions over the view's fit state; UI thread, never inside a paint.

#include "corvane/document/eqcct/EqCctRefineRecord.h"

#include <array>
#include <cstdint>
#include <span>

namespace corvane {

constexpr int kEqCctRowCount = 32;

enum EqCctModel : int {
    kModelFortyFiveDegree = 0,
    kModelThreeDb = 1,
    kModelSixTerm = 2,
};

// Result rows (SI units) as the view shows and logs them.
enum EqCctRow : int {
    kRowZeroPhase = 0,
    kRowSeriesResonance = 1,
    kRowFs = 2,
    kRowPlus45 = 3,
    kRowMinus45 = 4,
    kRowPlus3Db = 5,
    kRowMinus3Db = 6,
    kRowParallelResonance = 7,
    kRowJigRl = 8,
    kRowRm = 9,
    kRowLm = 10,
    kRowCm = 11,
    kRowQ = 12,
    kRowUnloadedQ = 13,
    kRowC0 = 14,
    kRowR0 = 15,
    kRowG0 = 16,
};

// The crystal picture a fit shows: with C0 ("4PortXtal"), without ("3PortXtal"), the 6-term model.
enum class CrystalPicture { WithC0, WithoutC0, SixTerm };
const char* CrystalPictureName(CrystalPicture picture); // "4PortXtal.emf" ...

// The measured trace the fit reads: left m and right p, one value a point (null: not shown).
struct CrystalFitData {
    const double* left = nullptr;
    const double* right = nullptr;
    int pointCount = 0;
    double start = 0.0; // Hz
    double stop = 0.0;  // Hz
    bool transmission = false;
    bool dualDetector = false;
    double jigRl = 50.0; // ohms, "Equivalent Circuit Jig Rl"
    bool simulating = false;

    double FrequencyAt(double index) const { return start + index * (stop - start) / (pointCount - 1); }
};

// The view's fit fields.
struct CrystalFitState {
    std::array<double, kEqCctRowCount> results{};
    uint32_t resultMask = 0;
    std::array<int, 4> extremeIndex{};     // maximum left, minimum left, maximum right, minimum right
    std::array<double, 4> extremeValue{};
    double loopResistance = 0.0;
    std::array<int, 4> markerIndex{-1, -1, -1, -1}; // the fourth: the parallel resonance
    bool resultsValid = false;
    CrystalPicture picture = CrystalPicture::WithC0;
    std::array<EqCctRefineRecord, 4> refineRecords{};
};

// What a fit asks of the view for the refinement.
class CrystalFitHost {
public:
    virtual ~CrystalFitHost() = default;
    // Refinement asked for (or always on), no scan running and the tools closed.
    virtual bool RefinementGateOpen() = 0;
    // Runs the refinement dialog over the records; their destinations receive what it found.
    virtual void Refine(std::span<EqCctRefineRecord> records) = 0;
    // The 6-term model refines on Gp and Bp, then on Gp and <Zs: the display types of the refinement
    // scans and of the view's arrays. Begin is false where the model cannot refine (Dual Detector).
    virtual bool BeginSixTermRefinement() = 0;
    virtual void SixTermPhaseDisplay() = 0;
    virtual void EndSixTermRefinement() = 0;
    // After a fit's refinement: the request is done and an automation client is told.
    virtual void RefinementFinished() = 0;
};

// Sets the four extremes (first of equal ones wins); false when either array is missing.
bool FindExtremes(const CrystalFitData& data, CrystalFitState& state);

// The fit of `model` (EqCctModel). `host` may be null (no refinement). Sets `resultsValid` only when the
// fit completes with finite results; a fit that stops early leaves it and the later rows as they were.
void RunCrystalFit(int model, const CrystalFitData& data, CrystalFitState& state, CrystalFitHost* host);

} // namespace corvane
