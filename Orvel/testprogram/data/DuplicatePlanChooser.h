#pragma once

#include <QString>
#include <QStringList>

namespace vesk {

// How the merge asks the operator which copy of a plan to keep when the
// source and the target hold it in different forms. The duplicate-plan
// dialog implements it; tests hand in a scripted one.
class DuplicatePlanChooser {
public:
    struct Question {
        QString planName;
        QString caption; // "Duplicate Test Plan Names - <plan>"
        QString reason;  // "The two test plans do not match exactly because <why>"
        // Each side's test names in step order, up to the first missing step.
        QStringList sourceSteps;
        QStringList targetSteps;
    };

    // The answers the merge acts on; any other text leaves the plan as it is.
    static inline const QString Source = QStringLiteral("Source");
    static inline const QString Target = QStringLiteral("Target");
    static inline const QString Cancel = QStringLiteral("Cancel");

    virtual ~DuplicatePlanChooser() = default;
    // Shows the question modally and returns the operator's answer. Closing
    // without a button must answer Cancel, never an earlier answer.
    virtual QString choose(const Question &question) = 0;
};

} // namespace vesk
