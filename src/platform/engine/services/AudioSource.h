#pragma once
// Audio sources and clips. The renderer plays them through its mixer; headless runs and tests use
// RecordingAudioSource, which is silent and keeps every call in order.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kolvar::engine {

struct AudioClip {
    std::string name;  // e.g. "Click"
    double lengthSeconds = 0.0;
};

class IAudioSource {
public:
    virtual ~IAudioSource() = default;

    // Plays the clip once over whatever plays, leaving the source's own clip unchanged.
    virtual void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual float Volume() const = 0;
    // Clamped to 0..1.
    virtual void SetVolume(float volume) = 0;
    virtual std::shared_ptr<const AudioClip> Clip() const = 0;
    virtual void SetClip(std::shared_ptr<const AudioClip> clip) = 0;
};

// When a call happened, as far as the engine told the source.
struct AudioStamp {
    uint64_t frame = 0;
    double time = 0.0;
};

class RecordingAudioSource final : public IAudioSource {
public:
    enum class Kind { PlayOneShot, Play, Stop, SetVolume, SetClip };
    struct Call {
        Kind kind;
        std::string clip;  // the clip's name, or empty
        float volume;      // the one-shot's or the new volume; else the source's volume
        AudioStamp stamp;
    };

    // stamp, when given, tells the frame and time of each call (the frame loop's counters).
    explicit RecordingAudioSource(std::function<AudioStamp()> stamp = {})
        : stamp_(std::move(stamp)) {}

    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume) override;
    void Play() override;
    void Stop() override;
    float Volume() const override { return volume_; }
    void SetVolume(float volume) override;
    std::shared_ptr<const AudioClip> Clip() const override { return clip_; }
    void SetClip(std::shared_ptr<const AudioClip> clip) override;

    // The calls in order; a long run keeps the latest ones (at most kKeptCalls, the older half
    // dropped when it is reached), so a headless client does not grow with every sound.
    static constexpr size_t kKeptCalls = 4096;
    const std::vector<Call>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

private:
    void Record(Kind kind, const std::shared_ptr<const AudioClip>& clip, float volume);

    std::function<AudioStamp()> stamp_;
    std::vector<Call> calls_;
    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
};

const char* AudioCallName(RecordingAudioSource::Kind kind);

}  // namespace kolvar::engine
