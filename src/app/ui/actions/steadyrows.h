#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QVBoxLayout;

// A column of rows, one per key, that holds still under the pointer. A row keeps its widget
// for as long as its key is shown, so a button pressed in it acts on what it showed when it
// went down, whatever the list became meanwhile.
// Without the pointer over the view the rows stand in the order given. With the pointer over
// it, no row moves: a row whose key has gone leaves its place empty, and the rows of new keys
// join at the end when the pointer is above that end, or else wait, so that nothing the
// pointer is on shifts. The next update without the pointer closes the gaps and puts the rows
// in order.
class SteadyRows : public QWidget
{
    Q_OBJECT

public:
    struct Row
    {
        QString key;
        // Makes the row's widget, when its key has none yet.
        std::function<QWidget *(QWidget *parent)> make;
        // Brings a row that is shown up to date with what its key now stands for; none when a
        // row never changes.
        std::function<void(QWidget *row)> refresh = {};
    };

    explicit SteadyRows(int spacing, QWidget *parent = nullptr);

    // Shows `rows`; `pointer` is where the pointer is over the view, in this widget's
    // coordinates, or nothing when it is elsewhere.
    void setRows(const QList<Row> &rows, std::optional<QPoint> pointer);
    // The row shown for `key`; null when there is none, or only its empty place.
    QWidget *row(const QString &key) const;

private:
    void layOut(const QList<Row> &rows);
    void holdStill(const QList<Row> &rows, QPoint pointer);
    QWidget *made(const Row &row);

    QVBoxLayout *m_layout;
    // Top to bottom, empty places included.
    QList<std::pair<QString, QWidget *>> m_rows;
};
