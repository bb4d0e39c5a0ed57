#pragma once
// How the main frame makes the views of its splitter: the settings tree on the left and the graph,
// report and equivalent-circuit views on the right. Each maker builds its view for the document as a
// child of `parent` (which owns it); the view registers itself with the document. A maker left empty
// gives a plain placeholder widget that registers nothing.

#include <functional>

class QWidget;

namespace corvane {

class CCorvaneDoc;

using ViewMaker = std::function<QWidget*(CCorvaneDoc& doc, QWidget* parent)>;

struct PaneViews {
    ViewMaker tree;
    ViewMaker graph;
    ViewMaker report;
    ViewMaker eqCct;
};

// The white placeholder that stands in for a view whose maker is empty.
QWidget* BlankPane(QWidget* parent);

} // namespace corvane
