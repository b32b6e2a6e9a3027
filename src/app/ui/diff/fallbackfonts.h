#pragma once

#include "difffile.h"

#include <QFont>
#include <QList>
#include <QStringList>

#include <atomic>
#include <memory>

// The fonts that a diff's text needs besides the pane's own. Which fallback font draws a script
// is found out, and that font opened, the first time the thread lays out text of the script: tens
// of milliseconds, which would fall into the frame that first shows such a line. FallbackFonts
// looks for the scripts in the diff on a worker thread as soon as the diff comes, then lays out
// one character of each on the main thread while it is idle, one script at a time, so that the
// frames that show those lines find the fonts ready.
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
    // Lays a sample out in the font: the fonts it needs are found and opened.
    static void layOut(const QString &sample, const QFont &font);

private:
    struct State
    {
        std::atomic_bool cancelled = false;
        QFont font;
        QStringList samples;
    };

    void layOutNext(const std::shared_ptr<State> &state);

    QObject *m_context;
    std::shared_ptr<State> m_state;
};
