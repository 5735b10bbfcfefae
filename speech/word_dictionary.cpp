#include "speech/word_dictionary.h"

#include <QResource>

#include <algorithm>

namespace {
int charactersIn(QByteArrayView utf8)
{
    // Every UTF-8 byte but the continuation bytes starts a character.
    return int(std::count_if(utf8.begin(), utf8.end(), [](char b) { return (b & 0xC0) != 0x80; }));
}
} // namespace

const WordDictionary& WordDictionary::instance()
{
    static const WordDictionary dictionary;
    return dictionary;
}

WordDictionary::WordDictionary()
{
    QResource resource(QStringLiteral(":/speech/pinyin_words.txt"));
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
        text_ = QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size()));
    else
        text_ = resource.uncompressedData();
    lines_.reserve(size_t(text_.count('\n')));
    for (qsizetype start = 0; start < text_.size();) {
        qsizetype end = text_.indexOf('\n', start);
        if (end < 0)
            end = text_.size();
        if (end > start) {
            lines_.push_back(quint32(start));
            longest_ = std::max(longest_, charactersIn(wordAt(quint32(start))));
        }
        start = end + 1;
    }
}

WordDictionary::Entry WordDictionary::lookup(QStringView word) const
{
    const QByteArray key = word.toUtf8();
    const auto found = std::lower_bound(lines_.begin(), lines_.end(), key, [this](quint32 line, const QByteArray& k) {
        return wordAt(line) < QByteArrayView(k);
    });
    if (found == lines_.end() || wordAt(*found) != QByteArrayView(key))
        return {};
    return entryOf(lineAt(*found).sliced(key.size() + 1));
}

void WordDictionary::forEach(const std::function<void(const QString& word, const Entry& entry)>& visit) const
{
    for (quint32 start : lines_) {
        const QByteArrayView word = wordAt(start);
        const QByteArrayView line = lineAt(start);
        if (word.size() < line.size())
            visit(QString::fromUtf8(word), entryOf(line.sliced(word.size() + 1)));
    }
}

// "syllables<TAB>frequency", the frequency optional.
WordDictionary::Entry WordDictionary::entryOf(QByteArrayView rest)
{
    const qsizetype tab = rest.indexOf('\t');
    Entry entry;
    entry.syllables = QString::fromUtf8(tab < 0 ? rest : rest.first(tab)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (tab >= 0)
        entry.frequency = rest.sliced(tab + 1).toDouble();
    return entry;
}

QByteArrayView WordDictionary::lineAt(quint32 start) const
{
    qsizetype end = text_.indexOf('\n', start);
    return QByteArrayView(text_).sliced(start, (end < 0 ? text_.size() : end) - start);
}

QByteArrayView WordDictionary::wordAt(quint32 start) const
{
    const QByteArrayView line = lineAt(start);
    const qsizetype tab = line.indexOf('\t');
    return tab < 0 ? line : line.first(tab);
}
