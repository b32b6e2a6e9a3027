#include "fallbackfonts.h"

#include <QCoreApplication>
#include <QSet>
#include <QTextLayout>
#include <QThreadPool>
#include <QTimer>

namespace {

// Characters of a script count once a script; common characters (symbols, emoji, punctuation)
// once a block of 128, as fonts cover them in blocks.
int sampleKey(char32_t c)
{
    const QChar::Script script = QChar::script(c);
    if (script == QChar::Script_Common || script == QChar::Script_Inherited || script == QChar::Script_Unknown)
        return -1 - int(c >> 7);
    return int(script);
}

bool hasNonAscii(QByteArrayView bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char b) { return uchar(b) >= 0x80; });
}

}

QStringList FallbackFonts::samples(const QList<DiffFile> &files, const std::atomic_bool &cancelled, int limit)
{
    QStringList result;
    QSet<int> seen;
    for (const DiffFile &file : files) {
        for (const DiffHunk &hunk : file.hunks) {
            if (cancelled.load(std::memory_order_relaxed))
                return result;
            for (const DiffLine &line : hunk.lines) {
                if (!hasNonAscii(file.textBytes(line)))
                    continue;
                const QString text = file.text(line);
                for (const char32_t c : QStringView(text).toUcs4()) {
                    if (c < 0x80 || seen.contains(sampleKey(c)))
                        continue;
                    seen.insert(sampleKey(c));
                    result.append(QString::fromUcs4(&c, 1));
                    if (result.size() >= limit)
                        return result;
                }
            }
        }
    }
    return result;
}

void FallbackFonts::layOut(const QString &sample, const QFont &font)
{
    QTextLayout layout(sample, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
}

void FallbackFonts::warm(const QList<DiffFile> &files, const QFont &font)
{
    cancel();
    auto state = std::make_shared<State>();
    state->font = font;
    m_state = state;
    // The worker touches nothing but the files and the state; the result goes to the main thread
    // through the application object, and is taken there only while this is still the state
    // of this object (cancelled is set on the main thread, before this object goes).
    QThreadPool::globalInstance()->start([this, files, state] {
        QStringList found = samples(files, state->cancelled);
        if (state->cancelled.load())
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, weak = std::weak_ptr<State>(state), found = std::move(found)] {
                const std::shared_ptr<State> state = weak.lock();
                if (state && !state->cancelled.load()) {
                    state->samples = found;
                    layOutNext(state);
                }
            },
            Qt::QueuedConnection);
    });
}

void FallbackFonts::layOutNext(const std::shared_ptr<State> &state)
{
    if (state->samples.isEmpty()) {
        m_state.reset();
        return;
    }
    // One character a turn of the event loop: input and frames go between them.
    QTimer::singleShot(0, m_context, [this, weak = std::weak_ptr<State>(state)] {
        const std::shared_ptr<State> state = weak.lock();
        if (!state || state->cancelled.load())
            return;
        layOut(state->samples.takeFirst(), state->font);
        layOutNext(state);
    });
}

void FallbackFonts::cancel()
{
    if (m_state)
        m_state->cancelled.store(true);
    m_state.reset();
}
