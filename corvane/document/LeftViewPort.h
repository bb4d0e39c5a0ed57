#pragma once
// What the document calls of the settings tree. Implemented by the UI's tree view (UI thread), which
// registers with the document and unregisters before it goes; never owned by the core.

namespace corvane {

class LeftViewPort {
public:
    virtual ~LeftViewPort() = default;

    virtual void RefreshTree() = 0;             // rebuild every group from the document
    virtual void FillInstrumentModeGroup() = 0;
    virtual void FillDisplayGroups() = 0;        // display-set groups of the present instrument mode
    // For a user-equation quantity (47-54) whose formula reads a store without data of the right length:
    // message 865 and the quantity is removed. Other quantities pass.
    virtual void CheckEquationStores(int quantity) = 0;
    // The equivalent-circuit mark that the automation member DisplayMode sets.
    virtual void SetEqCctShown(bool shown) = 0;
};

} // namespace corvane
