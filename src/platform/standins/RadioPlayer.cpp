/*
 * Counts each call to play or stop, repeats included, and records volumes after clamping:
 * SetVolume(1.5) appends 1.0.
 */
#include "platform/standins/RadioPlayer.h"

#include <algorithm>

namespace kolvar::standins {

void LocalRadioPlayer::Play() {
    ++plays;
    playing_ = true;
}

void LocalRadioPlayer::Stop() {
    ++stops;
    playing_ = false;
}

void LocalRadioPlayer::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    volumes.push_back(volume_);
}

}  // namespace kolvar::standins
