#pragma once

#include "Orvel/testprogram/data/CatalogueText.h"
#include "Orvel/testprogram/run/DisplayRunState.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QMdiArea;

namespace Ui {
class frmViewResults;
}

namespace vesk {

// The frame's second child window, maximised over the main form. Either the
// end-of-run banner (a large "TEST PASSED" or "TEST FAILED" on green or red
// that any key or click closes, and the next run; the run goes on meanwhile)
// or the host of the report preview (closed only by its close command, which
// brings the main form back, and the frame's saved position and size or its
// maximised state). The prompt lblClick tells the two apart: shown for the
// banner, hidden for the preview.
class frmViewResults : public QMdiSubWindow {
    Q_OBJECT

public:
    // `frame` and `mainForm` are what a closing preview restores and shows;
    // `applyMaximizeRule` greys the frame's Maximize command when the main
    // form's option says so, and does nothing when it is greyed already.
    frmViewResults(QMdiArea *area, CatalogueText catalogue, BannerRunState state, QWidget *frame,
                   QWidget *mainForm, std::function<void()> applyMaximizeRule);
    ~frmViewResults() override;

    bool isLoaded() const { return m_loaded; }
    // Loads the window (run-state flag, captions) without showing it.
    void load();
    // Ends the window's life; what it restores depends on its mode.
    void unload();

    // The banner of a finished run, shown without blocking.
    void showBanner(bool passed);
    // Closes the banner (a key or click on it, a new run); leaves a preview
    // alone. True when a banner was closed.
    bool closeBanner();
    // Hosts the report preview, which fills the window; the window owns it
    // from here and deletes it when it unloads.
    void hostPreview(QWidget *preview);
    QWidget *hostedPreview() const { return m_preview; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool isBanner() const;
    void setCaptions();
    void fillWithPreview();
    void showOverMainForm();

    std::unique_ptr<Ui::frmViewResults> m_ui;
    QWidget *m_page;
    CatalogueText m_catalogue;
    BannerRunState m_state;
    QPointer<QWidget> m_frame;
    QPointer<QWidget> m_mainForm;
    std::function<void()> m_applyMaximizeRule;
    QPointer<QWidget> m_preview;
    bool m_loaded = false;
};

} // namespace vesk
