#pragma once
// The word dictionary made at build time from Debian's rime-data-terra-pinyin and rime-essay (see
// speech/tools/make_pinyin_dictionary.py): UTF-8 lines "word<TAB>syllables<TAB>frequency",
// sorted by bytes. The speech reads Chinese with it, and the fill-in quiz's own pinyin entry
// finds its candidate characters in it.
// It is embedded uncompressed and searched in place, so it costs no heap beyond a line index.
#include <QByteArray>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

class WordDictionary {
public:
    static const WordDictionary& instance();

    struct Entry {
        QStringList syllables; // toned ("zhong1"); empty when the word is not in the dictionary
        double frequency = 0;  // how often the word occurs in a large text (rime-essay)
    };

    Entry lookup(QStringView word) const;
    // Every line in turn, in the dictionary's order.
    void forEach(const std::function<void(const QString& word, const Entry& entry)>& visit) const;

    // In characters: no longer word needs to be looked up.
    int longestWord() const { return longest_; }

private:
    WordDictionary();
    QByteArrayView lineAt(quint32 start) const;
    QByteArrayView wordAt(quint32 start) const;
    static Entry entryOf(QByteArrayView rest);

    QByteArray text_;
    std::vector<quint32> lines_;
    int longest_ = 1;
};
