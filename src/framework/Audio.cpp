/*
 * Turns requests to play a clip into sound. A request by id is looked up in the model's clip table
 * and sent on as a request by clip, whose command checks the volume and plays on one shared
 * source, made on first use. The static calls of the scene singletons also work while no instance
 * is set.
 */
#include "framework/Audio.h"

#include "framework/Platform.h"
#include "platform/base/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::framework {

// The handle goes empty when the component's object is destroyed, and the next call then builds a
// new source. The component owns the source, so callers must not keep the pointer. Null comes back
// only without a scene object as context root.
engine::IAudioSource* AudioModel::Source() {
    if (auto* c = source_.Get(); c && c->source) return c->source.get();
    auto* root = contextView_ ? dynamic_cast<engine::SceneObject*>(&contextView_->Node()) : nullptr;
    if (!root) return nullptr;
    engine::SceneObject* object = root->GetScene().CreateObject("AudioServiceSource", root);
    auto* component = object->Add<AudioSourceComponent>();
    const auto& make = Platform::Current().makeAudioSource;
    component->source = make ? make() : nullptr;
    if (!component->source) component->source = std::make_unique<engine::RecordingAudioSource>();
    source_ = base::MakeHandle(component);
    return component->source.get();
}

bool AudioModel::RegisterClip(const std::string& name, ClipRef clip) {
    // A name already taken keeps its first clip and gives false; remove it first to replace it.
    return clips_.emplace(name, std::move(clip)).second;
}

bool AudioModel::RemoveClip(const std::string& name) {
    return clips_.erase(name) != 0;
}

ClipRef AudioModel::GetClip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

void PlayAudioCommand::Execute() {
    if (!AudioModel || !Clip) return;
    const float master = AudioModel->MasterVolume();
    if (master <= kSilence) return;
    // With master 0.5, a volume of 0.2 gives 0.1 and stays silent, while 0.3 gives 0.15 and plays.
    if (Volume * master <= kSilence) return;
    if (Clip->name == "Click") {
        const engine::IClock* clock = Platform::Current().clock;
        const uint64_t now = clock ? clock->WallClockMillis() : 0;
        // After a click at 10000, one at 10150 is dropped and one at 10200 plays. Dropped clicks
        // leave the time alone, so steady tapping still sounds.
        if (now - clickLastPlayTime < kClickGapMillis) return;
        clickLastPlayTime = now;
    }
    if (engine::IAudioSource* source = AudioModel->Source())
        source->PlayOneShot(Clip, Volume * master);
}

void PlayAudioIdCommand::Execute() {
    if (!AudioModel || !PlayAudio) return;
    // Volume goes on unscaled because PlayAudioCommand applies the master volume; scaling here
    // would apply it twice.
    if (ClipRef clip = AudioModel->GetClip(Id)) PlayAudio->Dispatch(clip, Volume);
}

void SoundManager::Play(engine::IAudioSource* source, float volume) {
    SoundManager* manager = Instance.Get();
    const float master =
        manager && manager->AudioModel ? manager->AudioModel->MasterVolume() : 1.0f;
    if (!source || master <= PlayAudioCommand::kSilence ||
        master * volume <= PlayAudioCommand::kSilence)
        return;
    source->SetVolume(master * volume);
    source->Play();
}

ClipRef Sounds::ClickClip() {
    if (Sounds* s = Instance.Get(); s && s->Click) return s->Click;
    // Built once and shared; its name must stay "Click" for the click gap to apply.
    static const ClipRef fallback =
        std::make_shared<engine::AudioClip>(engine::AudioClip{"Click", 0.1});
    return fallback;
}

void Sounds::UseDefaultClips() {
    auto clip = [](const char* name) {
        return std::make_shared<engine::AudioClip>(engine::AudioClip{name, 0.0});
    };
    Click = clip("Click");
    Chat = clip("Chat");
    Vibration = clip("Vibration");
    Start = clip("Start");
    Win = clip("Win");
    Lose = clip("Lose");
    Reward = clip("Reward");
    Canak = clip("Canak");
    FortuneWheel = clip("FortuneWheel");
    Timer = clip("Timer");
}

void AudioServiceConfig::Configure(inject::CommandBinder& commands,
                                   inject::InjectionBinder& injection, inject::MediationBinder&) {
    using inject::Sharing;
    injection.BindSingleton<PlayAudioSignal>(Sharing::Shared);
    injection.BindSingleton<PlayAudioIdSignal>(Sharing::Shared);
    injection.BindSingleton<IAudioModel, AudioModel>(Sharing::Shared);
    commands.Bind<PlayAudioSignal, PlayAudioCommand>(inject::BindingKind::Plain);
    commands.Bind<PlayAudioIdSignal, PlayAudioIdCommand>(inject::BindingKind::Plain);
}

}  // namespace kolvar::framework
