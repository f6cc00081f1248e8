#pragma once

#include "Orvel/testprogram/ui/reports/QueryFields.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QComboBox;
class QListWidget;
class QTabWidget;

namespace vesk {

class ReportTab;
class TitleBox;
struct DefPublics;

// The Report tab's search controls over QueryFields: the fields' hints in the
// status panel, quotes turned into "*" while typing, Enter moving on, the
// option buttons showing their frames, Clear All, the advanced lists feeding
// the formula text, and the selection formula built from what the controls hold.
class QueryFieldsBinder : public QObject {
    Q_OBJECT
public:
    // `phoneEmptyText` gives what the phone field shows with nothing typed
    // (it depends on the test frame's technology, which may change).
    QueryFieldsBinder(ReportTab &tab, QTabWidget &tabs, TitleBox &status, DefPublics &publics,
                      std::function<QString()> phoneEmptyText, QObject *parent = nullptr);

    // The selection formula of the controls; the values used go into the
    // fields' histories.
    QueryFields::Formula BuildSelectionFormula(bool byRun);
    // The stored run's customer into the search fields.
    void CopyCustToQuery(const QString &firstName, const QString &lastName, const QString &phone);
    void cmdClearAll_Click();
    // optReportType(1): the summary report.
    bool summarySelected() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *field(int index) const;
    QueryFields fromControls() const;
    void toControls(const QueryFields &fields, bool withHistories);
    void showSearchType();
    void insertAdvSearchItem(QListWidget *list);

    ReportTab &m_tab;
    QTabWidget &m_tabs;
    TitleBox &m_status;
    DefPublics &m_publics;
    std::function<QString()> m_phoneEmptyText;
    QList<QComboBox *> m_fields; // cmbQueryInfo_1 .. cmbQueryInfo_17
};

} // namespace vesk
