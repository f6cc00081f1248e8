#pragma once

#include "ui_ConfigurationTab.h"

#include "LinkSettings.h"
#include "Orvel/testprogram/data/CatalogueText.h"

#include <QWidget>

namespace vesk {

// The Configuration tab: the category list and the eight group frames of
// which one shows at a time, the link panel's fields, the pairs of boxes that
// exclude each other and the key filters of its entry fields.
// Its controls carry their names as objectName; what the tab's commands do
// with the databases and the links is the main form's business.
class ConfigurationTab : public QWidget {
    Q_OBJECT
public:
    explicit ConfigurationTab(QWidget *parent = nullptr);

    Ui::ConfigurationTab &controls() { return m_ui; }

    // The categories of lstConfigs by catalogue id, in order; each entry shows
    // the catalogue's text and is matched by its id, not its text. Nothing is
    // selected afterwards.
    void setCategories(const QList<int> &categoryIds, const CatalogueText &catalogue);
    // Hides the eight group frames and shows the one of the selected
    // category; an entry of no known category shows none.
    void ShowConfigGroup();

    // The link panel: the selected option, the shown values, and which fields
    // the active link needs.
    LinkSettings::Option chosenLink() const;
    LinkSettings::Panel linkPanel(const QString &instType) const;
    void showLinkFields(const LinkSettings::Fields &fields, const CatalogueText &catalogue);
    // Fills the serial-port list, keeping the selected position.
    void setSerialPorts(const QList<LinkSettings::PortEntry> &entries);

signals:
    // The maximum-records box lost the focus (its value is to be checked).
    void saveMaxLeft();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::ConfigurationTab m_ui;
};

} // namespace vesk
