#pragma once
// Sounds: the shared audio source and master volume, the requests to play a clip, and the clips
// placed in the scene.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/View.h"
#include "platform/engine/services/AudioSource.h"
#include "platform/inject/Command.h"
#include "platform/inject/CommandBinder.h"
#include "platform/inject/ContextView.h"
#include "platform/inject/InjectionBinder.h"
#include "platform/inject/Injector.h"
#include "platform/inject/InstanceHandle.h"
#include "platform/inject/MediationBinder.h"
#include "platform/inject/Signal.h"

namespace kolvar::framework {

using ClipRef = std::shared_ptr<const engine::AudioClip>;

class PlayAudioSignal : public inject::Signal<ClipRef, float> {};
class PlayAudioIdSignal : public inject::Signal<std::string, float> {};

// Holds the shared audio source on its object.
class AudioSourceComponent : public engine::Component {
public:
    std::unique_ptr<engine::IAudioSource> source;
};

class IAudioModel {
public:
    virtual ~IAudioModel() = default;
    virtual engine::IAudioSource* Source() = 0;
    virtual float MasterVolume() const = 0;
    virtual void SetMasterVolume(float volume) = 0;
    virtual bool RegisterClip(const std::string& name, ClipRef clip) = 0;
    virtual bool RemoveClip(const std::string& name) = 0;
    virtual ClipRef GetClip(const std::string& name) const = 0;
};

class AudioModel : public IAudioModel {
public:
    void Inject(inject::Injector& in) { contextView_ = in.Get<inject::ContextView>(); }
    engine::IAudioSource* Source() override;
    float MasterVolume() const override { return masterVolume_; }
    void SetMasterVolume(float volume) override {
        masterVolume_ = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
    }
    bool RegisterClip(const std::string& name, ClipRef clip) override;
    bool RemoveClip(const std::string& name) override;
    ClipRef GetClip(const std::string& name) const override;

private:
    std::shared_ptr<inject::ContextView> contextView_;
    base::Handle<AudioSourceComponent> source_;
    float masterVolume_ = 1.0f;
    std::map<std::string, ClipRef> clips_;
};

class PlayAudioCommand : public inject::Command {
public:
    static constexpr float kSilence = 0.1f;
    static constexpr uint64_t kClickGapMillis = 200;

    void SetValues(const ClipRef& clip, float volume) {
        Clip = clip;
        Volume = volume;
    }
    void Inject(inject::Injector& in) { AudioModel = in.Get<IAudioModel>(); }
    void Execute() override;

    // When the last click played (wall-clock milliseconds); lives for the whole process.
    static inline uint64_t clickLastPlayTime = 0;

    ClipRef Clip;
    float Volume = 0;
    std::shared_ptr<IAudioModel> AudioModel;
};

class PlayAudioIdCommand : public inject::Command {
public:
    void SetValues(const std::string& id, float volume) {
        Id = id;
        Volume = volume;
    }
    void Inject(inject::Injector& in) {
        PlayAudio = in.Get<PlayAudioSignal>();
        AudioModel = in.Get<IAudioModel>();
    }
    void Execute() override;

    std::string Id;
    float Volume = 0;
    std::shared_ptr<PlayAudioSignal> PlayAudio;
    std::shared_ptr<IAudioModel> AudioModel;
};

// The scene's clips; the process-wide Sounds.Instance once it wakes.
class Sounds : public engine::Component {
public:
    static inline inject::InstanceHandle<Sounds> Instance{"Sounds.Instance"};
    static ClipRef ClickClip();

    void Awake() override { Instance.Set(this); }
    void OnDestroy() override { Instance.Clear(this); }

    ClipRef Click, Chat, Vibration, Start, Win, Lose, Reward, Canak, FortuneWheel, Timer;
    // Clips named after their fields (the mixer finds Audio/<name>).
    void UseDefaultClips();
};

// A scene singleton for sources that play their own clip (none does in this client).
class SoundManager : public engine::View {
public:
    static inline inject::InstanceHandle<SoundManager> Instance{"SoundManager.Instance"};
    void Inject(inject::Injector& in) override { AudioModel = in.Get<IAudioModel>(); }
    void Awake() override {
        Instance.Set(this);
        Object()->KeepAcrossSceneLoads();
    }
    void OnDestroy() override { Instance.Clear(this); }
    // Starts the source at master volume times volume, unless that is too quiet to hear.
    static void Play(engine::IAudioSource* source, float volume);
    static void Stop(engine::IAudioSource* source) {
        if (source) source->Stop();
    }

    std::shared_ptr<IAudioModel> AudioModel;
    engine::IAudioSource* Timer = nullptr;
};

struct AudioServiceConfig {
    static void Configure(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                          inject::MediationBinder& mediation);
};

}  // namespace kolvar::framework
