# Tests that need a context; see orv_topic_gl_tests in tests/gl/extra.cmake.
orv_topic_gl_tests(demo ${dir})
# The soundtrack's generator and the MP3 the build makes of it; no display.
include(${dir}/music.cmake)
