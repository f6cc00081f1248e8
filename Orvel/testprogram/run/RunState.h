#pragma once

#include "ResultsList.h"
#include "SoftKeys.h"
#include "TabsOnOff.h"
#include "TitleBox.h"

#include "Orvel/testprogram/data/Database.h"
#include "Orvel/testprogram/data/DefPublics.h"
#include "common/FixedText.h"

#include <QString>

namespace vesk {

class GetPathLoss;
class LinkControl;
class PrintInfo;
class ShowMovie;
class ShowPicture;
class TestInterface;

// The state a run shares with the main window and the test-set routines: the
// data layer's part (databases, paths, catalogue, plan and phone model) and
// the run's own (plan step and channel, stop and error flags, counts, the test
// set's identity), with the run's display objects.
//
// Widths that change behaviour are kept by the writers through the setters
// below: a plan name is cut to PlanNameWidth characters (the table the run
// uses is named by them), a test name to TestNameWidth before it is matched,
// the band to 1, the ESN to PhoneEsnWidth (both widths of DefPublics).
struct RunState : DefPublics {
    static constexpr int TestNameWidth = 50;
    // What the channel of a range holds before the range gave its first channel.
    static constexpr qint16 RangeNotStarted = -9999;
    static constexpr qint16 RunStartChannel = 100;

    QString Text(int id) const { return Catalogue(id); }

    void setCurrentTestPlan(const QString &name) { CurrentTestPlan = FixedText(name, PlanNameWidth); }
    void setCurrentTestName(const QString &name) { CurrentTestName = FixedText(name, TestNameWidth); }
    void setChannelBand(const QString &band) { ChannelBand = FixedText(band, 1); }
    void setPhoneESN(const QString &esn) { PhoneESN = FixedText(esn, PhoneEsnWidth); }

    // ---- the run ----
    QString CurrentTestName;
    qint16 CurrentTestStep = 0;
    qint16 CurrentChannel = 0;
    QString ChannelBand;
    QString RfChannelStandard;
    qint16 LastHeaderChannel = 0;
    qint16 GlobalParamStep = 0;
    qint16 RangeStart = 0;
    qint16 RangeStop = 0;
    qint16 RangeStep = 0;
    QString ChannelList;
    QString StoredPassword;
    float InfoTop = 0;
    float InfoLeft = 0;
    VbBool InfoShown = VbFalse;
    VbBool ChannelListActive = VbFalse;
    VbBool ChannelRangeActive = VbFalse;
    VbBool FirstStep = VbFalse;
    VbBool StopRequested = VbFalse;
    VbBool StopOnFail = VbFalse;
    VbBool SingleStep = VbFalse;
    VbBool PortOpen = VbFalse;
    VbBool ClosingDown = VbFalse;
    VbBool TerminatedByError = VbFalse;
    VbBool BannerShown = VbFalse;
    qint32 FrameTop = 0;
    qint32 FrameLeft = 0;
    qint32 FrameWidth = 0;
    qint32 FrameHeight = 0;
    // The frame was maximised when its geometry was kept: it is maximised
    // again, and the four values above are not used.
    VbBool FrameMaximized = VbFalse;
    VbBool LinkTimedOut = VbFalse;
    VbBool TimeoutPromptOn = VbFalse;
    // Answer to the last link time-out: 3 Abort, 4 Retry, 5 Ignore.
    qint16 LinkErrorAnswer = 0;
    QString LastScreen;
    qint32 PassCount = 0;
    qint32 FailCount = 0;
    QString PhoneESN;
    QString TestSetModel;
    QString TestSetFirmware;
    QString TestSetSerial;

    // The parameters of the current step, of the global-parameter step and of
    // the plan's globals (step 0), each step's in code name order (made by the
    // driver's PrepareStepQueries).
    Database::Rows ParmQuery;

    // ---- display objects (bound to the main window's controls at start-up) ----
    SoftKeys RunSoftKeys;
    ResultsList RunResults;
    TitleBox StatusTitle;
    TitleBox PassedTitle;
    TitleBox FailedTitle;
    TabsOnOff RunTabs;
    PrintInfo *RunInfo = nullptr;
    PrintInfo *MediaInfo = nullptr;
    GetPathLoss *PathLoss = nullptr;
    ShowPicture *MediaPicture = nullptr;
    ShowMovie *MediaMovie = nullptr;

    // The active link to the test set, chosen on the Configuration tab.
    vesk::LinkControl *LinkControl = nullptr;
    TestInterface *TestFrame = nullptr;
    // Demonstration mode: a run opens no link and the test set takes a fixed identity.
    VbBool DemoMode = VbTrue;
};

} // namespace vesk
