#include "common/ScriptedDialogs.h"
#include "common/widgets/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace vesk;
using Answer = Dialogs::Answer;
using Buttons = Dialogs::Buttons;

class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    void defaultButtonAnswers_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("answer");
        QTest::newRow("ok") << int(Buttons::Ok) << 1 << int(Answer::Ok);
        QTest::newRow("yes/no second") << int(Buttons::YesNo) << 2 << int(Answer::No);
        QTest::newRow("yes/no/cancel third") << int(Buttons::YesNoCancel) << 3 << int(Answer::Cancel);
        QTest::newRow("abort/retry/ignore second")
            << int(Buttons::AbortRetryIgnore) << 2 << int(Answer::Retry);
        QTest::newRow("out of range takes first") << int(Buttons::OkCancel) << 9 << int(Answer::Ok);
    }
    void defaultButtonAnswers()
    {
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, answer);
        QCOMPARE(int(Dialogs::answerOfButton(Buttons(buttons), defaultButton)), answer);
    }

    void captionsNameTheirControlWithoutTheAccessKeyMark_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("named");
        QTest::newRow("mark at the start") << "&Stop Testing"
                                           << "Stop Testing";
        QTest::newRow("mark inside") << "Retur&n"
                                     << "Return";
        QTest::newRow("doubled mark is an ampersand") << "Print && &Save"
                                                      << "Print & Save";
        QTest::newRow("mark at the end") << "Stop&"
                                         << "Stop";
        QTest::newRow("no mark") << "Exit VeSK"
                                 << "Exit VeSK";
    }
    void captionsNameTheirControlWithoutTheAccessKeyMark()
    {
        QFETCH(QString, caption);
        QFETCH(QString, named);
        QCOMPARE(Dialogs::captionText(caption), named);
    }

    void scriptAnswersInOrderAndRecords()
    {
        ScriptedDialogs d;
        d.answerMessage(Answer::No);
        d.answerInput(QStringLiteral("Plan A"));
        QCOMPARE(d.messageBox("Delete?", "Title", Buttons::YesNo, Dialogs::Icon::Question, 1), Answer::No);
        QCOMPARE(d.inputBox("Name", "New", "x"), std::optional<QString>("Plan A"));
        // unscripted: default button, cancelled input, cancelled file choice
        QCOMPARE(d.messageBox("Sure?", "", Buttons::YesNo, Dialogs::Icon::None, 2), Answer::No);
        QCOMPARE(d.inputBox("Name", "New", "x"), std::nullopt);
        QCOMPARE(d.openFile({}), std::nullopt);
        QCOMPARE(d.asked().size(), 5);
        QCOMPARE(d.messages(), QStringList({"Delete?", "Sure?"}));
        QCOMPARE(d.asked()[0].icon, Dialogs::Icon::Question);
    }

    // The filter a save dialog's answer carries: the one chosen in it, or the
    // one offered when the operator left it; scripted or Qt's own dialog.
    void saveGivesTheChosenFilter_data()
    {
        QTest::addColumn<int>("offered");
        QTest::addColumn<int>("chosen"); // 0: left as offered
        QTest::addColumn<int>("answer");
        QTest::newRow("another chosen") << 3 << 2 << 2;
        QTest::newRow("left as offered") << 3 << 0 << 3;
        QTest::newRow("first chosen") << 2 << 1 << 1;
    }
    void saveGivesTheChosenFilter()
    {
        QFETCH(int, offered);
        QFETCH(int, chosen);
        QFETCH(int, answer);
        QTemporaryDir dir;
        Dialogs::FileChoice choice;
        choice.filter = QStringLiteral("Record Style|*.REC;*.rec|Comma Separated Values|*.CSV;*.csv|"
                                       "Rich Text File|*.RTF;*.rtf");
        choice.filterIndex = offered;
        choice.initialDir = dir.path();
        const QString typed = dir.filePath(QStringLiteral("plainname"));

        ScriptedDialogs scripted;
        if (chosen > 0)
            scripted.answerFile(typed, chosen);
        else
            scripted.answerFile(typed);
        const std::optional<Dialogs::ChosenFile> scriptedAnswer = scripted.saveFile(choice);
        QVERIFY(scriptedAnswer);
        QCOMPARE(scriptedAnswer->path, typed);
        QCOMPARE(scriptedAnswer->filterIndex, answer);
        QCOMPARE(scripted.asked().first().filterIndex, offered);

        // Qt's dialog, operated as the operator would: a filter picked, a
        // name typed, Save.
        QtDialogs dialogs;
        int shownFilter = 0;
        std::function<void()> operate = [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog) {
                QTimer::singleShot(10, operate);
                return;
            }
            shownFilter = int(dialog->nameFilters().indexOf(dialog->selectedNameFilter())) + 1;
            if (chosen > 0)
                dialog->selectNameFilter(dialog->nameFilters().at(chosen - 1));
            dialog->selectFile(QStringLiteral("plainname"));
            QMetaObject::invokeMethod(dialog, "accept"); // what the Save button does
            if (dialog->isVisible())                     // refused: the test fails instead of waiting
                dialog->reject();
        };
        QTimer::singleShot(0, operate);
        const std::optional<Dialogs::ChosenFile> answered = dialogs.saveFile(choice);
        QCOMPARE(shownFilter, offered);
        QVERIFY(answered);
        QCOMPARE(QFileInfo(answered->path).fileName(), QStringLiteral("plainname"));
        QCOMPARE(answered->filterIndex, answer);
    }

    void busyCursorIsBalanced()
    {
        ScriptedDialogs d;
        {
            BusyCursor busy(d);
            QVERIFY(d.busy());
        }
        QVERIFY(!d.busy());
    }

    void filterConversion_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qt");
        QTest::newRow("two pairs") << "Database (*.mdb)|*.mdb|All Files (*.*)|*.*"
                                   << "Database (*.mdb);;All Files (*.*)";
        QTest::newRow("description without pattern") << "Text|*.txt;*.log"
                                                     << "Text (*.txt *.log)";
        QTest::newRow("empty") << ""
                               << "";
    }
    void filterConversion()
    {
        QFETCH(QString, filter);
        QFETCH(QString, qt);
        QCOMPARE(QtDialogs::qtFilter(filter), qt);
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_Dialogs.moc"
