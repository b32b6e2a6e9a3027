#pragma once

#include "checks.h"
#include "commentthread.h"
#include "difffile.h"
#include "draftcomment.h"
#include "opencomposer.h"
#include "reviewcomment.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

class AppSettings;

// Everything the review window shows of one pull request beyond its dashboard row: the parsed
// diff, the review comments and their threads, the user's drafts, the checks, the rendered
// description and the state of the last load. One object per pull request, made by the model.
// Observers hear of a property only when its value changes; the drafts are saved on every write,
// the composer left open a moment after it changes.
class PRDetail : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString prID READ prID CONSTANT)
    Q_PROPERTY(QList<DiffFile> files READ files NOTIFY filesChanged)
    Q_PROPERTY(qint64 diffVersion READ diffVersion NOTIFY diffVersionChanged)
    Q_PROPERTY(QList<ReviewComment> comments READ comments WRITE setComments NOTIFY commentsChanged)
    Q_PROPERTY(QList<CommentThread> threads READ threads NOTIFY threadsChanged)
    Q_PROPERTY(QList<DraftComment> drafts READ drafts WRITE setDrafts NOTIFY draftsChanged)
    Q_PROPERTY(std::optional<CheckSummary> checks READ checks WRITE setChecks NOTIFY checksChanged)
    Q_PROPERTY(std::optional<QString> descriptionHTML READ descriptionHTML WRITE setDescriptionHTML NOTIFY
            descriptionHTMLChanged)
    Q_PROPERTY(std::optional<QString> descriptionSource READ descriptionSource WRITE setDescriptionSource NOTIFY
            descriptionSourceChanged)
    Q_PROPERTY(bool loading READ loading WRITE setLoading NOTIFY loadingChanged)
    Q_PROPERTY(std::optional<QString> error READ error WRITE setError NOTIFY errorChanged)
    Q_PROPERTY(std::optional<QString> loadedSha READ loadedSha WRITE setLoadedSha NOTIFY loadedShaChanged)

public:
    // Reads the pull request's drafts and open composer from the settings; writes nothing.
    PRDetail(QString prID, AppSettings *settings, QObject *parent = nullptr);

    const QString &prID() const { return m_prID; }
    const QList<DiffFile> &files() const { return m_files; }
    qint64 diffVersion() const { return m_diffVersion; }
    const QList<ReviewComment> &comments() const { return m_comments; }
    const QList<CommentThread> &threads() const { return m_threads; }
    const QList<DraftComment> &drafts() const { return m_drafts; }
    const std::optional<CheckSummary> &checks() const { return m_checks; }
    const std::optional<QString> &descriptionHTML() const { return m_descriptionHTML; }
    const std::optional<QString> &descriptionSource() const { return m_descriptionSource; }
    bool loading() const { return m_loading; }
    const std::optional<QString> &error() const { return m_error; }
    const std::optional<QString> &loadedSha() const { return m_loadedSha; }

    // A load's new parsed files; the diff version goes up by one every time. Gives back the
    // list no longer on show (the old one, or the given one when it equals the old one), so
    // that the caller can release a large diff away from the main thread.
    [[nodiscard]] QList<DiffFile> replaceFiles(QList<DiffFile> files);
    // Regroups the threads on every write.
    void setComments(QList<ReviewComment> comments);
    // Saves the drafts on every write.
    void setDrafts(QList<DraftComment> drafts);
    // Edits of the draft list in place: they always notify and save.
    void addDraft(const DraftComment &draft);
    void deleteDraft(const QUuid &id);
    // The composer left open in the diff with text in it: kept beyond the diff pane, across
    // versions of the diff, and in the settings for the next start.
    const std::optional<OpenComposer> &openComposer() const { return m_openComposer; }
    void setOpenComposer(std::optional<OpenComposer> composer);
    void setChecks(std::optional<CheckSummary> checks);
    void setDescriptionHTML(std::optional<QString> html);
    void setDescriptionSource(std::optional<QString> source);
    void setLoading(bool loading);
    void setError(std::optional<QString> error);
    void setLoadedSha(std::optional<QString> sha);

    // Loads of diff, comments and checks are numbered: only the newest may write. Starting a
    // load supersedes every earlier one; abandoning stops the current one and clears the
    // loading mark it left.
    quint64 beginLoad() { return ++m_loadGeneration; }
    bool isCurrentLoad(quint64 generation) const { return generation == m_loadGeneration; }
    void abandonLoad();
    // The views that show this detail. Several may show it at once (it is shared by all views
    // of the pull request); when the last one goes away, the running load is abandoned, as no
    // one waits for it any more.
    void addViewer() { ++m_viewers; }
    void removeViewer();
    int viewers() const { return m_viewers; }

Q_SIGNALS:
    void filesChanged();
    void diffVersionChanged();
    void commentsChanged();
    void threadsChanged();
    void draftsChanged();
    void checksChanged();
    void descriptionHTMLChanged();
    void descriptionSourceChanged();
    void loadingChanged();
    void errorChanged();
    void loadedShaChanged();

private:
    void saveDrafts();

    const QString m_prID;
    AppSettings *const m_settings;
    QList<DiffFile> m_files;
    qint64 m_diffVersion = 0;
    QList<ReviewComment> m_comments;
    QList<CommentThread> m_threads;
    QList<DraftComment> m_drafts;
    std::optional<OpenComposer> m_openComposer;
    std::optional<CheckSummary> m_checks;
    std::optional<QString> m_descriptionHTML;
    std::optional<QString> m_descriptionSource;
    bool m_loading = false;
    std::optional<QString> m_error;
    std::optional<QString> m_loadedSha;
    quint64 m_loadGeneration = 0;
    int m_viewers = 0;
};
