#include "bidi.h"

#include <QList>

namespace Bidi {

namespace {

constexpr char32_t firstStrongIsolate = 0x2068;
constexpr char32_t popDirectionalIsolate = 0x2069;
constexpr char32_t popDirectionalFormatting = 0x202C;

bool isParagraphSeparator(char32_t c)
{
    return QChar::direction(c) == QChar::DirB;
}

bool opensEmbedding(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirLRE:
    case QChar::DirRLE:
    case QChar::DirLRO:
    case QChar::DirRLO:
        return true;
    default:
        return false;
    }
}

bool opensIsolate(char32_t c)
{
    switch (QChar::direction(c)) {
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
        return true;
    default:
        return false;
    }
}

// Whether the character can turn the order of the text around it: a right-to-left letter or
// number, or a directional control.
bool turnsOrder(char32_t c)
{
    const QChar::Direction direction = QChar::direction(c);
    return direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirAN
        || direction == QChar::DirPDF || direction == QChar::DirPDI || opensEmbedding(c) || opensIsolate(c);
}

// Calls `visit` with each code point of the text; a lone surrogate is a code point of its own.
template<typename Visit>
void forEachCodePoint(QStringView text, Visit visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            visit(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            visit(char32_t(c.unicode()));
        }
    }
}

void append(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out += QChar(QChar::highSurrogate(c));
        out += QChar(QChar::lowSurrogate(c));
    } else {
        out += QChar(char16_t(c));
    }
}

// One paragraph, its controls paired as the display pairs them: a PDF closes the last embedding
// opened inside the innermost isolate, a PDI the innermost isolate with every embedding in it.
class Paragraph
{
public:
    void add(char32_t c)
    {
        if (opensEmbedding(c) || opensIsolate(c)) {
            m_open.append(c);
        } else if (c == popDirectionalFormatting) {
            if (m_open.isEmpty() || opensIsolate(m_open.last()))
                return;
            m_open.removeLast();
        } else if (c == popDirectionalIsolate) {
            const qsizetype isolate = lastIsolate();
            if (isolate < 0)
                return;
            m_open.resize(isolate);
        }
        append(m_text, c);
    }

    // The paragraph closed and isolated; empty when it is.
    QString take()
    {
        QString out;
        if (!m_text.isEmpty()) {
            append(out, firstStrongIsolate);
            out += m_text;
            for (auto it = m_open.crbegin(); it != m_open.crend(); ++it)
                append(out, opensIsolate(*it) ? popDirectionalIsolate : popDirectionalFormatting);
            append(out, popDirectionalIsolate);
        }
        m_text.clear();
        m_open.clear();
        return out;
    }

private:
    qsizetype lastIsolate() const
    {
        for (qsizetype i = m_open.size() - 1; i >= 0; --i) {
            if (opensIsolate(m_open[i]))
                return i;
        }
        return -1;
    }

    QString m_text;
    QList<char32_t> m_open;
};

}

QString isolated(QStringView text)
{
    bool plain = true;
    forEachCodePoint(text, [&](char32_t c) { plain = plain && !turnsOrder(c); });
    if (plain)
        return text.toString();

    QString out;
    out.reserve(text.size() + 8);
    Paragraph paragraph;
    forEachCodePoint(text, [&](char32_t c) {
        if (isParagraphSeparator(c)) {
            out += paragraph.take();
            append(out, c);
        } else {
            paragraph.add(c);
        }
    });
    out += paragraph.take();
    return out;
}

}
