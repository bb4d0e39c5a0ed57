#pragma once
// One critical range of a crystal fit handed to the refinement: the range to scan again, the feature
// to look for in it and where the frequency and the two quantities found go. Plain value; UI thread.

namespace corvane {

// What a refinement scan searches for. "Left" and "right" are the view's two display quantities.
enum EqCctSearchKind : int {
    kSearchLeftMaximum = 0,
    kSearchLeftMinimum = 1,
    kSearchLeftFalling = 2,   // falling crossing of the target
    kSearchLeftRising = 3,
    kSearchRightMaximum = 4,
    kSearchRightMinimum = 5,
    kSearchRightFalling = 6,
    kSearchRightRising = 7,
    kSearchFixedAverage = 8,  // the low frequency only; the average of the readings
};

struct EqCctRefineRecord {
    double lowFrequency = 0.0;  // Hz
    double highFrequency = 0.0; // Hz
    int kind = kSearchLeftMaximum;
    double target = 0.0;
    // Destinations of the frequency found and of the left and right quantity there; null: not kept.
    double* frequency = nullptr;
    double* left = nullptr;
    double* right = nullptr;
};

} // namespace corvane
