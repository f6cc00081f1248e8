// Builds the sample station's media and help: vesk_media_gen <station source folder> <install root>
#include "MediaGenerator.h"

#include "common/AppError.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // Drawing the picture's and the film's texts needs the fonts of a GUI
    // application; the build runs it on the offscreen platform.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "usage: vesk_media_gen <station source folder> <install root>\n";
        return 2;
    }
    vesk::MediaGenerator generator(args.at(1), args.at(2));
    try {
        generator.generate();
    } catch (const vesk::AppError &error) {
        err << "vesk_media_gen: " << error.description() << "\n";
        return 1;
    }
    QTextStream out(stdout);
    for (const QString &line : generator.report())
        out << line << "\n";
    return 0;
}
