#pragma once

namespace kolvar::tween {

// Restart jumps back to the start at each loop; Yoyo runs every odd loop backwards.
enum class LoopType { Restart, Yoyo };

// Loop count meaning "until killed or completed".
inline constexpr int kInfiniteLoops = -1;

}  // namespace kolvar::tween
