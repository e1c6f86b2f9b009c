/*
 * Pairs begin and end with enable and disable; start_ keeps an enable that precedes the first
 * start from beginning twice.
 */
#include "audio/audio_vantor_event_handler.h"

#include "platform/sound/sound_engine.h"

void AudioVantorEventHandler::start() {
    BeginHandleEvent();
    start_ = true;
}

void AudioVantorEventHandler::onEnable() {
    if (start_) BeginHandleEvent();
}

void AudioVantorEventHandler::onDisable() {
    if (start_ && engine::sound::SoundEngine::initialized()) EndHandleEvent();
}
