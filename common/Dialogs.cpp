#include "Dialogs.h"

namespace vesk {

Dialogs::Answer Dialogs::answerOfButton(Buttons buttons, int n)
{
    auto pick = [n](std::initializer_list<Answer> answers) {
        const int index = (n >= 1 && n <= int(answers.size())) ? n - 1 : 0;
        return *(answers.begin() + index);
    };
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::OkCancel: return pick({Answer::Ok, Answer::Cancel});
    case Buttons::AbortRetryIgnore: return pick({Answer::Abort, Answer::Retry, Answer::Ignore});
    case Buttons::YesNoCancel: return pick({Answer::Yes, Answer::No, Answer::Cancel});
    case Buttons::YesNo: return pick({Answer::Yes, Answer::No});
    case Buttons::RetryCancel: return pick({Answer::Retry, Answer::Cancel});
    }
    return Answer::Ok;
}

QString Dialogs::captionText(const QString &caption)
{
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&')
                text += caption.at(++i);
            continue;
        }
        text += caption.at(i);
    }
    return text;
}

} // namespace vesk
