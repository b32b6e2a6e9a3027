#pragma once

#include "panelmodel.h"
#include "rowlistview.h"

#include <QList>
#include <QRect>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class AppModel;
class Spinner;

// The scrolling list of the dashboard panel, a view over the panel's list model: the model's
// error, then the six sections with their headers, empty texts, stack headers and rows (or a
// spinner before the first dashboard). Every line is drawn by the delegate and only the lines
// on screen are painted, so a dashboard of any size opens and refreshes in about the same time.
class PanelList : public RowListView
{
    Q_OBJECT

public:
    struct Callbacks
    {
        // A click on the row of a pull request.
        std::function<void(const PullRequest &pr)> open;
        // A click on a section's header.
        std::function<void(const QString &title)> toggle;
    };

    using SectionView = PanelModel::SectionView;

    // A pull request's row on screen, in viewport coordinates: the rectangle that is
    // highlighted and takes clicks, and the label drawn inside it.
    struct Row
    {
        QModelIndex index;
        QRect rect;
        QRect label;
        PullRequest pr;
    };

    PanelList(AppModel *model, Callbacks callbacks, QWidget *parent = nullptr);

    PanelModel *panelModel() const { return m_model; }
    // Builds the list anew from the model and the collapsed titles, unless it shows exactly
    // that already.
    void rebuild(const QSet<QString> &collapsed);

    QList<SectionView> sections() const { return m_model->sections(); }
    // The header of a shown section, in viewport coordinates; empty when not shown.
    QRect headerRect(const QString &title) const;
    // The rows on screen now, top to bottom.
    QList<Row> visibleRows() const;
    // The height of all the lines.
    int contentHeight() const;
    bool showsSpinner() const { return m_model->showsSpinner(); }
    std::optional<QString> errorText() const { return m_model->errorText(); }
    // Where the pointer is over the viewport, while it is.
    std::optional<QPoint> pointer() const { return m_pointer; }

    // What a click on a row or a header does.
    void open(const PullRequest &pr);
    void toggle(const QString &title);

    QMenu *contextMenuAt(QPoint pos) override;

protected:
    const PullRequest *pullRequestAt(const QModelIndex &index) const override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeSpinner();
    void setPointer(std::optional<QPoint> point);

    PanelModel *m_model;
    Callbacks m_callbacks;
    Spinner *m_spinner;
    std::optional<QPoint> m_pointer;
};
