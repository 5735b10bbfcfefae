#pragma once
// Chinese text → toned pinyin for espeak-ng's Mandarin voice.
//
// espeak-ng's own Chinese dictionary misreads many words (a word's last character read twice,
// 地 as the particle de, 巴 in the neutral tone), while the same voice reads pinyin right. So
// the engine hands it pinyin: Han characters are read word by word from a word dictionary
// (see speech/README.md for where it comes from), everything else passes unchanged.
#include <QString>
#include <QStringList>

class PinyinConverter {
public:
    // Han characters become syllables with tone numbers (5 = neutral), one space apart, read
    // word by word so that a polyphonic character gets its reading in context. Punctuation,
    // digits and Latin letters pass unchanged; full-width brackets are dropped, so that
    // 刚果（金） reads "gang1 guo3 jin1" without a pause.
    QString convert(const QString& text) const;
    // One syllable for each Han character of the text, in order, read as convert() reads them
    // (a character the dictionary does not know stands for itself): for tests and measuring.
    QStringList hanSyllables(const QString& text) const;

    // "gāng guǒ (jīn)" → "gang1 guo3 jin1": tone marks to tone numbers, ü as v, brackets dropped.
    static QString numberedPinyin(const QString& markedPinyin);
    static bool isHan(QChar c);

private:
    struct Segment {
        int length = 0;
        QStringList syllables;
    };
    QStringList wordReading(const QString& word, double* frequency) const;
    QStringList readRun(const QString& run) const;
    static void applyYiBuSandhi(const QString& run, const QList<int>& lengths, QStringList& syllables);
    static void applyContext(const QString& run, const QList<int>& lengths, QStringList& syllables);
};
