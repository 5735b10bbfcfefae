// placeholder
#include "speech/speech_engine.h"
