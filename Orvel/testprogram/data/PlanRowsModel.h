#pragma once

#include "CatalogueText.h"
#include "GridKeys.h"
#include "ParmValueRules.h"
#include "RowidTableModel.h"

namespace vesk {

// The rows of one step of a test plan for an editing grid: the plan table
// joined with a name table, written back to the plan table by rowid (plan
// tables have no key). The plan's rows are made by the plan store, so the
// grid offers no line for a new row.
//
// Besides what is stored, the model knows the grid's key rules, so the
// grid's delegate asks it what a typed key does and where Tab goes, and it
// says what the operator is to be told about an entered value; the window
// tells it.
class PlanRowsModel : public RowidTableModel {
    Q_OBJECT

public:
    // What a notice about an entered value reports.
    enum class Notice {
        Refused,  // the value is not stored
        Shortened // the value was cut to fit, and is stored so after the notice
    };
    Q_ENUM(Notice)

    PlanRowsModel(CatalogueText catalogue, QStringList columns, QList<int> writtenColumns,
                  QObject *parent = nullptr);

    // A character typed into the editor of `index` that holds `text`.
    virtual GridKeys::Typed KeyPress(const QModelIndex &index, const QString &text, QChar key) const = 0;
    // Where Tab and Shift+Tab (shift exactly GridKeys::ShiftMask) go from
    // `column`: the key becomes Up or Down, or stays Tab for the grid's own move.
    virtual GridKeys::Move TabKeyDown(int key, int shift, int column) const = 0;
    // The entries of a cell chosen from a list; empty for a cell typed into.
    virtual QList<ParmValueRules::ListEntry> ValueList(const QModelIndex &index) const;

signals:
    // An entered value the operator is to be told about, from inside
    // setData: `text` says what happened, `caption` is its title.
    void valueNotice(PlanRowsModel::Notice notice, const QString &text, const QString &caption);

protected:
    // Shows the rows of a listed plan that `select` yields, "%1" standing for
    // the plan's quoted table name; an unlisted plan shows nothing.
    void showPlanRows(const QString &plan, const QString &select, const QVariantList &values);

    // Reports a notice about an entered value (caption: a catalogue id).
    void tell(Notice notice, const QString &text, int caption);
    // While a notice is being told (the window shows it in a modal box, whose
    // focus ends the edit a second time), that second end is not checked.
    bool telling() const { return m_telling; }

    CatalogueText m_catalogue;

private:
    bool m_telling = false;
};

} // namespace vesk
