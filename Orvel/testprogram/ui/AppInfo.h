#pragma once

#include <QString>

namespace vesk {

// The program's own description, as the About box shows it.
struct AppInfo {
    QString Title;
    int Major = 0;
    int Minor = 0;
    int Revision = 0;
    QString Comments;
    QString LegalCopyright;

    // This program's: its version is the project's version.
    static AppInfo program();
};

} // namespace vesk
