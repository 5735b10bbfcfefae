// Speaks each UTF-8 line of standard input with the program's speech engine, one after another,
// as the learn mode speaks a chosen name, at the volume and rate given (default 100 and 0).
// Run with SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE=FILE, what the program plays lands in
// FILE (mono, 16-bit, espeak-ng's 22050 Hz) for measure_loudness.sh. Not part of the program.
#include "speech/speech_engine.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    SpeechEngine engine;
    if (!engine.initialise() || !engine.selectVoice(SpeechEngine::kChineseVoiceName)) {
        std::fprintf(stderr, "speak_lines: espeak-ng's Mandarin voice is not there\n");
        return 1;
    }
    engine.setVolume(args.size() > 1 ? args[1].toInt() : 100);
    engine.setRate(args.size() > 2 ? args[2].toInt() : 0);
    QTextStream in(stdin);
    in.setEncoding(QStringConverter::Utf8);
    QString line;
    while (in.readLineInto(&line)) {
        if (line.trimmed().isEmpty())
            continue;
        engine.stop();
        engine.speak(0, line.trimmed());
        QThread::msleep(50);
        while (engine.isSpeaking())
            QThread::msleep(10);
        QThread::msleep(300); // the pause before the child chooses the next name
    }
    return 0;
}
