#pragma once

#include "Database.h"

namespace vesk {

// Bring a database that an older release made up to the layout this program
// expects. The openers run them right after a file has been opened and its
// identity checked. Each runs in one transaction and changes nothing on a file
// that is already up to date, so running one twice is harmless. Each ends by
// giving every table of the file its column limits (ColumnLimits).
class DatabaseUpgrades {
public:
    // Adds the auto-increment key ID (first column, primary key "PrimaryKey")
    // to TestResults when it lacks one, and moves DatabaseID.DBVersion from
    // "1.00.0001" to "1.00.0002". A file without TestResults is left alone.
    static void UpgradeResultsDatabase(Database &resultsDb);
    // On the database named "Orvel APP", widens the application description
    // of the first [Application Info] row to name both test-set models.
    static void UpgradeApplicationInfo(Database &appDb);
    // Only the column limits yet for the path-loss, results-information and
    // failure-codes databases; the openers call it at the same point.
    static void UpgradeSupportDatabase(Database &db);

    static constexpr const char *OldResultsVersion = "1.00.0001";
    static constexpr const char *ResultsVersion = "1.00.0002";
    static constexpr const char *OldAppDescription = "ZR 7361C/E CDMA Mobile Tests";
    static constexpr const char *AppDescription = "ZR 7361C/E & W5183A CDMA Mobile Tests";
};

} // namespace vesk
