#pragma once

#include "detailparts.h"
#include "diffactions.h"
#include "prdetail.h"
#include "pullrequest.h"

#include <QPointer>
#include <QWidget>

class AppModel;
class DiffPane;
class EmptyState;
class FileListView;
class QLabel;
class QPropertyAnimation;
class QSplitter;
class QToolButton;

// The review window's detail pane for one pull request: a toolbar strip (Open on GitHub, the
// merge button on the viewer's own pull request, the review button), the header, the file list
// beside the description and the diff, the diff's loading and error states, and the banner of
// the current agent run laid over everything. It starts the details' load keyed by the head
// commit and builds the callbacks through which the diff adds drafts and sends comments.
class PRDetailView : public QWidget
{
    Q_OBJECT

public:
    // The header, description, buttons and banner come from `parts` (placeholders where empty).
    PRDetailView(AppModel *model, PullRequest pr, DetailParts parts = {}, QWidget *parent = nullptr);
    ~PRDetailView() override;

    const PullRequest &pr() const { return m_pr; }
    PRDetail *detail() const { return m_detail; }
    DiffPane *diffPane() const { return m_diff; }
    FileListView *fileList() const { return m_files; }
    QSplitter *splitter() const { return m_splitter; }
    // "name #number", and the author.
    QString title() const;
    // The diff area's state: "Loading diff…", the error, or nothing.
    QWidget *loadingState() const { return m_loading; }
    EmptyState *errorState() const { return m_error; }
    QWidget *mergeButton() const { return m_merge; }
    QWidget *runBanner() const { return m_banner; }
    // The callbacks handed to the diff pane, built for the current settings.
    DiffActions actions();
    // The description's height limit for a right column of that height.
    static int descriptionLimit(int columnHeight) { return std::max(columnHeight / 2, 160); }
    // Where the run banner stands over a pane of that rectangle.
    static QRect bannerGeometry(const QRect &pane, const QWidget &banner);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool commentsGoToAgent() const;
    bool viewerIsAuthor() const;
    void startLoad();
    void refreshDiff();
    void refreshState();
    void refreshActions();
    void refreshToolbar();
    void refreshBanner();
    void placeBanner();
    void applyDescriptionLimit();
    void dashboardChanged();

    AppModel *m_model;
    PullRequest m_pr;
    DetailParts m_parts;
    QPointer<PRDetail> m_detail;
    QString m_loadedSha;
    QWidget *m_toolbar;
    QToolButton *m_open;
    QWidget *m_mergeSpacer;
    QWidget *m_merge = nullptr;
    QWidget *m_review;
    QWidget *m_header;
    DescriptionSection m_description;
    QWidget *m_rightColumn;
    QSplitter *m_splitter;
    FileListView *m_files;
    DiffPane *m_diff;
    QWidget *m_loading;
    EmptyState *m_error;
    QWidget *m_banner = nullptr;
    QPointer<QPropertyAnimation> m_bannerSlide;
    QString m_bannerRun;
    std::optional<ScrollRequest> m_scrollRequest;
};
