#include "DefineTestPlansTab.h"

#include "PlanManagerCommands.h"

#include "Orvel/testprogram/data/BuildTestPlan.h"
#include "Orvel/testprogram/data/DatabaseErrorBox.h"
#include "Orvel/testprogram/data/DefPublics.h"
#include "Orvel/testprogram/data/NameRule.h"
#include "Orvel/testprogram/data/TestPlanLists.h"
#include "common/Dialogs.h"
#include "common/EventWait.h"
#include "common/FixedText.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace vesk {

namespace {

constexpr int NameWidth = DefPublics::PlanNameWidth;
// An inserted step stands on this line of the list (counted from 1) once the
// list has to scroll.
constexpr int InsertedStepLine = 8;

void selectNothing(QListWidget &list) { list.selectionModel()->clear(); }

} // namespace

DefineTestPlansTab::DefineTestPlansTab(QWidget *parent) : QWidget(parent) { m_ui.setupUi(this); }

DefineTestPlansTab::~DefineTestPlansTab() = default;

void DefineTestPlansTab::bind(DefPublics &publics, Dialogs &dialogs, const PlanControls &others)
{
    m_publics = &publics;
    m_dialogs = &dialogs;
    m_others = others;

    PlanManagerCommands::Window window;
    window.FillTestPlanCombos = [this] { FillTestPlanCombos(); };
    window.ShowPlan = [this](const QString &plan) {
        showPlanIn(*m_ui.cmbPlnTestPlans, plan, [this] { cmbPlnTestPlans_Click(); });
    };
    window.SetTemporaryEnabled = [this](bool enabled) { m_ui.cmdDefManTemp->setEnabled(enabled); };
    m_commands = std::make_unique<PlanManagerCommands>(
        publics, dialogs, [this]() -> BuildTestPlan & { return testPlanStore(); }, window);

    const auto onClick = [this](QAbstractButton *button, void (PlanManagerCommands::*command)()) {
        connect(button, &QAbstractButton::clicked, this,
                [this, command] { guarded([&] { (*m_commands.*command)(); }); });
    };
    onClick(m_ui.cmdDefManCopy, &PlanManagerCommands::cmdDefManCopy_Click);
    onClick(m_ui.cmdDefManDel, &PlanManagerCommands::cmdDefManDel_Click);
    onClick(m_ui.cmdDefManNew, &PlanManagerCommands::cmdDefManNew_Click);
    onClick(m_ui.cmdDefManTemp, &PlanManagerCommands::cmdDefManTemp_Click);

    connect(m_ui.cmbPlnTestPlans, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            guarded([this] { cmbPlnTestPlans_Click(); });
    });
    connect(m_ui.cmdDefStepAdd, &QAbstractButton::clicked, this,
            [this] { guarded([this] { cmdDefStepAdd_Click(); }); });
    connect(m_ui.lstPlanAvailTests, &QListWidget::itemDoubleClicked, this,
            [this] { guarded([this] { AddTestToPlan(); }); });
    connect(m_ui.cmdDefStepRemove, &QAbstractButton::clicked, this,
            [this] { guarded([this] { removeStep(selectedStep(*m_ui.lstDefTestSteps)); }); });
    connect(m_ui.lstDefTestSteps, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        guarded([this, item] { removeStep(m_ui.lstDefTestSteps->row(item)); });
    });
    connect(m_ui.cmdDefStopInst, &QAbstractButton::clicked, this, [this] { cmdDefStopInst_Click(); });
    connect(m_ui.lstDefTestSteps, &QListWidget::itemSelectionChanged, this,
            [this] { lstDefTestSteps_Click(); });
}

void DefineTestPlansTab::guarded(const std::function<void()> &handler)
{
    DatabaseErrorBox::guarded(*m_dialogs, m_publics->Catalogue, handler);
}

BuildTestPlan &DefineTestPlansTab::testPlanStore()
{
    if (!m_store) {
        DefPublics *publics = m_publics;
        m_store =
            std::make_unique<BuildTestPlan>(*m_dialogs, [publics](int id) { return publics->Catalogue(id); });
    }
    return *m_store;
}

BuildTestPlan &DefineTestPlansTab::openStore()
{
    BuildTestPlan &store = testPlanStore();
    if (!store.database().isOpen())
        store.Initialize(m_publics->AppDataPath);
    return store;
}

QList<QComboBox *> DefineTestPlansTab::planCombos() const
{
    return {m_others.cmbRunTestPlans, m_others.cmbSpecTestPlans, m_others.cmbGblTestPlans,
            m_ui.cmbPlnTestPlans};
}

QList<QWidget *> DefineTestPlansTab::planDependentControls() const
{
    return {m_ui.cmdDefManCopy,        m_ui.cmdDefManDel,         m_ui.lstPlanAvailTests,
            m_ui.lstDefTestSteps,      m_ui.cmdDefStepAdd,        m_ui.cmdDefStepRemove,
            m_others.cmdStartTest,     m_others.lstSpecTestSteps, m_others.grdSpecs,
            m_others.grdParms,         m_others.grdGlobals,       m_ui.cmbPlnTestPlans,
            m_others.cmbSpecTestPlans, m_others.cmbGblTestPlans,  m_others.cmbRunTestPlans};
}

bool DefineTestPlansTab::showPlanIn(QComboBox &combo, const QString &plan,
                                    const std::function<void()> &chosen)
{
    // The lists hold names cut to the plan name's width.
    const QString name = FixedText(plan.trimmed(), NameWidth);
    int index = 0;
    while (index < combo.count() && !NameRule::same(combo.itemText(index), name))
        ++index;
    if (index == combo.count())
        return false;
    if (combo.currentIndex() == index) {
        if (chosen)
            chosen();
    } else {
        combo.setCurrentIndex(index);
    }
    return true;
}

int DefineTestPlansTab::selectedStep(const QListWidget &list)
{
    const QList<QListWidgetItem *> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.first());
}

void DefineTestPlansTab::FillTestPlanCombos()
{
    const QStringList names = TestPlanLists::PlanNames(m_publics->AppDb);
    {
        // Refilling is no choice of a plan: the lists say nothing until one is set.
        const QList<QComboBox *> combos = planCombos();
        std::vector<std::unique_ptr<QSignalBlocker>> blockers;
        for (QComboBox *combo : combos) {
            blockers.push_back(std::make_unique<QSignalBlocker>(combo));
            combo->clear();
        }
        for (const QString &name : names) {
            for (QComboBox *combo : combos)
                combo->addItem(FixedText(name, NameWidth));
        }
        for (QComboBox *combo : combos)
            combo->setCurrentIndex(-1);
    }
    if (names.isEmpty())
        m_publics->CurrentTestPlan.clear();
    // A current plan that is no longer listed is dropped.
    if (!m_publics->CurrentTestPlan.trimmed().isEmpty() &&
        !showPlanIn(*m_ui.cmbPlnTestPlans, m_publics->CurrentTestPlan, [this] { cmbPlnTestPlans_Click(); }))
        m_publics->CurrentTestPlan.clear();
    UpdatePlanControls();
}

void DefineTestPlansTab::UpdatePlanControls()
{
    QComboBox &run = *m_others.cmbRunTestPlans;
    if (m_publics->CurrentTestPlan.trimmed().isEmpty()) {
        if (run.count() > 0) {
            run.setCurrentIndex(0);
            m_publics->CurrentTestPlan = FixedText(run.itemText(0), NameWidth);
        } else {
            m_publics->CurrentTestPlan.clear();
            run.setCurrentIndex(-1);
            testPlanStore().setCurrentTestPlanName(QString());
            m_ui.lstDefTestSteps->clear();
            m_others.lstSpecTestSteps->clear();
            for (QWidget *control : planDependentControls())
                control->setEnabled(false);
        }
    }
    if (!m_publics->CurrentTestPlan.trimmed().isEmpty()) {
        showPlanIn(run, m_publics->CurrentTestPlan, nullptr);
        testPlanStore().setCurrentTestPlanName(m_publics->CurrentTestPlan);
        for (QWidget *control : planDependentControls())
            control->setEnabled(true);
    }
}

void DefineTestPlansTab::FillAvailableTests()
{
    QListWidget &list = *m_ui.lstPlanAvailTests;
    list.clear();
    for (const TestPlanLists::Test &test : TestPlanLists::AvailableTests(m_publics->AppDb)) {
        auto *item = new QListWidgetItem(test.name, &list);
        item->setData(Qt::UserRole, test.id);
    }
}

int DefineTestPlansTab::FillPlanStepList(QListWidget &list)
{
    list.clear();
    const QStringList steps = TestPlanLists::PlanSteps(m_publics->AppDb, m_publics->CurrentTestPlan);
    list.addItems(steps);
    return int(steps.size()) + 1;
}

void DefineTestPlansTab::enterTab()
{
    openStore();
    if (!m_publics->CurrentTestPlan.trimmed().isEmpty())
        showPlanIn(*m_ui.cmbPlnTestPlans, m_publics->CurrentTestPlan, [this] { cmbPlnTestPlans_Click(); });
    else
        m_ui.lstDefTestSteps->show();
    m_stepListUpdating = false;
}

void DefineTestPlansTab::leaveTab()
{
    if (m_store)
        m_store->CloseDb();
}

void DefineTestPlansTab::cmbPlnTestPlans_Click()
{
    EventWait::processPendingEvents();
    QListWidget &steps = *m_ui.lstDefTestSteps;
    steps.hide();
    m_publics->CurrentTestPlan = FixedText(m_ui.cmbPlnTestPlans->currentText(), NameWidth);
    {
        // Refilling the list is no choice of a step.
        const QSignalBlocker blocker(steps);
        FillPlanStepList(steps);
        selectNothing(steps);
    }
    testPlanStore().setCurrentTestPlanName(m_publics->CurrentTestPlan);
    m_ui.cmdDefStopInst->hide();
    steps.show();
    m_ui.cmdDefManTemp->setEnabled(
        !NameRule::same(m_publics->CurrentTestPlan, PlanManagerCommands::TemporaryPlan));
}

void DefineTestPlansTab::cmdDefStepAdd_Click()
{
    if (selectedStep(*m_ui.lstPlanAvailTests) >= 0)
        AddTestToPlan();
}

void DefineTestPlansTab::AddTestToPlan()
{
    QListWidget &available = *m_ui.lstPlanAvailTests;
    QListWidget &steps = *m_ui.lstDefTestSteps;
    const int chosen = selectedStep(available);
    if (chosen < 0)
        return;
    m_stepListUpdating = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_stepListUpdating};

    QListWidgetItem *test = available.item(chosen);
    const auto testId = qint16(test->data(Qt::UserRole).toInt());
    BuildTestPlan &store = openStore();
    store.setCurrentTestPlanName(m_publics->CurrentTestPlan);
    const int selected = selectedStep(steps);
    const bool appending = selected < 0;
    const int at = appending ? steps.count() : selected;
    // The list changes only once the store has the step.
    if (appending)
        store.AddTest(testId);
    else
        store.InsertTest(qint16(at + 1), testId);
    if (test->text().isEmpty())
        return;
    steps.insertItem(at, test->text());
    if (appending) {
        steps.scrollToBottom();
        return;
    }
    const int now = selectedStep(steps);
    if (now >= InsertedStepLine)
        steps.scrollToItem(steps.item(now - (InsertedStepLine - 1)), QAbstractItemView::PositionAtTop);
}

void DefineTestPlansTab::removeStep(int index)
{
    if (index < 0)
        return;
    BuildTestPlan &store = openStore();
    store.setCurrentTestPlanName(m_publics->CurrentTestPlan);
    store.DeleteTest(qint16(index + 1));
    QListWidget &steps = *m_ui.lstDefTestSteps;
    delete steps.takeItem(index);
    selectNothing(steps);
    m_ui.cmdDefStopInst->hide();
}

void DefineTestPlansTab::cmdDefStopInst_Click()
{
    selectNothing(*m_ui.lstDefTestSteps);
    m_ui.cmdDefStopInst->hide();
}

void DefineTestPlansTab::lstDefTestSteps_Click()
{
    if (!m_stepListUpdating && selectedStep(*m_ui.lstDefTestSteps) >= 0)
        m_ui.cmdDefStopInst->show();
}

} // namespace vesk
