#pragma once

#include "diffcontroller.h"

#include <QHash>
#include <QList>
#include <QString>

class CommentComposer;
class QWidget;

// The live comment cards of the diff pane: a thread, draft or composer card made for each
// comment row that shows, placed over its row as a child of the viewport and discarded when its
// row leaves the view, and the measuring of those rows (a card about to show is measured as it
// is and kept; others are built in a hidden sizer).
class DiffCardHost
{
public:
    using Row = DiffController::Row;

    DiffCardHost(DiffController *controller, QWidget *viewport, QWidget *sizerParent);

    // The live card of a comment row (key as DiffController::commentKey), if shown.
    QWidget *commentWidget(const QString &key) const { return m_widgets.value(key); }
    CommentComposer *composerWidget() const;

    // The row's height at a width, as its card lays out.
    int measure(const Row &row, int width);
    // Measures rows that come into view: their cards are made now and kept.
    void measureVisible(const QList<int> &rows);
    // Whether a shown, measured card's content changed size since its row was measured.
    bool changedSize(int row) const;
    // Puts a card over each comment row between the content ys `top` and `bottom`, and
    // discards the cards of rows out of that band.
    void place(qint64 top, qint64 bottom);

    static int heightForWidth(QWidget *widget, int width);

private:
    QWidget *makeCommentWidget(const Row &row);
    QString widgetKey(const Row &row) const;

    DiffController *m_controller;
    QWidget *m_viewport;
    QHash<QString, QWidget *> m_widgets;
    QWidget *m_sizer;
    bool m_measuringVisible = false;
};
