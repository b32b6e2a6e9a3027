#pragma once

#include "commentdestination.h"
#include "draftcomment.h"
#include "focusgroup.h"
#include "focussection.h"
#include "harness.h"
#include "opencomposer.h"
#include "reviewergroup.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <optional>

class SettingsWriter;

// The user's settings: every key the application keeps, with its encoding and its default.
// The file is read once, when the object is made; from then on the object holds the values.
// A setting is observed in one place. Those the application model holds as its own state (the
// pinned pull requests, focus groups, reviewer groups, automatic requests, Linear and the coding
// agent) are read by the model once and observed through the model's properties. Every other
// setting has its own change signal here, carrying the new value, emitted at once when a write
// changes what the getter reads (an equal write still saves, and tells nobody), so that views
// sharing it follow it live without knowing its key. Each write replaces the file off
// the main thread, all or nothing (changes made meanwhile are written together next); a
// setting that changes with every key the user types is written a moment later instead,
// together with whatever else changed meanwhile, and at the latest by `flush`. A write
// that cannot reach the disk keeps the values in memory and sets `saveError`; the next write
// saves them all again. Reading is tolerant: an absent or unreadable value gives the default.
// A stored value that cannot be read is user data we do not understand; it stays in place
// until a non-empty value replaces it, and is never overwritten with an empty one.
class AppSettings : public QObject
{
    Q_OBJECT

public:
    explicit AppSettings(QObject *parent = nullptr);
    // Hands over what waits to be written; the writer finishes it.
    ~AppSettings() override;

    // "pinned": the pinned pull-request ids, written in ascending order.
    QSet<QString> pinned() const;
    void setPinned(const QSet<QString> &ids);

    // "focusGroups": a JSON array of groups; one bad element makes the whole value unreadable.
    QList<FocusGroup> focusGroups() const;
    void setFocusGroups(const QList<FocusGroup> &groups);

    // "reviewerGroups": a JSON array of reviewer groups, read like "focusGroups".
    QList<ReviewerGroup> reviewerGroups() const;
    void setReviewerGroups(const QList<ReviewerGroup> &groups);

    // "autoRequested": the pull requests already given their automatic reviewer request.
    QSet<QString> autoRequested() const;
    void setAutoRequested(const QSet<QString> &ids);

    // "linear.enabled", false by default.
    bool linearEnabled() const;
    void setLinearEnabled(bool enabled);

    // "harness": the agent's raw text; amp for anything else.
    Harness harness() const;
    void setHarness(Harness harness);

    // "drafts." followed by a pull-request id: a JSON array of draft comments.
    QList<DraftComment> drafts(const QString &prID) const;
    void setDrafts(const QString &prID, const QList<DraftComment> &drafts);

    // "composer." followed by a pull-request id: the composer left open in that pull request's
    // diff with text in it, as JSON; absent when there is none. Written a moment after a change.
    std::optional<OpenComposer> openComposer(const QString &prID) const;
    void setOpenComposer(const QString &prID, const std::optional<OpenComposer> &composer);

    // "repos": the repository filter, one entry per line.
    QString repos() const;
    void setRepos(const QString &text);

    // "focusOrder." followed by the section's raw text: pull-request ids in the user's order.
    QStringList focusOrder(FocusSection section) const;
    void setFocusOrder(FocusSection section, const QStringList &ids);
    void removeFocusOrder(FocusSection section);

    // "sidebar.collapsed" and "menu.collapsed": the views' own texts.
    QString sidebarCollapsed() const;
    void setSidebarCollapsed(const QString &text);
    QString menuCollapsed() const;
    void setMenuCollapsed(const QString &text);

    // "commentDestination": github for anything else.
    CommentDestination commentDestination() const;
    void setCommentDestination(CommentDestination destination);

    static QString draftsKey(const QString &prID);
    static QString composerKey(const QString &prID);
    static QString focusOrderKey(FocusSection section);

    // The settings file.
    const QString &path() const { return m_path; }
    // Why the last finished write did not reach the file, or nothing when it did.
    const std::optional<QString> &saveError() const { return m_saveError; }
    // Hands over what waits to be written, waits for the writes handed over so far and takes
    // their outcome into `saveError`.
    void flush();

Q_SIGNALS:
    void draftsChanged(const QString &prID, const QList<DraftComment> &drafts);
    void reposChanged(const QString &text);
    // Also after a removal that took a saved order away.
    void focusOrderChanged(FocusSection section, const QStringList &ids);
    void sidebarCollapsedChanged(const QString &text);
    void menuCollapsedChanged(const QString &text);
    void commentDestinationChanged(CommentDestination destination);
    void saveErrorChanged();

private:
    QStringList stringList(const QString &key) const;
    QString text(const QString &key) const;
    // The stored JSON list of T (empty when absent), or nothing when it cannot be read.
    template<class T>
    std::optional<QList<T>> jsonList(const QString &key) const;

    void write(const QString &key, const QVariant &value);
    void writeSortedIds(const QString &key, const QSet<QString> &ids);
    // Writes a JSON list, except an empty one over a stored value that cannot be read.
    template<class T>
    void writeJsonList(const QString &key, const QList<T> &items);
    void remove(const QString &key);
    // Writes a moment later, with whatever else is written by then.
    void writeSoon(const QString &key, const std::optional<QVariant> &value);
    // Emits `signal` with the `leading` arguments and `after` when `after` differs from `before`.
    template<class T, class Signal, class... Leading>
    void announce(const T &before, const T &after, Signal signal, const Leading &...leading);
    void save();
    void setSaveError(const std::optional<QString> &error);

    QString m_path;
    SettingsWriter *m_writer = nullptr;
    QMap<QString, QVariant> m_values;
    QTimer m_saveSoon;
    std::optional<QString> m_saveError;
};
