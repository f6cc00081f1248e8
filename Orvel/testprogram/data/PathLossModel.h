#pragma once

#include "CatalogueText.h"
#include "GridKeys.h"
#include "RowidTableModel.h"

#include <QList>
#include <QPair>

namespace vesk {

// The rows of one path table for the path-loss grid: channel standard,
// channel, down-link and up-link loss, ordered by standard and channel.
//
// What is stored: a listed channel standard's id; a channel of 0 to 32767; a
// loss that is a number. An edited row takes the channel standard of the row
// edited before it when it has none (1 right after a path is shown), and 1 in
// each empty channel and loss cell.
class PathLossModel : public RowidTableModel {
    Q_OBJECT

public:
    enum Column { ChanStdIdColumn, ChannelColumn, DownLinkColumn, UpLinkColumn };
    static constexpr int LastColumn = UpLinkColumn;

    // lastChanStdID is the shared default of the next row's channel standard.
    PathLossModel(const CatalogueText &catalogue, qint16 &lastChanStdID, QObject *parent = nullptr);

    // Refills the channel-standard value list (id and name, trimmed).
    void LoadChanStandards();
    const QList<QPair<qint32, QString>> &chanStandards() const { return m_standards; }
    // Shows the listed path of that name (trimmed, ignoring case); an empty
    // name changes nothing, an unlisted one shows nothing.
    void ShowPathLoss(const QString &pathName);

    // A character typed into a cell of `column` holding `text`.
    static GridKeys::Typed KeyPress(int column, const QString &text, QChar key);

protected:
    std::optional<QVariantList> edited(QVariantList row, int column, const QVariant &value) override;
    QString displayText(int column, const QVariant &stored) const override;

private:
    qint16 &m_lastChanStdID;
    QList<QPair<qint32, QString>> m_standards;
};

} // namespace vesk
