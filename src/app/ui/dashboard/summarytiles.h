#pragma once

#include "dashboard.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

// The four counters at the top of the dashboard panel: pull requests to review, the user's
// own waiting on reviewers, with merge conflicts and with failing checks. Every tile shows,
// also at 0; a tile with a count is drawn in its colour.
class SummaryTiles : public QWidget
{
    Q_OBJECT

public:
    struct Tile
    {
        int count = 0;
        QString title;
        std::function<QColor()> color;
    };

    explicit SummaryTiles(QWidget *parent = nullptr);

    // The tiles of a dashboard, left to right; `toReview` is the "To review" count.
    static QList<Tile> tiles(const Dashboard &dashboard, int toReview);

    void set(const Dashboard &dashboard, int toReview);
    const QList<Tile> &shown() const { return m_tiles; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Tile> m_tiles;
};

// Draws one tile: the count over the title, on a rounded fill of its colour.
namespace SummaryTile {
void paint(QPainter *painter, const QRect &frame, const SummaryTiles::Tile &tile);
}
