// Chinese → pinyin before synthesis: the word dictionary on free text with polyphonic
// characters, and espeak-ng's phonemes for what the engine hands it for every country name.
// That the names themselves read as the table says is checked where they are spoken, in the
// learn mode's test.
#include "speech/pinyin_candidates.h"
#include "speech/pinyin_converter.h"
#include "speech/speech_engine.h"
#include "tests/support/country_table.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

struct TableName {
    QString zh, pinyin;
};

// The country table's zh and pinyin columns.
QList<TableName> tableNames()
{
    QList<TableName> names;
    for (const testing::CountryRow& row : testing::readCountryTable())
        names.append({row["zh"], row["pinyin"]});
    return names;
}

// espeak-ng's tone contours for Mandarin: what each written tone may come out as. A third
// tone before another one is said as a rising or a low tone (sandhi), which espeak-ng applies itself.
bool contourFits(const QString& contour, QChar tone)
{
    switch (tone.unicode()) {
    case '1': return contour == QLatin1String("55");
    case '2': return contour == QLatin1String("35");
    case '3':
        return contour == QLatin1String("214") || contour == QLatin1String("21") || contour == QLatin1String("35");
    case '4': return contour == QLatin1String("51") || contour == QLatin1String("53");
    default: return false;
    }
}

} // namespace

class PinyinTest : public QObject {
    Q_OBJECT

private slots:
    void freeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spoken");
        QTest::newRow("no country chosen")
            << QStringLiteral("您未选择国家，请您选择一个国家。")
            << QStringLiteral("nin2 wei4 xuan3 ze2 guo2 jia1，qing3 nin2 xuan3 ze2 yi2 ge4 guo2 jia1。");
        QTest::newRow("voice test text")
            << QStringLiteral("　　请您在这里输入一段文字，以测试设置的效果。")
            << QStringLiteral(
                   "　　qing3 nin2 zai4 zhe4 li3 shu1 ru4 yi2 duan4 wen2 zi4，yi3 ce4 shi4 she4 zhi4 de5 xiao4 guo3。");
        QTest::newRow("一 before a third tone")
            << QStringLiteral("我们一起学习") << QStringLiteral("wo3 men5 yi4 qi3 xue2 xi2");
        QTest::newRow("长 zhǎng") << QStringLiteral("长大") << QStringLiteral("zhang3 da4");
        QTest::newRow("长 cháng") << QStringLiteral("长城很长") << QStringLiteral("chang2 cheng2 hen3 chang2");
        QTest::newRow("重 chóng") << QStringLiteral("重庆") << QStringLiteral("chong2 qing4");
        QTest::newRow("重 zhòng") << QStringLiteral("重要") << QStringLiteral("zhong4 yao4");
        QTest::newRow("行 háng") << QStringLiteral("银行") << QStringLiteral("yin2 hang2");
        QTest::newRow("行 xíng") << QStringLiteral("步行") << QStringLiteral("bu4 xing2");
        QTest::newRow("都 dū") << QStringLiteral("首都") << QStringLiteral("shou3 du1");
        QTest::newRow("都 dōu") << QStringLiteral("我们都去") << QStringLiteral("wo3 men5 dou1 qu4");
        QTest::newRow("几 jī") << QStringLiteral("几乎") << QStringLiteral("ji1 hu1");
        QTest::newRow("几 jǐ") << QStringLiteral("几岁") << QStringLiteral("ji3 sui4");
        QTest::newRow("一 counting keeps yī")
            << QStringLiteral("第一，十一，一月") << QStringLiteral("di4 yi1，shi2 yi1，yi1 yue4");
        QTest::newRow("不 before a fourth tone") << QStringLiteral("不是不好") << QStringLiteral("bu2 shi4 bu4 hao3");
        QTest::newRow("digits") << QStringLiteral("我有3个苹果") << QStringLiteral("wo3 you3 3 ge4 ping2 guo3");
        QTest::newRow("year and digits") << QStringLiteral("二〇二三年，大约 400 年")
                                         << QStringLiteral("er4 ling2 er4 san1 nian2，da4 yue1 400 nian2");
        QTest::newRow("pauses") << QStringLiteral("你好！好吗？好。") << QStringLiteral("ni3 hao3！hao3 ma5？hao3。");
        QTest::newRow("brackets dropped") << QStringLiteral("刚果（金）") << QStringLiteral("gang1 guo3 jin1");
        QTest::newRow("Latin letters") << QStringLiteral("国家域名是.tv，像ABC一样")
                                       << QStringLiteral("guo2 jia1 yu4 ming2 shi4 .tv，xiang4 ABC yi2 yang4");
        QTest::newRow("no Chinese") << QStringLiteral("Hello, 42!") << QStringLiteral("Hello, 42!");
    }

    void freeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, spoken);
        QCOMPARE(PinyinConverter().convert(text), spoken);
    }

    // The hand-checked table of running text (speech/pinyin_readings.tsv): sentences and phrases
    // with the reading of each character, the polyphones and particles of everyday Chinese and of
    // the notes. Lines "text<TAB>syllables with tone numbers", # for comments.
    void readingsInContext_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("syllables");
        QFile table(QStringLiteral(ORVANTA_SOURCE_DIR "/speech/pinyin_readings.tsv"));
        QVERIFY(table.open(QIODevice::ReadOnly | QIODevice::Text));
        int rows = 0;
        for (const QString& line : QString::fromUtf8(table.readAll()).split(QLatin1Char('\n'))) {
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList fields = line.split(QLatin1Char('\t'));
            QVERIFY2(fields.size() == 2, qPrintable(line));
            QTest::newRow(qPrintable(fields[0])) << fields[0] << fields[1].simplified();
            ++rows;
        }
        QVERIFY(rows >= 50);
    }

    void readingsInContext()
    {
        QFETCH(QString, text);
        QFETCH(QString, syllables);
        QCOMPARE(PinyinConverter().hanSyllables(text).join(QLatin1Char(' ')), syllables);
    }

    void toneMarksBecomeNumbers()
    {
        QCOMPARE(PinyinConverter::numberedPinyin(QStringLiteral("gāng guǒ (jīn)")), QStringLiteral("gang1 guo3 jin1"));
        QCOMPARE(PinyinConverter::numberedPinyin(QStringLiteral("fēi lǜ bīn")), QStringLiteral("fei1 lv4 bin1"));
        QCOMPARE(PinyinConverter::numberedPinyin(QStringLiteral("wǒ men")), QStringLiteral("wo3 men5"));
    }

    // The pinyin keeps the text's punctuation, so espeak-ng still pauses there: a comma adds a
    // short pause, a full stop, exclamation or question mark a longer one. Counted in samples
    // synthesised (with no audio device, so synthesis runs at full speed), not in wall time.
    void punctuationStillPauses()
    {
        const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
        qputenv("SDL_AUDIODRIVER", "no-such-driver");
        SpeechEngine engine;
        const bool started = engine.initialise();
        if (driver.isNull())
            qunsetenv("SDL_AUDIODRIVER");
        else
            qputenv("SDL_AUDIODRIVER", driver);
        if (!started)
            QSKIP("espeak-ng cannot start here");
        QVERIFY(engine.selectVoice(SpeechEngine::kChineseVoiceName));
        auto samplesOf = [&engine](const QString& text) -> long long {
            const long long before = engine.samplesProduced();
            engine.speak(0, text);
            if (!QTest::qWaitFor([&engine] { return !engine.isSpeaking(); }, 20000))
                return -1;
            return engine.samplesProduced() - before;
        };
        const long long plain = samplesOf(QStringLiteral("你好我好"));
        const long long comma = samplesOf(QStringLiteral("你好，我好"));
        QVERIFY(plain > 0);
        QVERIFY2(comma > plain + plain / 10, qPrintable(QStringLiteral("%1 vs %2").arg(comma).arg(plain)));
        for (const char* stop : {"你好。我好", "你好！我好", "你好？我好"}) {
            const long long stopped = samplesOf(QString::fromUtf8(stop));
            QVERIFY2(stopped > comma,
                     qPrintable(QStringLiteral("%1: %2 vs %3").arg(QString::fromUtf8(stop)).arg(stopped).arg(comma)));
        }
    }

    // What espeak-ng makes of the pinyin handed for every name: one syllable per character,
    // none said twice, and each in the tone the table writes (no neutral tone where the table
    // has one).
    void espeakSaysEachSyllableOnceInItsTone()
    {
        SpeechEngine engine;
        if (!engine.initialise())
            QSKIP("espeak-ng cannot start here");
        QVERIFY(engine.selectVoice(SpeechEngine::kChineseVoiceName));
        static const QRegularExpression contour(QStringLiteral("(\\d+)"));
        QStringList wrong;
        for (const TableName& name : tableNames()) {
            const QString spoken = engine.spokenForm(name.zh);
            const QStringList syllables = PinyinConverter::numberedPinyin(name.pinyin).split(QLatin1Char(' '));
            const QString phonemes = engine.phonemes(spoken);
            QStringList contours;
            for (auto it = contour.globalMatch(phonemes); it.hasNext();)
                contours << it.next().captured(1);
            bool fits = contours.size() == syllables.size();
            for (int i = 0; fits && i < syllables.size(); ++i)
                fits = contourFits(contours[i], syllables[i].back());
            if (!fits)
                wrong << QStringLiteral("%1 (%2) said as %3").arg(name.zh, spoken, phonemes);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    }

    void typedLettersSplitAsPinyinIsWritten_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("syllables");
        QTest::newRow("two syllables") << "zhongguo"
                                       << "zhong guo";
        QTest::newRow("one syllable, not xi an") << "xian"
                                                 << "xian";
        QTest::newRow("an apostrophe parts them") << "xi'an"
                                                  << "xi an";
        QTest::newRow("no syllable opens with a vowel after another") << "jianada"
                                                                      << "jia na da";
        QTest::newRow("fan gan, since fang'an needs its apostrophe") << "fangan"
                                                                     << "fan gan";
        QTest::newRow("a vowel may open the first") << "eluosi"
                                                    << "e luo si";
        QTest::newRow("v for ü") << "feilvbin"
                                 << "fei lv bin";
        QTest::newRow("n is no syllable of its own") << "nan"
                                                     << "nan";
        QTest::newRow("a syllable's beginning last") << "zhongg"
                                                     << "zhong g";
        QTest::newRow("only a beginning") << "zh"
                                          << "zh";
        QTest::newRow("a trailing apostrophe") << "xi'"
                                               << "xi";
        QTest::newRow("up to where it stops being pinyin") << "zhongiguo"
                                                           << "zhong";
        QTest::newRow("no pinyin at all") << "iu"
                                          << "";
    }

    void typedLettersSplitAsPinyinIsWritten()
    {
        QFETCH(QString, letters);
        QFETCH(QString, syllables);
        QCOMPARE(PinyinCandidates::instance().split(letters).join(QLatin1Char(' ')), syllables);
    }

    // Single characters, the common ones first, every reading a character has in the
    // dictionary's words; a syllable's beginning offers the characters of all it may become.
    void candidatesAreCommonCharactersFirst()
    {
        const PinyinCandidates& candidates = PinyinCandidates::instance();
        QCOMPARE(candidates.charactersOf(QStringLiteral("zhong")).value(0), QStringLiteral("中"));
        QVERIFY(candidates.charactersOf(QStringLiteral("du")).first(9).contains(QStringLiteral("都"))); // 首都
        QVERIFY(candidates.charactersOf(QStringLiteral("dou")).first(3).contains(QStringLiteral("都")));
        const QStringList zh = candidates.charactersOf(QStringLiteral("zh"));
        QVERIFY(zh.first(9).contains(QStringLiteral("中")) && zh.first(9).contains(QStringLiteral("这")));
        QVERIFY(zh.size() > candidates.charactersOf(QStringLiteral("zhong")).size());
        for (const QString& syllable : {QStringLiteral("a"), QStringLiteral("ji"), QStringLiteral("z")})
            for (const QString& c : candidates.charactersOf(syllable))
                QVERIFY2(c.size() == 1 && PinyinConverter::isHan(c[0]), qPrintable(syllable + c));
        QVERIFY(candidates.charactersOf(QStringLiteral("iu")).isEmpty());
    }

    // A child who types each name's syllables finds every character of it among the
    // candidates, within four pages of nine. 秘 is bì only in 秘鲁, so it comes late under bi;
    // a child who knows it as mì (秘密) finds it on the second page.
    void everyCountryNameCanBeTyped()
    {
        const PinyinCandidates& candidates = PinyinCandidates::instance();
        const QHash<QString, QString> knownOtherwise{{QStringLiteral("秘"), QStringLiteral("mi")}};
        QStringList missing, deep;
        for (const TableName& name : tableNames()) {
            QString han = name.zh;
            han.remove(QRegularExpression(QStringLiteral("[^\\p{Han}]")));
            QString toneless = PinyinConverter::numberedPinyin(name.pinyin);
            const QStringList syllables = toneless.remove(QRegularExpression(QStringLiteral("\\d"))).split(u' ');
            QCOMPARE(syllables.size(), han.size());
            for (qsizetype i = 0; i < han.size(); ++i) {
                const QString c(han[i]);
                const qsizetype at = candidates.charactersOf(syllables[i]).indexOf(c);
                if (at < 0)
                    missing << c + syllables[i];
                else if (at >= 4 * 9 && candidates.charactersOf(knownOtherwise.value(c)).indexOf(c) >= 4 * 9)
                    deep << QStringLiteral("%1 %2: page %3").arg(c, syllables[i]).arg(at / 9 + 1);
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
        QVERIFY2(deep.isEmpty(), qPrintable(deep.join(QStringLiteral("; "))));
    }
};

QTEST_GUILESS_MAIN(PinyinTest)
#include "test_speech_pinyin.moc"
