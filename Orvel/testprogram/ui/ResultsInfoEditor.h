#pragma once

#include <QList>
#include <QObject>
#include <QVariant>
#include <functional>

class QListView;
class QStandardItemModel;
class QTextEdit;

namespace vesk {

class Database;
class Dialogs;

// The Configuration tab's editing of the results information: the list of
// result titles (dblstResults) and the information stored for the chosen one
// (lstResultsInfo). The information is written to its row as soon as the text
// box loses the focus, as a bound value; a text left unchanged is not written.
// A database error is shown to the operator; an edit that could not be written
// stays in the box and is written at the next loss of focus.
class ResultsInfoEditor : public QObject {
    Q_OBJECT
public:
    ResultsInfoEditor(Database &resultsInfoDb, Dialogs &dialogs, QListView *titles, QTextEdit *information,
                      QObject *parent = nullptr);

    // Fills the title list from the database (when the Configuration tab is
    // entered); nothing is chosen until the operator picks a title. A
    // database error is shown, not thrown.
    void Refresh();
    // Shows the information of the title in the given row of the list.
    // Throws AppError on a database error.
    void dblstResults_Click(int row);
    // Writes the edited information to the chosen title's row. Throws
    // AppError on a database error.
    void lstResultsInfo_LostFocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reportErrors(const std::function<void()> &action);

    Database &m_db;
    Dialogs &m_dialogs;
    QListView *m_titles;
    QTextEdit *m_information;
    QStandardItemModel *m_model;
    // The row id of the title being edited, invalid when none is chosen.
    QVariant m_currentRow;
};

} // namespace vesk
