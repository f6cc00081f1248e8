#pragma once

#include "Orvel/testprogram/run/InfoWindowView.h"
#include "Orvel/testprogram/run/RichTextView.h"

#include <QPoint>
#include <QStringList>

namespace vesk::test {

// A rich-text box that remembers what it was last given.
class FakeRichText : public RichTextView {
public:
    bool isShown() const override { return shown; }
    void setShown(bool value) override { shown = value; }
    void setFontName(const QString &name) override { fontName = name; }
    void setText(const QString &value) override
    {
        text = value;
        rich = false;
    }
    void setRichText(const QString &value) override
    {
        text = value;
        rich = true;
    }
    void refresh() override { ++refreshes; }

    bool shown = false;
    bool rich = false;
    QString fontName;
    QString text;
    int refreshes = 0;
};

// An information window that records its state the way the real one keeps it.
class FakeInfoWindow : public InfoWindowView {
public:
    bool isShown() const override { return loaded && shown; }
    RichTextView &textBox() override
    {
        loaded = true;
        return box;
    }
    void placeRelativeToFrame(int top, int left) override
    {
        loaded = true;
        offset = QPoint(left, top);
        ++placements;
    }
    void setHeading(const QString &text) override
    {
        loaded = true;
        heading = text;
    }
    void setCaption(const QString &text) override
    {
        loaded = true;
        caption = text;
    }
    void setExitShown(bool value) override
    {
        loaded = true;
        exitShown = value;
    }
    void showModeless() override
    {
        loaded = true;
        shown = true;
    }
    void hideWindow() override { shown = false; }
    void unload() override
    {
        loaded = false;
        shown = false;
        ++unloads;
    }

    FakeRichText box;
    bool loaded = false;
    bool shown = false;
    bool exitShown = true;
    QPoint offset;
    QString heading;
    QString caption;
    int placements = 0;
    int unloads = 0;
};

} // namespace vesk::test
