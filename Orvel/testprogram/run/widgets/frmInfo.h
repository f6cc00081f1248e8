#pragma once

#include "Orvel/testprogram/data/CatalogueText.h"
#include "Orvel/testprogram/run/DisplayRunState.h"
#include "Orvel/testprogram/run/InfoWindowView.h"
#include "RichTextBox.h"

#include <QWidget>
#include <memory>

namespace Ui {
class frmInfo;
}

namespace vesk {

// The always-on-top information window. Operator instructions open it with
// its Exit button hidden (the program closes it); result information opens it
// with Exit shown, at the position it had when the operator last closed it.
// "Loaded" is its life from the first use to unload(): the run state's
// InfoShown follows it.
class frmInfo : public QWidget, public InfoWindowView {
    Q_OBJECT

public:
    // `frame` is the program's frame window, which instructions open beside.
    frmInfo(CatalogueText catalogue, InfoRunState state, QWidget *frame = nullptr);
    ~frmInfo() override;

    bool isLoaded() const { return m_loaded; }

    // InfoWindowView
    bool isShown() const override;
    RichTextView &textBox() override;
    void placeRelativeToFrame(int topOffsetTwips, int leftOffsetTwips) override;
    void setHeading(const QString &text) override;
    void setCaption(const QString &text) override;
    void setExitShown(bool shown) override;
    void showModeless() override;
    void hideWindow() override;
    void unload() override;

    // Result-information mode: a window not on screen goes to the saved
    // position first; then the title, the information (text or RTF), caption
    // and Exit button, shown without blocking.
    void showResultInformation(const QString &title, const QString &information);

signals:
    // After every unload, so the main window can repaint what the window covered.
    void unloaded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void ensureLoaded();
    void setCaptions();

    std::unique_ptr<Ui::frmInfo> m_ui;
    CatalogueText m_catalogue;
    InfoRunState m_state;
    QWidget *m_frame;
    std::unique_ptr<RichTextBox> m_textBox;
    bool m_loaded = false;
};

} // namespace vesk
