#pragma once
// The countdown screen shown before a production starts: "Going
// fullscreen in N...", "Press ENTER now to remain windowed" and "Press ESC
// at any time to exit", centred one above the other in white on a 1920 by
// 1080 virtual screen.
//
// Owns its three texts and its camera; the font and the technique belong
// to the resources, which must outlive the screen. The countdown line is
// rebuilt only when its number changes. Needs a current context. Main
// thread only.

#include "gl/scene/camera.h"
#include "gl/scene/text.h"

namespace Orv::DemoScene {

class Resources;

class InfoScreen {
public:
    // The resources' UI font and text technique: std::runtime_error "no ui
    // font" or "no ui text technique" when they have none.
    explicit InfoScreen(Resources &resources);
    InfoScreen(const InfoScreen &) = delete;
    InfoScreen &operator=(const InfoScreen &) = delete;

    void set_countdown(int seconds);
    // Clears the window's framebuffer (colour only) and draws the lines
    // with alpha blending; the caller swaps.
    void render();

    int get_countdown() const { return countdown; }

private:
    const GL::Font &font;
    const GL::Technique &technique;
    GL::Text countdown_text;
    int countdown = 0;
    GL::Text enter_text;
    GL::Text escape_text;
    GL::Camera camera;
};

} // namespace Orv::DemoScene
