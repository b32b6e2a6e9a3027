#pragma once

// The generated pull-request patch the diff benchmarks read: many files in several languages,
// hunks of mixed context, deletion and addition runs, long and short lines, non-ASCII text. Its
// short-line form has the lines of a large real diff, 38 bytes on average: there the records
// weigh most beside the text.

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <iterator>
#include <random>

// A deterministic realistic patch.
class PatchGenerator
{
public:
    enum class Lines { mixed, short38 };

    explicit PatchGenerator(Lines lines = Lines::mixed)
        : m_lines(lines)
    { }

    QByteArray generate(int bodyLines)
    {
        QByteArray patch;
        patch.reserve(qsizetype(bodyLines) * (m_lines == Lines::short38 ? 40 : 64));
        for (int file = 0; m_bodyLines < bodyLines; ++file)
            appendFile(patch, file);
        return patch;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    QByteArray word()
    {
        static const char *const words[]
            = { "value", "count", "items", "result", "name", "index", "buffer", "total", "user", "request", "config",
                  "error", "path", "café", "size", "offset", "parser", "token", "日本語", "state" };
        return words[pick(0, std::size(words) - 1)];
    }

    // Code of 0 to 66 bytes, 33 on average: with its marker, its line feed and the headers, a
    // patch line of 38 bytes.
    QByteArray shortLine()
    {
        const int length = pick(0, 66);
        QByteArray line(pick(0, 2) * 4, ' ');
        static const char *const joints[] = { " = ", "(", ", ", ".", " + ", "); ", " { ", "->", "[", "] " };
        while (line.size() < length) {
            line += word();
            line += joints[pick(0, std::size(joints) - 1)];
        }
        line.truncate(characterStart(line, std::min<qsizetype>(line.size(), length)));
        return line;
    }

    // The start of the character at byte `at` of UTF-8 text.
    static qsizetype characterStart(const QByteArray &text, qsizetype at)
    {
        while (at > 0 && at < text.size() && (quint8(text[at]) & 0xc0) == 0x80)
            --at;
        return at;
    }

    QByteArray codeLine()
    {
        if (m_lines == Lines::short38)
            return shortLine();
        const QByteArray indent(pick(0, 3) * 4, ' ');
        switch (pick(0, 9)) {
        case 0:
            return indent + "let " + word() + " = " + word() + ".map { $0." + word() + " } // " + word() + " " + word();
        case 1:
            return indent + "if (" + word() + " > " + QByteArray::number(pick(0, 9999)) + ") { return " + word() + "("
                + word() + ", \"" + word() + "\"); }";
        case 2:
            return indent + "const " + word() + " = `Hello ${" + word() + "}, " + word() + " 😀`;";
        case 3:
            return indent + "# " + word() + " " + word() + " " + word() + " – naïve résumé";
        case 4: {
            QByteArray line = indent + "call(";
            while (line.size() < pick(160, 400))
                line += word() + "_" + QByteArray::number(pick(0, 99)) + ", ";
            return line + "0x" + QByteArray::number(pick(0, 65535), 16) + ");";
        }
        case 5:
            return indent + "}";
        case 6:
            return QByteArray();
        case 7:
            return indent + "struct " + word().toUpper() + "Config { var " + word()
                + ": Int = " + QByteArray::number(pick(0, 100)) + " }";
        case 8:
            return indent + "/* " + word() + " */ " + word() + " += 1.5;";
        default:
            return indent + "SELECT " + word() + " FROM " + word() + " WHERE id = '" + QByteArray::number(pick(0, 9999))
                + "';";
        }
    }

    // The added version of a removed line: one word or number changed, sometimes the whole line.
    QByteArray edited(const QByteArray &line)
    {
        if (line.isEmpty() || pick(0, 4) == 0)
            return codeLine();
        QByteArray copy = line;
        qsizetype at = pick(0, int(copy.size()) - 1);
        // The short lines stay well-formed UTF-8, as a large real diff is: their parse is the
        // parse alone. The mixed ones keep the odd broken character a repair mends.
        if (m_lines == Lines::short38)
            at = characterStart(copy, at);
        return copy.insert(at, word());
    }

    void appendFile(QByteArray &patch, int file)
    {
        static const char *const extensions[]
            = { "swift", "ts", "py", "go", "rs", "cpp", "java", "sql", "yaml", "json", "md" };
        const QByteArray path = "src/module" + QByteArray::number(file % 37) + "/file" + QByteArray::number(file) + "."
            + extensions[file % std::size(extensions)];
        patch += "diff --git a/" + path + " b/" + path + "\nindex 3f78685..e387550 100644\n--- a/" + path + "\n+++ b/"
            + path + "\n";
        qint64 oldLine = pick(1, 40);
        qint64 newLine = oldLine;
        for (int hunk = pick(1, 8); hunk > 0; --hunk) {
            appendHunk(patch, oldLine, newLine);
            const int gap = pick(5, 80);
            oldLine += gap;
            newLine += gap;
        }
    }

    void appendHunk(QByteArray &patch, qint64 &oldLine, qint64 &newLine)
    {
        QByteArray body;
        qint64 oldCount = 0;
        qint64 newCount = 0;
        const auto context = [&](int lines) {
            for (int i = 0; i < lines; ++i)
                body += " " + codeLine() + "\n";
            oldCount += lines;
            newCount += lines;
            m_bodyLines += lines;
        };
        context(3);
        for (int block = pick(1, 6); block > 0; --block) {
            QList<QByteArray> removed;
            for (int i = pick(0, 6); i > 0; --i)
                removed.append(codeLine());
            for (const QByteArray &line : removed)
                body += "-" + line + "\n";
            const int added = removed.isEmpty() ? pick(1, 6) : pick(0, 6);
            for (int i = 0; i < added; ++i)
                body += "+" + (i < removed.size() ? edited(removed[i]) : codeLine()) + "\n";
            oldCount += removed.size();
            newCount += added;
            m_bodyLines += int(removed.size()) + added;
            context(pick(1, 4));
        }
        context(2);
        patch += "@@ -" + QByteArray::number(oldLine) + "," + QByteArray::number(oldCount) + " +"
            + QByteArray::number(newLine) + "," + QByteArray::number(newCount) + " @@ func section()\n" + body;
        oldLine += oldCount;
        newLine += newCount;
    }

    Lines m_lines;
    std::mt19937 m_random { 20240611 };
    int m_bodyLines = 0;
};
