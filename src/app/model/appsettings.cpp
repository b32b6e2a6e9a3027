/*
 * Holds the settings in one in-memory map, filled from the file by the constructor and decoded
 * anew by each getter. Setters encode their value into the map, then hand the whole map to the
 * writer, either at once or when a short timer fires. Because the whole map goes each time, an
 * immediate save also carries the changes that were waiting for the timer. Setters with a change
 * signal read through their getter before and after the write and compare the two results. The
 * writer reports each outcome through its signal, which ends up in the save error.
 */
#include "appsettings.h"

#include "settingswriter.h"

#include <QSettings>

#include <algorithm>
#include <chrono>

namespace {

// These texts are the keys in the user's file. Changing one leaves the value stored under the old
// text unread.
constexpr QLatin1StringView pinnedKey("pinned");
constexpr QLatin1StringView focusGroupsKey("focusGroups");
constexpr QLatin1StringView reviewerGroupsKey("reviewerGroups");
constexpr QLatin1StringView autoRequestedKey("autoRequested");
constexpr QLatin1StringView linearEnabledKey("linear.enabled");
constexpr QLatin1StringView harnessKey("harness");
constexpr QLatin1StringView reposKey("repos");
constexpr QLatin1StringView sidebarCollapsedKey("sidebar.collapsed");
constexpr QLatin1StringView menuCollapsedKey("menu.collapsed");
constexpr QLatin1StringView commentDestinationKey("commentDestination");

// How long a setting that changes as the user types waits before it is written: a crash loses
// at most this much of the typing, and typing rewrites the file about once in this time.
constexpr std::chrono::milliseconds typingDelay { 1000 };

QSet<QString> toSet(const QStringList &list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}

}

AppSettings::AppSettings(QObject *parent)
    : QObject(parent)
{
    // Another settings object of this process may still be writing the file.
    SettingsWriter::waitForWrites();
    // QSettings only reads: its own writing would rename a partly written file over the old one.
    const QSettings file(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Nimbrel"), QStringLiteral("Nimbrel"));
    m_path = file.fileName();
    const QStringList keys = file.allKeys();
    // Keys this class does not know are loaded as well, so the next save of the map keeps them.
    for (const QString &key : keys)
        m_values.insert(key, file.value(key));
    m_writer = new SettingsWriter(m_path, this);
    connect(m_writer, &SettingsWriter::written, this, &AppSettings::setSaveError);
    m_saveSoon.setSingleShot(true);
    m_saveSoon.setInterval(typingDelay);
    connect(&m_saveSoon, &QTimer::timeout, this, &AppSettings::save);
}

// Immediate writes were handed over when they were made, so just a delayed one can still be
// waiting. The writer is a child object, deleted after this body has run, and can still take it.
AppSettings::~AppSettings()
{
    if (m_saveSoon.isActive())
        save();
}

QString AppSettings::draftsKey(const QString &prID)
{
    return QStringLiteral("drafts.") + prID;
}

QString AppSettings::composerKey(const QString &prID)
{
    return QStringLiteral("composer.") + prID;
}

QString AppSettings::focusOrderKey(FocusSection section)
{
    return QStringLiteral("focusOrder.") + rawValue(section);
}

QSet<QString> AppSettings::pinned() const
{
    return toSet(stringList(pinnedKey));
}

void AppSettings::setPinned(const QSet<QString> &ids)
{
    writeSortedIds(pinnedKey, ids);
}

// Absent and unreadable both read as an empty list here; the difference matters in writeJsonList.
QList<FocusGroup> AppSettings::focusGroups() const
{
    return jsonList<FocusGroup>(focusGroupsKey).value_or(QList<FocusGroup>());
}

void AppSettings::setFocusGroups(const QList<FocusGroup> &groups)
{
    writeJsonList(focusGroupsKey, groups);
}

QList<ReviewerGroup> AppSettings::reviewerGroups() const
{
    return jsonList<ReviewerGroup>(reviewerGroupsKey).value_or(QList<ReviewerGroup>());
}

void AppSettings::setReviewerGroups(const QList<ReviewerGroup> &groups)
{
    writeJsonList(reviewerGroupsKey, groups);
}

QSet<QString> AppSettings::autoRequested() const
{
    return toSet(stringList(autoRequestedKey));
}

void AppSettings::setAutoRequested(const QSet<QString> &ids)
{
    writeSortedIds(autoRequestedKey, ids);
}

bool AppSettings::linearEnabled() const
{
    // A text other than the one a Boolean is stored as is unreadable, and gives the default.
    return text(linearEnabledKey) == QStringLiteral("true");
}

// Kept as a Boolean QVariant, whose toString gives "true" or "false", so the getter's text
// comparison also works before the file is read again.
void AppSettings::setLinearEnabled(bool enabled)
{
    write(linearEnabledKey, enabled);
}

Harness AppSettings::harness() const
{
    return fromRawValue<Harness>(text(harnessKey)).value_or(Harness::amp);
}

void AppSettings::setHarness(Harness harness)
{
    write(harnessKey, rawValue(harness));
}

QList<DraftComment> AppSettings::drafts(const QString &prID) const
{
    return jsonList<DraftComment>(draftsKey(prID)).value_or(QList<DraftComment>());
}

// Compares what the getter reads, not what was passed in. When an empty list is refused over an
// unreadable value, both readings are empty and no signal goes out.
void AppSettings::setDrafts(const QString &prID, const QList<DraftComment> &drafts)
{
    const QList<DraftComment> before = this->drafts(prID);
    writeJsonList(draftsKey(prID), drafts);
    announce(before, this->drafts(prID), &AppSettings::draftsChanged, prID);
}

// Gives nothing for an absent composer and for an unreadable one. setOpenComposer tells them apart
// by asking the map whether the key exists.
std::optional<OpenComposer> AppSettings::openComposer(const QString &prID) const
{
    const QVariant stored = m_values.value(composerKey(prID));
    if (!stored.isValid())
        return std::nullopt;
    try {
        return OpenComposer::decode(stored.toByteArray());
    } catch (const Error &) {
        return std::nullopt;
    }
}

void AppSettings::setOpenComposer(const QString &prID, const std::optional<OpenComposer> &composer)
{
    const QString key = composerKey(prID);
    // A stored composer that cannot be read is left for a readable one to replace.
    if (!composer && m_values.contains(key) && !openComposer(prID))
        return;
    writeSoon(key, composer ? std::optional<QVariant>(composer->encode()) : std::nullopt);
}

QString AppSettings::repos() const
{
    return text(reposKey);
}

void AppSettings::setRepos(const QString &text)
{
    const QString before = repos();
    write(reposKey, text);
    announce(before, repos(), &AppSettings::reposChanged);
}

QStringList AppSettings::focusOrder(FocusSection section) const
{
    return stringList(focusOrderKey(section));
}

void AppSettings::setFocusOrder(FocusSection section, const QStringList &ids)
{
    const QStringList before = focusOrder(section);
    write(focusOrderKey(section), ids);
    announce(before, focusOrder(section), &AppSettings::focusOrderChanged, section);
}

// Removing an order that was not saved reads as empty before and after, so it saves but emits
// nothing.
void AppSettings::removeFocusOrder(FocusSection section)
{
    const QStringList before = focusOrder(section);
    remove(focusOrderKey(section));
    announce(before, focusOrder(section), &AppSettings::focusOrderChanged, section);
}

QString AppSettings::sidebarCollapsed() const
{
    return text(sidebarCollapsedKey);
}

void AppSettings::setSidebarCollapsed(const QString &text)
{
    const QString before = sidebarCollapsed();
    write(sidebarCollapsedKey, text);
    announce(before, sidebarCollapsed(), &AppSettings::sidebarCollapsedChanged);
}

QString AppSettings::menuCollapsed() const
{
    return text(menuCollapsedKey);
}

void AppSettings::setMenuCollapsed(const QString &text)
{
    const QString before = menuCollapsed();
    write(menuCollapsedKey, text);
    announce(before, menuCollapsed(), &AppSettings::menuCollapsedChanged);
}

CommentDestination AppSettings::commentDestination() const
{
    return fromRawValue<CommentDestination>(text(commentDestinationKey)).value_or(CommentDestination::github);
}

void AppSettings::setCommentDestination(CommentDestination destination)
{
    // Read before the write, which replaces the value this is compared with.
    const CommentDestination before = commentDestination();
    write(commentDestinationKey, rawValue(destination));
    announce(before, commentDestination(), &AppSettings::commentDestinationChanged);
}

QStringList AppSettings::stringList(const QString &key) const
{
    // The INI format gives a one-element list back as a plain text; toStringList takes both.
    return m_values.value(key).toStringList();
}

// An absent key gives an invalid QVariant, whose text is empty, so the callers need no separate
// case for it.
QString AppSettings::text(const QString &key) const
{
    return m_values.value(key).toString();
}

// Keeps three outcomes apart: an empty list for an absent key, the decoded list, and nothing for a
// value that cannot be decoded. Getters fold the last into their default, but writeJsonList
// depends on it.
template<class T>
std::optional<QList<T>> AppSettings::jsonList(const QString &key) const
{
    const QVariant stored = m_values.value(key);
    if (!stored.isValid())
        return QList<T>();
    try {
        return T::decodeList(stored.toByteArray());
    } catch (const Error &) {
        return std::nullopt;
    }
}

// The map changes first, because save hands over the map as it stands.
void AppSettings::write(const QString &key, const QVariant &value)
{
    m_values.insert(key, value);
    save();
}

// A QSet has no fixed order. Sorting makes equal sets give equal text in the file: both {b, a} and
// {a, b} are stored as a, b.
void AppSettings::writeSortedIds(const QString &key, const QSet<QString> &ids)
{
    QStringList sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end());
    write(key, sorted);
}

template<class T>
void AppSettings::writeJsonList(const QString &key, const QList<T> &items)
{
    // This tests whether the stored value could be read, not whether it is empty. An empty list
    // therefore does replace a readable list, which is how the last item gets deleted.
    if (items.isEmpty() && !jsonList<T>(key))
        return;
    write(key, T::encodeList(items));
}

void AppSettings::remove(const QString &key)
{
    m_values.remove(key);
    save();
}

// The map changes at once and just the file waits, so getters see the new value immediately. No
// value means that the key is removed.
void AppSettings::writeSoon(const QString &key, const std::optional<QVariant> &value)
{
    if (value)
        m_values.insert(key, *value);
    else
        m_values.remove(key);
    // A running timer is not restarted, or steady typing would put off the write for as long as it
    // lasts. Changes at 0, 400 and 900 ms are all written at about 1000 ms.
    if (!m_saveSoon.isActive())
        m_saveSoon.start();
}

// The leading arguments come before the value in the signal, such as the pull-request id in
// draftsChanged.
template<class T, class Signal, class... Leading>
void AppSettings::announce(const T &before, const T &after, Signal signal, const Leading &...leading)
{
    if (after != before)
        Q_EMIT(this->*signal)(leading..., after);
}

void AppSettings::save()
{
    // The map handed over below includes the delayed changes, so the timer has nothing left to do.
    m_saveSoon.stop();
    m_writer->write(m_values);
}

void AppSettings::flush()
{
    // Delayed changes must reach the writer before its flush, which would otherwise not cover
    // them.
    if (m_saveSoon.isActive())
        save();
    m_writer->flush();
}

// Takes the outcome of a write; nothing means success and clears an earlier error. The same
// outcome twice in a row emits no second signal.
void AppSettings::setSaveError(const std::optional<QString> &error)
{
    if (error == m_saveError)
        return;
    m_saveError = error;
    Q_EMIT saveErrorChanged();
}
