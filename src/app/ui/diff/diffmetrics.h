#pragma once

#include <QColor>
#include <QFont>

// Fonts, widths and colours of the diff pane. The fonts and widths are fixed for the pane's
// life; the colours are read from the palette at the moment of the call, so the pane follows
// light and dark.
struct DiffMetrics
{
    DiffMetrics();

    static constexpr int lineHeight = 19;
    static constexpr int markerWidth = 18;
    static constexpr int fileHeaderHeight = 34;
    static constexpr int hunkHeaderHeight = 24;
    static constexpr int messageHeight = 30;
    static constexpr int composerHeight = 150;
    // The least height of a row that holds a comment card or the composer.
    static constexpr int minimumCardRowHeight = 40;

    QFont font; // the fixed-pitch system font, 12 px
    QFont numberFont; // fixed-pitch digits for the line numbers
    qreal charWidth = 7;
    qreal numberCharWidth = 6;
    int textInset = 2; // from the top of a visual line to the top of its text
    int ascent = 10;
    int numberAscent = 9;

    static QColor addBackground();
    static QColor addGutter();
    static QColor addWord();
    static QColor deleteBackground();
    static QColor deleteGutter();
    static QColor deleteWord();
    static QColor gutterBackground();
    static QColor hunkBackground();
    static QColor composerRange();
    static QColor textBackground();
    static QColor selection();
    static QColor keyword();
    static QColor string();
    static QColor comment();
    static QColor number();
    static QColor type();
};
