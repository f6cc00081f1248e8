#pragma once

#include "PlanRowsModel.h"

namespace vesk {

// A step's parameters (or the plan's global parameters, step 0) for the
// parameter grids: name and value, with the parameter's type, allowed
// settings and list codes in three more columns that the grid hides. Only
// the value is written.
//
// setData is the one gate of a value: it is checked and normalised by its
// type (ParmValueRules); a refused value is reported for the operator and
// never stored, whichever way the edit ends (Tab, Enter, focus loss, a tab switch,
// a paste). A list value is shown as its entry's text and stored as its code.
class PlanParmsModel : public PlanRowsModel {
    Q_OBJECT

public:
    enum Column { NameColumn, ValueColumn, TypeColumn, InfoColumn, CodesColumn };

    explicit PlanParmsModel(CatalogueText catalogue, QObject *parent = nullptr);

    void ShowStepParms(const QString &plan, qint16 step);
    void ShowPlanGlobals(const QString &plan) { ShowStepParms(plan, 0); }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    GridKeys::Typed KeyPress(const QModelIndex &index, const QString &text, QChar key) const override;
    GridKeys::Move TabKeyDown(int key, int shift, int column) const override;
    QList<ParmValueRules::ListEntry> ValueList(const QModelIndex &index) const override;

protected:
    std::optional<QVariantList> edited(QVariantList row, int column, const QVariant &value) override;

private:
    // The settings a refusal names: the stored ones, a list's texts, or the
    // form of the type when none are stored.
    QString allowedText(const QVariantList &row) const;
    QString field(int row, int column) const { return storedValue(row, column).toString(); }
};

} // namespace vesk
