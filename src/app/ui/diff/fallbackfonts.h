#pragma once

#include "difffile.h"

#include <QFont>
#include <QList>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

// The fonts that a diff's text needs besides the pane's own. Which fallback font draws a script
// is found out, and that font opened, the first time a thread lays out text of the script: tens
// of milliseconds, which would fall into the frame that first shows such a line. FallbackFonts
// looks for the scripts in the diff on a worker thread as soon as the diff comes and lays one
// character of each out there: the process-wide part of the search (the fallback lists, the files
// read) is then done. Fonts once opened belong to the thread that opened them, so the main thread
// still opens its own while it is idle, in small steps of one turn of the event loop each. When no
// font at all draws a character, the search tries every family: the main thread then opens the
// families one a step first, so that the character's own step only finds them open.
class FallbackFonts
{
public:
    // `context` is the main-thread object whose lifetime bounds the work.
    explicit FallbackFonts(QObject *context)
        : m_context(context)
    { }
    FallbackFonts(const FallbackFonts &) = delete;
    FallbackFonts &operator=(const FallbackFonts &) = delete;
    ~FallbackFonts() { cancel(); }

    // Starts the work for these files in `font`, stopping that of the previous files.
    void warm(const QList<DiffFile> &files, const QFont &font);
    void cancel();
    // Whether characters are still to be laid out.
    bool isWarming() const { return m_state != nullptr; }

    // One character of each script and of each block of common characters (symbols, emoji) in
    // the text beyond ASCII, in the order met; at most `limit`. Stops early when cancelled.
    static QStringList samples(const QList<DiffFile> &files, const std::atomic_bool &cancelled, int limit = 256);
    // Lays a sample out in the font: the fonts it needs are found and opened. Returns whether
    // some character of it has no glyph in any font (it draws as a box).
    static bool layOut(const QString &sample, const QFont &font);
    // Opens the family's font in the size and style of `font` on this thread.
    static void open(const QString &family, const QFont &font);

    // One step of the main thread's part, a turn of the event loop each: a family to open, or a
    // sample to lay out.
    struct Step
    {
        bool family = false;
        QString name;
        bool operator==(const Step &) const = default;
    };
    // The steps for the samples; when some character of them has no font, each family (at most
    // familyLimit of `families`) is opened first.
    static QList<Step> steps(const QStringList &samples, bool missing, const QStringList &families);
    static constexpr qsizetype familyLimit = 256;

private:
    struct State
    {
        std::atomic_bool cancelled = false;
        QFont font;
        QList<Step> steps;
    };

    // The worker's part: the samples, laid out once there, and the steps left to the main thread.
    std::function<void()> work(
        const QList<DiffFile> &files, const std::shared_ptr<State> &state, const QString &description);
    void takeNextStep(const std::shared_ptr<State> &state);

    QObject *m_context;
    std::shared_ptr<State> m_state;
};
