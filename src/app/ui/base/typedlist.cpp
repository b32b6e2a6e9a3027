/*
 * Cuts typed text into pieces and merges the new ones into an existing list. `added` trims each
 * piece from `split`, filters it, and appends the survivors after the untouched old items.
 */
#include "typedlist.h"

namespace TypedList {

QStringList split(QStringView text)
{
    QStringList pieces;
    qsizetype start = 0;
    // Running one step past the end closes a last piece that has no separator after it.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u',' && text[i] != u' ')
            continue;
        if (i > start)
            pieces.append(text.sliced(start, i - start).toString());
        start = i + 1;
    }
    return pieces;
}

namespace {

QString withoutAts(const QString &piece)
{
    qsizetype first = 0;
    qsizetype last = piece.size();
    // Text of nothing but "@" ends with `first` equal to `last`, giving an empty entry.
    while (first < last && piece[first] == u'@')
        ++first;
    while (last > first && piece[last - 1] == u'@')
        --last;
    return piece.sliced(first, last - first);
}

bool listedIgnoringCase(const QStringList &items, const QString &piece)
{
    return std::any_of(items.cbegin(), items.cend(),
        [&](const QString &item) { return item.compare(piece, Qt::CaseInsensitive) == 0; });
}

}

QStringList added(const QStringList &items, QStringView typed)
{
    QStringList result = items;
    QStringList kept;
    for (const QString &piece : split(typed)) {
        const QString entry = withoutAts(piece);
        // With "Bob" listed, a typed "bob" is dropped, but typing "Amy amy" adds both, as
        // `contains` respects case.
        if (entry.isEmpty() || listedIgnoringCase(items, entry) || kept.contains(entry))
            continue;
        kept.append(entry);
    }
    return result + kept;
}

}
