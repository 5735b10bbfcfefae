#pragma once
// Program: the engines the game runs on, made once at start-up and handed to the main
// window, which hands them on to every window it docks. Destroying it is the exit step.
#include "data/country_database.h"
#include "modes/flag_cache.h"
#include "modes/services.h"

#include <QString>
#include <memory>

class SpeechEngine;

class Program {
public:
    Program();
    // The exit step: waits for the short worker threads, then destroys the speech engine.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    modes::Engines engines();

    CountryDatabase countries;          // the country database "data"
    std::unique_ptr<SpeechEngine> speech;
    modes::FlagCache flags;
    QString settingsPath;               // full path of USER.ini, once start-up has found it
};
