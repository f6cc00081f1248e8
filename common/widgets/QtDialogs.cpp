#include "QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace vesk {

namespace {

struct ButtonSpec {
    QMessageBox::StandardButton button;
    Dialogs::Answer answer;
};

QList<ButtonSpec> buttonsOf(Dialogs::Buttons buttons)
{
    using B = QMessageBox;
    using A = Dialogs::Answer;
    switch (buttons) {
    case Dialogs::Buttons::Ok: return {{B::Ok, A::Ok}};
    case Dialogs::Buttons::OkCancel: return {{B::Ok, A::Ok}, {B::Cancel, A::Cancel}};
    case Dialogs::Buttons::AbortRetryIgnore:
        return {{B::Abort, A::Abort}, {B::Retry, A::Retry}, {B::Ignore, A::Ignore}};
    case Dialogs::Buttons::YesNoCancel: return {{B::Yes, A::Yes}, {B::No, A::No}, {B::Cancel, A::Cancel}};
    case Dialogs::Buttons::YesNo: return {{B::Yes, A::Yes}, {B::No, A::No}};
    case Dialogs::Buttons::RetryCancel: return {{B::Retry, A::Retry}, {B::Cancel, A::Cancel}};
    }
    return {{B::Ok, A::Ok}};
}

QMessageBox::Icon iconOf(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Critical: return QMessageBox::Critical;
    case Dialogs::Icon::Question: return QMessageBox::Question;
    case Dialogs::Icon::Exclamation: return QMessageBox::Warning;
    case Dialogs::Icon::Information: return QMessageBox::Information;
    case Dialogs::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

Dialogs::Answer QtDialogs::messageBox(const QString &text, const QString &title, Buttons buttons, Icon icon,
                                      int defaultButton)
{
    const QList<ButtonSpec> specs = buttonsOf(buttons);
    QMessageBox box(iconOf(icon), title.isEmpty() ? QApplication::applicationName() : title, text,
                    QMessageBox::NoButton, m_parent);
    for (const ButtonSpec &s : specs)
        box.addButton(s.button);
    const int defaultIndex = (defaultButton >= 1 && defaultButton <= specs.size()) ? defaultButton - 1 : 0;
    box.setDefaultButton(specs[defaultIndex].button);
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const ButtonSpec &s : specs)
        if (s.button == clicked)
            return s.answer;
    // Closed with Escape or the window's close box: the cancelling answer.
    for (const ButtonSpec &s : specs)
        if (s.answer == Answer::Cancel || s.answer == Answer::No || s.answer == Answer::Abort)
            return s.answer;
    return specs.last().answer;
}

int QtDialogs::titleBarWidth(const QString &title)
{
    // Window managers write titles in a bold face of about the program's own
    // size (openbox's default is a smaller one); the bar also holds the
    // window's icon and its three buttons, each about as wide as the bar is
    // high, with some room between them.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    constexpr int BarItems = 5; // the icon, three buttons and the room between
    return metrics.horizontalAdvance(title) + BarItems * (metrics.height() + metrics.height() / 2);
}

std::optional<QString> QtDialogs::inputBox(const QString &prompt, const QString &title,
                                           const QString &defaultText)
{
    QInputDialog box(m_parent);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setInputMode(QInputDialog::TextInput);
    box.setTextValue(defaultText);
    // The box sizes itself to its prompt and field, and a window manager cuts
    // a title wider than the box: the field alone is made wide enough for all
    // of it (the box keeps to the size its contents ask for).
    if (auto *field = box.findChild<QLineEdit *>())
        field->setMinimumWidth(titleBarWidth(title));
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

QString QtDialogs::qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ');
        if (!description.contains(u'('))
            description += QStringLiteral(" (") + patterns + u')';
        entries.append(description);
    }
    return entries.join(QStringLiteral(";;"));
}

static std::optional<Dialogs::ChosenFile> chooseFile(QWidget *parent, const Dialogs::FileChoice &choice,
                                                     bool save)
{
    QFileDialog dialog(parent, choice.title, choice.initialDir, QtDialogs::qtFilter(choice.filter));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = dialog.nameFilters();
    if (choice.filterIndex >= 1 && choice.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[choice.filterIndex - 1]);
    if (!choice.fileName.isEmpty())
        dialog.selectFile(choice.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const qsizetype chosenFilter = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
    return Dialogs::ChosenFile{dialog.selectedFiles().first(),
                               chosenFilter < 0 ? choice.filterIndex : int(chosenFilter) + 1};
}

std::optional<QString> QtDialogs::openFile(const FileChoice &choice)
{
    return pathOf(chooseFile(m_parent, choice, false));
}

std::optional<Dialogs::ChosenFile> QtDialogs::saveFile(const FileChoice &choice)
{
    return chooseFile(m_parent, choice, true);
}

void QtDialogs::setBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void QtDialogs::beep() { QApplication::beep(); }

} // namespace vesk
