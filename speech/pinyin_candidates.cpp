#include "speech/pinyin_candidates.h"

#include "speech/pinyin_converter.h"
#include "speech/word_dictionary.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {
constexpr int kLongestSyllable = 6; // zhuang, chuang, shuang

bool opensWithVowel(const QString& syllable)
{
    return !syllable.isEmpty() && QStringLiteral("aoe").contains(syllable.front());
}

// "zhong1" → "zhong"; empty for what a child cannot type as a syllable of its own: syllables
// without a vowel (嗯 n, 呣 m, 哼 hng) would otherwise split "nan" into n + an.
QString typedSyllable(const QString& toned)
{
    QString plain = toned;
    while (!plain.isEmpty() && plain.back().isDigit())
        plain.chop(1);
    const bool letters = std::all_of(plain.begin(), plain.end(), [](QChar c) { return c >= u'a' && c <= u'z'; });
    const bool vowel = std::any_of(plain.begin(), plain.end(), [](QChar c) { return QStringLiteral("aeiouv").contains(c); });
    return letters && vowel ? plain : QString();
}

struct Cost {
    int apostrophesMissing = 0; // syllables opening with a, o or e straight after another
    int syllables = 0;
    auto operator<=>(const Cost&) const = default;
};
} // namespace

const PinyinCandidates& PinyinCandidates::instance()
{
    static const PinyinCandidates candidates;
    return candidates;
}

// A character's weight for a syllable: how often the dictionary's words read it so, weighed by
// how often each word occurs. 都 comes under dou for 都是 and under du for 首都 and 成都.
PinyinCandidates::PinyinCandidates()
{
    QHash<QString, QHash<QChar, double>> weights;
    WordDictionary::instance().forEach([&weights](const QString& word, const WordDictionary::Entry& entry) {
        if (word.size() != entry.syllables.size())
            return;
        for (qsizetype k = 0; k < word.size(); ++k) {
            const QString syllable = typedSyllable(entry.syllables[k]);
            if (!syllable.isEmpty() && PinyinConverter::isHan(word[k]))
                weights[syllable][word[k]] += entry.frequency;
        }
    });
    for (auto s = weights.cbegin(); s != weights.cend(); ++s) {
        QList<Weighed>& list = bySyllable_[s.key()];
        for (auto c = s.value().cbegin(); c != s.value().cend(); ++c)
            list.append({c.key(), c.value()});
        std::sort(list.begin(), list.end(), moreCommon);
        syllables_.append(s.key());
    }
    syllables_.sort();
}

bool PinyinCandidates::moreCommon(const Weighed& a, const Weighed& b)
{
    return a.weight != b.weight ? a.weight > b.weight : a.character < b.character;
}

bool PinyinCandidates::beginsSyllable(const QString& letters) const
{
    const auto at = std::lower_bound(syllables_.begin(), syllables_.end(), letters);
    return at != syllables_.end() && at->startsWith(letters);
}

QStringList PinyinCandidates::split(const QString& letters) const
{
    for (qsizetype n = letters.size(); n > 0; --n) {
        const QStringList syllables = splitWhole(letters.first(n));
        if (!syllables.isEmpty())
            return syllables;
    }
    return {};
}

// Every part between apostrophes split on its own, cheapest first (see Cost), the longest
// syllable first among equals; empty when some part is no pinyin.
QStringList PinyinCandidates::splitWhole(const QString& letters) const
{
    QStringList parts = letters.split(QLatin1Char('\''), Qt::SkipEmptyParts);
    QStringList syllables;
    for (qsizetype p = 0; p < parts.size(); ++p) {
        const QString& part = parts[p];
        const bool endsInput = p == parts.size() - 1 && !letters.endsWith(QLatin1Char('\''));
        const int n = int(part.size());
        std::vector<std::optional<Cost>> cost(size_t(n) + 1);
        std::vector<int> length(size_t(n) + 1, 0);
        cost[size_t(n)] = Cost{};
        for (int i = n - 1; i >= 0; --i) {
            for (int len = std::min(kLongestSyllable, n - i); len >= 1; --len) {
                const QString piece = part.mid(i, len);
                const bool fits = isSyllable(piece) || (endsInput && i + len == n && beginsSyllable(piece));
                if (!fits || !cost[size_t(i + len)])
                    continue;
                Cost c = *cost[size_t(i + len)];
                c.apostrophesMissing += i > 0 && opensWithVowel(piece) ? 1 : 0;
                ++c.syllables;
                if (!cost[size_t(i)] || c < *cost[size_t(i)]) {
                    cost[size_t(i)] = c;
                    length[size_t(i)] = len;
                }
            }
        }
        if (!cost[0])
            return {};
        for (int i = 0; i < n; i += length[size_t(i)])
            syllables.append(part.mid(i, length[size_t(i)]));
    }
    return syllables;
}

QStringList PinyinCandidates::charactersOf(const QString& syllable) const
{
    QList<Weighed> merged;
    if (isSyllable(syllable)) {
        merged = bySyllable_.value(syllable);
    } else {
        // A beginning: each character once, at its weight for its most common syllable.
        QHash<QChar, double> best;
        for (auto s = std::lower_bound(syllables_.begin(), syllables_.end(), syllable);
             s != syllables_.end() && s->startsWith(syllable); ++s)
            for (const Weighed& w : bySyllable_.value(*s))
                best[w.character] = std::max(best.value(w.character), w.weight);
        for (auto c = best.cbegin(); c != best.cend(); ++c)
            merged.append({c.key(), c.value()});
        std::sort(merged.begin(), merged.end(), moreCommon);
    }
    QStringList characters;
    characters.reserve(merged.size());
    for (const Weighed& w : merged)
        characters.append(QString(w.character));
    return characters;
}
