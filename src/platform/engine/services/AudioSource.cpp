/*
 * Records audio calls instead of making sound. Setters store the new state first and then record
 * it, so an entry shows the volume or clip that resulted from the call.
 */
#include "platform/engine/services/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace kolvar::engine {
namespace {

float ClampVolume(float volume) {
    // Comparisons with NaN are false, so clamp would let it through; it counts as silence instead.
    if (std::isnan(volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace

void RecordingAudioSource::Record(Kind kind, const std::shared_ptr<const AudioClip>& clip,
                                  float volume) {
    // At 4096 entries the oldest 2048 go in one step, leaving 2049 after the new call; dropping
    // one per call would shift the vector each time.
    if (calls_.size() >= kKeptCalls)
        calls_.erase(calls_.begin(), calls_.begin() + std::ptrdiff_t(kKeptCalls / 2));
    calls_.push_back(
        {kind, clip ? clip->name : std::string(), volume, stamp_ ? stamp_() : AudioStamp{}});
}

void RecordingAudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume) {
    // clip_ and volume_ stay as they are; the entry has the one-shot's own values.
    Record(Kind::PlayOneShot, clip, ClampVolume(volume));
}

void RecordingAudioSource::Play() {
    Record(Kind::Play, clip_, volume_);
}

void RecordingAudioSource::Stop() {
    Record(Kind::Stop, clip_, volume_);
}

void RecordingAudioSource::SetVolume(float volume) {
    // SetVolume(1.5) stores and records 1.
    volume_ = ClampVolume(volume);
    Record(Kind::SetVolume, clip_, volume_);
}

void RecordingAudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    clip_ = std::move(clip);
    Record(Kind::SetClip, clip_, volume_);
}

const char* AudioCallName(RecordingAudioSource::Kind kind) {
    switch (kind) {
        case RecordingAudioSource::Kind::PlayOneShot:
            return "PlayOneShot";
        case RecordingAudioSource::Kind::Play:
            return "Play";
        case RecordingAudioSource::Kind::Stop:
            return "Stop";
        case RecordingAudioSource::Kind::SetVolume:
            return "SetVolume";
        case RecordingAudioSource::Kind::SetClip:
            return "SetClip";
    }
    return "?";
}

}  // namespace kolvar::engine
