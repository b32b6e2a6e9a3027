#include "fallbackfonts.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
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

FallbackFonts::Drawn FallbackFonts::layOut(const QString &sample, const QFont &font)
{
    QTextLayout layout(sample, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QString own = QFontInfo(font).family();
    Drawn drawn;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        // A character no font has is drawn as the font's missing glyph (index 0), or as a box by a
        // stand-in engine that has no font tables.
        const QList<quint32> glyphs = run.glyphIndexes();
        if (std::find(glyphs.begin(), glyphs.end(), 0u) != glyphs.end() || run.rawFont().fontTable("cmap").isEmpty()) {
            drawn.missing = true;
            continue;
        }
        const QString family = run.rawFont().familyName();
        if (family != own && !drawn.families.contains(family))
            drawn.families.append(family);
    }
    return drawn;
}

QFont FallbackFonts::leading(const QFont &font, const QStringList &families)
{
    // The family the font resolved to, not the one asked for: a generic name such as "monospace"
    // names no family of its own, and would leave the first family found to lead.
    QStringList all { QFontInfo(font).family() };
    for (const QString &family : families) {
        if (!all.contains(family))
            all.append(family);
    }
    QFont result(font);
    result.setFamilies(all);
    return result;
}

void FallbackFonts::open(const QString &family, const QFont &font)
{
    QFont own(font);
    own.setFamilies({ family });
    QFontMetricsF(own).height();
}

QList<FallbackFonts::Step> FallbackFonts::steps(const QStringList &samples, bool missing, const QStringList &families)
{
    QList<Step> result;
    if (missing && !samples.isEmpty()) {
        for (const QString &family : families.first(std::min(families.size(), familyLimit)))
            result.append({ true, family });
    }
    for (const QString &sample : samples)
        result.append({ false, sample });
    return result;
}

void FallbackFonts::warm(const QList<DiffFile> &files, const QFont &font)
{
    cancel();
    auto state = std::make_shared<State>();
    state->font = font;
    m_state = state;
    // The worker begins once the turn that shows the diff is over, so that it takes no processor
    // time from the first drawing. It touches nothing but the files, the state's flag and a font
    // of its own (fonts share their state between copies, across threads); the result goes to the
    // main thread through the application object, and is taken there only while this is still the
    // state of this object (cancelled is set on the main thread, before this object goes).
    QTimer::singleShot(1, Qt::PreciseTimer, m_context, [this, files, state, description = font.toString()] {
        if (!state->cancelled.load())
            QThreadPool::globalInstance()->start(work(files, state, description));
    });
}

std::function<void()> FallbackFonts::work(
    const QList<DiffFile> &files, const std::shared_ptr<State> &state, const QString &description)
{
    return [this, files, state, description] {
        const QStringList found = samples(files, state->cancelled);
        QFont own;
        own.fromString(description);
        bool missing = false;
        QStringList families;
        for (const QString &sample : found) {
            if (state->cancelled.load())
                return;
            const Drawn drawn = layOut(sample, own);
            missing |= drawn.missing;
            for (const QString &family : drawn.families) {
                if (!families.contains(family))
                    families.append(family);
            }
        }
        // Listing the families reads each one's styles the first time: here, not on the main thread.
        QList<Step> planned = steps(found, missing, missing ? QFontDatabase::families() : QStringList());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, weak = std::weak_ptr<State>(state), planned = std::move(planned), families] {
                const std::shared_ptr<State> state = weak.lock();
                if (!state || state->cancelled.load())
                    return;
                if (s_leading && !families.isEmpty()) {
                    state->font = leading(state->font, families);
                    m_fontChanged(state->font);
                }
                state->steps = planned;
                takeNextStep(state);
            },
            Qt::QueuedConnection);
    };
}

void FallbackFonts::takeNextStep(const std::shared_ptr<State> &state)
{
    if (state->steps.isEmpty()) {
        m_state.reset();
        return;
    }
    // One step a turn of the event loop: input and frames go between them.
    QTimer::singleShot(0, m_context, [this, weak = std::weak_ptr<State>(state)] {
        const std::shared_ptr<State> state = weak.lock();
        if (!state || state->cancelled.load())
            return;
        const Step step = state->steps.takeFirst();
        if (step.family)
            open(step.name, state->font);
        else
            layOut(step.name, state->font);
        takeNextStep(state);
    });
}

void FallbackFonts::cancel()
{
    if (m_state)
        m_state->cancelled.store(true);
    m_state.reset();
}
