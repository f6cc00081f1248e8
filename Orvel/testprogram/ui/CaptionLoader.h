#pragma once

#include "common/AppError.h"

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QString>
#include <optional>

class QTabWidget;
class QWidget;

namespace vesk {

class ConfigurationTab;
class ReportTab;
class RunTestPlanTab;
class TestInterface;
struct RunState;

// The main window's caption loader: every text, tool tip, list and font
// from the catalogue, and the look-up of the window's controls by objectName
// that it (and the form's settings) go through.
class CaptionLoader {
    Q_DECLARE_TR_FUNCTIONS(CaptionLoader)
public:
    struct Parts {
        RunState &publics;
        // The main form (found by its own name) and the frame whose children are looked up.
        QWidget *form;
        QWidget *frame;
        QTabWidget *tabs;
        RunTestPlanTab *runTab;
        ReportTab *reportTab;
        ConfigurationTab *configTab;
        TestInterface *testFrame;
    };

    explicit CaptionLoader(Parts parts);

    // Loads every caption; the export format list chooses savedFileFormat's entry.
    void ApplyCatalogueTexts(std::optional<int> savedFileFormat);
    // Gives the named control (button, label, frame, menu or action) the catalogue text.
    void setCaption(const QString &name, int id);

    // The window's control of that name; a missing one throws an AppError.
    QObject *control(const QString &name) const;
    template <typename T>
    T *controlAs(const QString &name) const
    {
        auto *found = qobject_cast<T *>(control(name));
        if (!found)
            throw AppError(0, tr("The control %1 is not a %2")
                                  .arg(name, QString::fromLatin1(T::staticMetaObject.className())));
        return found;
    }

private:
    QString text(int id) const;
    void setToolTip(const QString &name, int id);
    void applyLanguageFont(const QString &family);

    Parts m_parts;
    mutable QHash<QString, QObject *> m_controls;
};

} // namespace vesk
