#pragma once

#include <QChar>
#include <QString>

// Key rules the editing grids share: what a key typed into a cell becomes,
// and where Tab moves at the ends of a row. They are plain functions of the
// key, the column and the cell's text, so the grids' delegates call them and
// tests check them without a window.
namespace vesk::GridKeys {

// Character codes the rules look at.
constexpr char16_t Backspace = 8;
constexpr char16_t Enter = 13;
constexpr char16_t Escape = 27;
// Key codes of the key-down rules.
constexpr int TabKey = 9;
constexpr int UpKey = 38;
constexpr int DownKey = 40;
constexpr int ShiftMask = 1;

// A key typed into a cell: the key that goes on (a null QChar: swallowed)
// and the text the cell holds before the key is applied.
struct Typed {
    QChar key;
    QString text;
};

// The filter of a numeric cell: digits and Backspace pass; "-" and Escape
// pass and empty the cell, so a typed minus starts a new value; a second "."
// is swallowed; everything else is swallowed.
Typed NumericKeyFilter(const QString &text, QChar key);

// Tab at the ends of a row wraps to the next or previous row: Tab with no
// shift in the last column becomes Down to column 0; Shift+Tab (shift exactly
// Shift) in column 0 becomes Up to the last column. Otherwise the key and
// column stay.
struct Move {
    int key;
    int column;
};
Move TabKeyDown(int key, int shift, int column, int lastColumn);

} // namespace vesk::GridKeys
