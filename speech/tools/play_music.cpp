// Plays each MIDI file named on the command line through the program's sound playback for the
// given seconds (default 20), one after another. Run with SDL_AUDIODRIVER=disk and
// SDL_DISKAUDIOFILE=FILE, what the mixer puts out lands in FILE for measure_loudness.sh, which
// compares the anthems' loudness with the speech's. Prints the mixer's format. Not part of the
// program.
#include "platform/audio_library.h"
#include "platform/sound_player.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList files = QCoreApplication::arguments().mid(1);
    int seconds = 20;
    if (!files.isEmpty() && files.first().startsWith(QLatin1String("--seconds=")))
        seconds = files.takeFirst().mid(10).toInt();
    platform::SoundPlayer& player = platform::SoundPlayer::instance();
    if (!player.open()) {
        std::fprintf(stderr, "play_music: no audio device\n");
        return 1;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    platform::audio().Mix_QuerySpec(&rate, &format, &channels);
    std::printf("%d %d %d\n", rate, channels, int(format));
    std::fflush(stdout);
    for (const QString& name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        player.play(file.readAll(), false);
        QThread::sleep(seconds);
        player.stop();
    }
    return 0;
}
