#pragma once
// Audio sources played through SDL2_mixer. A clip's sound is the resource "Audio/<clip name>"
// (.ogg, .wav or .mp3), decoded once and kept; a clip without a sound plays nothing (logged once
// per name). Each source owns one mixer channel for Play and Stop; one-shots take any free
// channel and play at the one-shot's volume times the source's volume, like layered effects.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/engine/services/AudioSource.h"

struct Mix_Chunk;

namespace kolvar::engine {
class ResourceLocator;
}

namespace kolvar::render {

class MixerDevice {
public:
    // Opens the audio device; null (logged) when there is none.
    static std::shared_ptr<MixerDevice> Open(const engine::ResourceLocator& resources);
    ~MixerDevice();
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    // The decoded sound of a clip name; null when it has none.
    Mix_Chunk* Sound(const std::string& clipName);
    int ReserveChannel();

private:
    explicit MixerDevice(const engine::ResourceLocator& resources);
    const engine::ResourceLocator& resources_;
    std::map<std::string, Mix_Chunk*> sounds_;
    std::set<std::string> missing_;
    int reserved_ = 0;
};

class MixerAudioSource final : public engine::IAudioSource {
public:
    explicit MixerAudioSource(std::shared_ptr<MixerDevice> device);
    ~MixerAudioSource() override;

    void PlayOneShot(std::shared_ptr<const engine::AudioClip> clip, float volume) override;
    void Play() override;
    void Stop() override;
    float Volume() const override { return volume_; }
    void SetVolume(float volume) override;
    std::shared_ptr<const engine::AudioClip> Clip() const override { return clip_; }
    void SetClip(std::shared_ptr<const engine::AudioClip> clip) override {
        clip_ = std::move(clip);
    }

    // Whether the source's own channel is playing.
    bool IsPlaying() const;
    int Channel() const { return channel_; }

private:
    std::shared_ptr<MixerDevice> device_;
    std::shared_ptr<const engine::AudioClip> clip_;
    float volume_ = 1.0f;
    int channel_ = -1;
};

}  // namespace kolvar::render
