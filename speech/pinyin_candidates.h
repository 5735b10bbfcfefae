#pragma once
// Pinyin letters → the characters a child may mean by them, for a pinyin entry of our own where
// no input method runs. Single characters only, each syllable's most common first, as the word
// dictionary counts them in general text: nothing here knows what a quiz asks for, and no word
// (a country's name among them) is ever offered whole.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class PinyinCandidates {
public:
    // Read from the table made from the word dictionary, on first use.
    static const PinyinCandidates& instance();

    // The letters (a–z, v for ü, ' between syllables) split into syllables as pinyin is written:
    // a syllable opening with a, o or e follows another only after an apostrophe (xi'an,
    // fang'an), so "jianada" is jia na da while "xian" stays one syllable; else the fewest
    // syllables. The last one may be a syllable's beginning ("zhongg": zhong g). Where the
    // letters stop being pinyin the split stops too: it covers the longest beginning that is.
    QStringList split(const QString& letters) const;
    // The characters read as the syllable, most common first; for a syllable's beginning those
    // of every syllable that begins so ("zh": 这 中 ...).
    QStringList charactersOf(const QString& syllable) const;
    bool isSyllable(const QString& letters) const { return bySyllable_.contains(letters); }

private:
    PinyinCandidates();
    bool beginsSyllable(const QString& letters) const;
    QStringList splitWhole(const QString& letters) const;

    struct Weighed {
        QChar character;
        double weight;
    };
    // By weight, then by code point, so that equals always come in one order.
    static bool moreCommon(const Weighed& a, const Weighed& b);
    QHash<QString, QList<Weighed>> bySyllable_; // each list most common first
    QStringList syllables_;                     // sorted, to find those a beginning opens
};
