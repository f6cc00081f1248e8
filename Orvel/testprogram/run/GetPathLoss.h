#pragma once

#include "Orvel/testprogram/data/CatalogueText.h"

#include <QString>
#include <functional>

namespace vesk {

class Database;

// The RF cable loss between the test set and the phone under test, in dB, for
// the current channel standard and channel: each phone model names a cable
// path, and each path has a table of measured losses per standard and
// channel. Between measured channels the loss is interpolated linearly,
// outside them the nearest end's value holds.
//
// Whatever goes wrong (no such model, no path table, no rows for the
// standard, an unreadable value) is reported once in the results list, and
// from then on both losses are 0 dB until the next Initialize; no error
// reaches the caller.
//
// The run initialises the object at run start with the path-loss database,
// the run's phone model and its results list, and calls CloseItem after the
// run.
class GetPathLoss {
public:
    // Adds one line to the run's results list (a text with no measured
    // value, limits or verdict).
    using AddResultLine = std::function<void(const QString &text)>;

    explicit GetPathLoss(CatalogueText catalogue);

    void setChannelStandard(const QString &standard) { m_channelStandard = standard; }
    QString ChannelStandard() const { return m_channelStandard; }
    // Lets go of the database and the results list (the database stays open).
    void CloseItem();
    // Finds the phone model's path and its table; `database` must outlive
    // the object's use until CloseItem or the next Initialize.
    void Initialize(Database &database, const QString &phoneModel, AddResultLine results);
    // Phone to test set.
    double UpLinkLoss();
    // Test set to phone.
    double DownLinkLoss();
    void setChannelNumber(qint16 channel) { m_channelNumber = channel; }
    qint16 ChannelNumber() const { return m_channelNumber; }

private:
    double LookupLoss(const QString &lossColumn);
    void ReportPathLossError(const QString &errorText);
    void fail(const QString &errorText);

    CatalogueText m_catalogue;
    qint16 m_channelNumber = 0;
    bool m_notFound = false;
    bool m_errorReported = false;
    AddResultLine m_results;
    QString m_pathTable; // the path's table, as the path list names it
    QString m_channelStandard;
    // Set only once the path's table is known to be there.
    Database *m_database = nullptr;
};

} // namespace vesk
