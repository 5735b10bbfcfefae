#include "speech/pinyin_converter.h"

#include <QResource>

#include <algorithm>
#include <vector>

namespace {

// The word dictionary made at build time from Debian's rime-data-terra-pinyin (see
// speech/tools/make_pinyin_dictionary.py): UTF-8 lines "word<TAB>syllables", sorted by bytes.
// It is embedded uncompressed and searched in place, so it costs no heap beyond a line index.
class WordDictionary {
public:
    static const WordDictionary& instance()
    {
        static const WordDictionary dictionary;
        return dictionary;
    }

    // The syllables of a word, or an empty list when it is not in the dictionary.
    QStringList lookup(QStringView word) const
    {
        const QByteArray key = word.toUtf8();
        const auto found = std::lower_bound(lines.begin(), lines.end(), key, [this](quint32 line, const QByteArray& k) {
            return wordAt(line) < QByteArrayView(k);
        });
        if (found == lines.end() || wordAt(*found) != QByteArrayView(key))
            return {};
        const QByteArrayView line = lineAt(*found);
        return QString::fromUtf8(line.sliced(key.size() + 1)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }

    // In characters: no longer word needs to be looked up.
    int longestWord() const { return longest; }

private:
    WordDictionary()
    {
        QResource resource(QStringLiteral(":/speech/pinyin_words.txt"));
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
            text = QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size()));
        else
            text = resource.uncompressedData();
        lines.reserve(size_t(text.count('\n')));
        for (qsizetype start = 0; start < text.size();) {
            qsizetype end = text.indexOf('\n', start);
            if (end < 0)
                end = text.size();
            if (end > start) {
                lines.push_back(quint32(start));
                longest = std::max(longest, charactersIn(wordAt(quint32(start))));
            }
            start = end + 1;
        }
    }

    QByteArrayView lineAt(quint32 start) const
    {
        qsizetype end = text.indexOf('\n', start);
        return QByteArrayView(text).sliced(start, (end < 0 ? text.size() : end) - start);
    }

    QByteArrayView wordAt(quint32 start) const
    {
        const QByteArrayView line = lineAt(start);
        const qsizetype tab = line.indexOf('\t');
        return tab < 0 ? line : line.first(tab);
    }

    static int charactersIn(QByteArrayView utf8)
    {
        // Every UTF-8 byte but the continuation bytes starts a character.
        return int(std::count_if(utf8.begin(), utf8.end(), [](char b) { return (b & 0xC0) != 0x80; }));
    }

    QByteArray text;
    std::vector<quint32> lines;
    int longest = 1;
};

bool isDroppedBracket(QChar c)
{
    return c == QChar(u'（') || c == QChar(u'）');
}

bool isNumeral(QChar c)
{
    static const QString numerals = QStringLiteral("〇零一二三四五六七八九十百千万亿两几");
    return numerals.contains(c);
}

QChar toneOf(const QString& syllable)
{
    return syllable.isEmpty() ? QChar() : syllable.back();
}

} // namespace

bool PinyinConverter::isHan(QChar c)
{
    return c.script() == QChar::Script_Han && c.isLetterOrNumber();
}

QString PinyinConverter::numberedPinyin(const QString& markedPinyin)
{
    QStringList syllables;
    for (const QString& marked : markedPinyin.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QString plain;
        QChar tone = QLatin1Char('5');
        for (QChar c : marked.normalized(QString::NormalizationForm_D).toLower()) {
            switch (c.unicode()) {
            case 0x0304: tone = QLatin1Char('1'); break;
            case 0x0301: tone = QLatin1Char('2'); break;
            case 0x030C: tone = QLatin1Char('3'); break;
            case 0x0300: tone = QLatin1Char('4'); break;
            case 0x0308: plain.back() = QLatin1Char('v'); break; // ü
            case '(':
            case ')': break;
            default: plain += c;
            }
        }
        if (!plain.isEmpty())
            syllables.append(plain + tone);
    }
    return syllables.join(QLatin1Char(' '));
}

QStringList PinyinConverter::wordReading(const QString& word) const
{
    const WordDictionary& dictionary = WordDictionary::instance();
    QStringList syllables;
    if (word.size() <= dictionary.longestWord())
        syllables = dictionary.lookup(word);
    if (syllables.size() == word.size())
        return syllables;
    // A lone character the dictionary does not know is passed on as it is.
    return word.size() == 1 ? QStringList{word} : QStringList();
}

QStringList PinyinConverter::readRun(const QString& run) const
{
    const int n = int(run.size());
    const int maxLength = WordDictionary::instance().longestWord();
    // Fewest words over the whole run; among equals the longer word comes first, so a name
    // such as 巴布亚新几内亚 is read as the one word it is.
    std::vector<int> wordsFrom(size_t(n) + 1, 0);
    std::vector<Segment> best(size_t(n) + 1);
    for (int i = n - 1; i >= 0; --i) {
        wordsFrom[size_t(i)] = n + 1;
        for (int length = std::min(maxLength, n - i); length >= 1; --length) {
            if (wordsFrom[size_t(i) + size_t(length)] + 1 >= wordsFrom[size_t(i)])
                continue;
            QStringList syllables = wordReading(run.mid(i, length));
            if (syllables.isEmpty())
                continue;
            wordsFrom[size_t(i)] = wordsFrom[size_t(i) + size_t(length)] + 1;
            best[size_t(i)] = Segment{length, std::move(syllables)};
        }
    }
    QStringList syllables;
    QList<int> lengths;
    for (int i = 0; i < n; i += best[size_t(i)].length) {
        lengths.append(best[size_t(i)].length);
        syllables += best[size_t(i)].syllables;
    }
    applyYiBuSandhi(run, lengths, syllables);
    return syllables;
}

// 一 and 不 change their tone before another syllable (一个 yí gè, 一起 yì qǐ, 不是 bú shì).
// The dictionary writes the changed tone inside its words; a lone 一 or 不 is changed here.
// A 一 that counts or orders (第一, 十一, 一二三, 一月) keeps yī.
void PinyinConverter::applyYiBuSandhi(const QString& run, const QList<int>& lengths, QStringList& syllables)
{
    static const QString keepsYi = QStringLiteral("月号日");
    int at = 0;
    for (int length : lengths) {
        const int next = at + 1;
        if (length == 1 && next < run.size()) {
            const QChar tone = toneOf(syllables[next]);
            const QChar c = run[at];
            const bool counting = (at > 0 && (isNumeral(run[at - 1]) || run[at - 1] == QChar(u'第')))
                                  || isNumeral(run[next]) || keepsYi.contains(run[next]);
            if (c == QChar(u'一') && syllables[at] == QLatin1String("yi1") && !counting)
                syllables[at] = (tone == QLatin1Char('4') || tone == QLatin1Char('5')) ? QStringLiteral("yi2")
                                                                                       : QStringLiteral("yi4");
            else if (c == QChar(u'不') && syllables[at] == QLatin1String("bu4") && tone == QLatin1Char('4'))
                syllables[at] = QStringLiteral("bu2");
        }
        at += length;
    }
}

QString PinyinConverter::convert(const QString& text) const
{
    // Syllables stand apart from the words and digits around them; full-width punctuation
    // may touch them, as it does in Chinese text.
    auto touches = [](QChar c) {
        const char16_t u = c.unicode();
        return c.isSpace() || (u >= 0x3000 && u <= 0x303F) || (u >= 0xFF00 && u <= 0xFFEF);
    };
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        if (!isHan(text[i])) {
            if (!isDroppedBracket(text[i])) {
                if (i > 0 && isHan(text[i - 1]) && !touches(text[i]))
                    out += QLatin1Char(' ');
                out += text[i];
            }
            ++i;
            continue;
        }
        // A run of Han characters, across the brackets that are dropped.
        QString run;
        for (; i < text.size() && (isHan(text[i]) || isDroppedBracket(text[i])); ++i)
            if (isHan(text[i]))
                run += text[i];
        if (!out.isEmpty() && !touches(out.back()))
            out += QLatin1Char(' ');
        out += readRun(run).join(QLatin1Char(' '));
    }
    return out;
}
