#pragma once

#include "tests/Orvel/testprogram/data/TestFixtures.h"
#include "tests/common/TestFiles.h"

#include "Orvel/testprogram/data/Database.h"
#include "Orvel/testprogram/ui/reports/ReportEngine.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace vesk::test {

// Copies the station's two report layouts (summary.json, results.json) into
// `folder`, where the engine looks for them beside the results.
inline void copyReportLayouts(const QString &folder)
{
    for (const char *layout : {"summary.json", "results.json"})
        if (!QFile::copy(QStringLiteral(VESK_STATION_DIR "/reports/") + QLatin1String(layout),
                         QDir(folder).filePath(QLatin1String(layout))))
            qFatal("the report layout %s cannot be copied", layout);
}

// A results database of four runs and ten result lines, with the station's
// two layouts beside it, in a temporary folder:
//   run 1  Dovy Perkwin      ABC123 HEX     store A_B        2026-12-07  passed 2 failed 1 (a FAIL line;
//                                                                       values in dBm)
//   run 2  Kyvo Wendlin      987ABC123 HEX  store Big Store  2026-12-01  passed 1 failed 1, aborted
//   run 3  Dov Müller        XYZ HEX        store AxB        2025-06-30  passed 4 failed 0
//   run 4  Ann, "Jo" O'Brien QQ1 HEX        store Big Store  2026-12-10  passed 1 failed 0
struct ReportStation {
    QTemporaryDir dir;
    QString resultPath;
    Database db;

    ReportStation()
    {
        resultPath = dir.filePath(QStringLiteral("results.mdb"));
        makeStationFile(resultPath, QStringLiteral("results"), QStringLiteral("TEST RESULTS"));
        copyReportLayouts(dir.path());
        db.open(resultPath);
        addRun(1, "Dovy", "Perkwin", "ABC123 HEX", "A_B", "2026-12-07", "(123) 555-0101", 2, 1, "No",
               {{"Rx Level", " 1.5", " 0", " 3", "Pass"},
                {"Tx Power", " 12 dBm", " 10 dBm", " 20 dBm", "Pass"},
                {"Rho", " .90", " .94", " 1", "FAIL"}});
        addRun(2, "Kyvo", "Wendlin", "987ABC123 HEX", "Big Store", "2026-12-01", "(123) 555-0202", 1, 1,
               "Yes", {{"Rx Level", " 2.5", " 0", " 3", "Pass"}, {"Tx Power", " 25", " 10", " 20", "FAIL"}});
        addRun(3, "Dov", "Müller", "XYZ HEX", "AxB", "2025-06-30", "(509) 555-1212", 4, 0, "No",
               {{"Rx Level", " 1", " 0", " 3", "Pass"},
                {"Tx Power", " 15", " 10", " 20", "Pass"},
                {"Rho", " .97", " .94", " 1", "Pass"},
                {"Audio", " 3", " 1", " 5", "Pass"}});
        addRun(4, "Ann, \"Jo\"", "O'Brien", "QQ1 HEX", "Big Store", "2026-12-10", "(619) 555-0404", 1, 0,
               "No", {{"Rx Level", " 0.5", " 0", " 3", "Pass"}});
    }

    QString folder() const { return dir.path(); }

    void addRun(int runId, const char *first, const char *last, const char *serial, const char *store,
                const char *date, const char *phone, int passed, int failed, const char *aborted,
                const QList<QStringList> &lines)
    {
        db.execute(QStringLiteral(
                       "INSERT INTO Summary (RunID, PhoneType, FirstName, LastName, PhoneSN, StoreID, "
                       "Date, TestTime, PhoneNumber, PhoneModel, TestPlan, TotalPass, TotalFail, TSModel, "
                       "TSFW, TSSN, TestAborted) VALUES (?, 'CDMA', ?, ?, ?, ?, ?, '10:20:30', ?, "
                       "'Zephyr 200', 'Quick Check', ?, ?, 'ZR7361C', 'A.01.02', 'US1234', ?)"),
                   {runId, QString::fromUtf8(first), QString::fromUtf8(last), QString::fromUtf8(serial),
                    QString::fromUtf8(store), QString::fromUtf8(date), QString::fromUtf8(phone), passed,
                    failed, QString::fromUtf8(aborted)});
        for (const QStringList &line : lines)
            db.execute(
                QStringLiteral("INSERT INTO TestResults (RunID, Title, Measured, LowerLimit, UpperLimit, "
                               "Pass, TitleType) VALUES (?, ?, ?, ?, ?, ?, 5)"),
                {runId, line.at(0), line.at(1), line.at(2), line.at(3), line.at(4)});
        db.execute(QStringLiteral("UPDATE Configuration SET LastRecord = ?"), {runId});
    }
};

// A printer that writes a PDF file, standing in for the system's printer.
inline ReportEngine::PrinterSource pdfPrinter(const QString &path)
{
    return [path] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(path);
        return printer;
    };
}

// While it lives, no file this process writes grows past `bytes`, as on a
// full disk: a write beyond fails (EFBIG) instead of ending the program.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old{};
    void (*m_handler)(int) = SIG_DFL;
};

} // namespace vesk::test
