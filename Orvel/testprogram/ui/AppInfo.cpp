#include "AppInfo.h"

#include "VeskVersion.h"

namespace vesk {

AppInfo AppInfo::program()
{
    AppInfo info;
    info.Title = QStringLiteral("VeSK");
    info.Major = version::Major;
    info.Minor = version::Minor;
    info.Revision = version::Revision;
    info.Comments = QStringLiteral("Test station for mobile phones: runs test plans against an RF test set, "
                                   "checks every measured value against its limits and keeps the results.");
    info.LegalCopyright = QStringLiteral("Copyright \u00a9 2026 Veltrion Technologies. All rights reserved.");
    return info;
}

} // namespace vesk
