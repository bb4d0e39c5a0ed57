/*
 * Offers two separate downloads: a chosen HEX file into the current board's RAM, and a preparation
 * of generic boards by ticked kind. The file name lives in m_fileName, filled either by finishing
 * an edit or by browsing, and startDownload works from that member and not from the edit. Both
 * operations run directly in the button handlers and put their report in the output box.
 */
#include "fendrel/app/DownloadPage.h"

#include "fendrel/app/FendrelUi.h"
#include "fendrel/core/FendrelText.h"
#include "fendrel/core/GenericDownload.h"
#include "fendrel/core/RamDownload.h"
#include "platform/portwake/Portwake.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::fendrel {

namespace {
constexpr int kMaxFileName = 259;
}

// prepareDevices wraps the Portwake call in a replaceable function, so genericDownload can run
// without touching real devices.
DownloadPage::DownloadPage(FendrelState& state, QWidget* parent)
    : QWidget(parent), prepareDevices([](uint32_t mask) { return PortwakePrepareDevices(mask); }), m_state(state)
{
    setObjectName(QStringLiteral("102"));
    auto* layout = new QVBoxLayout(this);
    auto* select = new QGroupBox(QStringLiteral("Select Program to download"));
    auto* selectLayout = new QHBoxLayout(select);
    m_file = withId(new QLineEdit, 1000);
    auto* browse = withId(new QPushButton(QStringLiteral("Browse")), 1001);
    selectLayout->addWidget(m_file);
    selectLayout->addWidget(browse);
    layout->addWidget(select);
    auto* start = withId(new QPushButton(QStringLiteral("Start Program Download")), 1002);
    layout->addWidget(start);
    m_output = withId(new QPlainTextEdit, 1004);
    m_output->setReadOnly(true);
    layout->addWidget(m_output);

    auto* generic = new QGroupBox(QStringLiteral("Download firmware to generic USB devices"));
    auto* genericLayout = new QHBoxLayout(generic);
    m_brek = withId(new QCheckBox(QStringLiteral("Brek devices")), 1038);
    m_msa = withId(new QCheckBox(QStringLiteral("MSA devices")), 1039);
    m_hpib = withId(new QCheckBox(QStringLiteral("HPIB devices")), 1040);
    m_zephon = withId(new QCheckBox(QStringLiteral("Zephon")), 1045);
    auto* download = withId(new QPushButton(QStringLiteral("Download")), 1043);
    // The casts give the braced list a single element type; the check boxes and the button would
    // otherwise not deduce to one.
    for (QWidget* w : {static_cast<QWidget*>(m_brek), static_cast<QWidget*>(m_msa), static_cast<QWidget*>(m_hpib),
                       static_cast<QWidget*>(m_zephon), static_cast<QWidget*>(download)})
        genericLayout->addWidget(w);
    layout->addWidget(generic);

    connect(m_file, &QLineEdit::editingFinished, this, [this] {
        // The length limit applies before the trimming, so leading blanks count towards the 259
        // characters. The cleaned name goes back into the edit to keep both in step.
        m_fileName = m_file->text().left(kMaxFileName).trimmed().toStdString();
        m_file->setText(qtext(m_fileName));
    });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString path = fendrelUi().openFile(
            this, QStringLiteral("FX2 Executable File (*.hex);;Any File Extension (*.*)"), QStringLiteral("log"));
        // An empty path means nothing was chosen, and the earlier file name stays in force.
        if (path.isEmpty())
            return;
        // Stored directly because setText does not emit editingFinished, so the handler above
        // would not pick the path up.
        m_fileName = path.toStdString();
        m_file->setText(path);
    });
    connect(start, &QPushButton::clicked, this, &DownloadPage::startDownload);
    connect(download, &QPushButton::clicked, this, &DownloadPage::genericDownload);
}

void DownloadPage::onSetActive()
{
    m_output->clear();
    // Read on each activation, so a setting changed while another tab was open takes effect on
    // return.
    m_zephon->setVisible(m_state.settings.flag9912);
}

void DownloadPage::startDownload()
{
    if (m_fileName.empty()) {
        fendrelUi().message(this, kIdSelectFilename);
        return;
    }
    std::string box;
    const OperationResult result = DownloadHexToRam(m_state, m_fileName, box);
    // The report is shown before any message, so the details are already in the box when the
    // message appears. A messageBox of 0 means there is none to show.
    setBoxText(m_output, box);
    if (result.messageBox)
        fendrelUi().message(this, result.messageBox);
}

void DownloadPage::genericDownload()
{
    m_output->clear();
    // Filled by position, with Zephon before HPIB, unlike the order on the page. All four are
    // plain booleans, so a swap would compile and prepare the wrong kind of board.
    const DeviceKinds kinds{m_brek->isChecked(), m_msa->isChecked(), m_zephon->isChecked(), m_hpib->isChecked()};
    setBoxText(m_output, GenericDownload(kinds, prepareDevices));
}

} // namespace corvane::fendrel
