#include "speech/pinyin_converter.h"

#include <QResource>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The word dictionary made at build time from Debian's rime-data-terra-pinyin and rime-essay (see
// speech/tools/make_pinyin_dictionary.py): UTF-8 lines "word<TAB>syllables<TAB>frequency",
// sorted by bytes.
// It is embedded uncompressed and searched in place, so it costs no heap beyond a line index.
class WordDictionary {
public:
    static const WordDictionary& instance()
    {
        static const WordDictionary dictionary;
        return dictionary;
    }

    struct Entry {
        QStringList syllables; // empty when the word is not in the dictionary
        double frequency = 0;  // how often the word occurs in a large text (rime-essay)
    };

    Entry lookup(QStringView word) const
    {
        const QByteArray key = word.toUtf8();
        const auto found = std::lower_bound(lines.begin(), lines.end(), key, [this](quint32 line, const QByteArray& k) {
            return wordAt(line) < QByteArrayView(k);
        });
        if (found == lines.end() || wordAt(*found) != QByteArrayView(key))
            return {};
        const QByteArrayView rest = lineAt(*found).sliced(key.size() + 1);
        const qsizetype tab = rest.indexOf('\t');
        Entry entry;
        entry.syllables =
            QString::fromUtf8(tab < 0 ? rest : rest.first(tab)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (tab >= 0)
            entry.frequency = rest.sliced(tab + 1).toDouble();
        return entry;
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

QStringList PinyinConverter::wordReading(const QString& word, double* frequency) const
{
    const WordDictionary& dictionary = WordDictionary::instance();
    WordDictionary::Entry entry;
    if (word.size() <= dictionary.longestWord())
        entry = dictionary.lookup(word);
    *frequency = entry.frequency;
    if (entry.syllables.size() == word.size())
        return entry.syllables;
    // A lone character the dictionary does not know is passed on as it is.
    return word.size() == 1 ? QStringList{word} : QStringList();
}

QStringList PinyinConverter::readRun(const QString& run) const
{
    const int n = int(run.size());
    const int maxLength = WordDictionary::instance().longestWord();
    // Fewest words over the whole run, so a name such as 巴布亚新几内亚 is read as the one word
    // it is; among as many words, the most frequent ones (the product of their frequencies):
    // 他们都在 is 他们 + 都 + 在, not 他们 + 都在 ... .
    std::vector<int> wordsFrom(size_t(n) + 1, 0);
    std::vector<double> scoreFrom(size_t(n) + 1, 0.0);
    std::vector<Segment> best(size_t(n) + 1);
    for (int i = n - 1; i >= 0; --i) {
        wordsFrom[size_t(i)] = n + 1;
        for (int length = std::min(maxLength, n - i); length >= 1; --length) {
            const size_t next = size_t(i) + size_t(length);
            if (wordsFrom[next] + 1 > wordsFrom[size_t(i)])
                continue;
            double frequency = 0;
            QStringList syllables = wordReading(run.mid(i, length), &frequency);
            if (syllables.isEmpty())
                continue;
            const double score = scoreFrom[next] + std::log(frequency + 1.0);
            if (wordsFrom[next] + 1 == wordsFrom[size_t(i)] && score <= scoreFrom[size_t(i)])
                continue;
            wordsFrom[size_t(i)] = wordsFrom[next] + 1;
            scoreFrom[size_t(i)] = score;
            best[size_t(i)] = Segment{length, std::move(syllables)};
        }
    }
    QStringList syllables;
    QList<int> lengths;
    for (int i = 0; i < n; i += best[size_t(i)].length) {
        lengths.append(best[size_t(i)].length);
        syllables += best[size_t(i)].syllables;
    }
    applyContext(run, lengths, syllables);
    applyYiBuSandhi(run, lengths, syllables);
    return syllables;
}

// 一 and 不 change their tone before another syllable (一个 yí gè, 一起 yì qǐ, 不是 bú shì).
// The dictionary writes the changed tone inside its words; a lone 一 or 不 is changed here. A 一
// that counts or orders (第一, 十一, 一九四八, 一月) keeps yī, and so does one after 之 or 唯.
void PinyinConverter::applyYiBuSandhi(const QString& run, const QList<int>& lengths, QStringList& syllables)
{
    static const QString keepsYi = QStringLiteral("月号日");
    static const QString endsWordWithYi = QStringLiteral("统唯之万专同单逐归合划第初期");
    static const QString bigNumerals = QStringLiteral("百千万亿");
    int at = 0;
    for (int length : lengths) {
        const int next = at + 1;
        const QChar c = run[at];
        const bool afterNumber = at > 0 && (isNumeral(run[at - 1]) || run[at - 1] == QChar(u'第'));
        if (length == 1 && next < run.size()) {
            const QChar tone = toneOf(syllables[next]);
            const bool counting = afterNumber || (isNumeral(run[next]) && !bigNumerals.contains(run[next]))
                                  || keepsYi.contains(run[next]);
            const bool endsWord = at > 0 && endsWordWithYi.contains(run[at - 1]);
            if (c == QChar(u'一') && syllables[at] == QLatin1String("yi1") && !counting && !endsWord)
                syllables[at] = (tone == QLatin1Char('4') || tone == QLatin1Char('5')) ? QStringLiteral("yi2")
                                                                                       : QStringLiteral("yi4");
            else if (c == QChar(u'不') && syllables[at] == QLatin1String("bu4") && tone == QLatin1Char('4'))
                syllables[at] = QStringLiteral("bu2");
        } else if (length > 1 && c == QChar(u'一') && afterNumber) {
            syllables[at] = QStringLiteral("yi1"); // 十一个: the word 一个 after a number counts
        }
        at += length;
    }
}

// A few characters are read by their neighbours where the words around them do not settle it:
// 只 as a measure word after a number (一只 yì zhī, else zhǐ); 长 as the verb at the start of
// 长着/长了/长大/长高… (zhǎng, else as the dictionary says, cháng); 为 as wéi after 称/成/作/
// 列… (称为, 成为); 地 alone or ending a word as the particle after a doubled word or an adverb
// (慢慢地 de; alone, else dì).
void PinyinConverter::applyContext(const QString& run, const QList<int>& lengths, QStringList& syllables)
{
    static const QString countsZhi = QStringLiteral("一两几每这那哪半数多某单");
    static const QString adverbAfterZhi = QStringLiteral("是有要能会在好不");
    static const QString growsAfter = QStringLiteral("着了出大高满成得在起");
    static const QString makesWei = QStringLiteral("称成作列评认选视改分译名变定封以");
    static const QString adverbDe = QStringLiteral("然般样断渐默悄静偷");
    int at = 0;
    for (int length : lengths) {
        for (int k = 0; k < length; ++k) {
            const int i = at + k;
            const QChar c = run[i];
            const QChar before = i > 0 ? run[i - 1] : QChar();
            const QChar after = i + 1 < run.size() ? run[i + 1] : QChar();
            if (c == QChar(u'只') && i > 0) {
                const bool counted =
                    isNumeral(before) || (countsZhi.contains(before) && !adverbAfterZhi.contains(after));
                syllables[i] = counted ? QStringLiteral("zhi1") : QStringLiteral("zhi3");
            } else if (c == QChar(u'长') && k == 0 && i + 1 < run.size() && growsAfter.contains(after)) {
                syllables[i] = QStringLiteral("zhang3");
            } else if (c == QChar(u'为') && length == 1 && i > 0 && makesWei.contains(before)) {
                syllables[i] = QStringLiteral("wei2");
            } else if (c == QChar(u'地') && (length == 1 || k == length - 1)) {
                const bool particle = i > 0 && (adverbDe.contains(before) || (i > 1 && run[i - 2] == before));
                if (particle)
                    syllables[i] = QStringLiteral("de5");
                else if (length == 1)
                    syllables[i] = QStringLiteral("di4");
            }
        }
        at += length;
    }
}

QStringList PinyinConverter::hanSyllables(const QString& text) const
{
    QStringList syllables;
    for (qsizetype i = 0; i < text.size();) {
        QString run;
        for (; i < text.size() && (isHan(text[i]) || isDroppedBracket(text[i])); ++i)
            if (isHan(text[i]))
                run += text[i];
        if (run.isEmpty())
            ++i;
        else
            syllables += readRun(run);
    }
    return syllables;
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
