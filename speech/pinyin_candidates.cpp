#include "speech/pinyin_candidates.h"

#include <QFile>

#include <algorithm>
#include <optional>
#include <vector>

namespace {
constexpr int kLongestSyllable = 6; // zhuang, chuang, shuang

bool opensWithVowel(const QString& syllable)
{
    return !syllable.isEmpty() && QStringLiteral("aoe").contains(syllable.front());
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

// The table made at build time from the word dictionary (tools/make_pinyin_candidates.py):
// lines "syllable<TAB>characters<TAB>weights", a character's weight being how often the
// dictionary's words read it so. Read once, in a few milliseconds.
PinyinCandidates::PinyinCandidates()
{
    QFile table(QStringLiteral(":/speech/pinyin_candidates.txt"));
    if (!table.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 3)
            continue;
        const QString characters = QString::fromUtf8(fields[1]);
        const QList<QByteArray> weights = fields[2].split(' ');
        if (weights.size() != characters.size())
            continue; // a character outside the BMP: none is typed for a country's name
        QList<Weighed>& list = bySyllable_[QString::fromUtf8(fields[0])];
        list.reserve(characters.size());
        for (qsizetype i = 0; i < characters.size(); ++i)
            list.append({characters[i], weights[i].toDouble()});
        syllables_.append(QString::fromUtf8(fields[0]));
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
        QStringList syllables = splitWhole(letters.first(n));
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
                if (!fits || !cost[size_t(i) + size_t(len)])
                    continue;
                Cost c = *cost[size_t(i) + size_t(len)];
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
