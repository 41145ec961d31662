// The production's demo over the run folder's data: what it names before
// its sequence loads, the action keywords it takes, the black it starts
// behind and the seamless cube-map filtering of its probes. It builds the
// city's 1 GiB shadow map, so its scenarios hold the lock city_shadow_map.
#include "demo/quendrix.h"

#include "gl_harness.h"

#include "core/exceptions.h"
#include "demo/resources.h"
#include "demoscene/sequencer.h"
#include "demoscene/screen_effects.h"
#include "demoscene/stage.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

using Orv::DemoScene::FadeOverlay;
using Orv::DemoScene::Stage;

using QuendrixDemo = Orv::Testing::GLTest;

TEST_F(QuendrixDemo, NamesKeywordsAndTheOpeningBlack)
{
    // The collection reads "data" in the working directory.
    ASSERT_EQ(chdir(ORV_RUN_DIR), 0);
    // As the launcher, before any pipeline is read.
    Orv::DemoScene::register_screen_effects();
    Resources resources("quendrix.ovp");
    ASSERT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP_SEAMLESS));
    Quendrix demo(screen().window, screen().context, resources);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP_SEAMLESS));

    EXPECT_EQ(demo.get_thing<Stage>("main_stage"), &demo.get_main_stage());
    EXPECT_EQ(demo.get_thing<Stage>("city_stage"), &demo.get_city_stage());
    for (const char *name: {"c64_demo", "amiga_demo", "pc_demo", "gb_demo"})
        EXPECT_NE(dynamic_cast<MiniDemo *>(demo.get_thing<Stage>(name)), nullptr) << name;
    EXPECT_EQ(demo.get_thing<FadeOverlay>("top_fade"), &demo.get_overlay());
    EXPECT_EQ(demo.get_overlay().get_color().a, 1);
    EXPECT_EQ(demo.get_overlay().get_color().r + demo.get_overlay().get_color().g
                  + demo.get_overlay().get_color().b, 0);
    EXPECT_NO_THROW(demo.get_sequencer().get_named_action("city_stage.flythrough"));
    EXPECT_FALSE(demo.get_sequencer().get_segments().empty());

    // The production's five and the sequencer's four keywords are taken.
    for (const char *keyword: {"rasterbar_bounce", "set_scroll_background", "set_scroll_text", "scroll",
                               "run_minidemo", "animate", "fade", "use_stage", "set_camera"})
        EXPECT_THROW(demo.get_sequencer().register_action_type<MiniDemo::Run>(keyword), Orv::key_error)
            << keyword;
}

} // namespace
