#pragma once

#include "difffile.h"

#include <QFont>
#include <QList>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

// The fonts that a diff's text needs besides the pane's own. Which fallback font draws a script
// is found out, and that font opened, the first time a thread lays out text of the script: the
// thread asks fontconfig about the fallback families one after another (some hundred of them
// where many fonts are installed) until one has the character, tens of milliseconds that would
// fall into the frame that first shows such a line. FallbackFonts looks for the scripts in the
// diff on a worker thread as soon as the diff comes and lays one character of each out there:
// the process-wide part of the search (the fallback lists, the files read) is then done, and the
// families that drew them are known. Those families are put right after the pane's own in its
// font, so that the main thread's search, which is its own (fonts once opened belong to the
// thread that opened them), asks about them first and stops at once. The main thread then opens
// them while it is idle, in small steps of one turn of the event loop each. When no font at all
// draws a character, the search tries every family: the main thread then opens the families one
// a step first, so that the character's own step only finds them open.
class FallbackFonts
{
public:
    // `context` is the main-thread object whose lifetime bounds the work; `fontChanged` is called
    // on the main thread with the font that leads with the families found.
    FallbackFonts(QObject *context, std::function<void(const QFont &)> fontChanged)
        : m_context(context)
        , m_fontChanged(std::move(fontChanged))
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
    // Lays a sample out in the font: the fonts it needs are found and opened.
    struct Drawn
    {
        bool missing = false; // some character has no glyph in any font (it draws as a box)
        QStringList families; // the fallback families that drew it, in the order met
    };
    static Drawn layOut(const QString &sample, const QFont &font);
    // `font` with `families` after the family it resolves to, each once.
    static QFont leading(const QFont &font, const QStringList &families);
    // Whether the families found lead the font; off only to measure the search without them.
    static void setLeading(bool on) { s_leading = on; }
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
    std::function<void(const QFont &)> m_fontChanged;
    std::shared_ptr<State> m_state;
    static inline bool s_leading = true;
};
