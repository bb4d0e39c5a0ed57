/*
 * Lays out one row of controls per memory store and passes each click to the document with the
 * store's zero-based index. Reset and Accumulate change a store from the corrected scan, apply the
 * settings and then reread the counts, while the check boxes edit a bit mask in the document
 * directly. The window holds no averaging state of its own.
 */
#include "corvane/ui/dialogs/CDialogAverageControl.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/UiServices.h"
#include "corvane/res/StringTable.h"
#include "platform/base/Cfmt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {
// Text with a placeholder for the store's number as the user sees it.
constexpr int kMsgCannotAverage = 1867;
} // namespace

CDialogAverageControl::CDialogAverageControl(QWidget* parent, CCorvaneDoc& doc)
    : IdDialog(parent, kTemplateId), m_doc(doc)
{
    setWindowTitle(QStringLiteral("Averaging Control"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Current Count")), 0, 3);
    for (int k = 0; k < 4; ++k) {
        const size_t i = size_t(k);
        grid->addWidget(new QLabel(QString::fromStdString(cfmt("Store %d", k + 1))), k + 1, 0);
        auto* reset = addItem(kResetButtons[i], new QPushButton(QStringLiteral("Reset Store")));
        auto* accumulate = addItem(kAccumulateButtons[i], new QPushButton(QStringLiteral("Accumulate")));
        m_counts[i] = addItem(kCounts[i], new QLineEdit);
        m_counts[i]->setReadOnly(true);
        m_autoBoxes[i] = addItem(kAutoAccumulate[i], new QCheckBox(QStringLiteral("Auto Accumulate")));
        // Bit k stands for store k + 1, so a mask of 5 ticks stores 1 and 3. It is set before
        // toggled is connected, so filling in the boxes does not write the mask back.
        m_autoBoxes[i]->setChecked(m_doc.averagedStoresMask & (1u << k));
        grid->addWidget(reset, k + 1, 1);
        grid->addWidget(accumulate, k + 1, 2);
        grid->addWidget(m_counts[i], k + 1, 3);
        grid->addWidget(m_autoBoxes[i], k + 1, 4);
        connect(reset, &QPushButton::clicked, this, [this, k] { ResetStore(k); });
        connect(accumulate, &QPushButton::clicked, this, [this, k] { Accumulate(k); });
        connect(m_autoBoxes[i], &QCheckBox::toggled, this, [this, k] { OnAutoAccumulate(k); });
    }
    layout->addLayout(grid);
    auto* close = addItem(1, new QPushButton(QStringLiteral("Close")));
    // Only hides the window, so it can be shown again; DestroyWindow is what deletes it.
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    layout->addWidget(close, 0, Qt::AlignRight);
    ShowCounts();
}

// Does not empty the store: the current corrected scan replaces its content, and averaging goes on
// from there.
void CDialogAverageControl::ResetStore(int store)
{
    m_doc.CopyToStore(m_doc.correctedScan, store);
    m_doc.ApplySettings(true, false);
    ShowCounts();
}

void CDialogAverageControl::Accumulate(int store)
{
    // A nonzero result means the scan was not averaged in. The user is told which store, counted
    // from 1, and neither the settings nor the counts are touched.
    if (m_doc.AverageIntoStore(m_doc.correctedScan, store) != 0) {
        if (UiServices* ui = m_doc.Context().ui)
            ui->ShowMessageText(cfmt(LoadText(kMsgCannotAverage), store + 1), kMbOk | kMbIconInformation);
        return;
    }
    m_doc.ApplySettings(true, false);
    ShowCounts();
}

void CDialogAverageControl::OnAutoAccumulate(int store)
{
    // For store index 2 the bit is 4: ticking turns a mask of 3 into 7, and clearing turns it back
    // into 3. The other stores' bits are kept.
    const uint32_t bit = 1u << store;
    if (m_autoBoxes[size_t(store)]->isChecked())
        m_doc.averagedStoresMask |= bit;
    else
        m_doc.averagedStoresMask &= ~bit;
}

void CDialogAverageControl::ShowCounts()
{
    // Rereads all four counts from the document, so it also serves when the document asks for a
    // refresh.
    for (size_t k = 0; k < m_counts.size(); ++k)
        m_counts[k]->setText(QString::fromStdString(cfmt("%d", m_doc.stores[k].averagedScanCount)));
}

} // namespace corvane
