#pragma once

#include <QHash>
#include <QString>
#include <QTextOption>

class QPaintDevice;
class QTextBlock;

namespace vesk {

// The widths of a document's lines of text, each laid out by itself on the
// device as the document's layout lays out a block: in its fragments' fonts,
// free text breaking only between words (so that its least width is its
// widest word) and an unbroken line not at all. A report repeats many values
// (dates, pass words, plans), so each is measured once a font.
class TextWidths {
public:
    struct Widths {
        qreal word = 0;       // its widest piece that is never broken
        qreal whole = 0;      // its widest line on one line (blanks at the end of free text apart:
                              // they hang past the line's end)
        int lines = 1;        // its lines where nothing wraps (a line break in a value makes two)
        qreal lineHeight = 0; // its tallest line, fonts that stand in for missing letters and all
    };

    // `option`: the document's default text option.
    TextWidths(QPaintDevice &device, QTextOption option) : m_device(device), m_option(std::move(option)) {}

    Widths of(const QTextBlock &block);

private:
    // A line's text, its font and whether and where it may break.
    struct Key {
        int charFormat;
        int blockFormat;
        QString text;
        bool operator==(const Key &other) const = default;
    };
    friend size_t qHash(const Key &key, size_t seed = 0)
    {
        return qHashMulti(seed, key.charFormat, key.blockFormat, key.text);
    }

    Widths measure(const QTextBlock &block) const;

    QPaintDevice &m_device;
    const QTextOption m_option;
    QHash<Key, Widths> m_known;
};

} // namespace vesk
