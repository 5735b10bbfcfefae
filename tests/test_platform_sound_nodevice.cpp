// The sound playback on a machine without a usable audio device: nothing sounds, nothing fails,
// and every request is still seen. A process of its own, so no device was ever open in it.
#include "platform/sound_player.h"
#include "tests/sound_fixtures.h"

#include <SDL.h>

#include <QtTest>

using platform::SoundEvent;
using platform::SoundPlayer;
using platform::TuneMode;

class SoundWithoutDeviceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qputenv("SDL_AUDIODRIVER", "orvanta-no-such-driver"); }

    void everyCallWorksSilently()
    {
        SoundPlayer& player = SoundPlayer::instance();
        QList<SoundEvent> events;
        player.setObserver([&events](const SoundEvent& e) { events.append(e); });

        QVERIFY(!player.open());
        QVERIFY(!player.isOpen());
        QVERIFY(!SDL_WasInit(SDL_INIT_AUDIO));

        player.setTune(sound_fixtures::tinyMidi());
        player.setTuneMode(TuneMode::Loop);
        QCOMPARE(player.tuneMode(), TuneMode::Loop);
        QVERIFY(!player.tuneSounding());
        const QByteArray beep = sound_fixtures::wav(100);
        player.play(beep, true);
        QVERIFY(!player.playing());
        player.play(sound_fixtures::tinyMidi(), false);
        QVERIFY(!player.playing());
        player.stop();
        player.setTuneMode(TuneMode::DoNotPlay);
        player.close();
        player.close();
        QVERIFY(!player.isOpen());

        QCOMPARE(events.size(), 5);
        QCOMPARE(events[0].kind, SoundEvent::TuneModeSet);
        QCOMPARE(events[0].mode, TuneMode::Loop);
        QCOMPARE(events[1].kind, SoundEvent::Play);
        QCOMPARE(events[1].bytes, beep);
        QVERIFY(events[1].repeat);
        QCOMPARE(events[2].kind, SoundEvent::Play);
        QVERIFY(!events[2].repeat);
        QCOMPARE(events[3].kind, SoundEvent::Stop);
        QCOMPARE(events[4].kind, SoundEvent::TuneModeSet);
        QCOMPARE(events[4].mode, TuneMode::DoNotPlay);
        player.setObserver({});
    }
};

QTEST_GUILESS_MAIN(SoundWithoutDeviceTest)
#include "test_platform_sound_nodevice.moc"
