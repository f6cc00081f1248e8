// Builds the ready sample station: vesk_station_gen <station source folder> <install root>
#include "StationGenerator.h"

#include "common/AppError.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: vesk_station_gen <station source folder> <install root>\n";
        return 2;
    }
    vesk::StationGenerator generator(args.at(1), args.at(2));
    try {
        generator.generate();
    } catch (const vesk::AppError &error) {
        err << "vesk_station_gen: " << error.description() << "\n";
        return 1;
    }
    QTextStream out(stdout);
    for (const QString &line : generator.report())
        out << line << "\n";
    out.flush();
    for (const QString &warning : generator.warnings())
        err << "vesk_station_gen: WARNING: " << warning << "\n";
    return 0;
}
