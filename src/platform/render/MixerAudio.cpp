/*
 * Plays clips through SDL_mixer, which is opened once by a device that the sources share. A source
 * asks the device for a channel when it is built, then for a decoded chunk at each play, and the
 * chunk stays owned by the device. Shared ownership keeps the mixer open until the last holder
 * lets go.
 */
#include "platform/render/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/base/Log.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/engine/ui/ResourceNames.h"

namespace kolvar::render {
namespace {

constexpr size_t kMaxSoundBytes = 8u * 1024 * 1024;
constexpr int kChannels = 32;

int MixVolume(float v) {
    // clamp lets NaN through and lround has no defined result for it, so it becomes silence.
    // Otherwise 0.5 gives 64 of 128.
    if (std::isnan(v)) return 0;
    return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::shared_ptr<MixerDevice> MixerDevice::Open(const engine::ResourceLocator& resources) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        base::Log::Warning("Audio: no audio device: ", SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        base::Log::Warning("Audio: cannot open the mixer: ", Mix_GetError());
        // No device object exists yet, so no destructor would undo the SDL init.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    Mix_AllocateChannels(kChannels);
    return std::shared_ptr<MixerDevice>(new MixerDevice(resources));
}

// Only a reference is kept, so the locator must outlive the device.
MixerDevice::MixerDevice(const engine::ResourceLocator& resources) : resources_(resources) {}

MixerDevice::~MixerDevice() {
    // Teardown order matters: playback stops before its chunks are freed, and the mixer closes
    // before SDL audio shuts down.
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : sounds_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerDevice::Sound(const std::string& clipName) {
    if (auto it = sounds_.find(clipName); it != sounds_.end()) return it->second;
    if (missing_.count(clipName)) return nullptr;
    Mix_Chunk* chunk = nullptr;
    if (engine::IsSafeResourceName(clipName)) {
        const std::array<std::string_view, 3> ext{".ogg", ".wav", ".mp3"};
        if (auto bytes = resources_.ReadBytes("Audio/" + clipName, ext, kMaxSoundBytes)) {
            // The stream reads bytes in place, so they must live until the load returns; the 1
            // makes the load close the stream.
            if (SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size())))
                chunk = Mix_LoadWAV_RW(rw, 1);
            if (!chunk)
                base::Log::Warning("Audio: cannot decode the sound of ", clipName, ": ",
                                   Mix_GetError());
        }
    }
    if (!chunk) {
        // Remembering the failure spares later plays another read and decode.
        missing_.insert(clipName);
        base::Log::Warning("Audio: no sound for the clip ", clipName);
        return nullptr;
    }
    sounds_.emplace(clipName, chunk);
    return chunk;
}

int MixerDevice::ReserveChannel() {
    // Sources keep the lowest channels; one-shots use the rest.
    if (reserved_ >= kChannels / 2) return -1;
    // Keeps channels 0 to reserved_ out of the automatic choice made for one-shots. The first call
    // returns 0, the sixteenth 15, and later ones -1.
    Mix_ReserveChannels(reserved_ + 1);
    return reserved_++;
}

MixerAudioSource::MixerAudioSource(std::shared_ptr<MixerDevice> device)
    : device_(std::move(device)) {
    // Without a channel Play does nothing, but one-shots still sound if there is a device.
    if (device_) channel_ = device_->ReserveChannel();
}

MixerAudioSource::~MixerAudioSource() {
    if (channel_ >= 0) Mix_HaltChannel(channel_);
}

void MixerAudioSource::PlayOneShot(std::shared_ptr<const engine::AudioClip> clip, float volume) {
    if (!device_ || !clip) return;
    Mix_Chunk* chunk = device_->Sound(clip->name);
    if (!chunk) return;
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    // The channel is known only once playback starts. Volumes 0.5 and 0.5 give 32; a later
    // SetVolume leaves this sound alone.
    if (channel >= 0) Mix_Volume(channel, MixVolume(volume * volume_));
}

void MixerAudioSource::Play() {
    if (!device_ || !clip_ || channel_ < 0) return;
    Mix_Chunk* chunk = device_->Sound(clip_->name);
    if (!chunk) return;
    Mix_Volume(channel_, MixVolume(volume_));
    Mix_PlayChannel(channel_, chunk, 0);
}

void MixerAudioSource::Stop() {
    if (channel_ >= 0) Mix_HaltChannel(channel_);
}

void MixerAudioSource::SetVolume(float volume) {
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (channel_ >= 0) Mix_Volume(channel_, MixVolume(volume_));
}

bool MixerAudioSource::IsPlaying() const {
    return channel_ >= 0 && Mix_Playing(channel_) != 0;
}

}  // namespace kolvar::render
