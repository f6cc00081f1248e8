#pragma once

#include "PlanRowsModel.h"

namespace vesk {

// A step's limits for the limits grid (grdSpecs): name, lower
// and upper limit, in name order; placeholder rows (Spec ID 1) left out.
// A limit holds only a number: anything else is refused with a notice and
// not stored, so the column stays numeric.
class PlanLimitsModel : public PlanRowsModel {
    Q_OBJECT

public:
    enum Column { NameColumn, LowerColumn, UpperColumn };

    explicit PlanLimitsModel(CatalogueText catalogue, QObject *parent = nullptr);

    void ShowStepSpecs(const QString &plan, qint16 step);

    GridKeys::Typed KeyPress(const QModelIndex &index, const QString &text, QChar key) const override;
    GridKeys::Move TabKeyDown(int key, int shift, int column) const override;
    // Shift+Tab in the lower limit goes up a row, Tab in the upper limit down
    // a row; every other Tab is the grid's own move to the next cell.
    static GridKeys::Move SpecTabKeyDown(int key, int shift, int column);

protected:
    std::optional<QVariantList> edited(QVariantList row, int column, const QVariant &value) override;
};

} // namespace vesk
