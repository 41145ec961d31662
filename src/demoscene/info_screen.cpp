/*
 * Builds and draws the countdown screen. The constructor aligns the three texts and fills the two
 * fixed lines, set_countdown rebuilds the first line on each new number, and render clears the
 * window and draws the lines under alpha blending through a renderer on the screen's camera.
 */
#include "demoscene/info_screen.h"

#include "demoscene/resources.h"
#include "gl/blend.h"
#include "gl/framebuffer.h"
#include "gl/matrix.h"
#include "gl/render/renderer.h"
#include "gl/render/tag.h"
#include "strings/format.h"
#include "stringcodec/utf8.h"

namespace Orv::DemoScene {

namespace {

void set_line(GL::Text &text, const std::string &line)
{
    // A fresh decoder per line, so no decoding state carries from one text to the next.
    StringCodec::Utf8::Decoder decoder;
    text.set_text(line, decoder);
}

// Unbinds the blend also when drawing throws.
struct BlendScope {
    explicit BlendScope(const GL::Blend &blend) { blend.bind(); }
    ~BlendScope() { GL::Blend::unbind(); }
};

} // namespace

InfoScreen::InfoScreen(Resources &resources):
    font(resources.get_ui_font()),
    technique(resources.get_ui_text_technique()),
    countdown_text(font, &technique),
    enter_text(font, &technique),
    escape_text(font, &technique)
{
    for (GL::Text *text: {&countdown_text, &enter_text, &escape_text})
        text->set_alignment(GL::CENTER, GL::BASELINE);
    set_line(enter_text, "Press ENTER now to remain windowed");
    set_line(escape_text, "Press ESC at any time to exit");
    camera.set_orthographic(1920, 1080);
    camera.set_depth_clip(-1, 1);
}

void InfoScreen::set_countdown(int seconds)
{
    // Repeated numbers return before any text work; countdown starts at 0, so a first call with 0
    // builds nothing.
    if (seconds == countdown)
        return;
    // Stored after the text is built, so that a failure leaves it to be
    // built again.
    set_line(countdown_text, format("Going fullscreen in %d...", seconds));
    countdown = seconds;
}

void InfoScreen::render()
{
    GL::Framebuffer::system().clear(GL_COLOR_BUFFER_BIT);
    BlendScope blend(GL::Blend::alpha());
    GL::Renderer renderer(&camera);
    // The scaling of 48 sets the glyph size on the 1920 by 1080 view set up in the constructor.
    renderer.transform(GL::Matrix::scaling(GL::Matrix::Vector3(48, 48, 48)));
    renderer.transform(GL::Matrix::translation(0, 1.2f, 0));
    renderer.render(countdown_text, GL::Tag());
    renderer.transform(GL::Matrix::translation(0, -1.2f, 0));
    renderer.render(enter_text, GL::Tag());
    renderer.transform(GL::Matrix::translation(0, -1.2f, 0));
    renderer.render(escape_text, GL::Tag());
    renderer.end();
}

} // namespace Orv::DemoScene
