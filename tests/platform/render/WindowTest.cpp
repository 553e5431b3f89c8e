/*
 * Hand-built SDL events go straight into Window::HandleEvent, and the tests read back what reached
 * an InputQueue, so no real mouse, finger or keyboard is needed. The fixture opens a window before
 * each test and holds the queue, while its static helpers build the events. Drain is called after
 * a batch of events, so the number it returns also shows which inputs were dropped. The last test
 * goes the other way and hands pixel buffers to Present.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/render/Window.h"

namespace kolvar::render {
namespace {

using engine::InputEvent;
using Type = engine::InputEvent::Type;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL chooses its video driver when the video subsystem starts, so the hint has to come
        // before Open. The dummy driver needs no display.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        window = Window::Open({"test", 1280, 720});
        // These are asserts because the next lines dereference the window, and because the tests
        // work out their expected coordinates from a size of 1280 by 720.
        ASSERT_TRUE(window);
        ASSERT_EQ(window->Width(), 1280);
        ASSERT_EQ(window->Height(), 720);
    }
    // Motion and button data are different members of the SDL_Event union, so the type decides
    // which one is filled. The default `which` of 0 is an ordinary mouse, not SDL_TOUCH_MOUSEID.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                           Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        return e;
    }
    // SDL reports finger positions as fractions of the window from 0 to 1, not as pixels.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        // SDL sets `repeat` to a nonzero value on the key-down events it sends while a key is
        // held.
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    std::unique_ptr<Window> window;
    engine::InputQueue input;
};

TEST_F(WindowTest, MouseMapsToOnePointerWithTheOriginAtTheBottomLeft) {
    // SDL counts y from the top and the queue from the bottom: 720 - 20 = 700 here, 720 - 700 = 20
    // for the motion and 720 - 719 = 1 for the release.
    window->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 100, 20), input);
    window->HandleEvent(Mouse(SDL_MOUSEMOTION, 110, 700), input);
    window->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT),
                        input);  // not the pointer
    window->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 5, 5, SDL_BUTTON_RIGHT), input);
    window->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 120, 719), input);
    window->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 120, 719), input);  // a second release is dropped
    auto events = input.Drain();
    // Six events went in. The right button's press and release and the repeated left release leave
    // nothing behind.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, Type::PointerDown);
    EXPECT_FLOAT_EQ(events[0].x, 100);
    EXPECT_FLOAT_EQ(events[0].y, 700);
    EXPECT_EQ(events[1].type, Type::PointerMove);
    EXPECT_FLOAT_EQ(events[1].y, 20);
    EXPECT_EQ(events[2].type, Type::PointerUp);
    EXPECT_FLOAT_EQ(events[2].x, 120);
    EXPECT_FLOAT_EQ(events[2].y, 1);
}

TEST_F(WindowTest, FirstFingerIsThePointerAndTouchSynthesisedMouseIsIgnored) {
    // Fractions become pixels first and are then flipped: 0.5 * 1280 = 640 across, and 0.25 * 720
    // = 180 from the top, which is 540 from the bottom.
    window->HandleEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), input);
    // SDL can send a mouse press for a touch at the same spot, marked with SDL_TOUCH_MOUSEID.
    // Taking it as well would press the pointer twice for one tap.
    window->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 640, 180, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                        input);
    window->HandleEvent(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), input);  // a second finger
    window->HandleEvent(Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), input);
    // Only the finger that went down first moves the pointer: 0.75 * 1280 = 960, and half of 720
    // is 360 from either edge.
    window->HandleEvent(Finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f), input);
    window->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1), input);  // the mouse waits for the finger
    window->HandleEvent(Finger(SDL_FINGERUP, 8, 0.2f, 0.2f), input);
    window->HandleEvent(Finger(SDL_FINGERUP, 7, 0.75f, 0.5f), input);
    auto events = input.Drain();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, Type::PointerDown);
    EXPECT_FLOAT_EQ(events[0].x, 640);
    EXPECT_FLOAT_EQ(events[0].y, 540);
    EXPECT_EQ(events[1].type, Type::PointerMove);
    EXPECT_FLOAT_EQ(events[1].x, 960);
    EXPECT_FLOAT_EQ(events[1].y, 360);
    EXPECT_EQ(events[2].type, Type::PointerUp);
}

TEST_F(WindowTest, KeysAndTypedText) {
    struct Case {
        SDL_Keycode sdl;
        engine::Key key;
    };
    // The system back key shares Escape with the keyboard, the keypad's Enter stays distinct from
    // Return, and a letter arrives as Other because its text comes in a separate event.
    const Case cases[] = {{SDLK_ESCAPE, engine::Key::Escape},
                          {SDLK_AC_BACK, engine::Key::Escape},
                          {SDLK_RETURN, engine::Key::Return},
                          {SDLK_KP_ENTER, engine::Key::KeypadEnter},
                          {SDLK_BACKSPACE, engine::Key::Backspace},
                          {SDLK_LEFT, engine::Key::Left},
                          {SDLK_a, engine::Key::Other}};
    for (const auto& c : cases) {
        window->HandleEvent(KeyEvent(SDL_KEYDOWN, c.sdl), input);
        window->HandleEvent(KeyEvent(SDL_KEYDOWN, c.sdl, true),
                            input);  // auto-repeat is not a new press
        window->HandleEvent(KeyEvent(SDL_KEYUP, c.sdl), input);
        // Draining inside the loop empties the queue, so each case counts only its own press and
        // release.
        auto events = input.Drain();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].type, Type::KeyDown);
        EXPECT_EQ(events[0].key, c.key);
        EXPECT_EQ(events[1].type, Type::KeyUp);
    }
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The event holds its text in a fixed array, so the UTF-8 bytes are copied in with their
    // terminator. Both letters take two bytes each, which would show a reader that works byte by
    // byte.
    SDL_strlcpy(text.text.text, "ğü", sizeof(text.text.text));
    window->HandleEvent(text, input);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    window->HandleEvent(quit, input);
    auto events = input.Drain();
    // The one event is the text. Quitting puts nothing in the queue and is asked for through the
    // window instead.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].text, "ğü");
    EXPECT_TRUE(window->QuitRequested());
}

TEST_F(WindowTest, TheWheelTurnsAtThePointerAwayFromTheUserWhateverTheSystemFlips) {
    // The wheel event carries its own pointer position, so no motion event is needed first. Row 20
    // from the top becomes y = 700.
    auto wheel = [](float x, float y, Uint32 direction, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.preciseX = x;
        e.wheel.preciseY = y;
        e.wheel.direction = direction;
        e.wheel.which = which;
        e.wheel.mouseX = 100;
        e.wheel.mouseY = 20;
        return e;
    };
    window->HandleEvent(wheel(0, 1, SDL_MOUSEWHEEL_NORMAL), input);
    // FLIPPED means the system has already reversed the signs, so both axes are negated: (0.5, -2)
    // becomes (-0.5, 2).
    window->HandleEvent(wheel(0.5f, -2, SDL_MOUSEWHEEL_FLIPPED), input);
    window->HandleEvent(wheel(0, 0, SDL_MOUSEWHEEL_NORMAL), input);  // nothing turned
    window->HandleEvent(wheel(0, 1, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID), input);
    auto events = input.Drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, Type::Wheel);
    EXPECT_FLOAT_EQ(events[0].x, 100);
    EXPECT_FLOAT_EQ(events[0].y, 700);
    EXPECT_EQ(events[0].wheel, (engine::Vector2{0, 1}));
    EXPECT_EQ(events[1].wheel, (engine::Vector2{-0.5f, 2}));
}

// No pixels are read back; the test asks that both Present calls return and that PumpEvents still
// gives true afterwards.
TEST_F(WindowTest, PresentsACanvasOfAnySize) {
    PixelBuffer canvas(window->Width(), window->Height());
    canvas.Clear({10, 20, 30, 255});
    window->Present(canvas);
    // The second picture is smaller than the window and has another shape, 3:2 instead of 16:9, so
    // Present cannot rely on matching sizes.
    canvas.Resize(300, 200);
    window->Present(canvas);
    EXPECT_TRUE(window->PumpEvents(input));
}

}  // namespace
}  // namespace kolvar::render
