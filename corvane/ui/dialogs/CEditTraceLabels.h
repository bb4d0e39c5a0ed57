#pragma once
// "Edit Trace Labels and Annotations" (template 202): the labels of the current scan and the four
// stores (text, shown, size, link to an axis or a trace), four annotations (text, shown, size,
// colour) and "Use Colours for Labels". Modal, on the caller's stack; only OK writes the document.

#include "corvane/ui/base/IdDialog.h"

#include <array>
#include <cstdint>

class QGridLayout;

namespace corvane {

class CCorvaneDoc;

class CEditTraceLabels : public IdDialog {
    Q_OBJECT
public:
    static constexpr int kRows = 9;   // scan, stores 1-4, annotations 1-4
    static constexpr int kLinked = 5; // scan and stores

    CEditTraceLabels(QWidget* parent, CCorvaneDoc& doc);

    void OnTextEdited(int row);
    // "Colour" of annotation 0-3: the colour chooser, then the chosen colour is kept.
    void OnColour(int annotation);
    void SetAnnotationColour(int annotation, uint32_t colour) { m_colours[size_t(annotation)] = colour; }
    void OnReset();
    bool OnOK() override;

private:
    void addRow(QGridLayout* grid, int row, const char* title);

    CCorvaneDoc& m_doc;
    std::array<uint32_t, 4> m_colours{}; // Windows colour values, red in the low byte
};

} // namespace corvane
