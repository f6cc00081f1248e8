/*
 * Builds the About dialog from the program's version data and the catalogue's texts, and starts a
 * system-information tool whose path the settings hold. The launcher can be passed in; by default
 * it starts the program detached with no arguments. The constructor wires OK to accept and the
 * tool button to StartSysInfo, then fills the labels.
 */
#include "frmAbout.h"

#include "ui_frmAbout.h"

#include "Orvel/testprogram/data/SettingsStore.h"
#include "Orvel/testprogram/run/CatalogueFont.h"
#include "common/Dialogs.h"

#include <QFileInfo>
#include <QProcess>

namespace vesk {

namespace {
constexpr int WindowCaption = 20601;
constexpr int TitleCaption = 20602;
constexpr int VersionCaption = 20603;
constexpr int DescriptionCaption = 20605;
constexpr int OkCaption = 20606;
constexpr int SysInfoCaption = 20607;
constexpr int NoSysInfo = 13090;
constexpr int CatalogueFontSize = 9;
} // namespace

frmAbout::frmAbout(const AppInfo &info, QString sysInfoPath, Dialogs &dialogs, CatalogueText catalogue,
                   QWidget *parent, Launcher launch)
    : QDialog(parent), m_ui(std::make_unique<Ui::frmAbout>()), m_sysInfoPath(std::move(sysInfoPath)),
      m_dialogs(dialogs), m_catalogue(std::move(catalogue)), m_launch(std::move(launch))
{
    // An empty launcher falls back to QProcess::startDetached, whose result tells whether the
    // program started.
    if (!m_launch)
        m_launch = [](const QString &program) { return QProcess::startDetached(program, {}); };
    m_ui->setupUi(this);
    connect(m_ui->cmdOK, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(m_ui->cmdSysInfo, &QAbstractButton::clicked, this, [this] { StartSysInfo(); });
    Form_Load(info);
}

frmAbout::~frmAbout() = default;

QString frmAbout::SysInfoPath(const SettingsStore &settings)
{
    // A missing key gives an empty path, which StartSysInfo treats as no tool.
    return settings.GetAppSetting(QStringLiteral("Exec"), QStringLiteral("SysInfoPath"), QString());
}

void frmAbout::Form_Load(const AppInfo &info)
{
    // The version is joined as Major.Minor.Revision after the catalogue's caption; for example, 3,
    // 1 and 12 give "3.1.12".
    m_ui->lblVersion->setText(m_catalogue(VersionCaption) + u' ' + QString::number(info.Major) + u'.' +
                              QString::number(info.Minor) + u'.' + QString::number(info.Revision));
    m_ui->lblTitle->setText(m_catalogue(TitleCaption) + u' ' + info.Title);
    m_ui->lblDescription->setText(m_catalogue(DescriptionCaption) + u' ' + info.Comments);
    m_ui->lblCopyright->setText(info.LegalCopyright);
    LoadResStrings();
}

void frmAbout::LoadResStrings()
{
    setWindowTitle(m_catalogue(WindowCaption));
    m_ui->cmdOK->setText(m_catalogue(OkCaption));
    m_ui->cmdSysInfo->setText(m_catalogue(SysInfoCaption));
    // With no catalogue font name, the form design's fonts stay.
    if (const auto fontName = catalogueFontName(m_catalogue)) {
        const QFont font(*fontName, CatalogueFontSize);
        setFont(font);
        // Each listed control also gets the font directly, so one that sets its own font in the
        // form design changes too.
        const QList<QWidget *> controls{m_ui->lblTitle,       m_ui->lblVersion, m_ui->lblCopyright,
                                        m_ui->lblDescription, m_ui->cmdOK,      m_ui->cmdSysInfo};
        for (QWidget *control : controls)
            control->setFont(font);
    }
}

void frmAbout::StartSysInfo()
{
    const QFileInfo tool(m_sysInfoPath);
    // Only a program file is started, as it is, with no shell between.
    if (!m_sysInfoPath.isEmpty() && tool.isFile() && tool.isExecutable() && m_launch(tool.absoluteFilePath()))
        return;
    // Reached when the path is empty, is not an executable file, or the launch fails.
    m_dialogs.messageBox(m_catalogue(NoSysInfo), QString(), Dialogs::Buttons::Ok, Dialogs::Icon::Information);
}

} // namespace vesk
