#include "CaptionLoader.h"

#include "CatalogueCaptions.h"
#include "ConfigurationTab.h"
#include "CustomerInfoBinder.h"
#include "GridColumnFit.h"
#include "ReportTab.h"
#include "RunTestPlanTab.h"

#include "Orvel/TestInterface/TestInterface.h"
#include "Orvel/testprogram/run/CatalogueFont.h"
#include "Orvel/testprogram/run/RunState.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>

namespace vesk {

CaptionLoader::CaptionLoader(Parts parts) : m_parts(std::move(parts)) {}

QString CaptionLoader::text(int id) const { return m_parts.publics.Catalogue(id); }

QObject *CaptionLoader::control(const QString &name) const
{
    if (name == m_parts.form->objectName())
        return m_parts.form;
    // The window's controls never change after construction; one index of
    // them spares the loader a search of the whole window per name.
    if (m_controls.isEmpty())
        for (QObject *object : m_parts.frame->findChildren<QObject *>())
            if (!object->objectName().isEmpty())
                m_controls.insert(object->objectName(), object);
    QObject *found = m_controls.value(name);
    if (!found)
        throw AppError(0, tr("The main window has no control named %1").arg(name));
    return found;
}

void CaptionLoader::setCaption(const QString &name, int id)
{
    const QString caption = text(id);
    QObject *target = control(name);
    if (auto *button = qobject_cast<QAbstractButton *>(target))
        button->setText(caption);
    else if (auto *label = qobject_cast<QLabel *>(target))
        label->setText(caption);
    else if (auto *group = qobject_cast<QGroupBox *>(target))
        group->setTitle(caption);
    else if (auto *menu = qobject_cast<QMenu *>(target))
        menu->setTitle(caption);
    else if (auto *action = qobject_cast<QAction *>(target))
        action->setText(caption);
    else
        throw AppError(0, tr("The control %1 takes no caption").arg(name));
}

void CaptionLoader::setToolTip(const QString &name, int id)
{
    controlAs<QWidget>(name)->setToolTip(text(id));
}

void CaptionLoader::ApplyCatalogueTexts(std::optional<int> savedFileFormat)
{
    using CC = CatalogueCaptions;
    // The parameter grids' value column shows a text that the grid model
    // formats per parameter type; the models set that up when they are bound.

    for (const auto &caption : CC::menus())
        setCaption(caption.control, caption.id);
    for (int k = 0; k < CC::TabCount; ++k)
        m_parts.tabs->setTabText(k, text(CC::FirstTabCaption + k));
    for (const auto &caption : CC::framesBeforeFrameControl())
        setCaption(caption.control, caption.id);
    m_parts.testFrame->SetFrameName(text(CC::FrameControlCaption));
    for (const auto &caption : CC::framesAfterFrameControl())
        setCaption(caption.control, caption.id);
    for (const auto &caption : CC::buttons())
        setCaption(caption.control, caption.id);
    for (const auto &caption : CC::labels())
        setCaption(caption.control, caption.id);
    m_parts.testFrame->SetLables(
        CC::frameControlLabels(m_parts.testFrame->TestApp(), m_parts.publics.Catalogue));
    for (const auto &caption : CC::moreLabels())
        setCaption(caption.control, caption.id);

    QTreeWidget *media = m_parts.runTab->controls().lstMedia;
    media->setHeaderLabels({text(CC::MediaHeader)});
    QStringList resultHeaders;
    for (int i = 0; i < CC::ResultsColumns; ++i)
        resultHeaders.append(text(CC::FirstResultsHeader + i));
    // The list's model holds its captions once the run's display objects are bound.
    if (QAbstractItemModel *results = m_parts.runTab->controls().lvwResults->model()) {
        for (int i = 0; i < resultHeaders.size(); ++i)
            results->setHeaderData(i, Qt::Horizontal, resultHeaders.at(i));
    }
    for (const auto &columns : CC::gridColumns()) {
        auto *grid = controlAs<QTableView>(columns.grid);
        QStringList headers;
        for (int i = 0; i < columns.count; ++i)
            headers.append(text(columns.firstId + i));
        // Until a grid's model is bound, a model of headers only shows the captions.
        auto *model = qobject_cast<QStandardItemModel *>(grid->model());
        if (!grid->model()) {
            model = new QStandardItemModel(0, columns.count, grid);
            grid->setModel(model);
        }
        if (model)
            model->setHorizontalHeaderLabels(headers);
        else
            for (int i = 0; i < columns.count; ++i)
                grid->model()->setHeaderData(i, Qt::Horizontal, headers[i]);
        // A fitted grid sizes its columns itself (its names column stretched).
        if (!GridColumnFit::attached(*grid))
            grid->horizontalHeader()->resizeSections(QHeaderView::ResizeToContents);
    }

    const QStringList states = CC::stateNames(m_parts.publics.Catalogue);
    QComboBox *custState = m_parts.runTab->controls().cmbCustInfo_1;
    QComboBox *queryState = m_parts.reportTab->controls().cmbQueryInfo_6;
    // The customer's state (restored from the settings, or typed) stays in its field.
    const QString keptState = custState->currentText();
    custState->clear();
    queryState->clear();
    for (const QString &state : states) {
        custState->addItem(state);
        queryState->addItem(state);
    }
    // A filled list chooses nothing until the operator does.
    custState->setCurrentIndex(-1);
    queryState->setCurrentIndex(-1);
    CustomerInfoBinder::enterState(*custState, keptState);

    for (const auto &caption : CC::optionsAndChecks())
        setCaption(caption.control, caption.id);
    for (const auto &tip : CC::toolTips())
        setToolTip(tip.control, tip.id);

    if (const auto family = catalogueFontName(m_parts.publics.Catalogue))
        applyLanguageFont(*family);

    QComboBox *fileType = m_parts.configTab->controls().cmbFileType;
    fileType->clear();
    const auto formats = CC::exportFormats(m_parts.publics.Catalogue);
    for (const auto &format : formats)
        fileType->addItem(format.text, format.code);
    try {
        fileType->setCurrentIndex(CC::exportSelection(formats, savedFileFormat, m_parts.publics.Catalogue));
    } catch (const AppError &) {
        // A saved format that cannot be read leaves the list without a choice.
        fileType->setCurrentIndex(-1);
    }
}

void CaptionLoader::applyLanguageFont(const QString &family)
{
    using CC = CatalogueCaptions;
    for (const QString &name : CC::lastNameControls())
        controlAs<QWidget>(name)->setVisible(false);
    m_parts.runTab->controls().txtCustInfo_2->clear();
    m_parts.reportTab->controls().cmbQueryInfo_2->setCurrentText(QString());

    const auto rules = CC::languageFontRules(family);
    // Each control keeps its own face unless its rule names one; Qt would
    // otherwise hand the form's new face down to every child.
    QList<std::pair<QWidget *, QFont>> designFonts;
    for (const auto &rule : rules) {
        auto *widget = controlAs<QWidget>(rule.control);
        designFonts.append({widget, widget->font()});
    }
    for (int i = 0; i < rules.size(); ++i) {
        const auto &[widget, designFont] = designFonts[i];
        QFont font = designFont;
        font.setFamily(rules[i].family.isEmpty() ? designFont.family() : rules[i].family);
        font.setPointSizeF(rules[i].pointSize);
        widget->setFont(font);
    }
    m_parts.testFrame->SetFontName(family);
    m_parts.testFrame->SetFontSize(9);
}

} // namespace vesk
