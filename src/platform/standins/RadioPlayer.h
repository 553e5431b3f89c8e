#pragma once
// The internet-radio player: plays or stops the stream and sets its volume (0 to 1). This
// platform has no stream player, so the local one only keeps its state and the calls made to it;
// it fetches nothing.

#include <vector>

namespace kolvar::standins {

class IRadioPlayer {
public:
    virtual ~IRadioPlayer() = default;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;
    virtual float Volume() const = 0;
    // Clamped to 0..1.
    virtual void SetVolume(float volume) = 0;
};

class LocalRadioPlayer final : public IRadioPlayer {
public:
    void Play() override;
    void Stop() override;
    bool IsPlaying() const override { return playing_; }
    float Volume() const override { return volume_; }
    void SetVolume(float volume) override;

    int plays = 0;
    int stops = 0;
    std::vector<float> volumes;  // every volume set, in order

private:
    bool playing_ = false;
    float volume_ = 1.0f;
};

}  // namespace kolvar::standins
