#include "settingsfile.h"

#include <QSaveFile>

#include <cerrno>

namespace {

bool isHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A name of a key or section: letters, digits, "_", "-" and "." as they are, every other
// character as %XX or %UXXXX.
void appendName(QByteArray &out, QStringView name)
{
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-'
            || u == u'.') {
            out += char(u);
        } else if (u <= 0xff) {
            out += '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        } else {
            out += "%U" + QByteArray::number(u, 16).toUpper().rightJustified(4, '0');
        }
    }
}

// One text in double quotes. Control characters (and, in byte arrays, every byte above 0x7e)
// become \x escapes; a hex digit right after one is escaped too, as the reader would take it
// into the number.
void appendQuoted(QByteArray &out, const QString &text, bool bytes)
{
    out += '"';
    // Characters that go as they are, gathered so that surrogate pairs reach UTF-8 whole.
    QString plain;
    bool afterHexEscape = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool hexEscape = u < 0x20 || (bytes && u > 0x7e) || (afterHexEscape && isHexDigit(u));
        afterHexEscape = hexEscape;
        if (!hexEscape && u != u'"' && u != u'\\') {
            plain += c;
            continue;
        }
        out += plain.toUtf8();
        plain.clear();
        out += '\\';
        out += hexEscape ? 'x' + QByteArray::number(u, 16) : QByteArray(1, char(u));
    }
    out += plain.toUtf8();
    out += '"';
}

// A stored text: a leading "@" is doubled, as "@" starts a typed value.
QString storedText(const QString &text)
{
    return text.startsWith(u'@') ? u'@' + text : text;
}

void appendValue(QByteArray &out, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        appendQuoted(out, u"@ByteArray(" + QString::fromLatin1(bytes) + u')', true);
        break;
    }
    case QMetaType::QStringList: {
        const QStringList list = value.toStringList();
        if (list.isEmpty())
            out += "@Invalid()";
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (i > 0)
                out += ", ";
            appendQuoted(out, storedText(list[i]), false);
        }
        break;
    }
    case QMetaType::UnknownType:
        out += "@Invalid()";
        break;
    default:
        appendQuoted(out, storedText(value.toString()), false);
        break;
    }
}

// The section of a key ("General" without a "/") and the key's name within it, where any
// further "/" is written as "\".
std::pair<QString, QString> split(const QString &key)
{
    const qsizetype slash = key.indexOf(u'/');
    if (slash < 0)
        return { QStringLiteral("General"), key };
    return { key.left(slash), key.mid(slash + 1) };
}

void appendKey(QByteArray &out, const QString &name)
{
    const QStringList parts = name.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += '\\';
        appendName(out, parts[i]);
    }
}

}

QString SettingsWriteError::description() const
{
    return u"The settings could not be saved to " + m_path + u": " + m_reason;
}

namespace SettingsFile {

QByteArray encode(const QMap<QString, QVariant> &values)
{
    QMap<QString, QMap<QString, QVariant>> sections;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        auto [section, name] = split(it.key());
        sections[section].insert(name, it.value());
    }
    QByteArray out;
    const auto appendSection = [&out](const QString &section, const QMap<QString, QVariant> &entries) {
        if (!out.isEmpty())
            out += '\n';
        out += '[';
        appendName(out, section);
        out += "]\n";
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            appendKey(out, it.key());
            out += '=';
            appendValue(out, it.value());
            out += '\n';
        }
    };
    // "General" comes first, as the reader takes keys before any section to be in it.
    if (sections.contains(QStringLiteral("General")))
        appendSection(QStringLiteral("General"), sections.take(QStringLiteral("General")));
    for (auto it = sections.cbegin(); it != sections.cend(); ++it)
        appendSection(it.key(), it.value());
    return out;
}

void write(const QString &path, const QMap<QString, QVariant> &values)
{
    const QByteArray text = encode(values);
    // Unbuffered, so that a write that fails (a full disk) fails here and not in a flush whose
    // failure the commit would not see.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw SettingsWriteError(path, file.errorString());
    errno = 0;
    if (file.write(text) != text.size()) {
        // QFileDevice gives "Unknown error" for a write past the file size limit.
        const QString reason = errno ? qt_error_string(errno) : file.errorString();
        file.cancelWriting();
        throw SettingsWriteError(path, reason);
    }
    if (!file.commit())
        throw SettingsWriteError(path, file.errorString());
}

}
